// The arena while the meet database is far away: a whole main window with
// its display windows runs a live simulated meet (scores posted by the
// simulator straight to the server, every --pace seconds) while the program
// reaches the server through a TCP relay on loopback that delays each
// direction by 0, 10 and 25 ms. For both display modes it reports:
//  - how long the interface thread was blocked: the lateness of a 10 ms
//    timer on it (longest and 99th percentile);
//  - scores posted and taken per minute, and how many of the shown event
//    group's scores still wait at the end (the feed keeping up or not);
//  - ticks per minute: timeouts of the feed's Timer1 ("All events at once")
//    or of every display's score timer ("One event at a time").
//
//   bench_live --pg HOST:PORT [--delays 0,10,25] [--seconds 60] [--modes all,one]
//              [--pace 2] [--interval 2]
//
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.

#include "DisplayTestAccess.h"
#include "TcpRelay.h"

#include "app/SVErrorHandler.h"
#include "app/SVMain.h"
#include "app/core/Monitors.h"
#include "db/Connection.h"
#include "db/MeetDatabase.h"
#include "feed/ScoreFeed.h"
#include "settings/Settings.h"
#include "settings/SettingsTable.h"
#include "tools/MeetSim.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

using namespace sv;

namespace {

struct Options
{
    QString pgServer;
    QList<int> delays{0, 10, 25};
    QStringList modes{QStringLiteral("all"), QStringLiteral("one")};
    int seconds = 60;
    double pace = 2;
    int interval = 2;
};

struct Row
{
    QString mode;
    int delayMs = 0;
    double maxBlockMs = 0;
    double p99BlockMs = 0;
    double postedPerMin = 0;
    double takenPerMin = 0;
    int backlog = 0;
    double ticksPerMin = 0;
    int restarts = 0;
};

qint64 count(db::Connection &c, const QString &sql)
{
    return c.select(sql).rows.at(0).at(0).toLongLong();
}

Row runOnce(const Options &o, const QString &mode, int delayMs)
{
    Row row;
    row.mode = mode;
    row.delayMs = delayMs;

    db::Address server = db::Address::parse(o.pgServer);
    server.database = QStringLiteral("svbench_live");
    meetsim::createMeetDatabase(server, 1);

    svtest::TcpRelay relay(server.host, quint16(server.port));
    relay.setDelayMs(delayMs);

    QTemporaryDir dir;
    const QString settingsDir = dir.filePath(QStringLiteral("settings"));
    {
        Settings s(settingsDir);
        s.createKeys();
        s.writeServers({ServerEntry{QStringLiteral("Bench"),
                                    relay.address() + QStringLiteral("#svbench_live"),
                                    {},
                                    QStringLiteral("LAN / WAN")}});
        s.write(setting::TallyraServerName, QStringLiteral("Bench"));
        s.write(setting::UpdateFolderAddress, QStringLiteral("http://127.0.0.1:9/none/"));
        s.write(setting::DisplayAll, mode == QLatin1String("all"));
        s.write(setting::Interval, o.interval);
        s.write(setting::IntervalMax, o.interval * 5);
        for (int n = 1; n <= 6; ++n)
            s.write(setting::evMonitor(n), n <= 3 ? 1 : 2);
    }

    const QString monitorText = QStringLiteral("1920x1080+0+0,1280x720+1920+0,1024x768+3200+0");
    app::MainWindowSetup setup;
    setup.options.settingsDir = settingsDir;
    setup.options.monitorsText = monitorText;
    setup.options.monitors = app::parseMonitorList(monitorText, nullptr);
    setup.monitors = *setup.options.monitors;
    setup.displayListPath = dir.filePath(QStringLiteral("DisplayList.txt"));
    setup.tempFolder = dir.path();
    setup.startProcess = [&row](const QString &, const QStringList &) {
        ++row.restarts;
        return true;
    };
    setup.terminate = [] {};
    app::TfrmSGMain w(std::move(setup));
    if (w.StartupFailed()) {
        fprintf(stderr, "the main window did not start\n");
        return row;
    }
    w.show();

    auto direct = db::Connection::open(server);
    const qint64 takenBefore = count(*direct, QStringLiteral("select count(*) from QueueDone where AppID = 2"));

    // Ticks as the timers give them.
    int ticks = 0;
    QObject::connect(&w.feed()->timer1(), &QTimer::timeout, [&ticks] { ++ticks; });
    for (display::TfrmDisplay *d : w.DisplaysInUse())
        QObject::connect(display::DisplayTestAccess::scoreTimer(*d), &QTimer::timeout, [&ticks] { ++ticks; });

    w.btnScoreStart->click();

    // The simulator posts on its own thread and connection, straight to the server.
    std::atomic<bool> stop{false};
    std::atomic<int> posted{0};
    std::thread poster([&] {
        auto c = meetsim::openMeetDatabase(server);
        meetsim::LiveOptions lo;
        lo.paceSeconds = o.pace;
        lo.stop = &stop;
        lo.onPosted = [&posted](const meetsim::PostedScore &) { ++posted; };
        meetsim::runLive(*c, lo);
    });

    // A 10 ms timer on the interface thread: how late each timeout comes.
    std::vector<double> lateMs;
    QElapsedTimer since;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    probe.setInterval(10);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (since.isValid())
            lateMs.push_back(qMax(0.0, since.nsecsElapsed() / 1e6 - 10));
        since.restart();
    });
    probe.start();

    QEventLoop loop;
    QTimer::singleShot(o.seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    probe.stop();

    stop = true;
    poster.join();
    w.btnScoreStop->click();
    // Let a tick in flight come back before the window goes.
    QEventLoop settle;
    QTimer::singleShot(500, &settle, &QEventLoop::quit);
    settle.exec();

    const double minutes = o.seconds / 60.0;
    const qint64 takenAfter = count(*direct, QStringLiteral("select count(*) from QueueDone where AppID = 2"));
    row.takenPerMin = (takenAfter - takenBefore) / minutes;
    row.postedPerMin = posted / minutes;
    row.ticksPerMin = ticks / minutes;
    row.backlog = int(count(*direct, QStringLiteral("select count(*) from ScoreQueue q where q.MeetID = %1 and "
                                                    "q.EventID = %2 and not exists (select 1 from QueueDone d "
                                                    "where d.AppID = 2 and d.DataID = q.DataID)")
                                         .arg(w.meetId())
                                         .arg(w.eventGroup(1).eventId)));
    std::sort(lateMs.begin(), lateMs.end());
    if (!lateMs.empty()) {
        row.maxBlockMs = lateMs.back();
        row.p99BlockMs = lateMs[std::min(lateMs.size() - 1, size_t(lateMs.size() * 0.99))];
    }
    w.close();
    return row;
}

