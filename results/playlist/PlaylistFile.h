#pragma once

// A results playlist kept in a file: plain UTF-8 text, one entry text a line
// (the bracketed form the results window lists), so operators can prepare
// playlists before a meet, reuse them across sessions and edit them by hand.
//
//   WritePlaylist(path, entries);          // throws PlaylistError
//   QStringList entries = ReadPlaylist(path);
//
// Reading checks every line as an entry; blank lines are skipped. A file
// with any malformed line is refused as a whole, naming the line.

#include <QString>
#include <QStringList>

#include <stdexcept>

namespace sv::results {

class PlaylistError : public std::runtime_error
{
public:
    explicit PlaylistError(const QString &message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

QStringList ReadPlaylist(const QString &path);
// Written in full to a temporary file first, so a failed save never leaves
// half a playlist behind.
void WritePlaylist(const QString &path, const QStringList &entries);

// The playlist file filter of the open and save dialogs.
QString PlaylistFileFilter();

} // namespace sv::results
