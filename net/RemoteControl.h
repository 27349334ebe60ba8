#pragma once

// What the web server asks of the program: the status it reports and the
// operator's commands it may run. The main window implements it by calling
// its own commands (never by clicking its controls); tests use the real
// main window.

#include <QImage>
#include <QList>
#include <QString>

namespace sv::net {

// One event row of a session group's status box.
struct EventStatus
{
    QString event;      // the event's name as the row shows it
    QString competitor; // "Comp"
    QString score;      // "Score"
    QString waiting;    // "Waiting"
};

struct GroupStatus
{
    int group = 1;      // session group 1 or 2
    bool active = true; // group 2: dual-session display on
    QString eventGroup;
    QList<EventStatus> events;
};

struct DisplayStatus
{
    int number = 0;
    QString owner; // who has the display now, as the multiview shows it
};

struct ResultsStatus
{
    bool open = false;    // the results window exists
    bool running = false; // its cycle runs
    int entries = 0;      // entries in its playlist
    QStringList current;  // the entry each monitor slot shows now, "" for none
};

struct RemoteStatus
{
    QString state; // "Stopped", "Running" or "Paused"
    QList<GroupStatus> groups;
    QList<DisplayStatus> displays;
    ResultsStatus results;
    bool countdownRunning = false;
    QString countdownRemain;
    QStringList graphics; // the display list's files (names only), by index
};

// The countdown values a remote start gives.
struct CountdownValues
{
    int minutes = 1;
    int seconds = 0;
    QString message; // empty: the stored timer message
};

// A command's outcome: refused commands say why and change nothing.
struct CommandResult
{
    bool ok = true;
    QString message;

    static CommandResult refused(const QString &why) { return {false, why}; }
};

class RemoteControl
{
public:
    virtual ~RemoteControl() = default;

    virtual RemoteStatus remoteStatus() const = 0;
    virtual CommandResult remoteStart() = 0;
    virtual CommandResult remoteStop() = 0;
    virtual CommandResult remotePause(bool paused) = 0;
    virtual CommandResult remoteCountdownStart(const CountdownValues &values) = 0;
    virtual CommandResult remoteCountdownStop() = 0;
    // index: 0-based in the display list; display 0: every display in use;
    // isStatic as in "Show Graphic" (kept on screen instead of the list).
    virtual CommandResult remoteShowGraphic(int index, int display, bool isStatic) = 0;
    // path: a playlist file already checked to lie in the settings folder.
    virtual CommandResult remotePlaylistStart(const QString &path) = 0;
    virtual CommandResult remotePlaylistStop() = 0;
};

// Where the web server's pictures come from: the displays' one render path.
class FrameSource
{
public:
    virtual ~FrameSource() = default;
    // Displays 1 ... displayCount() (the displays in use).
    virtual int displayCount() const = 0;
    // The display as it looks now; null outside 1 ... displayCount().
    virtual QImage still(int displayNumber) = 0;
    // The chroma-key colour and the plain board backgrounds, for ?transparent=1.
    virtual QRgb keyColour() const = 0;
    virtual QList<QRgb> boardBackgrounds() const = 0;
};

} // namespace sv::net
