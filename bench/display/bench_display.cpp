// Costs of a display window.
//
//   bench_display [--runs N] [--idle SECONDS] [--analog]
//
// For 1920x1080 and 3840x2160: creating a display window with its child
// forms (the six score layouts and the meet board), laying out its clock and
// countdown layers, and one fill of each score layout (the test picture's
// values, applied to the labels). Median and worst of N runs, in ms.
// With --idle: two display windows showing the clock (digital, or analog
// with --analog) run their timers for SECONDS of wall time; prints the
// process's CPU time over that time.
//
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.

#include "common/Clock.h"
#include "display/Display.h"
#include "display/ScoreLayoutForm.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>
#include <vector>

using namespace sv::display;

namespace {

// Stands in for the control window: it answers the display's questions with fixed values, so no
// settings store or meet database adds to the measured time.
class Host final : public DisplayHost
{
public:
    void BringControlWindowsToFront() override {}
    bool Hour24Checked() const override { return false; }
    int EventCount(int) const override { return 4; }
    QString EventName(int n, int) const override { return QStringLiteral("Event%1").arg(n); }
    QString SessionGroupTitle(int) const override { return QStringLiteral("1 - Session"); }
    const sv::Settings *DisplaySettings() const override { return nullptr; }
    bool OpenScoring() const override { return true; }
    bool ColorModeChecked() const override { return false; }
    MeetValues ScoreMeetValues() const override { return meet; }
    // Built from defaults except for openScoring, which has to agree with OpenScoring() above.
    PanelSettings ScorePanelSettings() const override
    {
        PanelSettings p;
        p.openScoring = true;
        return p;
    }
    bool AnalogChosen() const override { return analog; }

    // Filled in by main before a display exists. benchLayouts also copies it straight into the
    // test picture's inputs.
    MeetValues meet;
    bool analog = false;
};

struct Stats
{
    double median = 0;
    double worst = 0;
};

// Needs at least one sample, which main ensures by raising the run count to 1 or more. Takes a
// copy, so the caller's samples keep their order. An even count gives the upper of the two middle
// values: of 4 samples, index 2, the third smallest.
Stats statsOf(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.back()};
}

// User and system time of all the process's threads together, so only the difference between two
// calls means anything here.
double processCpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void benchLayouts(Host &host, int runs)
{
    std::printf("| Size | Create + child forms (ms) | LayoutClockAndCountdown (ms) | Layout | Fill (ms) |\n");
    std::printf("|---|---|---|---|---|\n");
    for (const QSize size : {QSize(1920, 1080), QSize(3840, 2160)}) {
        std::vector<double> create, layout;
        // One list of samples per layout, in the order of kAllLayouts.
        std::vector<std::vector<double>> fill(6);
        for (int r = 0; r < runs; ++r) {
            QElapsedTimer t;
            t.start();
            TfrmDisplay d(host, sv::Clock::system());
            d.PlaceOnMonitor(QRect(QPoint(0, 0), size), false);
            d.show();
            d.CreateChildForms();
            // Handles the events that show() left pending while the stopwatch still runs, so they
            // count as part of the creation time.
            QCoreApplication::processEvents();
            create.push_back(t.nsecsElapsed() / 1e6);

            t.restart();
            d.LayoutClockAndCountdown();
            layout.push_back(t.nsecsElapsed() / 1e6);

            // The inputs are gathered and the form is shown before the restart, so only the fill
            // and its painting are timed. The form must be visible, since repaint() does nothing
            // on a hidden widget.
            for (size_t i = 0; i < 6; ++i) {
                TScoreLayoutForm *form = d.ScoreLayout(kAllLayouts[i]);
                TestPatternInputs in;
                in.layout = form->Id();
                in.clientSize = form->size();
                in.rowTops = d.RowTops();
                in.meet = host.meet;
                in.settings = host.ScorePanelSettings();
                form->show();
                t.restart();
                form->ApplyFill(fillTestPattern(in));
                // Paints at once. update() would only queue the painting, and it would happen
                // after the time was read.
                form->repaint();
                fill[i].push_back(t.nsecsElapsed() / 1e6);
                // Keeps this form out of the way while the next layout is timed.
                form->hide();
            }
        }
        const Stats c = statsOf(create), l = statsOf(layout);
        for (size_t i = 0; i < 6; ++i) {
            const Stats f = statsOf(fill[i]);
            // Creation and clock layout are measured once per window, not per layout, so just the
            // first of the six rows shows them. The temporary strings behind qPrintable live until
            // the printf call ends.
            std::printf(
                "| %dx%d | %s | %s | %s | %.2f / %.2f |\n", size.width(), size.height(),
                i == 0 ? qPrintable(QStringLiteral("%1 / %2").arg(c.median, 0, 'f', 1).arg(c.worst, 0, 'f', 1)) : "",
                i == 0 ? qPrintable(QStringLiteral("%1 / %2").arg(l.median, 0, 'f', 2).arg(l.worst, 0, 'f', 2)) : "",
                qPrintable(layoutTable(kAllLayouts[i]).className), f.median, f.worst);
        }
    }
    std::printf("(median / worst of %d runs; fill = the panel model computed, applied to the labels and painted)\n\n",
                runs);
}

