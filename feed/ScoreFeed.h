#pragma once

// The live score feed of the display mode "All events at once".
//
// Every 4 seconds (Timer1, feedTick) the feed reads the main window's
// choices once (readSelection) and
//   A. polls session group 1: for each apparatus n of its event group whose
//      slot is free (not pending, no minimum hold), takes the first waiting
//      row (firstWaiting) and, when one waits and the Display box is checked
//      and Pause is not, copies it into slot [n][1] as pending with its holds
//      (minimum Interval, maximum IntervalMax seconds from now), marks it
//      consumed (consume) and fills the status fields;
//   B. the same for session group 2 when dual-session display is on;
//   C. for the group the boards show (CurrentGroup) only: pushes each pending
//      score to every board, frees a slot whose minimum hold has passed, and
//      blanks a free slot's line once its maximum hold has passed.
// A and B (pollQueue) are the database half: they read the choices and the
// slots as a value (PollRequest) and hand back the rows taken and the status
// lines (PollOutcome); C writes only to the boards. The free slots' first
// waiting rows are read in one statement (one per session group when a row
// could match both); each consumption is its own statement.
//
// With a FeedWorker (setWorker) A and B run on its thread and the rest of
// the tick follows here when they come back: the rows taken go into their
// slots (holds from that moment), the status fields are written, then C.
// Ticks never overlap: a timeout while a tick runs is kept and the next
// tick starts as soon as the running one has come back. stopTimers() also
// stops a running tick from taking further rows (they wait in the queue)
// and from reaching the boards; the rows it took are in their slots, shown
// once the feed runs again. Without a worker the whole tick runs here.
// Every CycleRate seconds (Timer3, groupTick) the boards switch to the other
// session group and are refilled from its slots.
//
// A taken row is consumed at once, whether or not it ever reaches a board.
// A database error ends the tick where it happens and propagates to the
// caller (from a timer: to the application's error handler). A slot whose
// consumption failed keeps its copy and holds; the row stays in the
// queue and is taken again once the slot is free.
//
// Wiring (main window): construct with the meet database connection, its
// FeedSelection and the clock; setStatus() with its status fields;
// setBoards() with the display windows in use, in window order; copy the
// settings in with the setters. Start: RegisterConsumer(), clearStatus(),
// setCurrentGroup(1), startTimers(DisplayAll, DisplayAll && dual). Stop and
// pause: stopTimers(); resume: startTimers() by the same rule.

#include "common/Clock.h"
#include "feed/EventSlots.h"
#include "feed/FeedInterfaces.h"
#include "feed/SelectionQuery.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <atomic>
#include <exception>
#include <memory>
#include <vector>

namespace sv::db {
class Connection;
}

namespace sv::feed {

class FeedWorker;

// What the database half of a tick reads: the choices and, per slot, whether
// it is free and whether its maximum hold is set.
struct PollRequest
{
    OperatorSelection choices;
    std::array<bool, kMaxEvents * kGroupCount> free{}; // slot [n][g] at (n - 1) * 2 + (g - 1)
    std::array<bool, kMaxEvents * kGroupCount> held{};

    static std::size_t index(int n, int g) { return std::size_t((n - 1) * kGroupCount + (g - 1)); }
};

// A row copied for slot [n][g]; consumed unless the consumption failed.
struct SlotTake
{
    int n = 0;
    int g = 0;
    QueueScore score;
};

// What the database half did, in order, also when it failed half-way.
struct PollOutcome
{
    std::vector<SlotTake> taken;
    StatusLines status;
};

// Steps A and B on db. A row is put in `out.taken` before its consumption
// is sent, so a failed consumption still leaves the copy to its slot. Stops
// before the next row it would take once *stop is set. Throws DbError.
void pollQueue(sv::db::Connection &db, const PollRequest &request, PollOutcome &out,
               const std::atomic<bool> *stop = nullptr);

class ScoreFeed : public QObject
{
    Q_OBJECT

public:
    static constexpr int kFeedIntervalMs = 4000;

