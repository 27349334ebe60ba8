#pragma once

// The score cycle of "One event at a time", without widgets: each display
// window polls the score queue for the apparatus assigned to it, takes the
// oldest waiting score of them all, marks it consumed and reads what the
// score panel shows. The window only applies the outcome (timer interval,
// BoardShowing, the panel fill).
//
// One step (ScoreCycle::step):
//  1. Candidate search over session group 1, then group 2 when dual-session
//     display is on: for each event n of the group's event group assigned to
//     this display (EvMonitor), with its Display box checked and Pause not,
//     the selection statement; a first row strictly older than the oldest so
//     far becomes the candidate. Ties keep the earlier candidate: group 1
//     before group 2, lower event numbers first.
//  2. Nothing found while a score is held (HoldUntil later than now): wait
//     another 4 s.
//  3. Nothing found and no hold: the window is free again; the status fields
//     of this display's events are cleared in both groups.
//  4./5. The candidate's selection runs again; when it is empty now (another
//     consumer was faster) its status fields are cleared and the hold ends.
//  6. Otherwise the first row is taken: status fields, the competitor's
//     Gymnasts row, the row marked consumed (insert into QueueDone with bound
//     parameters), the next step after Interval seconds, and HoldUntil =
//     now + IntervalMax seconds when IntervalMax > Interval.
// A database error ends the step where it happens and propagates (from the
// timer: to the application's error handler); a row whose consumption failed
// stays unconsumed and is taken again at a later step.

#include "display/core/PanelContent.h"
#include "feed/FeedInterfaces.h"

#include <QDateTime>
#include <QImage>
#include <QString>

#include <array>
#include <vector>

namespace sv {
class Clock;
}
namespace sv::db {
class Connection;
}

namespace sv::display {

// What the panel needs of session group g's event group (EventDisp1 / 2).
struct EventGroupData
{
    int twoScore = 0;           // TwoScore
    double highScoreLimit = 0;  // HighScoreLimit
    std::array<QString, 6> shortNames; // Ev1Short ... Ev6Short
    std::array<QImage, 6> icons;       // Event1Icon ... Event6Icon; null when empty
};

// What the score cycle reads of the main window. Defaults answer "nothing
// assigned, nothing to read", so a host that predates the cycle still works.
class ScoreCycleHost
{
public:
    virtual ~ScoreCycleHost() = default;

    // The main window's meet database connection; null: no database yet.
    virtual sv::db::Connection *MeetConnection() const { return nullptr; }
    // The selections (meet, event groups, sessions, Display and Pause boxes,
    // dual-session display); null: nothing is polled.
    virtual const sv::feed::FeedSelection *Selection() const { return nullptr; }
    // The status fields Comp, Score and Waiting; null: not shown anywhere.
    virtual sv::feed::FeedStatus *Status() const { return nullptr; }
    // Display number of event n (1 ... 6), Ev<n>Monitor.
    virtual int EvMonitor(int n) const
    {
        Q_UNUSED(n);
        return 0;
    }
    // The settings Interval and IntervalMax, in seconds.
    virtual qint64 Interval() const { return 60; }
    virtual qint64 IntervalMax() const { return 300; }
    virtual EventGroupData EventGroup(int g) const
    {
        Q_UNUSED(g);
        return {};
    }
};

struct ScoreCycleResult
{
    enum class Kind {
        Held,     // step 2: nothing new, the shown score stays
        Idle,     // step 3: nothing to show; BoardShowing false
        Vanished, // step 5: the candidate was gone at the second look
        Taken,    // step 6: a score was consumed; fill and show it
    };
    Kind kind = Kind::Idle;
    int timerMs = 4000; // the score timer's next interval

    // Taken (and Vanished: event and group).
    int event = -1;
    int group = -1;
    qint64 dataId = 0;
    QString session;      // the queue row's Session
    int num = 0;          // the queue row's Num
    EventGroupData eventGroup;
    GymnastRow gymnast;
    LevelRow level;
    std::vector<JudgeSeat> judgePanel; // (meet, session, event) in Duty order
    QString gymShortName;              // Gyms "Short Name" of the competitor's Gym
};

class ScoreCycle
{
public:
    static constexpr int kPollMs = 4000;

    ScoreCycle(const ScoreCycleHost &host, const sv::Clock &clock);

    void setDisplayNumber(int number) { m_displayNumber = number; }
    int displayNumber() const { return m_displayNumber; }
    // Monotonic milliseconds until which the shown score stays; 0 = none.
    qint64 HoldUntil() const { return m_holdUntil; }
    void setHoldUntil(qint64 ms) { m_holdUntil = ms; }

    // One step. Throws DbError.
    ScoreCycleResult step();

    // The oldest DT of all: a first row must be strictly earlier to count.
    static QDateTime noCandidateYet() { return QDateTime(QDate(2999, 12, 31), QTime(0, 0)); }

private:
    void clearStatus(int n, int g) const;
    void readPanelRows(sv::db::Connection &db, int meetId, ScoreCycleResult &r) const;

    const ScoreCycleHost &m_host;
    const sv::Clock &m_clock;
    int m_displayNumber = 0;
    qint64 m_holdUntil = 0;
};

} // namespace sv::display
