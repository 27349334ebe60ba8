// The score feed's cost against a long score queue, on both engines.
//
//   bench_feed [--sqlite-dir DIR] [--pg HOST:PORT] [--sizes 1000,100000,1000000]
//              [--runs N] [--budget SECONDS]
//
// For each engine and queue size it builds a meet database (the simulator's
// demo meets plus N queue rows, the oldest half consumed by us) and measures:
//  - the selection statement of one apparatus, in the program's form
//    (not exists) and the historic one (not in): median wall time per run
//    through our connection layer, and the same text timed by the engine's
//    own command-line client (sqlite3 .timer / psql \timing);
//  - a whole feed tick with dual-session display on a six-apparatus event
//    group: twelve selections and twelve consumptions.
// Prints a Markdown table. Each measurement stops repeating once its time
// budget is spent (the historic form can take a minute per run).

#include "db/Connection.h"
#include "db/MeetDatabase.h"
#include "feed/ScoreFeed.h"
#include "feed/SelectionQuery.h"
#include "tools/MeetSim.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace sv;

namespace {

struct Options
{
    QString sqliteDir;
    QString pgServer;
    QList<qint64> sizes{1000, 100000, 1000000};
    int runs = 5;
    double budgetSeconds = 120;
};

struct Timing
{
    double medianMs = -1;
    int runs = 0;
};

Timing measure(const std::function<double()> &once, const Options &o)
{
    std::vector<double> ms;
    QElapsedTimer total;
    total.start();
    while (int(ms.size()) < o.runs && (ms.empty() || total.elapsed() < o.budgetSeconds * 1000))
        ms.push_back(once());
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], int(ms.size())};
}

// keepRows as Connection::select: -1 converts every row, 1 is what the feed
// does (the oldest row, the rest only counted).
double timeSelect(db::Connection &c, const QString &sql, qint64 *rows = nullptr, int keepRows = -1)
{
    QElapsedTimer t;
    t.start();
    const db::ResultSet rs = c.select(sql, {}, keepRows);
    if (rows)
        *rows = rs.totalRows;
    return t.nsecsElapsed() / 1e6;
}

// One run of the engine's own client; the client's own timing of the statement.
double timeClient(const db::Address &a, const QString &sql)
{
    QProcess p;
    if (a.engine == db::Engine::Sqlite) {
        // The shell prints its timer only for statements read from its input.
        p.start(QStringLiteral("sqlite3"), {a.path});
        p.write((QStringLiteral(".timer on\n") + sql + QStringLiteral(";\n")).toUtf8());
        p.closeWriteChannel();
    } else {
        p.start(QStringLiteral("psql"),
                {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-h"), a.host, QStringLiteral("-p"),
                 QString::number(a.port), QStringLiteral("-d"), a.database, QStringLiteral("-c"),
                 QStringLiteral("\\timing on"), QStringLiteral("-c"), sql});
    }
    if (!p.waitForFinished(30 * 60 * 1000) || p.exitCode() != 0)
        return -1;
    const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
    static const QRegularExpression sqliteTime(QStringLiteral("Run Time: real ([0-9.]+)"));
    static const QRegularExpression pgTime(QStringLiteral("Time: ([0-9.]+) ms"));
    double ms = -1;
    auto it = (a.engine == db::Engine::Sqlite ? sqliteTime : pgTime).globalMatch(out);
    while (it.hasNext()) // the last one is the statement's
        ms = it.next().captured(1).toDouble() * (a.engine == db::Engine::Sqlite ? 1000.0 : 1.0);
    return ms;
}

struct Case
{
    int meetId = 0;
    int eventId = 0;
    feed::SessionTexts sessions;
};

