// Frame times of the picture transitions.
//
//   bench_transitions [--sizes 1920x1080,3840x2160] [--frames N] [--live-styles 5,108,...]
//                     [--no-live]
//
// For each frame size and each of the 176 styles it renders N frames spread
// over the transition (after one untimed frame into a fresh buffer, which
// also builds the style's cell order) in two ways:
//  - on this thread, as the player does without "Threaded?";
//  - on a worker thread with this thread waiting for the result, as the
//    player does with "Threaded?" (the hand-over included).
// Prints a Markdown table per family (median and worst ms per frame, and its
// slowest style), the slowest styles overall, and the one-off cost of the
// first frame. "Slowest" goes by the rendering thread's processor time, which
// a machine shared with other work disturbs far less than the wall clock. Then it plays a few styles in a real player
// paced by the system clock at 60 Hz and reports frames shown and dropped.
//
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.

#include "common/Clock.h"
#include "display/picture/PicturePlayer.h"
#include "display/picture/Transitions.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLinearGradient>
#include <QPainter>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace sv::display;

namespace {

// Defaults hold when no option is given. An empty styles list means every catalogue style is
// measured, and an empty liveStyles list makes main choose the styles to play from the
// measurements.
struct Options
{
    QList<QSize> sizes{{1920, 1080}, {3840, 2160}};
    int frames = 24;
    QList<int> liveStyles;
    QList<int> styles;
    bool live = true;
};

// Milliseconds over one set of samples; both stay 0 when there were none.
struct Stats
{
    double median = 0;
    double worst = 0;
};

// Takes its own copy, so sorting leaves the caller's samples in frame order. With an even count
// the median is the upper of the two middle values, not their mean: 1, 2, 3, 4 gives 3.
Stats statsOf(std::vector<double> ms)
{
    if (ms.empty())
        return {};
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.back()};
}

// Busy pictures: gradients and shapes, nothing a renderer could shortcut.
QImage testPicture(QSize size, bool second)
{
    QImage img(size, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, size.width(), size.height());
    g.setColorAt(0, second ? QColor(10, 40, 160) : QColor(200, 30, 20));
    g.setColorAt(1, second ? QColor(240, 220, 60) : QColor(20, 160, 90));
    p.fillRect(img.rect(), g);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 40; ++i) {
        // Steps of 37 wrap round the colour circle, so neighbouring ellipses differ clearly in
        // hue: number 10 gets 370 % 360 = 10. The second picture starts 90 degrees further on, so
        // equal shapes at equal places still differ between the two pictures.
        p.setBrush(QColor::fromHsv((i * 37 + (second ? 90 : 0)) % 360, 200, 230));
        const int r = size.height() / 12;
        // The remainders scatter the centres but keep them inside the picture: at 1920 wide,
        // number 10 sits at x = 2110 % 1920 = 190. Ellipses near an edge are clipped by it.
        p.drawEllipse(QPoint((i * 211) % size.width(), (i * 97) % size.height()), r, r);
    }
    return img;
}

// Counts only the calling thread's time, so just the difference of two readings taken on the same
// thread means anything. Work done by a pool thread does not show up here.
double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// Wall time of one frame; `cpuMs` gets the processor time this thread spent,
// which other programs on a shared machine disturb less.
double renderMs(const QImage &from, const QImage &to, int style, double progress, QImage &out, double *cpuMs = nullptr)
{
    const double cpu0 = threadCpuMs();
    QElapsedTimer t;
    t.start();
    renderTransitionFrame(from, to, style, progress, out);
    const double wall = t.nsecsElapsed() / 1e6;
    if (cpuMs)
        *cpuMs = threadCpuMs() - cpu0;
    return wall;
}

// All figures for one style at one size. local and cpu come from the same renders, threaded from a
// second render of each frame, and firstMs is the wall time of the warm-up frame, which enters
// none of the three.
struct StyleResult
{
    int style = 0;
    Stats local;
    Stats cpu;
    Stats threaded;
    double firstMs = 0;
};

