#pragma once

// The score cycle of "One event at a time", without widgets: each display
// window polls the score queue for the apparatus assigned to it, takes the
// oldest waiting score of them all, marks it consumed and reads what the
// score panel shows. The window only applies the outcome (timer interval,
// BoardShowing, the panel fill).
//
// A step reads the operator's choices as a value (CycleChoices) and hands
// back what to show (ScoreCycleResult) and the status fields to write
// (StatusLines); it calls no window, so its database work may run wherever
// the connection lives.
//
// One step (ScoreCycle::step):
//  1. Candidate search over session group 1, then group 2 when dual-session
//     display is on: for each event n of the group's event group assigned to
//     this display (evMonitor), with its Display box checked and Pause not,
//     the first waiting row (firstWaiting); a first row strictly older than
//     the oldest so far becomes the candidate. Ties keep the earlier
//     candidate: group 1 before group 2, lower event numbers first.
//  2. Nothing found while a score is held (the hold runs past now): wait
//     another 4 s.
//  3. Nothing found and no hold: the window is free again; the status fields
//     of this display's events are cleared in both groups.
//  4./5. The candidate's selection runs again; when it is empty now (another
//     consumer was faster) its status fields are cleared and the hold ends.
//  6. Otherwise the first row is taken: status fields, the competitor's
//     Gymnasts row, the row marked consumed (consume), the next step after
//     Interval seconds, and a hold of IntervalMax seconds when IntervalMax >
//     Interval.
// A database error ends the step where it happens and propagates (from the
// timer: to the application's error handler); a row whose consumption failed
// stays unconsumed and is taken again at a later step.
//
// The step comes in two halves so the database work can run on the
// FeedWorker's thread: takeNext (steps 1 and 4 to 6's reads and the
// consumption, on a connection, no clock) and finish (the holds, the timer
// and steps 2 and 3, here). The candidates of step 1 are read in one
// statement; the reads after the take send their values as text, one round
// trip each. A step stopped before its consumption (the window's Stop while
// it runs) takes nothing: the row waits.

#include "feed/EventSlots.h"
#include "feed/FeedInterfaces.h"
#include "feed/Hold.h"
#include "scoring/Competitor.h"

#include <QDateTime>
#include <QImage>
#include <QString>

#include <array>
#include <atomic>
#include <vector>

namespace sv {
class Clock;
}
namespace sv::db {
class Connection;
}

namespace sv::feed {

// What the panel needs of session group g's event group (EventDisp1 / 2).
struct EventGroupData
{
    int twoScore = 0;                  // TwoScore
    double highScoreLimit = 0;         // HighScoreLimit
    std::array<QString, 6> shortNames; // Ev1Short ... Ev6Short
    std::array<QImage, 6> icons;       // Event1Icon ... Event6Icon; null when empty
};

// What a step reads of the main window, as a value.
struct CycleChoices
{
    OperatorSelection selection;
    std::array<int, kMaxEvents> evMonitor{};             // display number of event n at [n - 1] (Ev<n>Monitor)
    qint64 interval = 60;                                // Interval, seconds
    qint64 intervalMax = 300;                            // IntervalMax, seconds
    std::array<EventGroupData, kGroupCount> eventGroups; // session group g at [g - 1]
};

struct ScoreCycleResult
{
    enum class Kind {
        Held,     // step 2: nothing new, the shown score stays
        Idle,     // step 3: nothing to show; BoardShowing false
        Vanished, // step 5: the candidate was gone at the second look
        Taken,    // step 6: a score was consumed; fill and show it
        Stopped,  // stopped before the consumption: nothing taken, the row waits
    };
    Kind kind = Kind::Idle;
    int timerMs = 4000; // the score timer's next interval

    // Taken (and Vanished: event and group).
    int event = -1;
    int group = -1;
    qint64 dataId = 0;
    QString session; // the queue row's Session
    int num = 0;     // the queue row's Num
    EventGroupData eventGroup;
    sv::scoring::GymnastRow gymnast;
    sv::scoring::LevelRow level;
    std::vector<sv::scoring::JudgeSeat> judgePanel; // (meet, session, event) in Duty order
    QString gymShortName;                           // Gyms "Short Name" of the competitor's Gym
};

// The database half of a step, as it comes back (also when it failed).
struct CycleTake
{
    enum class Found { Nothing, Vanished, Taken, Stopped };
    Found found = Found::Nothing;
    bool consumed = false;   // the row is marked consumed
    ScoreCycleResult result; // event, group and what the panel reads
    StatusLines status;      // as written so far
};

class ScoreCycle
{
public:
    static constexpr int kPollMs = 4000;

    explicit ScoreCycle(const sv::Clock &clock);

    void setDisplayNumber(int number) { m_displayNumber = number; }
    int displayNumber() const { return m_displayNumber; }
    // Monotonic milliseconds until which the shown score stays; 0 = none.
    qint64 HoldUntil() const { return m_hold.untilMs; }
    void setHoldUntil(qint64 ms) { m_hold.untilMs = ms; }

    // One step on the meet database db (null: nothing is polled). The status
    // fields to write are appended to `status` as they change, so a step that
    // throws still reports what it did before. Throws DbError.
    ScoreCycleResult step(sv::db::Connection *db, const CycleChoices &choices, StatusLines &status);
    // The same, writing the status lines to `status` (null: dropped), also
    // when the step throws.
    ScoreCycleResult step(sv::db::Connection *db, const CycleChoices &choices, FeedStatus *status);

    // The database half of a step for display `displayNumber` on db: the
    // candidate search, the second look, the take with the panel's rows.
    // Returns before the consumption, with nothing taken, once *stop is set.
    // Throws DbError; `out` then holds what was done.
    static void takeNext(sv::db::Connection &db, const CycleChoices &choices, int displayNumber, CycleTake &out,
                         const std::atomic<bool> *stop = nullptr);
    // The rest of the step, here: the hold, the timer, the Held or Idle
    // decision (its status lines are appended to out.status). After a failed
    // half (`failed`) only a consumed row's hold is kept.
    ScoreCycleResult finish(const CycleChoices &choices, CycleTake &out, bool failed = false);

    // The oldest DT of all: a first row must be strictly earlier to count.
    static QDateTime noCandidateYet() { return QDateTime(QDate(2999, 12, 31), QTime(0, 0)); }

private:
    static void readPanelRows(sv::db::Connection &db, int meetId, ScoreCycleResult &r);

    const sv::Clock &m_clock;
    int m_displayNumber = 0;
    Hold m_hold;
};

} // namespace sv::feed
