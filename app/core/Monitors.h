#pragma once

// Monitors as plain values and the display windows planned on them.
//
//   sv::app::MonitorList monitors = options.monitors        // --monitors
//       ? *options.monitors : sv::app::monitorsFromScreens(); // ScreenMonitors.h
//   sv::app::DisplayPlan plan = sv::app::planDisplays(monitors, settings);
//   for (const sv::app::DisplayWindowPlan &w : plan.windows) {
//       // window at index w.index: geometry w.monitor.rect,
//       // DisplayNumber w.DisplayNumber, hidden with its cycle timer stopped
//       // when !w.inUse
//   }
//   plan.EvMonitor[event - 1]   // display number of event 1 ... 6, clamped
//
// The primary monitor is the first listed monitor that contains the point
// (0, 0). When none does (a --monitors list placed elsewhere), the first
// listed monitor is the primary: there is always exactly one primary, so the
// window at index 0 always exists.

#include <QList>
#include <QRect>
#include <QString>

#include <array>
#include <functional>
#include <optional>

namespace sv {
class Settings;
}

namespace sv::app {

struct Monitor
{
    QRect rect;
    QString name;

    friend bool operator==(const Monitor &, const Monitor &) = default;
};

// In the system's (or the command line's) order.
using MonitorList = QList<Monitor>;

inline constexpr int kEventCount = 6;

struct DisplayWindowPlan
{
    int index = 0;         // 0: the primary monitor's window
    Monitor monitor;       // the window's geometry is exactly monitor.rect
    int DisplayNumber = 0; // index - FirstDisplay + 1; 0 for a window not in use
    bool inUse = true;     // false: hidden, cycle timer stopped
};

struct DisplayPlan
{
    // By index, 0 ... LastDisplay; one window per monitor.
    QList<DisplayWindowPlan> windows;
    bool UsePrimaryMonitor = true;
    int FirstDisplay = 0;
    int LastDisplay = -1;
    int DisplayCount = 0;
    // Display numbers of events 1 ... 6, clamped to 1 ... DisplayCount.
    std::array<int, kEventCount> EvMonitor{1, 1, 1, 1, 1, 1};
};

// Position in `monitors` of the primary monitor; -1 for an empty list.
int primaryMonitorIndex(const MonitorList &monitors);

// UsePrimaryMonitor: usePrimary, or true when there is exactly one monitor.
// An empty list plans no window (DisplayCount 0).
DisplayPlan planDisplays(const MonitorList &monitors, bool usePrimary,
                         const std::array<int, kEventCount> &storedEvMonitor = {1, 1, 1, 1, 1, 1});
// The same with UsePrimary and Ev1Monitor ... Ev6Monitor read from settings.
DisplayPlan planDisplays(const MonitorList &monitors, const sv::Settings &settings);

// "Use primary monitor?" changed while the displays run. The plan takes the
// new FirstDisplay and DisplayCount (the primary is used all the same when it
// is the only monitor), renumbers every window (index - FirstDisplay + 1;
// windows below FirstDisplay are not in use) and lowers every EvMonitor above
// the new DisplayCount. Returns whether FirstDisplay changed, i.e. whether the
// primary monitor's window must be shown or hidden.
bool applyUsePrimary(DisplayPlan &plan, bool usePrimary);

// "Identify Monitors": the point size of a display's number, from 800 down
// one point at a time until textHeight(size) is below the client height
// (1 when nothing fits), and the number's left edge, centred.
inline constexpr int kIdentifyLargestPointSize = 800;
int identifyFontSize(int clientHeight, const std::function<int(int pointSize)> &textHeight);
int identifyTextLeft(int clientWidth, int textWidth);

// Below 1 gives 1, above displayCount gives displayCount.
int clampEvMonitor(int stored, int displayCount);

// "WxH+X+Y" items separated by commas, e.g. "1920x1080+0+0,1280x1024+1920+0";
// offsets may be negative ("1280x1024-1280+0"). Each monitor is named by its
// item. std::nullopt, with a message in *error, for an empty or bad list.
std::optional<MonitorList> parseMonitorList(const QString &text, QString *error = nullptr);
// The item text of one rectangle ("1920x1080+0+0").
QString monitorListItem(const QRect &rect);

} // namespace sv::app