// The busiest apparatus selection a feed would run: the Host's meet, the
// first session's event group, apparatus 1, that session.
Case pickCase(db::Connection &c)
{
    Case k;
    const db::ResultSet host = c.select(QStringLiteral("select LastMeet from Host"));
    k.meetId = host.rows.at(0).at(0).toInt();
    const db::ResultSet s = c.select(
        QStringLiteral("select Session, EventID from Sessions where MeetID = %1 order by Session").arg(k.meetId));
    k.sessions.primary = s.rows.at(0).at(0).toString();
    k.eventId = s.rows.at(0).at(1).toInt();
    return k;
}

// Both session groups on the same six-apparatus group and session, every
// box checked: each tick polls all twelve slots.
class BenchSelection final : public feed::FeedSelection
{
public:
    int meet = 0;
    feed::EventGroupInfo group;
    feed::SessionTexts texts;

    int meetId() const override { return meet; }
    feed::EventGroupInfo eventGroup(int) const override { return group; }
    feed::SessionTexts sessions(int) const override { return texts; }
    bool displayChecked(int, int) const override { return true; }
    bool pauseChecked(int, int) const override { return false; }
    bool dualSessionEnabled() const override { return true; }
};

// The median feed tick; slots are freed between ticks so every tick polls
// and consumes twelve times.
Timing timeFeedTick(db::Connection &c, const Options &o, double *perTickConsumed)
{
    BenchSelection sel;
    const db::ResultSet r =
        c.select(QStringLiteral("select s.MeetID, s.Session, s.EventID, e.NumEvents from Sessions s, Events e\n"
                                "where s.EventID = e.EventID and e.NumEvents = 6\n"
                                "order by s.MeetID, s.Session"));
    if (r.rows.empty())
        return {};
    sel.meet = r.rows[0][0].toInt();
    sel.texts.primary = r.rows[0][1].toString();
    sel.group = {r.rows[0][2].toInt(), 6};
    const sv::ManualClock clock;
    feed::ScoreFeed f(c, sel, clock);
    f.setInterval(0);
    f.RegisterConsumer();
    const auto before = c.select(QStringLiteral("select count(*) from QueueDone")).rows[0][0].toLongLong();
    int ticks = 0;
    const Timing t = measure(
        [&] {
            f.eventSlots().resetDeadlines();
            QElapsedTimer e;
            e.start();
            f.feedTick();
            ++ticks;
            return e.nsecsElapsed() / 1e6;
        },
        o);
    const auto after = c.select(QStringLiteral("select count(*) from QueueDone")).rows[0][0].toLongLong();
    *perTickConsumed = double(after - before) / qMax(1, ticks);
    return t;
}

QString fmt(double ms)
{
    if (ms < 0)
        return QStringLiteral("n/a");
    return ms >= 100 ? QString::number(ms, 'f', 0) : QString::number(ms, 'f', 2);
}

struct TickRow
{
    QString engine;
    qint64 rows = 0;
    Timing tick;
    double consumed = 0;
    double selectionMs = 0;
};

