#pragma once

// DisplayList.txt: the pictures of the idle cycle, one per line.
//
//   QString path = sv::app::displayListPath(options.settingsDir);
//   QList<sv::app::DisplayListEntry> entries = sv::app::readDisplayList(path);
//   entry.path, entry.seconds                  // what a display plays
//   sv::app::writeDisplayList(path, entries);  // graphic list editor's OK
//
// A line is a file name, optionally a comma and a duration in whole seconds:
// "C:\Logos\club.png, 10". The file name is the text before the first comma,
// trimmed; the duration the text after it, trimmed, as an integer; 7 when there
// is no comma or no integer there. A hand-edited duration below 1 plays for
// 1 second. A relative file name is taken relative to the list's own folder,
// so a list and its pictures can be moved together.
//
// Where the list lives: in the --settings-dir folder when one is given;
// otherwise beside the program file when that folder is writable; otherwise
// (an installed program) in the user's application data folder.

#include <QList>
#include <QString>

#include <stdexcept>

namespace sv::app {

inline constexpr int kDefaultPictureSeconds = 7;

struct DisplayListEntry
{
    QString fileName; // as written in the list, trimmed
    QString path;     // fileName resolved against the list's folder
    int seconds = kDefaultPictureSeconds;

    friend bool operator==(const DisplayListEntry &, const DisplayListEntry &) = default;
};

class DisplayListError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The list's file with the rule above, for this program file and user.
QString displayListPath(const QString &settingsDir);
// The same rule with the folders given.
QString displayListPathIn(const QString &settingsDir, const QString &programDir, const QString &appDataDir);

// One line split into an entry; `folder` resolves a relative file name.
DisplayListEntry parseDisplayListLine(const QString &line, const QString &folder);
// "fileName, seconds" (the path when the entry has no fileName)
QString displayListLine(const DisplayListEntry &entry);

// Reads the list, dropping blank lines and lines whose file does not exist.
// A missing or unreadable file gives an empty list; a read error part way
// keeps the lines read until then.
QList<DisplayListEntry> readDisplayList(const QString &path);

// Replaces the list with one line per entry (UTF-8, the platform's line
// ends), creating the folder when needed. The file is replaced whole or not
// at all. Throws DisplayListError when it cannot be written.
void writeDisplayList(const QString &path, const QList<DisplayListEntry> &entries);

} // namespace sv::app