void benchIdle(Host &host, int seconds)
{
    std::vector<std::unique_ptr<TfrmDisplay>> displays;
    for (int i = 0; i < 2; ++i) {
        auto d = std::make_unique<TfrmDisplay>(host, sv::Clock::system());
        d->DisplayNumber = i + 1;
        // Side by side: display 1 starts at x = 0, display 2 at x = 1920.
        d->PlaceOnMonitor(QRect(i * 1920, 0, 1920, 1080), false);
        d->show();
        d->CreateChildForms();
        d->Timer2Timer(); // the clock (empty list, "Show Time?")
        displays.push_back(std::move(d));
    }
    // Gets the pending start-up events out of the way before the first CPU reading, so they aren't
    // charged to the idle time.
    QCoreApplication::processEvents();
    const double cpu0 = processCpuSeconds();
    QElapsedTimer wall;
    wall.start();
    // The displays' timers run inside exec(), and this shot ends it.
    QTimer::singleShot(seconds * 1000, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    const double cpu = processCpuSeconds() - cpu0;
    // The share uses the measured wall time, because the loop can end later than asked. For
    // example, 0.30 s of CPU over 30.0 s prints 1.00 %.
    const double elapsed = wall.nsecsElapsed() / 1e9;
    std::printf("Idle, two 1920x1080 displays showing the %s clock: %.2f s CPU over %.1f s (%.2f %% of one core)\n",
                host.analog ? "analog" : "digital", cpu, elapsed, 100.0 * cpu / elapsed);
}

} // namespace

int main(int argc, char **argv)
{
    // Must come before QApplication, which picks its platform plugin while it is constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int runs = 9;
    int idle = 0;
    Host host;
    host.meet.scoreMethod1 = true;
    host.meet.internationalStyle = true;
    host.meet.numJudges = 6;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        // A value that is not a number reads as 0 and becomes 1. An option given last without its
        // value falls through to the usage text and exit code 2.
        if (args[i] == "--runs" && i + 1 < args.size())
            runs = qMax(1, args[++i].toInt());
        else if (args[i] == "--idle" && i + 1 < args.size())
            idle = qMax(1, args[++i].toInt());
        else if (args[i] == "--analog")
            host.analog = true;
        else {
            std::fprintf(stderr, "usage: bench_display [--runs N] [--idle SECONDS] [--analog]\n");
            return 2;
        }
    }
    // Zero means --idle was not given: the option itself yields at least 1, so "--idle 0" still
    // runs the idle measurement, for one second.
    if (idle > 0)
        benchIdle(host, idle);
    else
        benchLayouts(host, runs);
    return 0;
}