// Runs the styles in catalogue order, skipping those not in `only` unless that list is empty. One
// output image per style passes back and forth between the direct and the threaded render, so
// after the first frame both work in a used buffer.
std::vector<StyleResult> measure(QSize size, int frames, const QList<int> &only)
{
    const QImage from = testPicture(size, false);
    const QImage to = testPicture(size, true);
    QThreadPool pool;
    // A pool of its own with one worker keeps these frames apart from tasks in the global pool and
    // lets one frame run at a time.
    pool.setMaxThreadCount(1);
    std::vector<StyleResult> results;
    for (const TransitionStyle &s : transitionCatalogue()) {
        if (!only.isEmpty() && !only.contains(s.number))
            continue;
        StyleResult r;
        r.style = s.number;
        QImage out;
        // out is still null here, so this call bears the cost of a fresh buffer, which would
        // otherwise distort the worst value of the first timed frame.
        r.firstMs = renderMs(from, to, s.number, 0.5, out);

        std::vector<double> local, cpu, threaded;
        for (int k = 0; k < frames; ++k) {
            // Samples the middle of each of N equal slices, so the end points 0 and 1 are never
            // rendered. With 24 frames progress runs from 0.5 / 24 = 0.021 to 23.5 / 24 = 0.979.
            const double progress = (k + 0.5) / frames;
            double cpuMs = 0;
            local.push_back(renderMs(from, to, s.number, progress, out, &cpuMs));
            cpu.push_back(cpuMs);

            // Started before the task is built, so the threaded figure takes in queueing, waking
            // the worker, waiting and fetching the image as well as the rendering.
            QElapsedTimer t;
            t.start();
            // The image is moved all the way into the task. QImage shares its pixels between
            // copies, so a second holder would make the worker's first write copy the whole frame
            // and spoil the timing.
            QImage buffer = std::move(out);
            out = QImage();
            // The lambda is mutable because it draws into its captured buffer, and it needs the
            // explicit move because a capture is not moved out by a plain return. Capturing from
            // and to by reference works only because this thread waits below before they can go
            // away.
            QFuture<QImage> f = QtConcurrent::run(
                &pool, [&from, &to, style = s.number, progress, buffer = std::move(buffer)]() mutable {
                    renderTransitionFrame(from, to, style, progress, buffer);
                    return std::move(buffer);
                });
            f.waitForFinished();
            // Takes the image out of the future instead of copying it, so the next round's direct
            // render gets the same buffer with no other holder.
            out = f.takeResult();
            threaded.push_back(t.nsecsElapsed() / 1e6);
        }
        r.local = statsOf(local);
        r.cpu = statsOf(cpu);
        r.threaded = statsOf(threaded);
        results.push_back(r);
    }
    return results;
}

// Keeps about three significant digits for the tables: 3.14159 becomes "3.14" and 12.345 becomes
// one decimal. The decimal point does not depend on the locale.
QString ms(double v)
{
    return QString::number(v, 'f', v < 10 ? 2 : 1);
}

struct Live
{
    int shown = 0;
    int dropped = 0;
    int frameCount = 0;
};

// Each call builds a new player, so the counts of one run cannot leak into the next. The order of
// calls matters: picture a goes up with style 0 first, and the style under test is set before b is
// loaded and played.
Live playLive(int style, bool threaded, const QImage &a, const QImage &b)
{
    TPicturePlayer player(sv::Clock::system());
    player.resize(a.size());
    player.show();
    player.setFrameRateHz(60);
    player.setDurationMs(1000);
    player.setThreaded(threaded);
    player.setTransitionStyle(0);
    player.LoadPicture(Picture::fromImage(a));
    player.Play();
    player.setTransitionStyle(style);
    player.LoadPicture(Picture::fromImage(b));
    QEventLoop loop;
    QObject::connect(&player, &TPicturePlayer::transitionFinished, &loop, &QEventLoop::quit);
    // Ends the wait after five seconds even if the finished signal does not arrive; the counts are
    // then returned as they stand.
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    player.Play();
    loop.exec();
    return {player.framesShown(), player.framesDropped(), player.frameCount()};
}