void benchEngine(const db::Address &base, const Options &o, QTextStream &out, QList<TickRow> &ticks)
{
    for (qint64 n : o.sizes) {
        db::Address a = base;
        if (a.engine == db::Engine::Sqlite) {
            a.path = QDir(o.sqliteDir).filePath(QStringLiteral("bench_%1.sqlite").arg(n));
            QFile::remove(a.path);
        } else {
            a.database = QStringLiteral("svbench_%1").arg(n);
        }
        QElapsedTimer prep;
        prep.start();
        meetsim::createMeetDatabase(a, 1);
        auto c = meetsim::openMeetDatabase(a);
        meetsim::BulkOptions bulk;
        bulk.rows = n;
        bulk.consumedFraction = 0.5;
        meetsim::appendBulkScores(*c, bulk);
        if (a.engine == db::Engine::Postgres)
            c->exec(QStringLiteral("analyze"));
        std::fprintf(stderr, "%s, %lld rows: prepared in %.1f s\n", qPrintable(c->describe()), n,
                     prep.elapsed() / 1000.0);

        const Case k = pickCase(*c);
        double notExistsMs = 0;
        for (feed::SelectionForm form : {feed::SelectionForm::NotExists, feed::SelectionForm::NotIn}) {
            const QString sql = feed::selectionLines(k.meetId, k.eventId, 1, k.sessions, form).join(QLatin1Char('\n'));
            qint64 rows = 0;
            timeSelect(*c, sql, &rows); // warm the cache once
            const Timing ours = measure([&] { return timeSelect(*c, sql); }, o);
            const Timing first = measure([&] { return timeSelect(*c, sql, nullptr, 1); }, o);
            const Timing client = measure([&] { return timeClient(a, sql); }, o);
            if (form == feed::SelectionForm::NotExists)
                notExistsMs = first.medianMs;
            out << "| " << (a.engine == db::Engine::Sqlite ? "SQLite" : "PostgreSQL") << " | " << n << " | "
                << (form == feed::SelectionForm::NotExists ? "not exists" : "not in") << " | " << rows << " | "
                << fmt(ours.medianMs) << " (" << ours.runs << ") | " << fmt(first.medianMs) << " (" << first.runs
                << ") | " << fmt(client.medianMs) << " (" << client.runs << ") |\n";
            out.flush();
        }
        TickRow tr{a.engine == db::Engine::Sqlite ? QStringLiteral("SQLite") : QStringLiteral("PostgreSQL"),
                   n,
                   {},
                   0,
                   notExistsMs};
        tr.tick = timeFeedTick(*c, o, &tr.consumed);
        ticks << tr;
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Options o;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString &arg = args[i];
        const QString next = i + 1 < args.size() ? args[i + 1] : QString();
        if (arg == QLatin1String("--sqlite-dir")) {
            o.sqliteDir = next;
            ++i;
        } else if (arg == QLatin1String("--pg")) {
            o.pgServer = next;
            ++i;
        } else if (arg == QLatin1String("--sizes")) {
            o.sizes.clear();
            for (const QString &s : next.split(QLatin1Char(',')))
                o.sizes << s.toLongLong();
            ++i;
        } else if (arg == QLatin1String("--runs")) {
            o.runs = qMax(1, next.toInt());
            ++i;
        } else if (arg == QLatin1String("--budget")) {
            o.budgetSeconds = next.toDouble();
            ++i;
        } else {
            std::fprintf(
                stderr,
                "usage: bench_feed [--sqlite-dir DIR] [--pg HOST:PORT] [--sizes N,N] [--runs N] [--budget S]\n");
            return 2;
        }
    }
    QTextStream out(stdout);
    out << "| Engine | Queue rows | Line 6 | Rows selected | All rows converted, median ms (runs) | "
           "First row kept, median ms (runs) | Engine's client, median ms (runs) |\n"
        << "|---|---|---|---|---|---|---|\n";
    QList<TickRow> ticks;
    try {
        if (!o.sqliteDir.isEmpty())
            benchEngine(db::Address::parse(QDir(o.sqliteDir).filePath(QStringLiteral("x.sqlite"))), o, out, ticks);
        if (!o.pgServer.isEmpty())
            benchEngine(db::Address::parse(o.pgServer), o, out, ticks);
        out << "\n| Engine | Queue rows | Feed tick, median ms (runs) | Scores taken per tick | Ratio to one selection "
               "|\n"
            << "|---|---|---|---|---|\n";
        for (const TickRow &t : ticks)
            out << "| " << t.engine << " | " << t.rows << " | " << fmt(t.tick.medianMs) << " (" << t.tick.runs << ") | "
                << QString::number(t.consumed, 'f', 1) << " | "
                << (t.selectionMs > 0 ? QString::number(t.tick.medianMs / t.selectionMs, 'f', 1)
                                      : QStringLiteral("n/a"))
                << " |\n";
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_feed: %s\n", e.what());
        return 1;
    }
    return 0;
}