QList<int> parseInts(const QString &text)
{
    QList<int> v;
    for (const QString &p : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        v << p.toInt();
    return v;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    app::TSkyvaneApplication application(argc, argv);
    Options o;
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        const QString &k = args[i];
        const QString &v = args[i + 1];
        if (k == QLatin1String("--pg"))
            o.pgServer = v;
        else if (k == QLatin1String("--delays"))
            o.delays = parseInts(v);
        else if (k == QLatin1String("--seconds"))
            o.seconds = v.toInt();
        else if (k == QLatin1String("--modes"))
            o.modes = v.split(QLatin1Char(','), Qt::SkipEmptyParts);
        else if (k == QLatin1String("--pace"))
            o.pace = v.toDouble();
        else if (k == QLatin1String("--interval"))
            o.interval = v.toInt();
    }
    if (o.pgServer.isEmpty()) {
        fprintf(stderr, "usage: bench_live --pg HOST:PORT [--delays 0,10,25] [--seconds 60] [--modes all,one]\n");
        return 2;
    }
    QTextStream out(stdout);
    out << "| Mode | One-way delay ms | Longest block ms | p99 block ms | Posted per min | Taken per min | "
           "Waiting at end | Ticks per min | Restarts |\n|---|---|---|---|---|---|---|---|---|\n";
    out.flush();
    for (const QString &mode : o.modes)
        for (int delay : o.delays) {
            const Row r = runOnce(o, mode, delay);
            out << QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 | %7 | %8 | %9 |\n")
                       .arg(r.mode == QLatin1String("all") ? QStringLiteral("All events at once")
                                                           : QStringLiteral("One event at a time"))
                       .arg(r.delayMs)
                       .arg(r.maxBlockMs, 0, 'f', 0)
                       .arg(r.p99BlockMs, 0, 'f', 0)
                       .arg(r.postedPerMin, 0, 'f', 1)
                       .arg(r.takenPerMin, 0, 'f', 1)
                       .arg(r.backlog)
                       .arg(r.ticksPerMin, 0, 'f', 1)
                       .arg(r.restarts);
            out.flush();
        }
    return 0;
}
