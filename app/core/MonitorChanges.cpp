/*
 * Works out which running window goes to which monitor after the screens change, and when a
 * changed list has been still long enough to act on. planMonitorChange matches windows to monitors
 * by number or by name, closes those left over, and derives the count, the waiting numbers and the
 * event assignments from the result. It only returns a plan; the caller carries it out and passes
 * its waiting map to the next call.
 */
#include "app/core/MonitorChanges.h"

#include <algorithm>

namespace sv::app {

QList<int> MonitorChangePlan::numbers() const
{
    QList<int> out;
    for (const PlannedWindow &w : windows)
        if (w.DisplayNumber > 0)
            out << w.DisplayNumber;
    std::sort(out.begin(), out.end());
    return out;
}

namespace {

int monitorAt(const MonitorList &monitors, QPoint point)
{
    for (qsizetype i = 0; i < monitors.size(); ++i)
        if (monitors[i].rect.contains(point))
            return int(i);
    return -1;
}

// Monitor positions in start-up order: the primary first, then the others as listed.
QList<int> startupOrder(const MonitorList &monitors, int primary)
{
    QList<int> order{primary};
    for (int i = 0; i < int(monitors.size()); ++i)
        if (i != primary)
            order << i;
    return order;
}

} // namespace

MonitorChangePlan planMonitorChange(const QList<LiveDisplay> &current, const QMap<int, Monitor> &waiting,
                                    const MonitorList &monitors, bool usePrimary,
                                    const std::array<int, kEventCount> &currentEvMonitor,
                                    const std::array<int, kEventCount> &storedEvMonitor, MonitorMatch match,
                                    QPoint mainWindowCentre)
{
    MonitorChangePlan plan;
    // Both ways of matching mark windows here, which keeps a window from going to two monitors;
    // whatever is still unmarked at the end closes.
    QList<bool> taken(current.size(), false);
    // The running window with this number that no monitor has taken yet.
    auto take = [&](int number) {
        for (int p = 0; p < int(current.size()); ++p) {
            if (!taken[p] && current[p].DisplayNumber == number) {
                taken[p] = true;
                return p;
            }
        }
        return -1;
    };

    const int primary = primaryMonitorIndex(monitors);
    if (!monitors.isEmpty()) {
        // A single monitor is used even when the setting says otherwise, or no display would be
        // left.
        plan.UsePrimaryMonitor = usePrimary || monitors.size() == 1;
        plan.FirstDisplay = plan.UsePrimaryMonitor ? 0 : 1;
    }

    if (match == MonitorMatch::ByOrder) {
        const DisplayPlan base = planDisplays(monitors, usePrimary, storedEvMonitor);
        for (const DisplayWindowPlan &w : base.windows) {
            // A window not in use has number 0, so take(0) finds the running hidden window again
            // instead of opening a new one.
            const int number = w.inUse ? w.DisplayNumber : 0;
            plan.windows.append(PlannedWindow{w.monitor, number, take(number)});
        }
    } else if (!monitors.isEmpty()) {
        const QList<int> order = startupOrder(monitors, primary);
        // -1 means no number yet; 0 cannot serve, being the hidden primary's number.
        QList<int> numberOf(monitors.size(), -1);
        QList<int> fromOf(monitors.size(), -1);
        if (!plan.UsePrimaryMonitor) {
            numberOf[primary] = 0;
            fromOf[primary] = take(0);
        }
        // Same name and geometry first, so two monitors of one name keep
        // their own displays; then the name alone (a monitor re-timed); then
        // the geometry alone (a monitor the system named anew).
        enum Pass { NameAndGeometry, Name, Geometry };
        for (Pass pass : {NameAndGeometry, Name, Geometry}) {
            for (int i : order) {
                // Monitors without a name skip the name passes, where two empty names would count
                // as equal.
                if (numberOf[i] != -1 || (pass != Geometry && monitors[i].name.isEmpty()))
                    continue;
                for (int p = 0; p < int(current.size()); ++p) {
                    const LiveDisplay &c = current[p];
                    const bool sameName = c.monitor.name == monitors[i].name;
                    const bool sameRect = c.monitor.rect == monitors[i].rect;
                    // Windows with number 0 are passed over, so a primary monitor that comes into
                    // use gets a new window and its hidden one closes.
                    if (taken[p] || c.DisplayNumber <= 0 || (pass != Geometry && !sameName) ||
                        (pass != Name && !sameRect))
                        continue;
                    taken[p] = true;
                    numberOf[i] = c.DisplayNumber;
                    fromOf[i] = p;
                    break;
                }
            }
        }
        // A waiting number whose monitor is present but is now the hidden
        // primary can never come back: it is free again.
        QMap<int, Monitor> stillWaiting = waiting;
        // Windows about to close already count as waiting, so their numbers are not given away.
        // With 1 on A and 2 on B, when B gives way to an unknown C, C gets 3 and 2 waits for B.
        for (int p = 0; p < int(current.size()); ++p)
            if (!taken[p] && current[p].DisplayNumber > 0)
                stillWaiting.insert(current[p].DisplayNumber, current[p].monitor);
        if (!plan.UsePrimaryMonitor)
            stillWaiting.removeIf([&](const auto &it) { return it.value().name == monitors[primary].name; });
        auto used = [&](int number) { return numberOf.contains(number); };
        for (int i : order) {
            if (numberOf[i] != -1)
                continue;
            int number = 0;
            // QMap runs by ascending key, so of several waiting numbers with the same monitor name
            // the lowest is taken first.
            for (auto it = stillWaiting.cbegin(); it != stillWaiting.cend(); ++it) {
                if (it.value().name == monitors[i].name && !used(it.key())) {
                    number = it.key();
                    break;
                }
            }
            // Otherwise the lowest number nobody uses or waits for.
            for (int n = 1; number == 0; ++n)
                if (!used(n) && !stillWaiting.contains(n))
                    number = n;
            numberOf[i] = number;
        }
        // The primary monitor's window first, then by display number.
        QList<int> rest = order.mid(1);
        std::sort(rest.begin(), rest.end(), [&](int a, int b) { return numberOf[a] < numberOf[b]; });
        for (int i : QList<int>{primary} + rest)
            plan.windows.append(PlannedWindow{monitors[i], numberOf[i], fromOf[i]});
    }

    for (int p = 0; p < int(current.size()); ++p)
        if (!taken[p])
            plan.closing << p;

    const QList<int> numbers = plan.numbers();
    // The highest number, not the size: with 1 and 3 in use this is 3.
    plan.DisplayCount = numbers.isEmpty() ? 0 : numbers.last();

    plan.waiting = waiting;
    // insert replaces an older entry, so a number waits for the monitor it was on last.
    for (int p : std::as_const(plan.closing))
        if (current[p].DisplayNumber > 0)
            plan.waiting.insert(current[p].DisplayNumber, current[p].monitor);
    // Has to follow the inserts above: a number in use again, perhaps on another monitor, must not
    // go on waiting.
    plan.waiting.removeIf([&](const auto &it) {
        return numbers.contains(it.key()) ||
               (!plan.UsePrimaryMonitor && primary >= 0 && it.value().name == monitors[primary].name);
    });

    for (int k = 0; k < kEventCount; ++k) {
        // An event whose number waits, or any event while no display is left, keeps its present
        // number. The others start from the stored number, not the present one, so a limit applied
        // while there were few displays does not stick when more return.
        const int now = currentEvMonitor[size_t(k)];
        plan.EvMonitor[size_t(k)] = plan.waiting.contains(now) || plan.DisplayCount == 0
                                        ? now
                                        : clampEvMonitor(storedEvMonitor[size_t(k)], plan.DisplayCount);
    }

    // The operator's window is never left off every screen.
    if (!monitors.isEmpty() && monitorAt(monitors, mainWindowCentre) == -1)
        plan.mainWindowMonitor = primary;
    return plan;
}

void MonitorSettle::changed(const MonitorList &monitors, qint64 nowMs)
{
    m_pending = monitors;
    // Signals at 0 and 300 ms make the list due at 800 ms, not 500.
    m_dueMs = nowMs + kSettleMs;
}

qint64 MonitorSettle::remainingMs(qint64 nowMs) const
{
    return m_pending ? std::max<qint64>(0, m_dueMs - nowMs) : 0;
}

std::optional<MonitorList> MonitorSettle::takeSettled(qint64 nowMs)
{
    if (!m_pending || nowMs < m_dueMs)
        return std::nullopt;
    std::optional<MonitorList> settled = std::move(m_pending);
    // Moving from an optional leaves it holding a value; without the reset pending() would stay
    // true and the next call would hand out a moved-from list.
    m_pending.reset();
    return settled;
}

} // namespace sv::app
