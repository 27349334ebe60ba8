/*
 * Plays a meet's unscored routines into the score queue one after another, as if judges were
 * sending them in. Loading turns the meet, its sessions, rules and gymnasts into a fixed list of
 * routines with a cursor. Posting scores the routine at the cursor, writes the queue row, the
 * gymnast's columns and the all-around in one transaction, and moves the cursor after the commit.
 * After a lost connection, resume must run before the next post, since it swaps the connection and
 * finds the cursor again from the queue.
 */
#include "tools/MeetSim.h"
#include "tools/MeetSimModel.h"

#include "common/Clock.h"
#include "common/NumberFormat.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Query.h"

#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <map>

namespace sv::meetsim {

using namespace detail;
using sv::db::Connection;
using sv::db::DbError;
using sv::db::ErrorCode;
using sv::db::Query;

namespace {

// Keeps a missing value apart from a stored 0: the all-around skips a null final but counts a 0 as
// a score.
std::optional<double> optDouble(const sv::db::RowReader &row, const QString &column)
{
    if (row.isNull(column))
        return std::nullopt;
    return row.asDouble(column);
}

// The latest DT in the queue, invalid when the queue is empty.
QDateTime latestQueueTime(Connection &c)
{
    Query q(c);
    q.addLine("select max(DT) as LastDT from ScoreQueue");
    q.open();
    return q.eof() ? QDateTime() : q.asDateTime("LastDT");
}

// DT goes in as the text of its wall-clock fields, which both engines keep as
// they are. Handed over as a date-time, the server's driver sends it as UTC and
// the server stores the UTC wall time (unless its session zone is the local one).
QString wallClockText(const QDateTime &dt)
{
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

// Called while another exception is in flight. A rollback that throws, as on a dead connection,
// would replace the DbError that runLive inspects for a lost connection, so its failure is
// swallowed.
void rollbackQuietly(Connection &c)
{
    try {
        c.rollback();
    } catch (...) {
    }
}

// A score's transaction holds the write lock from its start. A deferred one
// reads the queue first and asks for the lock at its insert; when the reader
// (Skyvane consuming a score) has committed in between, SQLite refuses the
// stale snapshot with "database is locked" at once, without waiting.
void beginWrite(Connection &c)
{
    if (c.engine() == sv::db::Engine::Sqlite)
        c.exec(QStringLiteral("begin immediate"));
    else
        c.beginTransaction();
}

} // namespace

// Inserts one queue row and returns its generated id. The id is read back through the same
// connection right after the insert; another insert in between would make it report the wrong row.
qint64 appendQueueScore(Connection &c, const QueueScore &s, const QDateTime &dt)
{
    QVariantMap row = {{"MeetID", s.meetId},
                       {"EventID", s.eventId},
                       {"Event", s.event},
                       {"Session", s.session},
                       {"DT", wallClockText(dt)},
                       {"Num", s.num},
                       {"Level", s.level},
                       {"Score", s.score},
                       {"Changed", s.changed},
                       {"FName", s.firstName.left(20)},
                       {"LName", s.lastName.left(25)},
                       {"Adjust", s.adjust},
                       {"Start", s.start},
                       {"BScore", s.bscore ? QVariant(*s.bscore) : QVariant()},
                       {"DBonus", s.dbonus},
                       {"EBonus", s.ebonus},
                       {"Stick", s.stick}};
    // Slot 0 holds judge 1. A judge without a mark is left out of the insert, so that column takes
    // the table's default rather than a 0.
    for (int j = 1; j <= 7; ++j)
        if (s.judges[size_t(j - 1)])
            row.insert(QStringLiteral("Judge%1").arg(j), *s.judges[size_t(j - 1)]);
    c.insertRow("ScoreQueue", row);
    // Both are per connection, so another program's rows cannot get in between.
    const sv::db::ResultSet id =
        c.select(c.engine() == sv::db::Engine::Sqlite ? QStringLiteral("select last_insert_rowid()")
                                                      : QStringLiteral("select lastval()"));
    return id.rows.at(0).at(0).toLongLong();
}

void ensureSkyvaneConsumer(Connection &c)
{
    Query q(c);
    q.setLines({"select AppID from ScoreApps", "where AppID = :a"});
    q.setParam("a", kSkyvaneAppId);
    q.open();
    if (!q.eof())
        return;
    c.insertRow("ScoreApps", {{"AppID", kSkyvaneAppId}, {"AppName", "Skyvane"}});
    // The insert above names its AppID itself, which leaves the sequence behind the column where
    // it was. Moving it to the highest id makes the next generated one max + 1 instead of a number
    // already taken.
    if (c.engine() == sv::db::Engine::Postgres)
        c.select("select setval(pg_get_serial_sequence('scoreapps', 'appid'), (select max(AppID) from ScoreApps))");
}

// The state of one run. The items before next count as posted, the rest are pending. The
// connection and the clock are borrowed, so they must outlive their use here.
struct LiveMeet::Private
{
    struct Item
    {
        QueueScore score; // identity filled in; the marks come at posting time
        QString eventShort;
        ScoringRules rules;
        int numEvents = 0;
    };

