#pragma once

// The results cycle without windows: one slot per monitor number 1 ... 8,
// the playlist walked per monitor, and the cycle timer on the injected clock.
// At each tick every monitor with entries shows one page of eight rows: a new
// entry is built (the database is read afresh) when the last page of the
// previous one has been shown.
//
//   ResultsCycle cycle(host, clock);
//   cycle.Start(5000);   // false with an empty playlist: nothing changes
//   cycle.Poll();        // from a window timer: ticks when the interval is up
//   cycle.Stop();
//
// A build that throws ends the tick before the timer is turned on again: the
// cycle stays stopped although it still counts as running, until Stop and
// Start; the error goes on to the caller (the application's handler).

#include "results/ResultRow.h"

#include <QList>

#include <array>

namespace sv {
class Clock;
}

namespace sv::results {

// What the cycle needs of one display window.
class ResultsScreen
{
public:
    virtual ~ResultsScreen() = default;
    // Puts up the page of playlist entry `entry` with its heading (the
    // display's content shown, its idle and score cycles held).
    virtual void ShowHeading(int entry) = 0;
    // Row 1 ... 8 of that page; an empty TResData clears the row.
    virtual void SetRow(int entry, int row, const TResData &data) = 0;
};

// What the cycle needs of the playlist and the program.
class CycleHost
{
public:
    virtual ~CycleHost() = default;
    virtual int EntryCount() const = 0;
    // The monitor number of entry `index` (field 1; 1 when not a number).
    virtual int EntryMonitor(int index) const = 0;
    virtual void SetEntrySelected(int index, bool selected) = 0;
    virtual void UnselectAll() = 0;
    // The rows of entry `index`, read afresh; throws on any failure.
    virtual QList<TResData> BuildRows(int index) = 0;
    // The display of that number, or null when there is none.
    virtual ResultsScreen *Screen(int monitor) = 0;
};

struct CycleSlot
{
    int NextEntry = -1;
    int CurrentEntry = -1;
    bool NeedNext = true;
    int RowPos = 0;
    QList<TResData> Rows;
};

class ResultsCycle
{
public:
    static constexpr int kMonitorSlots = 8;
    static constexpr int kRowsPerPage = 8;

    ResultsCycle(CycleHost &host, const sv::Clock &clock);

    // Starts over the playlist; the first tick comes after intervalMs.
    // False (and nothing changed) when the playlist is empty.
    bool Start(int intervalMs);
    void Stop();
    // One page on every monitor with entries. Throws what a build throws,
    // leaving the timer off.
    void Tick();
    // The window timer's call: ticks when the timer is on and its interval
    // has passed on the clock.
    void Poll();

    bool Running() const { return m_running; }
    bool TimerOn() const { return m_timerOn; }
    // The timer off without leaving the running state (a lost connection).
    void StopTimer() { m_timerOn = false; }
    int IntervalMs() const { return m_intervalMs; }
    // Monotonic ms of the next tick (meaningful while the timer is on).
    qint64 DueMs() const { return m_dueMs; }
    // Monitor 1 ... 8.
    const CycleSlot &Slot(int monitor) const { return m_slots.at(size_t(monitor - 1)); }

private:
    // The first entry of `monitor` after `after` to the end, else from the
    // first up to and including `after`; -1 when it has none.
    int findNext(int monitor, int after) const;
    void timerOn();

    CycleHost &m_host;
    const sv::Clock &m_clock;
    std::array<CycleSlot, kMonitorSlots> m_slots{};
    bool m_running = false;
    bool m_timerOn = false;
    int m_intervalMs = 5000;
    qint64 m_dueMs = 0;
};

} // namespace sv::results
