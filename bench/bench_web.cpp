// The web server under a live meet: a whole main window with two displays
// in use (1920x1080 each), "All events at once", its web server on a
// loopback port, the simulator posting a score every --pace seconds to a
// SQLite meet database and the feed taking them on its own timer.
//
//  - Latency: from a score taken (the feed tick that consumed it finished,
//    the boards already hold it) to the first frame after it on a WebSocket
//    client watching display 1 (median and worst).
//  - Extra processor time: the process's CPU time over --seconds with no
//    client, then with two clients (displays 1 and 2), as a share of one
//    core. The clients run in this process too, so their own (small)
//    receiving cost is counted as well.
//
//   bench_web [--seconds 30] [--pace 2]
//
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.

#include "app/SVErrorHandler.h"
#include "app/SVMain.h"
#include "app/core/Monitors.h"
#include "db/Address.h"
#include "db/Connection.h"
#include "feed/ScoreFeed.h"
#include "net/WebServer.h"
#include "settings/Settings.h"
#include "tools/MeetSim.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkProxy>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebSocket>

#include <algorithm>
#include <cstdio>
#include <ctime>

using namespace sv;

namespace {

double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    app::TSkyvaneApplication application(argc, argv);
    int seconds = 30;
    double pace = 2;
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == u"--seconds")
            seconds = args[i + 1].toInt();
        else if (args[i] == u"--pace")
            pace = args[i + 1].toDouble();
    }

    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("meet.sqlite"));
    meetsim::createMeetDatabase(db::Address::parse(db), 1);
    const QString settingsDir = dir.filePath(QStringLiteral("settings"));
    {
        Settings s(settingsDir);
        s.createKeys();
        s.writeServers({ServerEntry{QStringLiteral("Bench"), QString(), db, QStringLiteral("Local PC")}});
        s.write(setting::TallyraServerName, QStringLiteral("Bench"));
        s.write(setting::UpdateFolderAddress, QStringLiteral("http://127.0.0.1:9/none/"));
        s.write(setting::DisplayAll, true);
        s.write(setting::Interval, 1);
        s.write(setting::IntervalMax, 10);
        s.write(setting::ShowTime, false); // a ticking clock would add frames of its own
        s.write(setting::HttpEnabled, true);
        s.write(setting::HttpPort, 0);
    }
    const QString monitorText = QStringLiteral("1920x1080+0+0,1920x1080+1920+0,1920x1080+3840+0");
    app::MainWindowSetup setup;
    setup.options.settingsDir = settingsDir;
    setup.options.monitorsText = monitorText;
    setup.options.monitors = app::parseMonitorList(monitorText, nullptr);
    setup.monitors = *setup.options.monitors;
    setup.displayListPath = dir.filePath(QStringLiteral("DisplayList.txt"));
    setup.tempFolder = dir.path();
    setup.startProcess = [](const QString &, const QStringList &) { return true; };
    setup.terminate = [] {};
    app::TfrmSGMain w(std::move(setup));
    if (w.StartupFailed() || (w.show(), !w.WebServer())) {
        fprintf(stderr, "the main window or its web server did not start: %s\n", qPrintable(w.WebServerState()));
        return 1;
    }
    const quint16 port = w.WebServer()->port();
    w.btnScoreStart->click();

    auto poster = db::Connection::open(db);
    meetsim::LiveMeet live(*poster);
    QTimer post;
    post.setInterval(int(pace * 1000));
    QObject::connect(&post, &QTimer::timeout, [&live] { live.postNext(); });
    post.start();

    // Scores taken, by time.
    QElapsedTimer clock;
    clock.start();
    QList<qint64> takenAt;
    QObject::connect(w.feed(), &feed::ScoreFeed::tickFinished, [&] { takenAt.append(clock.elapsed()); });

    runFor(2000); // settle: the first frames, the first tick
    const double cpu0 = cpuSeconds();
    runFor(seconds * 1000);
    const double idleCpu = cpuSeconds() - cpu0;

    QList<QWebSocket *> clients;
    QList<qint64> frameAt; // display 1's client
    qint64 bytes = 0;
    for (int n = 1; n <= 2; ++n) {
        auto *c = new QWebSocket;
        c->setProxy(QNetworkProxy::NoProxy);
        QObject::connect(c, &QWebSocket::binaryMessageReceived, [&, n](const QByteArray &png) {
            bytes += png.size();
            if (n == 1)
                frameAt.append(clock.elapsed());
        });
        c->open(QUrl(QStringLiteral("ws://127.0.0.1:%1/display/%2/frames").arg(port).arg(n)));
        clients << c;
    }
    runFor(2000);
    const qsizetype takenBefore = takenAt.size();
    const qint64 sentBefore = w.WebServer()->sentFrames();
    const double cpu1 = cpuSeconds();
    runFor(seconds * 1000);
    const double watchedCpu = cpuSeconds() - cpu1;
    const qint64 sent = w.WebServer()->sentFrames() - sentBefore;

    // Each taken score's latency: the first frame on display 1's client after it.
    QList<qint64> latencies;
    for (qsizetype i = takenBefore; i < takenAt.size(); ++i) {
        const auto it = std::lower_bound(frameAt.begin(), frameAt.end(), takenAt[i]);
        if (it != frameAt.end())
            latencies.append(*it - takenAt[i]);
    }
    std::sort(latencies.begin(), latencies.end());
    const qint64 median = latencies.isEmpty() ? -1 : latencies.at(latencies.size() / 2);
    const qint64 worst = latencies.isEmpty() ? -1 : latencies.last();

    printf("| Scores taken | Latency median ms | Latency worst ms | CPU no client %% | CPU two clients %% | Extra %% of "
           "one core | Frames sent | Dropped | MB sent |\n|---|---|---|---|---|---|---|---|---|\n");
    printf("| %lld | %lld | %lld | %.1f | %.1f | %.1f | %lld | %lld | %.1f |\n", (long long)latencies.size(),
           (long long)median, (long long)worst, 100 * idleCpu / seconds, 100 * watchedCpu / seconds,
           100 * (watchedCpu - idleCpu) / seconds, (long long)sent, (long long)w.WebServer()->droppedFrames(),
           double(bytes) / 1e6);
    for (QWebSocket *c : clients)
        c->close();
    w.close();
    qDeleteAll(clients);
    return 0;
}