    Private(Connection &connection, quint32 s, const sv::Clock *cl)
        : c(&connection)
        , seed(s)
        , clock(cl ? cl : &sv::Clock::system())
    {}

    void load(int meetId);
    void loadSession(const QString &session, int eventId, int rotationId, const ScoringRules &meetRules);

    int queuedRows() const;

    Connection *c;
    quint32 seed;
    const sv::Clock *clock;
    int meetId = 0;
    QString meetName;
    std::vector<Item> items;
    size_t next = 0;
    // DT of the last score this run committed, a lower bound for the next one that needs no look
    // at the queue.
    QDateTime lastDt;
    int queuedAtLoad = 0; // the meet's queue rows before the first score of this run
};

int LiveMeet::Private::queuedRows() const
{
    Query q(*c);
    q.setLines({"select count(*) as N from ScoreQueue", "where MeetID = :m"});
    q.setParam("m", meetId);
    q.open();
    return q.eof() ? 0 : int(q.asInt("N"));
}

// A meet id of 0 stands for the host's last meet. Throws DbError when that gives no meet either,
// or when the meet has no row.
void LiveMeet::Private::load(int requestedMeet)
{
    meetId = requestedMeet;
    bool averageAll = false;
    {
        Query host(*c);
        host.addLine("select LastMeet, AverageAll from Host");
        host.open();
        if (!host.eof()) {
            averageAll = host.asBool("AverageAll");
            if (meetId == 0)
                meetId = int(host.asInt("LastMeet"));
        }
    }
    if (meetId == 0)
        throw DbError(ErrorCode::General, QStringLiteral("No meet given and the Host row names no last meet"));

    Query meet(*c);
    meet.setLines({"select * from Meets", "where MeetID = :m"});
    meet.setParam("m", meetId);
    meet.open();
    if (meet.eof())
        throw DbError(ErrorCode::General, QStringLiteral("There is no meet %1 in the meet database").arg(meetId));
    meetName = meet.asText("Name");
    ScoringRules rules;
    rules.scoreMethod = int(meet.asInt("ScoreMethod"));
    // Later loops index the mark slots by judge number without a check, so the count must stay
    // within seven; 0 or less becomes one judge.
    rules.numJudges = std::clamp(int(meet.asInt("Num_Judges")), 1, 7);
    rules.averageAll = averageAll;
    rules.meetDBonus = meet.asBool("UseDBonus");
    rules.meetJNBonus = meet.asBool("UseJNBonus");

    Query sessions(*c);
    // loadSession appends to items, so the session order of this query becomes the posting order.
    sessions.setLines({"select Session, EventID, RotationID from Sessions", "where MeetID = :m", "order by Session"});
    sessions.setParam("m", meetId);
    sessions.open();
    for (; !sessions.eof(); sessions.next())
        loadSession(sessions.asText("Session"), int(sessions.asInt("EventID")), int(sessions.asInt("RotationID")),
                    rules);
    queuedAtLoad = queuedRows();
}

// Rules are layered: the group's settings go on a copy of the meet's, a level's on a copy of the
// group's, and bonus tables are added to levels already in the map. Levels must therefore be read
// before DBonus and JNBonus. Of the turns that rotationTurns returns, those without a final become
// items.
void LiveMeet::Private::loadSession(const QString &session, int eventId, int rotationId, const ScoringRules &meetRules)
{
    Query group(*c);
    group.setLines({"select * from Events", "where EventID = :e"});
    group.setParam("e", eventId);
    group.open();
    if (group.eof())
        return; // a session without an event group has nothing to compete
    const int numEvents = std::clamp(int(group.asInt("NumEvents")), 0, 6);
    ScoringRules groupRules = meetRules;
    groupRules.twoScore = int(group.asInt("TwoScore"));
    groupRules.highScoreLimit = sv::round3(group.asDouble("HighScoreLimit"));
    QStringList shorts;
    for (int n = 1; n <= 6; ++n)
        shorts << group.asText(QStringLiteral("Ev%1Short").arg(n));

    QStringList squads;
    Query rotation(*c);
    rotation.setLines({"select * from Rotations", "where RotationID = :r"});
    rotation.setParam("r", rotationId);
    rotation.open();
    if (!rotation.eof()) {
        const int count = std::clamp(int(rotation.asInt("NumSquads")), 0, 9);
        // The position in the list is the squad's letter, so a blank plan is kept: dropping it
        // would move the later squads up by one letter.
        for (int i = 1; i <= count; ++i)
            squads << rotation.asText(QStringLiteral("Squad%1").arg(i)).trimmed();
    }
    if (squads.isEmpty()) {
        // No plan: squads A to I start on successive apparatus and go round.
        for (int i = 0; i < 9 && numEvents > 0; ++i) {
            // With four events, squad A gets 1234, squad B 2341 and squad E 1234 again. The
            // numEvents test in the loop keeps the remainder below from dividing by zero.
            QString s;
            for (int r = 0; r < numEvents; ++r)
                s += QString::number((i + r) % numEvents + 1);
            squads << s;
        }
    }

    // Keyed by the level in upper case, as are the lookups for bonuses and gymnasts, so "jr" and
    // "JR" meet. A level listed twice keeps its last row.
    std::map<QString, ScoringRules> levelRules;
    Query levels(*c);
    levels.setLines({"select * from Levels", "where EventID = :e"});
    levels.setParam("e", eventId);
    levels.open();
    for (; !levels.eof(); levels.next()) {
        ScoringRules r = groupRules;
        r.taMethod = levels.asText("TAMethod").trimmed().toUpper();
        r.levelDBonus = levels.asBool("UseDBonus");
        r.levelJNBonus = levels.asBool("UseJNBonus");
        levelRules[levels.asText("Level").toUpper()] = r;
    }
    // Bonus parameters as the display reads them: D bonus to three decimals, tiers to one.
    Query dbonus(*c);
    dbonus.setLines({"select * from DBonus", "where EventID = :e"});
    dbonus.setParam("e", eventId);
    dbonus.open();
    for (; !dbonus.eof(); dbonus.next()) {
        auto it = levelRules.find(dbonus.asText("Level").toUpper());
        // The first bonus row of a level wins; a row for a level that Levels lacks has nowhere to
        // go.
        if (it == levelRules.end() || it->second.bonus.hasD)
            continue;
        BonusTable &b = it->second.bonus;
        b.hasD = true;
        for (int n = 1; n <= 6; ++n) {
            b.base[size_t(n)] = sv::round3(dbonus.asDouble(QStringLiteral("Base%1").arg(n)));
            b.factor[size_t(n)] = sv::round3(dbonus.asDouble(QStringLiteral("Factor%1").arg(n)));
            b.curve[size_t(n)] = sv::round3(dbonus.asDouble(QStringLiteral("Curve%1").arg(n)));
            b.min[size_t(n)] = sv::round3(dbonus.asDouble(QStringLiteral("Min%1").arg(n)));
            b.max[size_t(n)] = sv::round3(dbonus.asDouble(QStringLiteral("Max%1").arg(n)));
        }
    }
    Query jn(*c);
    jn.setLines({"select * from JNBonus", "where EventID = :e"});
    jn.setParam("e", eventId);
    jn.open();
    for (; !jn.eof(); jn.next()) {
        auto it = levelRules.find(jn.asText("Level").toUpper());
        if (it == levelRules.end() || it->second.bonus.hasJN)
            continue;
        BonusTable &b = it->second.bonus;
        b.hasJN = true;
        // In finishAttempt, reaching er earns e, a pair shared by the level's apparatus, and
        // reaching r on an apparatus earns its d.
        for (int m = 1; m <= 4; ++m) {
            b.er[size_t(m)] = sv::roundTo(jn.asDouble(QStringLiteral("ER%1").arg(m)), 1);
            b.e[size_t(m)] = sv::roundTo(jn.asDouble(QStringLiteral("E%1").arg(m)), 1);
            for (int n = 1; n <= 6; ++n) {
                b.r[size_t(n)][size_t(m)] = sv::roundTo(jn.asDouble(QStringLiteral("E%1R%2").arg(n).arg(m)), 1);
                b.d[size_t(n)][size_t(m)] = sv::roundTo(jn.asDouble(QStringLiteral("E%1D%2").arg(n).arg(m)), 1);
            }
        }
    }

    Query gymnasts(*c);
    gymnasts.setLines({"select * from Gymnasts", "where MeetID = :m", "and Session = :s", "order by Num"});
    gymnasts.setParam("m", meetId);
    gymnasts.setParam("s", session);
    gymnasts.open();
    std::vector<Competitor> comps;
    for (; !gymnasts.eof(); gymnasts.next()) {
        Competitor g;
        g.num = int(gymnasts.asInt("Num"));
        g.firstName = gymnasts.asText("First_Name");
        g.lastName = gymnasts.asText("Last_Name");
        g.level = gymnasts.asText("Level");
        g.squad = gymnasts.asText("Squad").trimmed();
        g.order = int(gymnasts.asInt("Order"));
        g.scratched = gymnasts.asBool("Scratched");
        // Stays false when no event has a positive order. Such a gymnast is then given at least 1
        // on each event, because rotationTurns takes 0 as not competing there.
        bool anyOrder = false;
        for (int n = 1; n <= numEvents; ++n) {
            g.eventOrder[size_t(n)] = int(gymnasts.asInt(QStringLiteral("E%1Order").arg(n)));
            anyOrder = anyOrder || g.eventOrder[size_t(n)] > 0;
            // A final that is present counts as scored even when it is 0, so a later run over the
            // same meet picks up the routines still open.
            g.scored[size_t(n)] = !gymnasts.isNull(QStringLiteral("E%1Final").arg(n));
        }
        // Entries made without running orders compete everywhere in entry order.
        if (!anyOrder)
            for (int n = 1; n <= numEvents; ++n)
                g.eventOrder[size_t(n)] = std::max(1, g.order);
        // A gymnast without a squad letter would match no squad in rotationTurns and get no turn.
        if (g.squad.isEmpty())
            g.squad = QStringLiteral("A");
        comps.push_back(g);
    }

    for (const Turn &t : rotationTurns(comps, squads, numEvents)) {
        const Competitor &g = comps[size_t(t.competitor)];
        if (g.scored[size_t(t.apparatus)])
            continue;
        Item item;
        item.score.meetId = meetId;
        item.score.eventId = eventId;
        item.score.event = t.apparatus;
        item.score.session = session;
        item.score.num = g.num;
        item.score.level = g.level;
        item.score.firstName = g.firstName;
        item.score.lastName = g.lastName;
        item.eventShort = shorts.value(t.apparatus - 1);
        const auto it = levelRules.find(g.level.toUpper());
        item.rules = it != levelRules.end() ? it->second : groupRules;
        item.numEvents = numEvents;
        items.push_back(std::move(item));
    }
}

LiveMeet::LiveMeet(Connection &connection, int meetId, quint32 seed, const sv::Clock *clock)
    : d(std::make_unique<Private>(connection, seed, clock))
{
    d->load(meetId);
}

LiveMeet::~LiveMeet() = default;

int LiveMeet::meetId() const
{
    return d->meetId;
}

QString LiveMeet::meetName() const
{
    return d->meetName;
}

// The old connection may already be gone when this is called; its pointer is replaced without
// being used.
void LiveMeet::resume(Connection &connection)
{
    d->c = &connection;
    // A score whose commit was cut off may have reached the queue or not,
    // and a commit the server acknowledged can still be lost when it stops
    // at once: the queue says how many of this run's scores are in, so a
    // lost one is posted again.
    const int posted = d->queuedRows() - d->queuedAtLoad;
    // Scores go in by list order, so their number is also the index to go on from. With 12 rows at
    // load and 15 now, three are in and item 3 is next, wherever the cursor stood before. A
    // shrunken queue gives 0.
    d->next = std::min(size_t(std::max(posted, 0)), d->items.size());
}

int LiveMeet::pending() const
{
    return int(d->items.size() - d->next);
}

// Works out the marks before the transaction opens, so the write lock is not held meanwhile. If a
// step inside it throws, the cursor stays, and a repeat produces the same marks, as they follow
// from the seed, the rules and the routine's identity.
std::optional<PostedScore> LiveMeet::postNext()
{
    if (d->next >= d->items.size())
        return std::nullopt;
    const Private::Item &item = d->items[d->next];
    const ScoringRules &rules = item.rules;
    const QueueScore &who = item.score;
    const ApparatusScore score = scoreApparatus(rules, d->seed, who.meetId, who.num, who.level, who.event);
    const Attempt &shown = score.counted();

    PostedScore posted;
    posted.eventShort = item.eventShort;
    posted.score = who;
    QueueScore &q = posted.score;
    q.score = score.final;
    q.judges = shown.marks;
    q.adjust = shown.adjust;
    q.start = shown.start;
    q.bscore = shown.bscore;
    q.dbonus = shown.dbonus.value_or(0);
    q.ebonus = shown.ebonus.value_or(0);
    q.stick = shown.stick.value_or(0);

    Connection &c = *d->c;
    beginWrite(c);
    try {
        QDateTime dt = d->clock->wallNow();
        // Read inside the transaction: on SQLite its lock keeps other writers from adding a later
        // row between this look at the queue and the insert.
        const QDateTime latest = latestQueueTime(c);
        // A clock that stands still or lags must not give equal or falling times: with
        // 10:00:00.500 in the queue and 10:00:00.480 on the clock, the score gets 10:00:00.501.
        if (latest.isValid() && dt <= latest)
            dt = latest.addMSecs(1);
        if (d->lastDt.isValid() && dt <= d->lastDt)
            dt = d->lastDt.addMSecs(1);
        posted.dt = dt;
        posted.dataId = appendQueueScore(c, q, dt);

        const QVariantMap cols = gymnastScoreColumns(rules, who.event, score);
        QStringList sets;
        sv::db::Params params{{"meet", who.meetId}, {"num", who.num}};
        int i = 0;
        // Column names cannot be bound as parameters, so they go into the text and their values
        // into numbered placeholders, as in "E1Adj" = :p0. The index must advance with the
        // iterator to keep names and values paired.
        for (auto it = cols.cbegin(); it != cols.cend(); ++it, ++i) {
            sets << QStringLiteral("\"%1\" = :p%2").arg(it.key()).arg(i);
            params.insert(QStringLiteral("p%1").arg(i), it.value());
        }
        c.exec(QStringLiteral("update Gymnasts set %1 where MeetID = :meet and Num = :num").arg(sets.join(", ")),
               params);

        // Read back inside the same transaction, after the update, so that the new final is part
        // of the sum.
        Query finals(c);
        finals.setLines({"select * from Gymnasts", "where MeetID = :meet and Num = :num"});
        finals.setParam("meet", who.meetId);
        finals.setParam("num", who.num);
        finals.open();
        if (!finals.eof()) {
            std::array<std::optional<double>, 7> f{};
            for (int n = 1; n <= 6; ++n)
                f[size_t(n)] = optDouble(finals, QStringLiteral("E%1Final").arg(n));
            const auto aa = allAround(f, optDouble(finals, "E7AAFinal"), rules.twoScore, item.numEvents);
            c.exec("update Gymnasts set AA = :aa where MeetID = :meet and Num = :num",
                   {{"aa", f32(aa)}, {"meet", who.meetId}, {"num", who.num}});
        }
        // One commit for the queue row and the gymnast's row, so a reader sees both or neither.
        c.commit();
    } catch (...) {
        rollbackQuietly(c);
        throw;
    }
    // Had the cursor moved before the commit, a failed post would be counted as done and skipped.
    d->lastDt = posted.dt;
    ++d->next;
    return posted;
}

// A DbError goes to the caller unless it reports a lost connection and a reopen function was
// given. Stopping early is no error: the summary tells how many scores are left.
LiveSummary runLive(Connection &connection, const LiveOptions &options)
{
    LiveMeet live(connection, options.meetId, options.seed);
    std::unique_ptr<Connection> owned; // the connection after a reconnect
    LiveSummary summary;
    summary.meetId = live.meetId();

    // A negative pace becomes 0, which means no waiting. Without a positive forSeconds the limit
    // is -1 and timeUp() stays false.
    const qint64 paceMs = std::max<qint64>(0, qint64(std::llround(options.paceSeconds * 1000.0)));
    const qint64 limitMs = options.forSeconds > 0 ? qint64(std::llround(options.forSeconds * 1000.0)) : -1;
    auto stopped = [&] { return options.stop && options.stop->load(); };
    QElapsedTimer timer;
    timer.start();
    auto timeUp = [&] { return limitMs >= 0 && timer.elapsed() >= limitMs; };

    qint64 dueMs = 0;
    while (live.pending() > 0 && !stopped() && !timeUp()) {
        if (options.maxScores > 0 && summary.posted >= options.maxScores)
            break;
        // Wait in short steps so an interrupt or the time limit ends the wait.
        while (timer.elapsed() < dueMs && !stopped() && !timeUp())
            QThread::msleep(quint64(std::clamp<qint64>(dueMs - timer.elapsed(), 1, 50)));
        if (stopped() || timeUp())
            break;
        std::optional<PostedScore> posted;
        try {
            posted = live.postNext();
        } catch (const DbError &e) {
            if (!options.reopen || !e.isLostConnection())
                throw;
            QElapsedTimer away;
            away.start();
            // From here to resume() the LiveMeet may hold a pointer to a destroyed connection, so
            // nothing in between may post.
            owned.reset();
            // A reopen that throws DbError or returns null leads to another round. Stopping or
            // running out of time leaves owned empty, which ends the run below.
            while (!owned && !stopped() && !timeUp()) {
                QThread::msleep(quint64(std::max(options.reopenEveryMs, 1)));
                try {
                    owned = options.reopen();
                } catch (const DbError &) {
                }
            }
            if (!owned)
                break;
            live.resume(*owned);
            ++summary.reconnects;
            if (options.onReconnected)
                options.onReconnected(QStringLiteral("%1; back after %2 s")
                                          .arg(e.message())
                                          .arg(double(away.elapsed()) / 1000.0, 0, 'f', 1));
            // The time away is not made up: the schedule restarts now, so the next open routine is
            // tried at once.
            dueMs = timer.elapsed();
            continue;
        }
        if (!posted)
            break;
        ++summary.posted;
        if (options.onPosted)
            options.onPosted(*posted);
        // Keep to a fixed grid, but after a long stall start a new one rather
        // than firing a burst of scores.
        dueMs += paceMs;
        // With a pace of 2000 ms and the next score due at 4000, a clock at 5500 keeps the grid
        // and posts at once; at 6500, more than one pace late, the grid restarts from 6500.
        if (timer.elapsed() > dueMs + paceMs)
            dueMs = timer.elapsed();
    }
    summary.remaining = live.pending();
    return summary;
}

} // namespace sv::meetsim
