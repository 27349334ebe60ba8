// What the multiview window costs the process.
//
//   bench_multiview [--seconds N] [--displays N]
//
// Four 1920x1080 display windows (offscreen): the first half show the meet
// board with one new score a second, the others run the idle cycle (three
// pictures of 4 s with animated transitions, and the clock). The same
// displays run N seconds (default 20) without the multiview, then N seconds
// with it open; the process's CPU time (all threads) of each phase and the
// difference, as a percentage of one core, are printed.
//
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.

#include "app/multiview/Multiview.h"
#include "common/Clock.h"
#include "display/Display.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <sys/resource.h>

using namespace sv::display;

namespace {

class Host final : public DisplayHost
{
public:
    void BringControlWindowsToFront() override {}
    bool Hour24Checked() const override { return false; }
    int EventCount(int) const override { return 4; }
    QString EventName(int n, int) const override
    {
        static const char *names[] = {"Vault", "Bars", "Beam", "Floor"};
        return QString::fromLatin1(names[(n - 1) % 4]);
    }
    QString SessionGroupTitle(int) const override { return QStringLiteral("2 - Women Subdivision 2"); }
    const sv::Settings *DisplaySettings() const override { return nullptr; }
    bool OpenScoring() const override { return false; }
    bool ColorModeChecked() const override { return false; }
    MeetValues ScoreMeetValues() const override { return {}; }
    PanelSettings ScorePanelSettings() const override { return {}; }
    QList<IdleEntry> IdleEntries() const override { return entries; }

    QList<IdleEntry> entries;
};

double processCpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// CPU seconds and wall seconds of running the event loop for `seconds`.
std::pair<double, double> runFor(int seconds)
{
    const double cpu0 = processCpuSeconds();
    QElapsedTimer wall;
    wall.start();
    QTimer::singleShot(seconds * 1000, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    return {processCpuSeconds() - cpu0, wall.nsecsElapsed() / 1e9};
}

QString writePicture(const QTemporaryDir &dir, int k)
{
    QImage image(1920, 1080, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(k * 110 % 360, 160, 200));
    QPainter p(&image);
    p.setFont(QFont(QStringLiteral("Sans"), 200));
    p.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("Logo %1").arg(k));
    p.end();
    const QString path = dir.filePath(QStringLiteral("logo%1.png").arg(k));
    image.save(path);
    return path;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int seconds = 20;
    int count = 4;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == "--seconds" && i + 1 < args.size())
            seconds = qMax(1, args[++i].toInt());
        else if (args[i] == "--displays" && i + 1 < args.size())
            count = qMax(1, args[++i].toInt());
        else {
            std::fprintf(stderr, "usage: bench_multiview [--seconds N] [--displays N]\n");
            return 2;
        }
    }

    QTemporaryDir dir;
    Host host;
    for (int k = 0; k < 3; ++k)
        host.entries.append({writePicture(dir, k), 4});

    std::vector<std::unique_ptr<TfrmDisplay>> displays;
    QList<TfrmDisplay *> inUse;
    const int boards = count / 2;
    for (int i = 0; i < count; ++i) {
        auto d = std::make_unique<TfrmDisplay>(host, sv::Clock::system());
        d->DisplayNumber = i + 1;
        d->PlaceOnMonitor(QRect(i * 1920, 0, 1920, 1080), false);
        d->show();
        d->CreateChildForms();
        if (i < boards)
            d->StartScores(true); // the meet board; the idle cycle waits
        inUse << d.get();
        displays.push_back(std::move(d));
    }
    // One new score a second on one of the boards' lines.
    QTimer scores;
    int tick = 0;
    QObject::connect(&scores, &QTimer::timeout, [&] {
        const int line = tick % 4 + 1;
        sv::scoring::BoardLine l;
        l.number = QString::number(100 + tick % 50);
        l.name = QStringLiteral("Competitor %1").arg(tick);
        l.score = 12.0 + QRandomGenerator::global()->bounded(2.5);
        l.start = 5.0;
        l.bscore = l.score - 5.0;
        for (int i = 0; i < boards; ++i)
            displays[size_t(i)]->SetEventLine(line, l);
        ++tick;
    });
    scores.start(1000);
    QCoreApplication::processEvents();
    runFor(2); // settle: first pictures and layouts

    const auto [cpuWithout, wallWithout] = runFor(seconds);
    sv::app::TfrmMultiview multiview([&] { return inUse; }, nullptr);
    multiview.show();
    const auto [cpuWith, wallWith] = runFor(seconds);
    const int renders = multiview.Frames()->renderCount();

    const double without = 100.0 * cpuWithout / wallWithout;
    const double with = 100.0 * cpuWith / wallWith;
    std::printf("%d displays 1920x1080 (%d meet boards, %d idle cycles), %d s each phase\n", count, boards,
                count - boards, seconds);
    std::printf("without multiview: %.2f s CPU over %.1f s (%.2f %% of one core)\n", cpuWithout, wallWithout, without);
    std::printf("with multiview:    %.2f s CPU over %.1f s (%.2f %% of one core), %d thumbnails rendered\n", cpuWith,
                wallWith, with, renders);
    std::printf("multiview adds:    %.2f %% of one core\n", with - without);
    return 0;
}