// An option with a value reads the following argument and steps over it. If that argument is
// absent, next is empty: --frames then becomes 1 and --sizes leaves no sizes at all, so nothing is
// measured or played.
Options parse(const QStringList &args)
{
    Options o;
    for (int i = 1; i < args.size(); ++i) {
        const QString a = args[i];
        const QString next = i + 1 < args.size() ? args[i + 1] : QString();
        if (a == QLatin1String("--sizes")) {
            // Given sizes replace the defaults, whereas the style lists below start empty and are
            // only added to.
            o.sizes.clear();
            for (const QString &s : next.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                const QStringList wh = s.split(QLatin1Char('x'));
                if (wh.size() == 2)
                    o.sizes << QSize(wh[0].toInt(), wh[1].toInt());
            }
            ++i;
        } else if (a == QLatin1String("--frames")) {
            o.frames = std::max(1, next.toInt());
            ++i;
        } else if (a == QLatin1String("--live-styles")) {
            for (const QString &s : next.split(QLatin1Char(','), Qt::SkipEmptyParts))
                o.liveStyles << s.toInt();
            ++i;
        } else if (a == QLatin1String("--styles")) {
            for (const QString &s : next.split(QLatin1Char(','), Qt::SkipEmptyParts))
                o.styles << s.toInt();
            ++i;
        } else if (a == QLatin1String("--no-live")) {
            o.live = false;
        } else {
            std::fprintf(stderr, "unknown option %s\n", qPrintable(a));
            std::exit(2);
        }
    }
    return o;
}

} // namespace

