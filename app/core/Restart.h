#pragma once

// Starting a replacement copy after the server connection was lost.
//
//   sv::app::restartProgram(guard, options);   // then ask the app to quit
//
// The old copy gives up its guard name first and only then starts the new
// process, so the new copy's AllowStart finds nobody and starts even though
// the old copy is still closing its windows.

#include "app/core/CommandLine.h"
#include "app/core/USingleInst.h"

#include <QString>

namespace sv {
class Clock;
}

namespace sv::app {

// When the copy started after a lost connection tries the server again. The
// server may still be restarting (or its PC rebooting), so the copy retries
// quietly for `waitMs` from its first attempt, every kRetryEveryMs, the last
// attempt falling on the end of the wait; only then does the operator hear of it.
//
//   ReconnectSchedule s(clock, 30'000);
//   ... first attempt fails:
//   s.attemptFailed();
//   while (!s.expired()) { wait until s.attemptDue(); try again; s.attemptFailed(); }
class ReconnectSchedule
{
public:
    static constexpr qint64 kRetryEveryMs = 2000;

    // Starts at the clock's now, taken as the time of the first attempt.
    ReconnectSchedule(const sv::Clock &clock, qint64 waitMs);

    // The attempt just made failed: the next one is due kRetryEveryMs later
    // (never after the end of the wait). Counts the attempts.
    void attemptFailed();
    // No attempt left: the failed one was at or after the end of the wait.
    bool expired() const { return m_expired; }
    bool attemptDue() const;
    qint64 msUntilNextAttempt() const;
    // Whole seconds until the end of the wait, rounded up; 0 after it.
    int secondsLeft() const;
    int failedAttempts() const { return m_failed; }

private:
    const sv::Clock &m_clock;
    qint64 m_endMs = 0;
    qint64 m_nextMs = 0;
    int m_failed = 0;
    bool m_expired = false;
};

// Releases the guard and starts `program` (default: this executable) detached
// with restartArguments(options). False when the process could not be
// started; the guard stays released either way, as this copy is ending.
bool restartProgram(TSingleInst &guard, const StartOptions &options, const QString &program = {});

} // namespace sv::app
