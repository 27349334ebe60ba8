/*
 * Finds, reads and writes the picture list. Reading turns each line into an entry with a resolved
 * path and keeps those whose file exists; writing puts out the name as it was written, so a
 * relative name stays relative. A failed read just gives fewer entries or none, while a failed
 * write throws.
 */
#include "app/core/DisplayList.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextStream>

namespace sv::app {

namespace {
const QString kFileName = QStringLiteral("DisplayList.txt");
}

QString displayListPathIn(const QString &settingsDir, const QString &programDir, const QString &appDataDir)
{
    QString folder;
    if (!settingsDir.isEmpty())
        folder = settingsDir;
    else if (!programDir.isEmpty() && QFileInfo(programDir).isWritable())
        folder = programDir;
    else
        folder = appDataDir;
    return QDir(folder).filePath(kFileName);
}

QString displayListPath(const QString &settingsDir)
{
    return displayListPathIn(settingsDir, QCoreApplication::applicationDirPath(),
                             QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

DisplayListEntry parseDisplayListLine(const QString &line, const QString &folder)
{
    DisplayListEntry entry;
    // Only the first comma splits: in "club.png, 10, x" the rest "10, x" is no integer, so the
    // default of 7 seconds stays.
    const qsizetype comma = line.indexOf(u',');
    entry.fileName = (comma < 0 ? line : line.left(comma)).trimmed();
    if (comma >= 0) {
        bool ok = false;
        const int seconds = line.mid(comma + 1).trimmed().toInt(&ok, 10);
        if (ok)
            entry.seconds = seconds < 1 ? 1 : seconds;
    }
    // An empty name must not be resolved, as that would give the folder itself; the empty path
    // makes readDisplayList drop the line.
    entry.path = entry.fileName.isEmpty() ? QString() : QDir::cleanPath(QDir(folder).absoluteFilePath(entry.fileName));
    return entry;
}

QString displayListLine(const DisplayListEntry &entry)
{
    // Lets an entry built from a path alone be written too.
    const QString &name = entry.fileName.isEmpty() ? entry.path : entry.fileName;
    return name + QStringLiteral(", ") + QString::number(entry.seconds);
}

QList<DisplayListEntry> readDisplayList(const QString &path)
{
    QStringList lines;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (in.status() != QTextStream::Ok)
            break;
        lines.append(line);
    }

    const QString folder = QFileInfo(path).absolutePath();
    QList<DisplayListEntry> entries;
    entries.reserve(lines.size());
    // Last line first, as the list has always been pruned; the order kept is
    // the file's.
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        if (lines[i].trimmed().isEmpty())
            continue;
        DisplayListEntry entry = parseDisplayListLine(lines[i], folder);
        // isFile is false for a folder as well, so a line naming one is dropped.
        if (entry.path.isEmpty() || !QFileInfo(entry.path).isFile())
            continue;
        entries.prepend(std::move(entry));
    }
    return entries;
}

void writeDisplayList(const QString &path, const QList<DisplayListEntry> &entries)
{
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        throw DisplayListError(QStringLiteral("Cannot create the folder %1").arg(info.absolutePath()).toStdString());
    // Writes to a temporary file. Until commit succeeds the old list stays as it is, also when an
    // exception leaves this function.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        throw DisplayListError(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()).toStdString());
    QTextStream out(&file);
    for (const DisplayListEntry &entry : entries)
        out << displayListLine(entry) << '\n';
    // Pushes the buffered text into the file, so that a failed write shows in the status before
    // commit replaces the list.
    out.flush();
    if (out.status() != QTextStream::Ok || !file.commit())
        throw DisplayListError(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()).toStdString());
}

} // namespace sv::app
