/*
 * Holds the decisions behind the update check, apart from its dialogs and transfers: when a check
 * is due, what the information file offers, which addresses may be contacted and whether a file
 * matches its checksum. The information text is parsed into an UpdateInfo, whose version is then
 * split into numbers and compared with the running one. Bad input mostly yields zeros, empty
 * values or false rather than an error, so callers need only test the result.
 */
#include "app/update/UpdateCore.h"

#include "settings/Settings.h"

#include <QCryptographicHash>
#include <QFile>
#include <QHostAddress>
#include <QRegularExpression>

namespace sv::update {

bool DecideUpdateCheckDue(sv::Settings &settings, QDate today)
{
    const QDate next = settings.read(sv::setting::NextVerCheck);
    const bool due = !next.isValid() || today >= next;
    // The next date counts from today, not from the stored date, so a long pause leaves no backlog
    // of overdue checks.
    if (due)
        settings.write(sv::setting::NextVerCheck, today.addDays(kUpdateCheckDays));
    return due;
}

// Missing or non-numeric pieces become 0 and pieces past the fourth are ignored: "5.2" gives 5, 2,
// 0, 0 and "5.2b.1" gives 5, 0, 1, 0.
Version ParseVersion(const QString &text)
{
    Version v{0, 0, 0, 0};
    const QStringList pieces = text.split(QLatin1Char('.'));
    for (qsizetype i = 0; i < pieces.size() && i < qsizetype(v.size()); ++i) {
        bool ok = false;
        const int n = pieces.at(i).trimmed().toInt(&ok);
        v[size_t(i)] = ok ? n : 0;
    }
    return v;
}

bool IsNewerVersion(const Version &offered, const Version &current)
{
    return offered > current; // lexicographic: the first differing part decides
}

UpdateInfo ParseUpdateInfo(const QByteArray &text)
{
    UpdateInfo info;
    QString section;
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    for (QString line : QString::fromUtf8(text).split(lineBreak)) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            section = line.mid(1, line.size() - 2).trimmed();
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Skips lines without a key or outside the Update section. Only the first equals sign
        // splits, so a value may contain more; if a key repeats, the last one wins.
        if (eq <= 0 || section.compare(QLatin1String("Update"), Qt::CaseInsensitive) != 0)
            continue;
        const QString key = line.left(eq).trimmed();
        QString value = line.mid(eq + 1).trimmed();
        if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
            value = value.mid(1, value.size() - 2);
        if (key.compare(QLatin1String("Version"), Qt::CaseInsensitive) == 0)
            info.version = value.isEmpty() ? QStringLiteral("0.0.0.0") : value;
        else if (key.compare(QLatin1String("Filename"), Qt::CaseInsensitive) == 0)
            info.filename = value;
        else if (key.compare(QLatin1String("SHA256"), Qt::CaseInsensitive) == 0)
            info.sha256 = value;
    }
    return info;
}

UpdateInfo ReadUpdateInfo(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return UpdateInfo{};
    // Reads at most 64 KiB, which bounds the memory used; anything after that is ignored.
    return ParseUpdateInfo(f.read(64 * 1024));
}

bool OffersUpdate(const UpdateInfo &info, const QString &currentVersion)
{
    // The name is appended to the folder address and also names the stored file, so it must be a
    // single plain segment.
    if (info.filename.isEmpty() || info.filename.contains(QLatin1Char('/')) ||
        info.filename.contains(QLatin1Char('\\')) || info.filename == QLatin1String(".") ||
        info.filename == QLatin1String(".."))
        return false;
    return IsNewerVersion(ParseVersion(info.version), ParseVersion(currentVersion));
}

bool IsLoopbackHost(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    // Only literal IP addresses parse here; other host names are not looked up and count as not
    // loopback.
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

bool IsAllowedUpdateAddress(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    return scheme == QLatin1String("http") && IsLoopbackHost(url.host());
}

QUrl UpdateFileAddress(const QString &folderAddress, const QString &fileName)
{
    QUrl url(folderAddress.trimmed());
    QString path = url.path();
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    // Replaces only the path: "/updates" and "setup.exe" give "/updates/setup.exe".
    url.setPath(path + fileName);
    return url;
}

QString FileSha256(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&f))
        return {};
    // toHex() yields lower case, which is why Sha256Matches() lowers the expected text.
    return QString::fromLatin1(hash.result().toHex());
}

bool Sha256Matches(const QString &path, const QString &expectedHex)
{
    const QString expected = expectedHex.trimmed().toLower();
    if (expected.isEmpty())
        return false;
    const QString actual = FileSha256(path);
    // An empty result means the file could not be read, which counts as a mismatch.
    return !actual.isEmpty() && actual == expected;
}

} // namespace sv::update
