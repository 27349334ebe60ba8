#pragma once

// CheckForUpdates: the update information from the maker's update folder,
// the question whether to download a newer release, the download with its
// progress window, and the hand-over to the installer.

#include <QString>

#include <functional>

class QWidget;

namespace sv {
class Clock;
class Settings;
} // namespace sv

namespace sv::update {

// What the check needs from the program. The main window fills it; tests
// replace the folder dialog, the installer start and the ending.
struct UpdateCheckSetup
{
    QWidget *owner = nullptr;         // owns the dialogs
    sv::Settings *settings = nullptr; // UpdateFolderAddress
    const sv::Clock *clock = nullptr; // time-outs; null: the system clock
    QString currentVersion;
    QString tempFolder; // empty: the system's temporary folder
    // The folder dialog; an empty answer is a cancel. Null: the system's own.
    std::function<QString(QWidget *owner, const QString &caption)> chooseFolder;
    // The main window's close sequence, run before the installer starts.
    std::function<void()> closeProgram;
    // Opens the installer through the system shell; false when it failed.
    std::function<bool(const QString &file)> startInstaller;
    std::function<void()> terminate;
};

enum class UpdateOutcome {
    NoInformation,    // the information file could not be fetched
    Current,          // nothing newer offered
    Cancelled,        // the operator declined, or cancelled the folder dialog
    DownloadFailed,   // the installer could not be fetched
    Saved,            // "Download Only": stored in the chosen folder
    NotVerified,      // the installer does not match the information file's SHA256
    InstallerStarted, // the program was closed and the installer handed over
};

inline constexpr const char *kCaption = "Check for Updates";
inline constexpr const char *kDialogTitle = "New Skyvane Software Version Available";
inline constexpr const char *kFolderCaption = "Select where to save the Skyvane update";
inline constexpr const char *kDownloadAndUpdate = "Download and Update";
inline constexpr const char *kDownloadOnly = "Download Only";

// Silent: the start-up form, which speaks only when something newer exists.
UpdateOutcome CheckForUpdates(const UpdateCheckSetup &setup, bool silent);

} // namespace sv::update
