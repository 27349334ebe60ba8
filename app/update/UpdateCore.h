#pragma once

// The update check without widgets: when the weekly check is due, versions,
// the update information file and which addresses may be used.

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QUrl>

#include <array>

namespace sv {
class Settings;
}

namespace sv::update {

inline constexpr int kUpdateCheckDays = 7;
inline constexpr const char *kInfoFileName = "skyvaneupdate.inf";

// Due when NextVerCheck is empty, not a date, or today or earlier. When due,
// NextVerCheck becomes today + 7 days at once, before anything is fetched,
// so a failing check is not retried at every start.
bool DecideUpdateCheckDue(sv::Settings &settings, QDate today);

// Four parts; pieces split at every point, a piece that is not a number
// and a missing piece read as 0 ("5.14.1" is 5.14.1.0).
using Version = std::array<int, 4>;
Version ParseVersion(const QString &text);
// Compared part by part from the first.
bool IsNewerVersion(const Version &offered, const Version &current);

// Section [Update] of the information file. Missing keys read as "0.0.0.0"
// and empty, so a damaged file offers nothing.
struct UpdateInfo
{
    QString version = QStringLiteral("0.0.0.0");
    QString filename;
    QString sha256; // hex digest of the installer
};
UpdateInfo ParseUpdateInfo(const QByteArray &text);
UpdateInfo ReadUpdateInfo(const QString &path);

// A newer release is offered: a file name and a greater version. A file name
// naming another folder is no installer of this folder and offers nothing.
bool OffersUpdate(const UpdateInfo &info, const QString &currentVersion);

// HTTPS only; plain HTTP is accepted for loopback addresses (127.0.0.0/8,
// ::1, localhost) alone, where nothing leaves the machine.
bool IsAllowedUpdateAddress(const QUrl &url);
bool IsLoopbackHost(const QString &host);
// A file of the update folder: the folder's address with its trailing
// separator, then the file name as one path segment.
QUrl UpdateFileAddress(const QString &folderAddress, const QString &fileName);

// Lower-case hex SHA-256 of a file; empty when it cannot be read.
QString FileSha256(const QString &path);
// The file's digest equals `expectedHex` (case ignored); false when either is missing.
bool Sha256Matches(const QString &path, const QString &expectedHex);

} // namespace sv::update
