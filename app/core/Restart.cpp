/*
 * Starts a replacement process and times the retries of a lost connection against a monotonic
 * clock.
 */
#include "app/core/Restart.h"

#include "common/Clock.h"

#include <QCoreApplication>
#include <QProcess>

namespace sv::app {

bool restartProgram(TSingleInst &guard, const StartOptions &options, const QString &program)
{
    // While the name is held, the new copy could connect here and hand over instead of starting.
    guard.Release();
    const QString exe = program.isEmpty() ? QCoreApplication::applicationFilePath() : program;
    return QProcess::startDetached(exe, restartArguments(options));
}

ReconnectSchedule::ReconnectSchedule(const sv::Clock &clock, qint64 waitMs)
    : m_clock(clock)
    , m_endMs(clock.monotonicMs() + qMax<qint64>(0, waitMs))
    , m_nextMs(clock.monotonicMs())
{}

// With a wait of 5000 and instant failures, attempts fall at 0, 2000, 4000 and 5000; the last sets
// m_expired.
void ReconnectSchedule::attemptFailed()
{
    ++m_failed;
    const qint64 now = m_clock.monotonicMs();
    if (now >= m_endMs) {
        m_expired = true;
        return;
    }
    m_nextMs = qMin(now + kRetryEveryMs, m_endMs);
}

bool ReconnectSchedule::attemptDue() const
{
    return !m_expired && m_clock.monotonicMs() >= m_nextMs;
}

qint64 ReconnectSchedule::msUntilNextAttempt() const
{
    return qMax<qint64>(0, m_nextMs - m_clock.monotonicMs());
}

int ReconnectSchedule::secondsLeft() const
{
    const qint64 left = m_endMs - m_clock.monotonicMs();
    // 1001 ms left shows as 2 seconds.
    return left <= 0 ? 0 : int((left + 999) / 1000);
}

} // namespace sv::app
