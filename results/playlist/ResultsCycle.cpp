/*
 * Walks the playlist separately for each monitor and shows it page by page. Start points each slot
 * at its first entry and arms the timer; Poll calls Tick once the due time is reached. Tick loads
 * the next entry's rows where the last one is finished, sends one page to the screen and arms the
 * timer again. RowPos carries the place in the rows from one tick to the next.
 */
#include "results/playlist/ResultsCycle.h"

#include "common/Clock.h"

namespace sv::results {

ResultsCycle::ResultsCycle(CycleHost &host, const sv::Clock &clock)
    : m_host(host)
    , m_clock(clock)
{}

bool ResultsCycle::Start(int intervalMs)
{
    if (m_host.EntryCount() == 0)
        return false;
    m_host.UnselectAll();
    for (int i = 1; i <= kMonitorSlots; ++i) {
        CycleSlot &slot = m_slots[size_t(i - 1)];
        slot.NeedNext = true;
        slot.RowPos = 0;
        // Starting after the last entry makes the search wrap at once, so it finds the monitor's
        // first entry in the list.
        slot.NextEntry = findNext(i, m_host.EntryCount() - 1);
        slot.CurrentEntry = slot.NextEntry;
    }
    m_running = true;
    m_intervalMs = intervalMs;
    timerOn();
    return true;
}

void ResultsCycle::Stop()
{
    m_timerOn = false;
    m_running = false;
}

void ResultsCycle::timerOn()
{
    m_timerOn = true;
    // Counted from now, after the pages are built, so a slow tick delays the next one and missed
    // ticks are not made up.
    m_dueMs = m_clock.monotonicMs() + m_intervalMs;
}

int ResultsCycle::findNext(int monitor, int after) const
{
    const int count = m_host.EntryCount();
    for (int k = after + 1; k < count; ++k)
        if (m_host.EntryMonitor(k) == monitor)
            return k;
    // Including after itself lets a monitor's only entry follow itself, so it is built again with
    // fresh data.
    for (int k = 0; k <= after && k < count; ++k)
        if (m_host.EntryMonitor(k) == monitor)
            return k;
    return -1;
}

void ResultsCycle::Poll()
{
    if (m_timerOn && m_clock.monotonicMs() >= m_dueMs)
        Tick();
}

void ResultsCycle::Tick()
{
    // Off while the pages are built, so a slow query never starts a second
    // tick; a build that throws leaves it off.
    m_timerOn = false;
    for (int i = 1; i <= kMonitorSlots; ++i) {
        CycleSlot &slot = m_slots[size_t(i - 1)];
        if (slot.NextEntry == -1)
            continue;
        ResultsScreen *screen = m_host.Screen(i);
        if (!screen)
            continue; // entries for a display this machine does not have
        if (slot.NeedNext) {
            slot.RowPos = 0;
            // Deselect before selecting: with a single entry both calls name the same one, and it
            // must end up selected.
            if (slot.CurrentEntry >= 0)
                m_host.SetEntrySelected(slot.CurrentEntry, false);
            slot.CurrentEntry = slot.NextEntry;
            m_host.SetEntrySelected(slot.CurrentEntry, true);
            slot.NextEntry = findNext(i, slot.CurrentEntry);
            slot.NeedNext = false;
            slot.Rows = m_host.BuildRows(slot.CurrentEntry);
        }
        screen->ShowHeading(slot.CurrentEntry);
        for (int row = 1; row <= kRowsPerPage; ++row) {
            if (slot.RowPos < slot.Rows.size())
                screen->SetRow(slot.CurrentEntry, row, slot.Rows.at(slot.RowPos++));
            else
                screen->SetRow(slot.CurrentEntry, row, TResData{});
        }
        // Tested after the page is filled, so 16 rows take two pages with no blank third, and an
        // entry without rows shows one blank page before the next entry's turn.
        if (slot.RowPos >= slot.Rows.size())
            slot.NeedNext = true;
    }
    timerOn();
}

} // namespace sv::results
