// Monitors that come and go while the program runs: the screen signals, the
// settle wait, and the change plan applied to the display windows.

#include "app/SVMain.h"

#include "app/core/ScreenMonitors.h"
#include "common/Clock.h"
#include "display/Display.h"
#include "display/Snapshots.h"
#include "feed/ScoreFeed.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

namespace sv::app {

using sv::display::TfrmDisplay;

// The settle timer is created even when the screens are not followed, because MonitorsChanged can
// also be called with a list directly and starts it.
void TfrmSGMain::FollowScreens()
{
    // The baseline that ApplyMonitors compares a settled list with.
    m_monitors = m_setup.monitors;
    m_monitorTimer = new QTimer(this);
    m_monitorTimer->setSingleShot(true);
    connect(m_monitorTimer, &QTimer::timeout, this, &TfrmSGMain::MonitorSettleTick);
    if (!m_setup.followScreens)
        return;

    // The signals' own arguments are not used: the whole monitor list is read afresh. Both lambdas
    // are captured by value because the connections outlive this call.
    auto changed = [this] { MonitorsChanged(monitorsFromScreens()); };
    auto watch = [this, changed](QScreen *screen) { connect(screen, &QScreen::geometryChanged, this, changed); };
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (QScreen *screen : screens)
        watch(screen);
    // The loop above reaches only the screens present at start, so a screen added later needs its
    // own geometry watch.
    connect(qApp, &QGuiApplication::screenAdded, this, [watch, changed](QScreen *screen) {
        watch(screen);
        changed();
    });
    connect(qApp, &QGuiApplication::screenRemoved, this, changed);
    connect(qApp, &QGuiApplication::primaryScreenChanged, this, changed);
}

// Starting a running timer restarts it, so a burst of signals for one change leads to a single
// tick, kSettleMs after the last of them.
void TfrmSGMain::MonitorsChanged(const MonitorList &monitors)
{
    m_monitorSettle.changed(monitors, m_clock.monotonicMs());
    m_monitorTimer->start(MonitorSettle::kSettleMs);
}

void TfrmSGMain::MonitorSettleTick()
{
    // The countdown window holds the displays it counts down on (and a
    // modal dialog may be running it): the change waits until it closes.
    if (m_countdownWindow) {
        // The settle state is not asked yet, so the change stays pending for the next tick.
        m_monitorTimer->start(MonitorSettle::kSettleMs);
        return;
    }
    const qint64 now = m_clock.monotonicMs();
    if (std::optional<MonitorList> settled = m_monitorSettle.takeSettled(now)) {
        ApplyMonitors(*settled);
        return;
    }
    // A timer may fire a little early, and a change may have come meanwhile.
    if (m_monitorSettle.pending())
        m_monitorTimer->start(int(qMax<qint64>(50, m_monitorSettle.remainingMs(now))));
}

// Plans the change first, then detaches the feed, closes windows, moves or creates the others, and
// only then gives the feed its boards back.
void TfrmSGMain::ApplyMonitors(const MonitorList &monitors)
{
    // A monitor that went and came back within the wait gives an equal list, and the windows stay
    // untouched.
    if (m_closed || m_startupFailed || monitors == m_monitors)
        return;

    // Runs parallel to m_displays, with number 0 for a window not in use. The plan's closing and
    // from values are indexes into it.
    QList<LiveDisplay> current;
    for (size_t i = 0; i < m_displays.size(); ++i) {
        const DisplayWindowPlan &w = m_plan.windows.at(qsizetype(i));
        current << LiveDisplay{w.monitor, w.inUse ? m_displays[i]->DisplayNumber : 0};
    }
    std::array<int, kEventCount> stored{};
    for (int k = 0; k < kEventCount; ++k)
        stored[size_t(k)] = m_settings->read(sv::setting::evMonitor(k + 1));
    const MonitorMatch match =
        m_settings->read(sv::setting::MatchMonitorsByName) ? MonitorMatch::ByName : MonitorMatch::ByOrder;
    const MonitorChangePlan change =
        planMonitorChange(current, m_waitingDisplays, monitors, m_settings->read(sv::setting::UsePrimary),
                          m_plan.EvMonitor, stored, match, geometry().center());

    // Nothing may reach a window that closes: the feed lets go first, a
    // score step still running takes nothing more.
    m_feed->setBoards({});
    // The kept windows are moved back one by one in the plan's order, so old has empty places as
    // the loops go on.
    std::vector<std::unique_ptr<TfrmDisplay>> old = std::move(m_displays);
    m_displays.clear();
    // Collected now because the windows are gone by the time their pictures are removed.
    QList<int> closedNumbers;
    for (int p : change.closing) {
        if (current[p].DisplayNumber > 0)
            closedNumbers << current[p].DisplayNumber;
        // A score step still running on the worker stops before it takes a row.
        old[size_t(p)]->StopScores();
        old[size_t(p)]->Pause();
        old[size_t(p)].reset();
    }

    const bool windowed = m_setup.options.windowed;
    DisplayPlan plan;
    for (const PlannedWindow &w : change.windows) {
        const bool inUse = w.DisplayNumber > 0;
        std::unique_ptr<TfrmDisplay> display;
        // A from of 0 or more names the old window to carry over; a negative one asks for a new
        // window.
        if (w.from >= 0) {
            display = std::move(old[size_t(w.from)]);
            display->DisplayNumber = w.DisplayNumber;
            if (current[w.from].monitor.rect != w.monitor.rect)
                display->PlaceOnMonitor(w.monitor.rect, windowed);
            // Only a window whose use changes is switched. One that stays in use keeps what it
            // shows and at most gets a new number or place.
            if ((current[w.from].DisplayNumber > 0) != inUse) {
                display->SetInUse(inUse);
                if (inUse)
                    BringToCurrentState(*display);
            }
        } else {
            display = std::make_unique<TfrmDisplay>(*this, m_clock);
            display->DisplayNumber = w.DisplayNumber;
            display->PlaceOnMonitor(w.monitor.rect, windowed);
            display->show();
            display->CreateChildForms();
            if (inUse)
                BringToCurrentState(*display);
            else
                display->SetInUse(false);
        }
        // The index is the size before the append, so plan.windows and m_displays stay in step;
        // the next change reads both by the same index.
        plan.windows.append(DisplayWindowPlan{int(plan.windows.size()), w.monitor, w.DisplayNumber, inUse});
        m_displays.push_back(std::move(display));
    }
    plan.UsePrimaryMonitor = change.UsePrimaryMonitor;
    plan.FirstDisplay = change.FirstDisplay;
    plan.LastDisplay = int(plan.windows.size()) - 1;
    plan.DisplayCount = change.DisplayCount;
    plan.EvMonitor = change.EvMonitor;
    m_plan = plan;
    m_monitors = monitors;
    m_waitingDisplays = change.waiting;
    // Must follow the new m_displays and m_plan, since the feed was left without boards above.
    SetFeedBoards();

    if (m_snapshots) {
        // A closed number that another window now carries keeps its picture: if display 2 closed
        // and the new plan has a display 2, nothing is removed.
        const QList<int> numbers = change.numbers();
        for (int n : std::as_const(closedNumbers))
            if (!numbers.contains(n) && !m_snapshots->removePicture(n))
                qWarning("Cannot remove the display picture of display %d", n);
    }
    // A negative value leaves the main window where it is. Otherwise it is centred: an 800 wide
    // window on a monitor at x 1920, 1920 wide, goes to 1920 + 560 = 2480.
    if (change.mainWindowMonitor >= 0) {
        const QRect r = monitors.at(change.mainWindowMonitor).rect;
        move(r.x() + (r.width() - width()) / 2, r.y() + (r.height() - height()) / 2);
    }

    QStringList shown;
    for (const DisplayWindowPlan &w : std::as_const(m_plan.windows))
        if (w.inUse)
            shown << QStringLiteral("%1 on %2").arg(w.DisplayNumber).arg(monitorListItem(w.monitor.rect));
    qInfo("Monitors changed, displays now: %s", qPrintable(shown.join(QStringLiteral(", "))));
}

// Gives a display that joins late the options the others already have, and the scores too if the
// generator runs.
void TfrmSGMain::BringToCurrentState(TfrmDisplay &display)
{
    display.Apply24Hour(chk24Hour->isChecked());
    display.SetThreaded(chkThreaded->isChecked());
    if (chkColorMode->isChecked())
        display.SetColorMode(true);
    if (m_chromaOn)
        display.SetBoardBackground(sv::bgr::Lime);
    if (!Running())
        return; // the idle cycle, as after Stop
    display.OpenTables();
    display.HideResults();
    display.StartScores(m_displayAll);
    if (m_displayAll)
        display.ShowSessionGroup(m_feed->CurrentGroup());
    // Comes after the scores have started, so a display joining during a pause is held like the
    // others.
    if (chkPause->isChecked())
        display.Pause();
}

} // namespace sv::app
