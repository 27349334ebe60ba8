#pragma once

#include <QDateTime>
#include <QtGlobal>

namespace sv {

// The only way the program reads time. Timers, holds and countdowns take a
// Clock so tests can move time instead of sleeping.
class Clock
{
public:
    virtual ~Clock() = default;

    // Milliseconds from an arbitrary start; never goes backwards.
    virtual qint64 monotonicMs() const = 0;
    // Local date and time of day, for clocks on screen and start times.
    virtual QDateTime wallNow() const = 0;

    // The process-wide real clock.
    static Clock &system();
};

// A clock that moves only when told to. Advancing it moves both readings.
class ManualClock final : public Clock
{
public:
    explicit ManualClock(qint64 startMs = 1'000'000, QDateTime wallStart = QDateTime(QDate(2026, 3, 14), QTime(9, 0)));

    qint64 monotonicMs() const override { return m_ms; }
    QDateTime wallNow() const override { return m_wall; }

    void advanceMs(qint64 deltaMs);
    void setWallNow(const QDateTime &wall) { m_wall = wall; }

private:
    qint64 m_ms = 0;
    QDateTime m_wall;
};

} // namespace sv
