// The results engine's builds on a large meet, on both engines, against the
// same statements run bare in the engine's own command-line client.
//
//   bench_results [--sqlite-dir DIR] [--pg HOST:PORT] [--gymnasts N] [--runs N]
//
// For each engine it creates a meet database with `meetsim create --gymnasts
// N` (meets 71-74, event group 11) and times four builds of ResultsEngine:
// an event (UB) and the all-around of meet 71, the all-around of meets 71-74
// combined, and the teams of meet 71 "by AA". Each build runs once to warm
// the caches and then --runs times; the median is printed.
//
// The bare figure runs the statements the build runs, as text, in `sqlite3`
// (.timer on) or `psql` (\timing on), and adds up the client's own time of
// each. A single-meet build's statements are the snapshot copy (the meet's
// Gymnasts rows and the Gyms table read from the meet database), the ranking
// statement and the two look-ups on the snapshot; a team build adds one
// Attend read per team. Bare, the copy is one "create table ... as select"
// on SQLite (from the meet file attached to an in-memory database) and the
// two selects fetched by psql on PostgreSQL, with the snapshot statements
// run on temporary tables of the server. The engine copies the rows into its
// own in-memory database row by row, so the bare figure is the lower bound.
// The clients are Debian's `sqlite3` and `postgresql-client` packages
// (apt-get install sqlite3 postgresql-client); sqlite3 times to the
// millisecond only.
//
// Prints a Markdown table.

#include "db/Connection.h"
#include "db/Dialect.h"
#include "results/ChoiceQueries.h"
#include "results/ResultsEngine.h"
#include "tools/MeetSim.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

using namespace sv;
using namespace sv::results;

