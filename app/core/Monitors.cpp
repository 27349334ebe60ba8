/*
 * Turns a list of monitor rectangles into a numbered plan of display windows, and converts such
 * lists to and from text. planDisplays puts the primary monitor's window at index 0, then works
 * out from the use-primary choice which windows are in use and which display number each has.
 * applyUsePrimary repeats that second step on an existing plan, leaving window order and geometry
 * alone.
 */
#include "app/core/Monitors.h"

#include "settings/Settings.h"

#include <QRegularExpression>

namespace sv::app {

int primaryMonitorIndex(const MonitorList &monitors)
{
    if (monitors.isEmpty())
        return -1;
    // A rectangle ends one pixel before x + width: a 1280 wide monitor at x = -1280 covers -1280
    // to -1 and does not contain 0.
    for (qsizetype i = 0; i < monitors.size(); ++i) {
        if (monitors[i].rect.contains(QPoint(0, 0)))
            return int(i);
    }
    return 0;
}

int clampEvMonitor(int stored, int displayCount)
{
    int value = stored < 1 ? 1 : stored;
    if (value > displayCount)
        value = displayCount;
    return value;
}

DisplayPlan planDisplays(const MonitorList &monitors, bool usePrimary,
                         const std::array<int, kEventCount> &storedEvMonitor)
{
    DisplayPlan plan;
    // The event numbers all become 1 here, and windows stays empty, which makes applyUsePrimary
    // return early.
    if (monitors.isEmpty()) {
        plan.EvMonitor = storedEvMonitor;
        for (int &ev : plan.EvMonitor)
            ev = clampEvMonitor(ev, 1);
        return plan;
    }

    // A single monitor must count as used: otherwise FirstDisplay 1 and LastDisplay 0 would give
    // DisplayCount 0.
    plan.UsePrimaryMonitor = usePrimary || monitors.size() == 1;
    plan.LastDisplay = int(monitors.size()) - 1;
    plan.FirstDisplay = plan.UsePrimaryMonitor ? 0 : 1;
    plan.DisplayCount = plan.LastDisplay - plan.FirstDisplay + 1;
    for (int k = 0; k < kEventCount; ++k)
        plan.EvMonitor[k] = clampEvMonitor(storedEvMonitor[k], plan.DisplayCount);

    const int primary = primaryMonitorIndex(monitors);
    plan.windows.resize(monitors.size());
    int next = 1;
    for (qsizetype i = 0; i < monitors.size(); ++i) {
        // The other monitors keep their list order. With A, P (primary), B and usePrimary false,
        // the indexes are 1, 0, 2 and the display numbers 1, 0, 2; with usePrimary true the
        // numbers are 2, 1, 3.
        const int index = (i == primary) ? 0 : next++;
        DisplayWindowPlan &w = plan.windows[index];
        w.index = index;
        w.monitor = monitors[i];
        w.inUse = index >= plan.FirstDisplay;
        w.DisplayNumber = w.inUse ? index - plan.FirstDisplay + 1 : 0;
    }
    return plan;
}

bool applyUsePrimary(DisplayPlan &plan, bool usePrimary)
{
    if (plan.windows.isEmpty())
        return false;
    const int before = plan.FirstDisplay;
    plan.UsePrimaryMonitor = usePrimary || plan.windows.size() == 1;
    plan.FirstDisplay = plan.UsePrimaryMonitor ? 0 : 1;
    plan.DisplayCount = plan.LastDisplay - plan.FirstDisplay + 1;
    for (DisplayWindowPlan &w : plan.windows) {
        w.inUse = w.index >= plan.FirstDisplay;
        w.DisplayNumber = w.inUse ? w.index - plan.FirstDisplay + 1 : 0;
    }
    // Numbers are only lowered: a 3 cut to 2 stays 2 when the primary comes back into use.
    for (int &ev : plan.EvMonitor) {
        if (ev > plan.DisplayCount)
            ev = plan.DisplayCount;
    }
    return plan.FirstDisplay != before;
}

int identifyFontSize(int clientHeight, const std::function<int(int pointSize)> &textHeight)
{
    int size = kIdentifyLargestPointSize;
    // Equal height does not fit: if textHeight gives twice the size, a height of 600 yields 299.
    while (size > 1 && textHeight(size) >= clientHeight)
        --size;
    return size;
}

int identifyTextLeft(int clientWidth, int textWidth)
{
    // Halved toward zero, also when the text is wider than the window.
    return (clientWidth - textWidth) / 2;
}

DisplayPlan planDisplays(const MonitorList &monitors, const sv::Settings &settings)
{
    std::array<int, kEventCount> stored{};
    for (int k = 0; k < kEventCount; ++k)
        stored[k] = settings.read(sv::setting::evMonitor(k + 1));
    return planDisplays(monitors, settings.read(sv::setting::UsePrimary), stored);
}

QString monitorListItem(const QRect &rect)
{
    // The sign is written apart from the digits so that 0 becomes "+0", which parseMonitorList
    // requires.
    auto offset = [](int v) { return (v < 0 ? QStringLiteral("-") : QStringLiteral("+")) + QString::number(qAbs(v)); };
    return QStringLiteral("%1x%2").arg(rect.width()).arg(rect.height()) + offset(rect.x()) + offset(rect.y());
}

std::optional<MonitorList> parseMonitorList(const QString &text, QString *error)
{
    static const QRegularExpression item(QStringLiteral("^(\\d{1,5})x(\\d{1,5})([+-]\\d{1,6})([+-]\\d{1,6})$"));
    auto fail = [error](const QString &message) -> std::optional<MonitorList> {
        if (error)
            *error = message;
        return std::nullopt;
    };

    MonitorList monitors;
    // Splitting keeps empty items, so empty text or a trailing comma fails the pattern below.
    const QStringList items = text.split(u',');
    for (const QString &raw : items) {
        const QString text = raw.trimmed();
        const QRegularExpressionMatch m = item.match(text);
        if (!m.hasMatch())
            return fail(QStringLiteral("\"%1\" is not a monitor rectangle WIDTHxHEIGHT+X+Y").arg(text));
        const int width = m.captured(1).toInt();
        const int height = m.captured(2).toInt();
        // The pattern lets zeros through, as in "0x600".
        if (width <= 0 || height <= 0)
            return fail(QStringLiteral("\"%1\" has no area").arg(text));
        const QRect rect(m.captured(3).toInt(), m.captured(4).toInt(), width, height);
        monitors.append(Monitor{rect, text});
    }
    return monitors;
}

} // namespace sv::app
