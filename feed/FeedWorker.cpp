#include "feed/FeedWorker.h"

#include "common/Clock.h"
#include "db/DbError.h"

#include <QScopeGuard>
#include <QThread>

namespace sv::feed {

using sv::db::Connection;
using sv::db::DbError;
using sv::db::ErrorCode;

namespace {

// How long the destructor waits for the thread once its call was cut.
constexpr unsigned long kJoinMs = 10000;

bool isLostConnection(std::exception_ptr error)
{
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const DbError &e) {
        return e.isLostConnection();
    } catch (...) {
        return false;
    }
}

} // namespace

// What both threads share. The connection is made, used and closed on the
// worker thread; the interface thread only cuts it (interrupt) and reads the
// call counters.
struct FeedWorker::Side
{
    sv::db::Address address;
    sv::db::OpenOptions options;
    sv::db::CallWatch watch;
    std::mutex mutex; // guards db against interrupt() while it is made or closed
    std::unique_ptr<Connection> db;
    std::exception_ptr openFailure;
    bool ownerGone = false; // guarded by mutex

    // Worker thread. A connection the program already had and cannot make
    // again is a lost connection.
    Connection &connection()
    {
        if (db)
            return *db;
        if (openFailure)
            std::rethrow_exception(openFailure);
        try {
            auto c = Connection::open(address, options);
            c->setCallWatch(&watch);
            const std::lock_guard<std::mutex> lock(mutex);
            db = std::move(c);
        } catch (const DbError &e) {
            openFailure = std::make_exception_ptr(
                e.isLostConnection()
                    ? e
                    : DbError(ErrorCode::LostConnection,
                              QStringLiteral("The connection to the meet database was lost: %1").arg(e.message()),
                              e.nativeCode()));
            std::rethrow_exception(openFailure);
        }
        return *db;
    }

    void close()
    {
        std::unique_ptr<Connection> gone;
        {
            const std::lock_guard<std::mutex> lock(mutex);
            gone = std::move(db);
        }
        gone.reset();
    }

    void interrupt()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        if (db)
            db->interrupt();
    }
};

FeedWorker::FeedWorker(const sv::db::Address &address, const sv::db::OpenOptions &options, int deadlineSeconds,
                       const sv::Clock &clock, QObject *parent)
    : QObject(parent)
    , m_side(std::make_shared<Side>())
    , m_clock(clock)
{
    setDeadlineSeconds(deadlineSeconds);
    m_side->address = address;
    m_side->options = options;
    // The server ends a statement past the deadline by itself when it can.
    m_side->options.statementTimeoutMs = m_deadlineMs;

    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("feed-worker"));
    m_threadContext = new QObject;
    m_threadContext->moveToThread(m_thread);
    connect(
        m_thread, &QThread::finished, m_threadContext, [side = m_side] { side->close(); }, Qt::DirectConnection);
    connect(m_thread, &QThread::finished, m_threadContext, &QObject::deleteLater);
    m_thread->start();
    // Connect now, so the first tick does not pay for it.
    QMetaObject::invokeMethod(
        m_threadContext,
        [side = m_side] {
            try {
                side->connection();
            } catch (...) {
                // Kept; the first job reports it.
            }
        },
        Qt::QueuedConnection);

    m_watchdog.setInterval(kWatchdogMs);
    connect(&m_watchdog, &QTimer::timeout, this, &FeedWorker::checkDeadline);
    m_watchdog.start();
}

FeedWorker::~FeedWorker()
{
    m_watchdog.stop();
    // A call that never returns would keep the thread: cut it.
    if (callInFlight())
        m_side->interrupt();
    m_thread->quit();
    if (m_thread->wait(kJoinMs)) {
        delete m_thread;
        return;
    }
    qWarning("The feed's database thread did not end; left behind");
    const std::lock_guard<std::mutex> lock(m_side->mutex);
    m_side->ownerGone = true;
}

void FeedWorker::setDeadlineSeconds(int seconds)
{
    m_deadlineMs = qMax(1, seconds) * 1000;
}

bool FeedWorker::callInFlight() const
{
    return m_side->watch.started.load() != m_side->watch.finished.load();
}

void FeedWorker::run(QObject *context, Work work, Done done)
{
    QPointer<QObject> ctx(context);
    ++m_pending;
    const auto back = [this, ctx, done](std::exception_ptr error) {
        --m_pending;
        const auto finished = qScopeGuard([this] { emit jobFinished(); });
        error = screened(error);
        if (ctx && done)
            done(error);
        else if (error && isLostConnection(error))
            m_sink ? m_sink(error) : std::rethrow_exception(error);
    };
    if (m_lost) {
        QMetaObject::invokeMethod(
            this, [back] { back(nullptr); }, Qt::QueuedConnection);
        return;
    }
    QMetaObject::invokeMethod(
        m_threadContext,
        [side = m_side, work = std::move(work), back, owner = this] {
            std::exception_ptr error;
            try {
                work(side->connection());
            } catch (...) {
                error = std::current_exception();
            }
            const std::lock_guard<std::mutex> lock(side->mutex);
            if (!side->ownerGone)
                QMetaObject::invokeMethod(
                    owner, [back, error] { back(error); }, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

std::exception_ptr FeedWorker::screened(std::exception_ptr error)
{
    // Once the connection is reported lost (by a job or by the watchdog,
    // whose cut makes the call in flight fail), the program is restarting:
    // what fails after that is the same fault.
    if (!error || m_lost)
        return nullptr;
    if (isLostConnection(error))
        m_lost = true;
    return error;
}

void FeedWorker::checkDeadline()
{
    if (m_lost)
        return;
    const quint64 started = m_side->watch.started.load();
    if (started == m_side->watch.finished.load()) {
        m_seenCall = 0;
        m_seenAtMs = -1;
        return;
    }
    const qint64 now = m_clock.monotonicMs();
    if (started != m_seenCall) {
        m_seenCall = started;
        m_seenAtMs = now;
        return;
    }
    if (now - m_seenAtMs >= m_deadlineMs)
        raiseLost(QStringLiteral("The meet database did not answer within %1 seconds (%2).")
                      .arg(m_deadlineMs / 1000)
                      .arg(m_side->address.engine == sv::db::Engine::Postgres
                               ? QStringLiteral("server %1:%2").arg(m_side->address.host).arg(m_side->address.port)
                               : m_side->address.path));
}

void FeedWorker::raiseLost(const QString &message)
{
    m_lost = true;
    // The worker's call returns at once, failed; the thread is free again.
    m_side->interrupt();
    const std::exception_ptr error = std::make_exception_ptr(DbError(ErrorCode::LostConnection, message));
    if (m_sink)
        m_sink(error);
    else
        std::rethrow_exception(error);
}

} // namespace sv::feed