int main(int argc, char **argv)
{
    // Has to come before QApplication, which picks its platform plugin while it is constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const Options o = parse(app.arguments());

    std::vector<std::vector<StyleResult>> results;
    for (const QSize &size : o.sizes) {
        // Progress goes to stderr so that stdout can be redirected to a file holding only the
        // report.
        std::fprintf(stderr, "measuring %dx%d ...\n", size.width(), size.height());
        results.push_back(measure(size, o.frames, o.styles));
    }
    // results has one entry per entry of o.sizes, in the same order, so a size's position finds
    // its measurements. The references returned stay valid because results no longer grows.
    auto resultsAt = [&](const QSize &size) -> const std::vector<StyleResult> & {
        return results[std::size_t(o.sizes.indexOf(size))];
    };

    // Per family: the median of its styles' median frame times and the worst
    // single frame of any of them.
    std::printf("Frame time in ms, %d frames per style after one untimed frame; "
                "CPU = processor time of the rendering thread.\n\n",
                o.frames);
    // Header and rule are built side by side and must keep the same number of cells: two fixed
    // ones, then six for each size. The row text further down follows the same six-cell pattern.
    QString header = QStringLiteral("| Family | Styles |");
    QString rule = QStringLiteral("|---|---:|");
    for (const QSize &size : o.sizes) {
        const QString s = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        header += QStringLiteral(
                      " %1 median | worst | CPU median | threaded median | threaded worst | slowest style (CPU ms) |")
                      .arg(s);
        rule += QStringLiteral("---:|---:|---:|---:|---:|---|");
    }
    std::printf("%s\n%s\n", qPrintable(header), qPrintable(rule));
    // Sets the order of the rows; a family must be listed here to get one.
    const TransitionFamily families[] = {TransitionFamily::Fade,   TransitionFamily::Wipe,     TransitionFamily::Slide,
                                         TransitionFamily::Strips, TransitionFamily::Dissolve, TransitionFamily::Iris,
                                         TransitionFamily::Sweep,  TransitionFamily::Zoom};
    for (TransitionFamily fam : families) {
        int count = 0;
        QString line;
        for (const QSize &size : o.sizes) {
            std::vector<double> localMedians, cpuMedians, threadedMedians;
            double localWorst = 0, threadedWorst = 0;
            const StyleResult *slowest = nullptr;
            for (const StyleResult &r : resultsAt(size)) {
                if (transitionStyle(r.style).family != fam)
                    continue;
                // The strict comparison lets the earlier style in catalogue order win a tie. The
                // pointer refers into results, which is not changed while it is in use.
                if (!slowest || r.cpu.median > slowest->cpu.median)
                    slowest = &r;
                localMedians.push_back(r.local.median);
                cpuMedians.push_back(r.cpu.median);
                threadedMedians.push_back(r.threaded.median);
                localWorst = std::max(localWorst, r.local.worst);
                threadedWorst = std::max(threadedWorst, r.threaded.worst);
            }
            // Set again for each size but with the same value, as all sizes are measured with the
            // same style filter.
            count = int(localMedians.size());
            // slowest stays null when the filter left no style of this family. The row is still
            // printed, with a count of 0, zero times and an empty last cell.
            const QString slowestText = slowest
                                            ? QStringLiteral("%1 %2 (%3)")
                                                  .arg(slowest->style)
                                                  .arg(transitionStyle(slowest->style).name, ms(slowest->cpu.median))
                                            : QString();
            line += QStringLiteral(" %1 | %2 | %3 | %4 | %5 | %6 |")
                        .arg(ms(statsOf(localMedians).median), ms(localWorst), ms(statsOf(cpuMedians).median),
                             ms(statsOf(threadedMedians).median), ms(threadedWorst), slowestText);
        }
        std::printf("| %s | %d |%s\n", qPrintable(transitionFamilyName(fam)), count, qPrintable(line));
    }

    for (const QSize &size : o.sizes) {
        // Sorts a copy, since the live part below reads the measurements again.
        std::vector<StyleResult> sorted = resultsAt(size);
        std::sort(sorted.begin(), sorted.end(),
                  [](const StyleResult &a, const StyleResult &b) { return a.cpu.median > b.cpu.median; });
        std::printf("\nSlowest styles at %dx%d (by CPU median):\n\n| Style | Family | median | worst | CPU median | "
                    "threaded median | first frame |\n"
                    "|---|---|---:|---:|---:|---:|---:|\n",
                    size.width(), size.height());
        // A style filter can leave fewer than eight entries, hence the lower of the two limits.
        for (std::size_t i = 0; i < std::min<std::size_t>(8, sorted.size()); ++i) {
            const StyleResult &r = sorted[i];
            const TransitionStyle &s = transitionStyle(r.style);
            std::printf("| %d %s | %s | %s | %s | %s | %s | %s |\n", r.style, qPrintable(s.name),
                        qPrintable(transitionFamilyName(s.family)), qPrintable(ms(r.local.median)),
                        qPrintable(ms(r.local.worst)), qPrintable(ms(r.cpu.median)), qPrintable(ms(r.threaded.median)),
                        qPrintable(ms(r.firstMs)));
        }
        // Searched over all styles rather than the eight printed, because a style with quick later
        // frames can still have the dearest first one. With no styles the result is end() and must
        // not be read.
        const auto firstWorst =
            std::max_element(sorted.begin(), sorted.end(),
                             [](const StyleResult &a, const StyleResult &b) { return a.firstMs < b.firstMs; });
        if (firstWorst != sorted.end())
            std::printf(
                "\nCostliest first frame (into a fresh output buffer, building any cell order): %d %s, %s ms.\n",
                firstWorst->style, qPrintable(transitionStyle(firstWorst->style).name),
                qPrintable(ms(firstWorst->firstMs)));
    }

    // Live playing uses only the first size. Without chosen styles it takes kRevealFromLeft and up
    // to three styles with the highest CPU median at that size.
    if (o.live && !o.sizes.isEmpty()) {
        QList<int> styles = o.liveStyles;
        const QSize size = o.sizes.first();
        if (styles.isEmpty()) {
            std::vector<StyleResult> sorted = resultsAt(size);
            std::sort(sorted.begin(), sorted.end(),
                      [](const StyleResult &a, const StyleResult &b) { return a.cpu.median > b.cpu.median; });
            styles << kRevealFromLeft;
            for (std::size_t i = 0; i < std::min<std::size_t>(3, sorted.size()); ++i)
                styles << sorted[i].style;
        }
        const QImage a = testPicture(size, false), b = testPicture(size, true);
        std::printf("\nPlayer at %dx%d, 60 Hz, 1000 ms (61 frames), system clock; frames shown / dropped:\n\n"
                    "| Style | unthreaded | threaded |\n|---|---:|---:|\n",
                    size.width(), size.height());
        for (int style : styles) {
            const Live u = playLive(style, false, a, b);
            const Live t = playLive(style, true, a, b);
            std::printf("| %d %s | %d / %d | %d / %d |\n", style, qPrintable(transitionStyle(style).name), u.shown,
                        u.dropped, t.shown, t.dropped);
        }
    }
    return 0;
}
