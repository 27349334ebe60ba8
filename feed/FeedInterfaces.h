#pragma once

// What the score feed needs from the main window and what it sends out.
// The main window implements FeedSelection and FeedStatus; every display
// window implements EventBoard. Nothing here knows about widgets.
//
// A tick reads the operator's choices once, as a value (OperatorSelection),
// and hands back the status fields to write (StatusLines) instead of writing
// them itself, so its database work does not touch a window.

#include "scoring/BoardLine.h"

#include <QString>

#include <array>
#include <vector>

namespace sv::db {
class TableCursor;
}

namespace sv::feed {

// The four session boxes of a session group: primary, then additional x, y, z.
struct SessionTexts
{
    QString primary;
    QString x;
    QString y;
    QString z;
};

// The event group chosen for a session group.
struct EventGroupInfo
{
    int eventId = 0;
    int numEvents = 0; // apparatus polled and pushed: 1 ... numEvents
};

// The current record of an Events cursor (the main window's EventDisp1 or
// EventDisp2): closed, empty or missing reads as event group 0 with no
// events, so nothing is polled. NumEvents is kept within 0 ... 6 because
// there are only six slots per group.
EventGroupInfo readEventGroup(const sv::db::TableCursor *events);

// The selections of the main window, read at every tick (they may change
// between ticks while the generator is stopped).
class FeedSelection
{
public:
    virtual ~FeedSelection() = default;

    // MeetID of the selected meet; 0 when Meets is closed or empty.
    virtual int meetId() const = 0;
    // Event group of session group g (1 or 2); readEventGroup() does the work.
    virtual EventGroupInfo eventGroup(int g) const = 0;
    virtual SessionTexts sessions(int g) const = 0;
    // The "Display" and "Pause" boxes of event n in group g (chkEvent<n><g>, chkPause<n><g>).
    virtual bool displayChecked(int n, int g) const = 0;
    virtual bool pauseChecked(int n, int g) const = 0;
    // "Enable dual-session display".
    virtual bool dualSessionEnabled() const = 0;
};

// The choices of one session group, as a value.
struct SessionGroupSelection
{
    EventGroupInfo eventGroup;
    SessionTexts sessions;
    std::array<bool, 6> display{}; // the "Display" box of event n at [n - 1]
    std::array<bool, 6> pause{};   // the "Pause" box of event n at [n - 1]
};

// Everything a tick reads of FeedSelection, taken at once. Out-of-range
// event or group numbers answer as the interface does: nothing checked.
struct OperatorSelection
{
    int meetId = 0;
    std::array<SessionGroupSelection, 2> groups; // session group g at [g - 1]
    bool dualSession = false;

    // Session group g (1 or 2); any other number reads as an empty group.
    const SessionGroupSelection &group(int g) const;
    int numEvents(int g) const; // 0 ... 6
    bool displayChecked(int n, int g) const;
    bool pauseChecked(int n, int g) const;
};

// The main window's choices now.
OperatorSelection readSelection(const FeedSelection &selection);

// Choices held as a value: the owner sets them when a control changes, and a
// tick reading them touches no window.
class SelectionValue : public FeedSelection
{
public:
    void set(const OperatorSelection &value) { m_value = value; }
    const OperatorSelection &value() const { return m_value; }

    int meetId() const override { return m_value.meetId; }
    EventGroupInfo eventGroup(int g) const override { return m_value.group(g).eventGroup; }
    SessionTexts sessions(int g) const override { return m_value.group(g).sessions; }
    bool displayChecked(int n, int g) const override { return m_value.displayChecked(n, g); }
    bool pauseChecked(int n, int g) const override { return m_value.pauseChecked(n, g); }
    bool dualSessionEnabled() const override { return m_value.dualSession; }

private:
    OperatorSelection m_value;
};

// The read-only status fields of the main window: Comp, Score and Waiting of
// event n in group g (EditNum<n><g>, EditScore<n><g>, EditWait<n><g>).
class FeedStatus
{
public:
    virtual ~FeedStatus() = default;
    // Three empty texts clear the fields.
    virtual void setEventStatus(int n, int g, const QString &comp, const QString &score, const QString &waiting) = 0;
};

// One write to the status fields; three empty texts clear them.
struct StatusLine
{
    int n = 0;
    int g = 0;
    QString comp;
    QString score;
    QString waiting;
};
using StatusLines = std::vector<StatusLine>;

// Writes the lines in order; a null status drops them.
void applyStatus(const StatusLines &lines, FeedStatus *status);

// The meet-mode board of one display window in use.
class EventBoard
{
public:
    virtual ~EventBoard() = default;

    // Row n of the board. An absent value (BoardLine::kAbsent, -99) leaves
    // its detail empty; the blank line is BoardLine{}.
    virtual void SetEventLine(int n, const sv::scoring::BoardLine &line) = 0;
    // Title and event names from session group g of the main window.
    virtual void ShowSessionGroup(int g) = 0;

    static constexpr double kAbsent = sv::scoring::BoardLine::kAbsent;
};

} // namespace sv::feed
