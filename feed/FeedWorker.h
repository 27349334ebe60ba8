#pragma once

// The thread the ticks' database work runs on, so the interface thread (the
// display windows' clocks, transitions and snapshots, the main window) never
// waits for the meet database.
//
// A FeedWorker owns one thread and one connection of its own to the meet
// database, opened and used only there (a Qt SQL connection belongs to the
// thread that opened it). Jobs run there one after another, in the order
// they were handed in; each job's completion comes back to the interface
// thread as a queued call, with the error the job threw, if any.
//
// Every database call of a job has a deadline (ServerCallDeadline, 15 s by
// default). A watchdog on the interface thread looks at the call in flight;
// once one has run past its deadline (a server machine that hangs but still
// answers TCP never returns a statement) the worker's connection is cut, so
// the worker thread is free again, and the lost connection (11276) is raised
// on the interface thread, as if the connection had dropped. On PostgreSQL
// the server's own statement_timeout is set to the same deadline, so a
// server that is alive but stuck (a lock held) ends the statement itself.
//
// A lost connection is handed on once: whichever comes first (the watchdog
// or a job failing on the dead connection) is reported, later ones are not.

#include "db/Address.h"
#include "db/Connection.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>

class QThread;

namespace sv {
class Clock;
}

namespace sv::feed {

class FeedWorker : public QObject
{
    Q_OBJECT

public:
    static constexpr int kWatchdogMs = 250;

    using Work = std::function<void(sv::db::Connection &)>;
    using Done = std::function<void(std::exception_ptr error)>;
    using ErrorSink = std::function<void(std::exception_ptr error)>;

    // Starts the thread and opens the connection there at once. The clock
    // times the deadline (read on this object's thread only).
    FeedWorker(const sv::db::Address &address, const sv::db::OpenOptions &options, int deadlineSeconds,
               const sv::Clock &clock, QObject *parent = nullptr);
    // Cuts a call in flight and waits for the thread to end.
    ~FeedWorker() override;

    // Runs work on the worker thread with its connection; then done on this
    // object's thread, unless context is gone by then. Jobs after a lost
    // connection do not run: done comes with no error and nothing done.
    void run(QObject *context, Work work, Done done);

    int deadlineSeconds() const { return m_deadlineMs / 1000; }
    // Takes effect for the next call that starts (the server's
    // statement_timeout stays as the connection was opened with).
    void setDeadlineSeconds(int seconds);
    // A lost connection has been reported: nothing more runs.
    bool lost() const { return m_lost; }

    // Where the watchdog's lost connection goes. The default throws it from
    // the watchdog's timer, so it reaches the application's handler as any
    // failed tick does.
    void setErrorSink(ErrorSink sink) { m_sink = std::move(sink); }

    // A database call is running on the worker thread now.
    bool callInFlight() const;
    // When (clock ms) the watchdog first saw the call now in flight; -1 when
    // none is in flight or it has not looked yet.
    qint64 callSeenAtMs() const { return callInFlight() ? m_seenAtMs : -1; }
    // Jobs handed in and not yet come back.
    int jobsPending() const { return m_pending; }

    // The watchdog's look, every kWatchdogMs: notes the call in flight and
    // raises the lost connection once it has run past its deadline.
    void checkDeadline();

signals:
    // A job came back (after its done ran).
    void jobFinished();

private:
    void raiseLost(const QString &message);
    // A job's error as it is handed on: a lost connection only once.
    std::exception_ptr screened(std::exception_ptr error);

    // Lives on the worker thread: the connection and the jobs' context.
    struct Side;
    QThread *m_thread = nullptr;
    QObject *m_threadContext = nullptr;
    std::shared_ptr<Side> m_side;

    const sv::Clock &m_clock;
    int m_deadlineMs = 15000;
    QTimer m_watchdog;
    quint64 m_seenCall = 0;
    qint64 m_seenAtMs = -1;
    bool m_lost = false;
    int m_pending = 0;
    ErrorSink m_sink;
};

} // namespace sv::feed
