#include "common/Clock.h"

#include <QElapsedTimer>

namespace sv {

namespace {

class SystemClock final : public Clock
{
public:
    SystemClock() { m_timer.start(); }
    // Offset so readings are large positive numbers from the first call on;
    // callers use 0 as "no deadline".
    qint64 monotonicMs() const override { return m_timer.elapsed() + 1'000'000; }
    QDateTime wallNow() const override { return QDateTime::currentDateTime(); }

private:
    QElapsedTimer m_timer;
};

} // namespace

Clock &Clock::system()
{
    static SystemClock clock;
    return clock;
}

ManualClock::ManualClock(qint64 startMs, QDateTime wallStart)
    : m_ms(startMs)
    , m_wall(std::move(wallStart))
{}

void ManualClock::advanceMs(qint64 deltaMs)
{
    Q_ASSERT(deltaMs >= 0);
    m_ms += deltaMs;
    m_wall = m_wall.addMSecs(deltaMs);
}

} // namespace sv
