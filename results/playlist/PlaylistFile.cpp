/*
 * Reads and writes a list of entry texts as UTF-8, one to a line. Reading decodes the whole file
 * first, then puts each nonblank line through ParseEntry, so the caller gets either the full list
 * or a PlaylistError, never part of a list. File, decoding and entry errors all leave as that one
 * exception type. Writing does not parse the entries.
 */
#include "results/playlist/PlaylistFile.h"

#include "results/Entry.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace sv::results {

PlaylistError::PlaylistError(const QString &message)
    : std::runtime_error(message.toStdString())
    , m_message(message)
{}

QString PlaylistFileFilter()
{
    return QStringLiteral("Results playlists (*.svplaylist *.txt);;All files (*)");
}

QStringList ReadPlaylist(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw PlaylistError(QStringLiteral("The playlist \"%1\" cannot be opened: %2").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    QStringDecoder decode(QStringDecoder::Utf8);
    QString text = decode(bytes);
    if (decode.hasError())
        throw PlaylistError(QStringLiteral("The playlist \"%1\" is not UTF-8 text.").arg(path));
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);

    QStringList entries;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int n = 0; n < lines.size(); ++n) {
        // Blanks and carriage returns around an entry are no part of it (a
        // stray one would be saved again and again).
        const QString line = lines.at(n).trimmed();
        if (line.isEmpty())
            continue;
        // The parsed result is dropped: the call is here for its exception, and the list keeps the
        // line's own text.
        try {
            ParseEntry(line);
        } catch (const EntryError &e) {
            // Skipped blank lines count in n too, so the number matches what a text editor shows.
            throw PlaylistError(QStringLiteral("Line %1 of the playlist \"%2\" is not a results entry: %3")
                                    .arg(n + 1)
                                    .arg(path, e.message()));
        }
        entries << line;
    }
    return entries;
}

void WritePlaylist(const QString &path, const QStringList &entries)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw PlaylistError(QStringLiteral("The playlist \"%1\" cannot be written: %2").arg(path, file.errorString()));
    for (const QString &entry : entries)
        file.write((entry + QLatin1Char('\n')).toUtf8());
    // QSaveFile remembers a failed write and commit then returns false, so this one check also
    // covers the loop above.
    if (!file.commit())
        throw PlaylistError(QStringLiteral("The playlist \"%1\" cannot be written: %2").arg(path, file.errorString()));
}

} // namespace sv::results