namespace {

struct Options
{
    QString sqliteDir;
    QString pgServer;
    int gymnasts = 2000;
    int runs = 10;
};

double median(std::vector<double> v)
{
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// The statements of one build, as the client runs them: `setup` untimed
// (temporary tables), `timed` each timed and added up. Both pass through
// the dialect step, as the engine's statements do.
struct BareScript
{
    QStringList setup;
    QStringList timed;
};

// One run of the client over the script; the sum of its timings in ms, -1
// when the client failed.
double runClient(const db::Address &a, const BareScript &s, QString *error)
{
    QProcess p;
    QString script;
    if (a.engine == db::Engine::Sqlite) {
        p.start(QStringLiteral("sqlite3"), {QStringLiteral("-bail"), QStringLiteral(":memory:")});
        script = QStringLiteral("attach %1 as m;\n.output /dev/null\n").arg(db::sqlQuote(a.path));
        for (const QString &st : s.setup)
            script += st + QStringLiteral(";\n");
        script += QStringLiteral(".timer on\n");
    } else {
        p.start(QStringLiteral("psql"), {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"),
                                         QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-o"),
                                         QStringLiteral("/dev/null"), QStringLiteral("-h"), a.host,
                                         QStringLiteral("-p"), QString::number(a.port), QStringLiteral("-d"),
                                         a.database});
        for (const QString &st : s.setup)
            script += db::adaptSql(st, a.engine) + QStringLiteral(";\n");
        script += QStringLiteral("\\timing on\n");
    }
    for (const QString &st : s.timed)
        script += db::adaptSql(st, a.engine) + QStringLiteral(";\n");
    p.write(script.toUtf8());
    p.closeWriteChannel();
    if (!p.waitForFinished(5 * 60 * 1000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *error = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
        if (error->isEmpty())
            *error = p.errorString();
        return -1;
    }
    const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
    static const QRegularExpression sqliteTime(QStringLiteral("Run Time: real ([0-9.]+)"));
    static const QRegularExpression pgTime(QStringLiteral("Time: ([0-9.]+) ms"));
    const bool sqlite = a.engine == db::Engine::Sqlite;
    double ms = 0;
    int timings = 0;
    auto it = (sqlite ? sqliteTime : pgTime).globalMatch(out);
    while (it.hasNext()) {
        ms += it.next().captured(1).toDouble() * (sqlite ? 1000.0 : 1.0);
        ++timings;
    }
    if (timings != s.timed.size()) {
        *error = QStringLiteral("%1 timings for %2 statements").arg(timings).arg(s.timed.size());
        return -1;
    }
    return ms;
}

// The snapshot copy as the client does it: on SQLite into the in-memory
// database from the attached meet file (timed), on PostgreSQL the two reads
// (timed) and temporary tables for the statements after them (untimed).
void addSnapshot(BareScript &s, db::Engine engine, int meetId)
{
    const QString gymnasts = QString::fromLatin1(kSnapshotGymnasts);
    const QString gyms = QString::fromLatin1(kSnapshotGyms);
    if (engine == db::Engine::Sqlite) {
        s.timed << QStringLiteral("create table %1 as select * from m.Gymnasts where MeetID = %2").arg(gymnasts).arg(meetId)
                << QStringLiteral("create table %1 as select * from m.Gyms").arg(gyms);
    } else {
        s.setup << QStringLiteral("create temp table %1 as select * from Gymnasts where MeetID = %2").arg(gymnasts).arg(meetId)
                << QStringLiteral("create temp table %1 as select * from Gyms").arg(gyms);
        s.timed << QStringLiteral("select * from Gymnasts\nwhere MeetID = %1").arg(meetId)
                << QStringLiteral("select * from Gyms");
    }
}

// The statements of RankSingleMeet, in its order.
BareScript singleMeetScript(db::Engine engine, const EventEntry &e)
{
    BareScript s;
    addSnapshot(s, engine, e.meetIds[0]);
    EventRankRequest r;
    r.kind = e.allAround() ? RankKind::AllAround : RankKind::Event;
    r.meetId = e.meetIds[0];
    r.eventId = e.eventId;
    r.eventNumber = e.eventNumber;
    r.twoScore = e.twoScore;
    r.scoreMethod = e.scoreMethod1;
    r.exhibition = e.includeExhibition;
    TEventTieBreak tb;
    s.timed << tb.RankingQuery(r).join(QLatin1Char('\n'));
    const QString scored = e.allAround() ? QStringLiteral("AA") : QStringLiteral("E%1S1").arg(e.eventNumber);
    s.timed << QStringLiteral("select Num, First_Name, Last_Name, Gym, USCitizen, Country, %1 as Scored\nfrom %2\n"
                              "where MeetID = %3")
                   .arg(scored, QString::fromLatin1(kSnapshotGymnasts))
                   .arg(e.meetIds[0]);
    s.timed << QStringLiteral("select GymID, \"Short Name\" as ShortName from ") + QString::fromLatin1(kSnapshotGyms);
    return s;
}

BareScript combinedScript(const EventEntry &e)
{
    BareScript s;
    s.timed << CombinedMeetsQuery(e).join(QLatin1Char('\n'));
    return s;
}

// The statements of BuildTeamResults; the Attend reads are the ones the
// engine made, one per team it formed.
BareScript teamScript(db::Engine engine, const TeamEntry &e, const TTeamTieBreak &ranked)
{
    BareScript s;
    addSnapshot(s, engine, e.meetId);
    TeamRankRequest r;
    r.meetId = e.meetId;
    r.eventId = e.eventId;
    r.twoScore = e.twoScore;
    r.numEvents = e.numEvents;
    r.teamColumn = e.teamColumn;
    r.count = e.count;
    r.designation = e.designation;
    r.allArounders = e.allArounders;
    r.scoreMethod = e.scoreMethod1;
    TTeamTieBreak tb;
    s.timed << tb.GymnastQuery(r).join(QLatin1Char('\n'));
    for (const TTeamTotalRec &t : ranked.Teams())
        s.timed << QStringLiteral("select coalesce(TeamND, 0.0) as TeamND from Attend\nwhere MeetID = %1\nand GymID = %2")
                       .arg(e.meetId)
                       .arg(t.Gym);
    s.timed << QStringLiteral("select GymID, \"Official Name\" as OfficialName, \"Short Name\" as ShortName from ") +
                   QString::fromLatin1(kSnapshotGyms);
    return s;
}

EventEntry eventEntry(int eventNumber, const QString &name)
{
    EventEntry e;
    e.head.title = name;
    e.eventName = name;
    e.eventNumber = eventNumber;
    e.eventId = meetsim::kWomenDEEventId;
    e.meetIds = {meetsim::kLargeFirstMeetId, -1, -1, -1};
    e.twoScore = 1;
    e.scoreMethod1 = true;
    return e;
}

QString fmt(double ms)
{
    if (ms < 0)
        return QStringLiteral("n/a");
    return ms >= 100 ? QString::number(ms, 'f', 0) : QString::number(ms, 'f', 2);
}

void benchEngine(const db::Address &a, const Options &o, QTextStream &out)
{
    QElapsedTimer prep;
    prep.start();
    meetsim::createMeetDatabase(a, 1, o.gymnasts);
    auto meet = meetsim::openMeetDatabase(a);
    if (a.engine == db::Engine::Postgres)
        meet->exec(QStringLiteral("analyze"));
    std::fprintf(stderr, "%s, %d gymnasts a meet: created in %.1f s\n", qPrintable(meet->describe()), o.gymnasts,
                 prep.elapsed() / 1000.0);

    auto local = db::Connection::openInMemory();
    ResultsEngine engine(*meet, *local);
    engine.setTieBreakRule(ReadTieBreakRule(*meet));

    const EventEntry event = eventEntry(2, QStringLiteral("UB"));
    const EventEntry allAround = eventEntry(-1, QStringLiteral("AA"));
    EventEntry combined = allAround;
    for (int k = 0; k < meetsim::kLargeDays; ++k) {
        combined.meetIds[size_t(k)] = meetsim::kLargeFirstMeetId + k;
        combined.weightPercent[size_t(k)] = 100 / meetsim::kLargeDays;
    }
    TeamEntry team;
    team.head.title = QStringLiteral("Teams");
    team.eventId = meetsim::kWomenDEEventId;
    team.meetId = meetsim::kLargeFirstMeetId;
    team.count = 3;
    team.designation = TeamDesignation::ByAA;
    team.allArounders = 4;
    team.twoScore = 1;
    team.numEvents = 4;
    team.scoreMethod1 = true;

    struct Case
    {
        QString name;
        std::optional<Entry> entry; // none: the snapshot copy alone
        std::function<BareScript()> bare;
    };
    const QList<Case> cases{
        {QStringLiteral("Event (UB), meet 71"), event, [&] { return singleMeetScript(a.engine, event); }},
        {QStringLiteral("All-around, meet 71"), allAround, [&] { return singleMeetScript(a.engine, allAround); }},
        {QStringLiteral("All-around, meets 71-74 combined"), combined, [&] { return combinedScript(combined); }},
        {QStringLiteral("Teams by AA (4 a gym, 3 count), meet 71"), team,
         [&] { return teamScript(a.engine, team, engine.teamTieBreak()); }},
        // The part of a single-meet build that copies the meet's rows.
        {QStringLiteral("Snapshot copy alone, meet 71"), std::nullopt,
         [&] {
             BareScript s;
             addSnapshot(s, a.engine, meetsim::kLargeFirstMeetId);
             return s;
         }},
    };
    const QString engineName = a.engine == db::Engine::Sqlite ? QStringLiteral("SQLite") : QStringLiteral("PostgreSQL");
    for (const Case &c : cases) {
        qsizetype rows = 0;
        auto once = [&] {
            if (c.entry) {
                rows = engine.Build(*c.entry).size();
            } else {
                const MeetSnapshot snapshot(*meet, *local, meetsim::kLargeFirstMeetId);
                rows = local->select(QStringLiteral("select count(*) from ") + QString::fromLatin1(kSnapshotGymnasts))
                           .rows.at(0)
                           .at(0)
                           .toLongLong();
            }
        };
        once(); // warm
        std::vector<double> ours;
        for (int i = 0; i < o.runs; ++i) {
            QElapsedTimer t;
            t.start();
            once();
            ours.push_back(t.nsecsElapsed() / 1e6);
        }
        const BareScript script = c.bare(); // after a build: the team reads follow what it formed
        QString error;
        std::vector<double> bare;
        runClient(a, script, &error); // warm
        for (int i = 0; i < o.runs && error.isEmpty(); ++i) {
            const double ms = runClient(a, script, &error);
            if (ms >= 0)
                bare.push_back(ms);
        }
        if (!error.isEmpty())
            std::fprintf(stderr, "%s, %s: client failed: %s\n", qPrintable(engineName), qPrintable(c.name),
                         qPrintable(error));
        const double m = median(ours);
        const double b = median(bare);
        out << "| " << engineName << " | " << c.name << " | " << rows << " | " << script.timed.size() << " | "
            << fmt(m) << " | " << fmt(b) << " | " << (b > 0 ? QString::number(m / b, 'f', 2) : QStringLiteral("n/a"))
            << " |\n";
        out.flush();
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
        bool ok = true;
        if (arg == QLatin1String("--sqlite-dir")) {
            o.sqliteDir = next;
            ++i;
        } else if (arg == QLatin1String("--pg")) {
            o.pgServer = next;
            ++i;
        } else if (arg == QLatin1String("--gymnasts")) {
            o.gymnasts = next.toInt(&ok);
            ok = ok && o.gymnasts > 0 && o.gymnasts <= meetsim::kMaxLargeGymnasts;
            ++i;
        } else if (arg == QLatin1String("--runs")) {
            o.runs = next.toInt(&ok);
            ok = ok && o.runs > 0;
            ++i;
        } else {
            ok = false;
        }
        if (!ok) {
            std::fprintf(stderr,
                         "usage: bench_results [--sqlite-dir DIR] [--pg HOST:PORT] [--gymnasts N] [--runs N]\n"
                         "  needs the sqlite3 and psql clients (apt-get install sqlite3 postgresql-client)\n");
            return 2;
        }
    }
    QTemporaryDir scratch;
    if (o.sqliteDir.isEmpty())
        o.sqliteDir = scratch.path();
    QTextStream out(stdout);
    out << "| Engine | Build | Rows | Bare statements | Skyvane, median ms | Engine's client, median ms | Ratio |\n"
        << "|---|---|---|---|---|---|---|\n";
    try {
        db::Address sqlite = db::Address::parse(QDir(o.sqliteDir).filePath(QStringLiteral("bench_results.sqlite")));
        QFile::remove(sqlite.path);
        benchEngine(sqlite, o, out);
        if (!o.pgServer.isEmpty()) {
            db::Address pg = db::Address::parse(o.pgServer);
            pg.database = QStringLiteral("svbench_results");
            benchEngine(pg, o, out);
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_results: %s\n", e.what());
        return 1;
    }
    return 0;
}