    ScoreFeed(sv::db::Connection &connection, FeedSelection &selection, const sv::Clock &clock = sv::Clock::system(),
              QObject *parent = nullptr);

    // After the main window reconnects to another server.
    void setConnection(sv::db::Connection &connection) { m_db = &connection; }
    // The thread the ticks' database work runs on; null: here.
    void setWorker(FeedWorker *worker);
    FeedWorker *worker() const { return m_worker; }
    void setStatus(FeedStatus *status) { m_status = status; }
    // The display windows in use, in window order; empty is allowed.
    void setBoards(const QList<EventBoard *> &boards) { m_boards = boards; }
    const QList<EventBoard *> &boards() const { return m_boards; }

    // Settings. Holds are in seconds; a negative hold is read as 0.
    void setInterval(qint64 seconds) { m_interval = qMax<qint64>(0, seconds); }
    qint64 interval() const { return m_interval; }
    void setIntervalMax(qint64 seconds) { m_intervalMax = qMax<qint64>(0, seconds); }
    qint64 intervalMax() const { return m_intervalMax; }
    // Takes effect at the next startTimers().
    void setCycleRate(int seconds) { m_cycleRate = seconds; }
    int cycleRate() const { return m_cycleRate; }
    void setNameFormat(int nameFormat) { m_nameFormat = nameFormat; }
    int nameFormat() const { return m_nameFormat; }

    EventSlots &eventSlots() { return m_slots; }
    const EventSlots &eventSlots() const { return m_slots; }

    int CurrentGroup() const { return m_currentGroup; }
    void setCurrentGroup(int g) { m_currentGroup = g == 2 ? 2 : 1; }

    // Makes sure consumer 2 exists in ScoreApps before anything is consumed
    // (QueueDone rows must name an existing consumer). An existing row 2 is
    // left as it is, whatever its name.
    void RegisterConsumer();
    // Empties the status fields of all six events of both groups.
    void clearStatus();

    // The statement for group g, event n of the current selection.
    QStringList SelectionQuery(int g, int n) const;

    // Timer1 and Timer3. Public so the window's timers and tests drive them.
    // Without a worker a failed tick throws DbError from here; with one it
    // throws from the queued call that finishes it (both reach the
    // application's handler from a timer).
    void feedTick();
    void groupTick();
    // A tick's database half is running on the worker.
    bool tickRunning() const;
    // The choices and slots as the next tick's database half reads them.
    PollRequest pollRequest(const OperatorSelection &choices) const;

    // Timer1 every 4 s when `feed`; Timer3 every CycleRate s when `alternate`.
    void startTimers(bool feed, bool alternate);
    void stopTimers();
    const QTimer &timer1() const { return m_timer1; }
    const QTimer &timer3() const { return m_timer3; }

signals:
    // A tick has come back and been applied (also when it failed).
    void tickFinished();

private:
    void startTick();
    // The tick's second half: the rows into their slots, the status fields,
    // then (unless stopped or failed) phase C.
    void finishTick(const PollRequest &request, const PollOutcome &out, std::exception_ptr error, bool show);
    void pushAndExpire(int g, int count);
    void sendLine(int n, const TDisplay_Data &slot, EventBoard &board) const;
    static void sendBlank(int n, EventBoard &board);
    qint64 now() const { return m_clock.monotonicMs(); }

    sv::db::Connection *m_db;
    FeedSelection &m_selection;
    const sv::Clock &m_clock;
    FeedStatus *m_status = nullptr;
    QList<EventBoard *> m_boards;

    EventSlots m_slots;
    int m_currentGroup = 1;
    qint64 m_interval = 60;
    qint64 m_intervalMax = 300;
    int m_cycleRate = 20;
    int m_nameFormat = 2;

    QTimer m_timer1;
    QTimer m_timer3;

    FeedWorker *m_worker = nullptr;
    // The worker the running tick was handed to: a tick of a worker since
    // replaced never comes back.
    QPointer<FeedWorker> m_running;
    bool m_tickOwed = false;
    std::shared_ptr<std::atomic<bool>> m_stopRunning;
};

} // namespace sv::feed
