#pragma once

// Monitors that come and go while the displays run: the displays planned
// again with the start-up rules, as a change to the windows that exist.
//
//   sv::app::MonitorSettle settle;                 // on every screen signal:
//   settle.changed(sv::app::monitorsFromScreens(), clock.monotonicMs());
//   if (auto monitors = settle.takeSettled(clock.monotonicMs())) {
//       sv::app::MonitorChangePlan plan = sv::app::planMonitorChange(
//           current, waiting, *monitors, usePrimary, storedEvMonitor,
//           sv::app::MonitorMatch::ByOrder, mainWindowCentre);
//       // plan.windows[i].from: the running window that goes there (-1: a
//       // new one); plan.closing: the running windows that close.
//   }
//
// Two ways to tell which running display a monitor of the new list is:
// - ByOrder (the default): display number n stays display number n, on the
//   monitor the start-up rules give that number now. The numbers stay 1 ...
//   DisplayCount; when there are fewer monitors the highest numbers close.
// - ByName: a display stays on the monitor of the same name (and geometry,
//   when two share a name; the geometry alone when no name matches); a
//   monitor that comes back gets back the number it had. Numbers may then
//   have gaps until the monitor returns.
//
// A display that closes leaves its number waiting: events assigned to it keep
// that number, so their scores stay in the queue until it is back (or until
// the operator assigns them elsewhere in Setup).

#include "app/core/Monitors.h"

#include <QMap>
#include <QPoint>

#include <optional>

namespace sv::app {

enum class MonitorMatch { ByOrder, ByName };

// A display window as it runs now.
struct LiveDisplay
{
    Monitor monitor;
    int DisplayNumber = 0; // 0: the primary monitor's window, not in use
};

struct PlannedWindow
{
    Monitor monitor;
    int DisplayNumber = 0; // 0: not in use (hidden, its cycle stopped)
    int from = -1;         // position in `current` of the window that goes here; -1: a new window

    friend bool operator==(const PlannedWindow &, const PlannedWindow &) = default;
};

struct MonitorChangePlan
{
    // Index 0 is the primary monitor's window; the others follow by display
    // number. One window per monitor.
    QList<PlannedWindow> windows;
    // Positions in `current` of the windows that close, ascending.
    QList<int> closing;
    bool UsePrimaryMonitor = true;
    int FirstDisplay = 0; // 1 when the primary monitor's window is not in use
    // The highest display number in use: the count, unless numbers wait.
    int DisplayCount = 0;
    std::array<int, kEventCount> EvMonitor{1, 1, 1, 1, 1, 1};
    // Display numbers whose monitor went away and has not come back, with the
    // monitor each was on.
    QMap<int, Monitor> waiting;
    // Position in the new monitor list where the main window goes; -1: it stays.
    int mainWindowMonitor = -1;

    // The display numbers in use, ascending.
    QList<int> numbers() const;
};

// current: the windows by index as they run; waiting: from the last plan;
// currentEvMonitor: the events' display numbers in use now (an event whose
// display closes keeps its number); storedEvMonitor: as in the settings.
// mainWindowCentre: the centre of the operator's window; when no monitor of
// the new list holds it, the main window moves to the primary monitor.
MonitorChangePlan planMonitorChange(const QList<LiveDisplay> &current, const QMap<int, Monitor> &waiting,
                                    const MonitorList &monitors, bool usePrimary,
                                    const std::array<int, kEventCount> &currentEvMonitor,
                                    const std::array<int, kEventCount> &storedEvMonitor, MonitorMatch match,
                                    QPoint mainWindowCentre);

// Screen signals come in bursts (a projector re-timing sends removed, added,
// geometry changed): the list is taken once nothing has changed for kSettleMs.
class MonitorSettle
{
public:
    static constexpr int kSettleMs = 500;

    // The list as the last signal saw it; every call starts the wait again.
    void changed(const MonitorList &monitors, qint64 nowMs);
    bool pending() const { return m_pending.has_value(); }
    // Milliseconds still to wait; 0 when settled or nothing is pending.
    qint64 remainingMs(qint64 nowMs) const;
    // The settled list, once; std::nullopt while waiting or with nothing pending.
    std::optional<MonitorList> takeSettled(qint64 nowMs);

private:
    std::optional<MonitorList> m_pending;
    qint64 m_dueMs = 0;
};

} // namespace sv::app
