// The meet simulator's database, read back through the connection layer the
// program uses, on the engine under test.

#include "tools/MeetSim.h"

#include "TestDb.h"
#include "common/Clock.h"
#include "common/NumberFormat.h"
#include "db/DbError.h"
#include "db/MeetDatabase.h"
#include "db/Query.h"
#include "db/Schema.h"
#include "db/TableCursor.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QSet>
#include <QtTest>

#include <charconv>
#include <cmath>
#include <map>

using namespace sv::db;
using namespace sv::meetsim;
using svtest::ScratchDatabase;

namespace {

std::unique_ptr<Connection> createAt(const ScratchDatabase &db, quint32 seed = 1)
{
    createMeetDatabase(Address::parse(db.addressText()), seed);
    return db.connect();
}

// A value read from a 4-byte column: SQLite hands back the float widened to
// a double; the server sends the float's shortest decimal text, which the
// driver reads as the nearest double.
bool isFloat32(double v)
{
    const float f = float(v);
    if (svtest::engineUnderTest() == Engine::Sqlite)
        return double(f) == v;
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, f);
    return QByteArray(buf, int(r.ptr - buf)).toDouble() == v;
}

// Gymnasts in key order, every known column in a form both engines agree on.
QByteArray gymnastsDigest(Connection &c)
{
    const Table *t = Schema::table("Gymnasts");
    Query q(c);
    q.addLine("select * from Gymnasts order by MeetID, Num");
    q.open();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (; !q.eof(); q.next()) {
        QStringList fields;
        for (const Column &col : t->columns) {
            if (q.isNull(col.name)) {
                fields << QStringLiteral("-");
                continue;
            }
            switch (col.type) {
            case ColumnType::Float32:
                fields << QString::number(sv::round3(q.asDouble(col.name)), 'f', 3);
                break;
            case ColumnType::Bool:
                fields << (q.asBool(col.name) ? "T" : "F");
                break;
            case ColumnType::Date:
                fields << q.asDate(col.name).toString(Qt::ISODate);
                break;
            case ColumnType::Text:
                fields << q.asText(col.name);
                break;
            default:
                fields << QString::number(q.asInt(col.name));
                break;
            }
        }
        hash.addData(fields.join(QLatin1Char('|')).toUtf8());
    }
    return hash.result().toHex();
}

int count(Connection &c, const QString &sql)
{
    return int(c.select(sql).rows.at(0).at(0).toLongLong());
}

std::optional<double> opt(const RowReader &r, const QString &column)
{
    return r.isNull(column) ? std::nullopt : std::optional<double>(sv::round3(r.asDouble(column)));
}

} // namespace

class TestMeetSim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void schemaVersionIsCurrent();
    void meets_data();
    void meets();
    void hostPointsAtTheInternationalMeet();
    void eventGroups_data();
    void eventGroups();
    void rotationsCoverEverySquad();
    void judgePanelsHaveDutiesAndCountries();
    void ageGroupsAndBonusTables();
    void postedScoresAddUp_data();
    void postedScoresAddUp();
    void sameSeedSameDatabase();

    void livePostsInRotationOrder();
    void liveResumesAndFinishesAMeet();
    void liveStopsByItself();
    void liveRejectsUnknownMeet();

    void bulkMarksOldestConsumed_data();
    void bulkMarksOldestConsumed();
    void bulkAppendsAfterExistingRows();
    void bulkNeedsSessions();

private:
    std::unique_ptr<ScratchDatabase> m_db;
    std::unique_ptr<Connection> m_c;
    CreateSummary m_summary;
};

void TestMeetSim::initTestCase()
{
    // Away from UTC, so times written in local time and read back are checked for real.
    qputenv("TZ", "America/New_York");
    m_db = std::make_unique<ScratchDatabase>();
    m_summary = createMeetDatabase(Address::parse(m_db->addressText()), 1);
    m_c = m_db->connect();
}

void TestMeetSim::schemaVersionIsCurrent()
{
    QCOMPARE(readSchemaVersion(*m_c), kExpectedVersion);
    QCOMPARE(formatVersion(readSchemaVersion(*m_c)), QStringLiteral("5.14.1.0"));
    QCOMPARE(m_summary.version, QStringLiteral("5.14.1.0"));
    // The summary reports what is in the tables.
    QCOMPARE(count(*m_c, "select count(*) from Meets"), m_summary.meets);
    QCOMPARE(count(*m_c, "select count(*) from Gymnasts"), m_summary.gymnasts);
    QCOMPARE(count(*m_c, "select count(*) from Judges"), m_summary.judges);
    QVERIFY(m_summary.gymnasts >= 200);
    // Nothing waits in the queue, and consumer 2 is left for the program to register.
    QCOMPARE(count(*m_c, "select count(*) from ScoreQueue"), 0);
    QCOMPARE(count(*m_c, "select count(*) from ScoreApps where AppID = 2"), 0);
}

void TestMeetSim::meets_data()
{
    QTest::addColumn<int>("meetId");
    QTest::addColumn<int>("scoreMethod");
    QTest::addColumn<bool>("international");
    QTest::addColumn<bool>("ncaa");
    QTest::addColumn<bool>("bonuses");
    QTest::addColumn<int>("judges");
    QTest::addColumn<QString>("sanction");
    QTest::newRow("international open") << 1 << 1 << true << false << false << 4 << "IGA";
    QTest::newRow("club") << 2 << 0 << false << false << false << 2 << "SO";
    QTest::newRow("college") << 3 << 2 << false << true << false << 4 << "NCAA";
    QTest::newRow("development") << 4 << 1 << false << false << true << 3 << "DEV";
}

void TestMeetSim::meets()
{
    QFETCH(int, meetId);
    TableCursor meets(*m_c, "Meets", "MeetID");
    meets.open();
    QVERIFY(meets.findKey({meetId}));
    QTEST(int(meets.asInt("ScoreMethod")), "scoreMethod");
    QTEST(meets.asBool("InternationalStyle"), "international");
    QTEST(meets.asBool("NCAAMode"), "ncaa");
    QTEST(meets.asBool("UseDBonus"), "bonuses");
    QTEST(meets.asBool("UseJNBonus"), "bonuses");
    QTEST(int(meets.asInt("Num_Judges")), "judges");
    QTEST(meets.asText("SanctionOrg"), "sanction");
    QVERIFY(!meets.asText("Name").isEmpty());
    QCOMPARE(meets.asDate("Start_Date").year(), 2026);
    QVERIFY(meets.asDate("End_Date") >= meets.asDate("Start_Date"));

    TableCursor groups(*m_c, "Events", "EventID");
    groups.open();
    QVERIFY(groups.findKey({meets.asInt("Def_EventID")}));

    // Every competitor's marks fill exactly the meet's panel places.
    const QString judgeCol = QStringLiteral("E1S%1");
    Query q(*m_c);
    q.setLines({"select * from Gymnasts", "where MeetID = :m", "and E1Final is not null"});
    q.setParam("m", meetId);
    q.open();
    QVERIFY(q.recordCount() > 0);
    const int judges = meets.asInt("Num_Judges");
    for (; !q.eof(); q.next())
        for (int j = 1; j <= 7; ++j)
            QCOMPARE(q.isNull(judgeCol.arg(j)), j > judges);
}

void TestMeetSim::hostPointsAtTheInternationalMeet()
{
    TableCursor host(*m_c, "Host");
    host.open();
    QCOMPARE(host.recordCount(), 1);
    QCOMPARE(host.asText("TieBreak"), QStringLiteral("N"));
    QCOMPARE(host.asBool("AverageAll"), false);
    TableCursor meets(*m_c, "Meets", "MeetID");
    meets.open();
    QVERIFY(meets.findKey({host.asInt("LastMeet")}));
    QVERIFY(meets.asBool("InternationalStyle"));
    QCOMPARE(meets.asInt("ScoreMethod"), 1);
}

void TestMeetSim::eventGroups_data()
{
    QTest::addColumn<int>("eventId");
    QTest::addColumn<QString>("shorts");
    QTest::addColumn<int>("twoScore");
    QTest::newRow("women international") << 1 << "VT UB BB FX" << 0;
    QTest::newRow("men international") << 2 << "FX PH SR VT PB HB" << 0;
    QTest::newRow("women club, two vaults") << 3 << "VT UB BB FX" << 1;
    QTest::newRow("men development") << 4 << "FX PH SR VT PB HB" << 0;
    QTest::newRow("college") << 5 << "VT UB BB FX" << 0;
}

void TestMeetSim::eventGroups()
{
    QFETCH(int, eventId);
    QFETCH(QString, shorts);
    const QStringList expected = shorts.split(' ');
    TableCursor groups(*m_c, "Events", "EventID");
    groups.open();
    QVERIFY(groups.findKey({eventId}));
    QCOMPARE(int(groups.asInt("NumEvents")), int(expected.size()));
    QTEST(int(groups.asInt("TwoScore")), "twoScore");
    QVERIFY(!groups.asText("Group").isEmpty());
    QVERIFY(!groups.asText("Level_Name").isEmpty());
    QSet<QByteArray> icons;
    for (int n = 1; n <= 6; ++n) {
        const bool used = n <= expected.size();
        QCOMPARE(groups.asText(QStringLiteral("Ev%1Short").arg(n)), used ? expected[n - 1] : QString());
        QCOMPARE(groups.asText(QStringLiteral("Event%1").arg(n)).isEmpty(), !used);
        const QImage icon = groups.asPicture(QStringLiteral("Event%1Icon").arg(n));
        QCOMPARE(icon.isNull(), !used);
        if (used) {
            QCOMPARE(icon.size(), QSize(64, 64));
            icons.insert(groups.asBytes(QStringLiteral("Event%1Icon").arg(n)));
        }
    }
    QCOMPARE(int(icons.size()), int(expected.size())); // one picture per apparatus

    // Levels of the group sort by LevelSort and carry their scoring options.
    TableCursor levels(*m_c, "Levels", "EventID;LevelSort");
    levels.setRange({eventId}, {eventId});
    levels.open();
    QVERIFY(levels.recordCount() > 0);
    for (bool ok = levels.first(); ok; ok = levels.next())
        QVERIFY(QStringList({"A", "B"}).contains(levels.asText("TAMethod")));
}

void TestMeetSim::rotationsCoverEverySquad()
{
    TableCursor sessions(*m_c, "Sessions", "MeetID;Session");
    sessions.open();
    QCOMPARE(sessions.recordCount(), m_summary.sessions);
    TableCursor rotations(*m_c, "Rotations", "RotationID");
    rotations.open();
    TableCursor groups(*m_c, "Events", "EventID");
    groups.open();
    for (bool ok = sessions.first(); ok; ok = sessions.next()) {
        const QString where = sessions.asText("MeetID") + '/' + sessions.asText("Session");
        QVERIFY2(!sessions.asText("Desc").isEmpty(), qPrintable(where));
        QVERIFY2(rotations.findKey({sessions.asInt("RotationID")}), qPrintable(where));
        QVERIFY(groups.findKey({sessions.asInt("EventID")}));
        const int numEvents = groups.asInt("NumEvents");
        const int squads = rotations.asInt("NumSquads");
        const int rounds = rotations.asText("Squad1").size();
        QVERIFY(rounds >= numEvents);
        // In every rotation each apparatus has at most one squad, and each squad
        // gets to every apparatus.
        for (int r = 0; r < rounds; ++r) {
            QSet<int> busy;
            for (int i = 1; i <= squads; ++i) {
                const QString s = rotations.asText(QStringLiteral("Squad%1").arg(i));
                QCOMPARE(s.size(), rounds);
                const int n = s[r].digitValue();
                QVERIFY(n >= 0 && n <= numEvents);
                if (n > 0) {
                    QVERIFY2(!busy.contains(n), qPrintable(where));
                    busy.insert(n);
                }
            }
        }
        Query q(*m_c);
        q.setLines({"select distinct Squad from Gymnasts", "where MeetID = :m and Session = :s"});
        q.setParam("m", sessions.asInt("MeetID"));
        q.setParam("s", sessions.asText("Session"));
        q.open();
        QCOMPARE(q.recordCount(), squads);
        for (; !q.eof(); q.next())
            QVERIFY(q.asText("Squad")[0].unicode() - u'A' < squads);
    }
    // A three-character session code reads whole.
    QVERIFY(sessions.findKey({2, "S10"}));
    QCOMPARE(sessions.asText("Session"), QStringLiteral("S10"));
}

void TestMeetSim::judgePanelsHaveDutiesAndCountries()
{
    TableCursor panels(*m_c, "JudgePanels", "MeetID;Session;EventNum;Duty");
    panels.setRange({1, "1", 2}, {1, "1", 2});
    panels.open();
    TableCursor judges(*m_c, "Judges", "JudgeID");
    judges.open();
    QStringList duties;
    QSet<QString> countries;
    for (bool ok = panels.first(); ok; ok = panels.next()) {
        duties << panels.asText("Duty");
        QVERIFY(judges.findKey({panels.asInt("JudgeID")}));
        QCOMPARE(judges.asText("Country").size(), 3);
        countries.insert(judges.asText("Country"));
    }
    QCOMPARE(duties, QStringList({"D1", "D2", "E1", "E2", "E3", "E4"}));
    QVERIFY(countries.size() > 1);
    // Every session has a panel on each of its apparatus.
    QCOMPARE(count(*m_c, "select count(*) from (select distinct MeetID, Session, EventNum from JudgePanels) p"),
             count(*m_c, "select sum(e.NumEvents) from Sessions s, Events e where e.EventID = s.EventID"));
}

void TestMeetSim::ageGroupsAndBonusTables()
{
    // Age groups counted by age need the level's age date.
    QCOMPARE(count(*m_c, "select count(*) from AgeGrp a where a.Use_Dates = FALSE and not exists "
                         "(select 1 from AgeDate d where d.EventID = a.EventID and d.\"Level\" = a.\"Level\" "
                         "and d.MeetID = a.MeetID)"),
             0);
    QVERIFY(count(*m_c, "select count(*) from AgeGrp where Use_Dates = TRUE") > 0);
    QVERIFY(count(*m_c, "select count(*) from SessAgeGrp") > 0);
    TableCursor ages(*m_c, "AgeGrp", "EventID;Level;Low_Age");
    ages.setRange({3, "4"}, {3, "4"});
    ages.open();
    QCOMPARE(ages.recordCount(), 3);
    QCOMPARE(ages.asInt("Low_Age"), 6);

    // Levels that use a bonus have its parameters.
    QCOMPARE(count(*m_c, "select count(*) from Levels l where l.UseDBonus = TRUE and not exists "
                         "(select 1 from DBonus b where b.EventID = l.EventID and b.\"Level\" = l.\"Level\")"),
             0);
    QCOMPARE(count(*m_c, "select count(*) from Levels l where l.UseJNBonus = TRUE and not exists "
                         "(select 1 from JNBonus b where b.EventID = l.EventID and b.\"Level\" = l.\"Level\")"),
             0);
    TableCursor dbonus(*m_c, "DBonus", "EventID;Level");
    dbonus.open();
    QVERIFY(dbonus.findKey({4, "8"}));
    QVERIFY(dbonus.asDouble("Max1") > dbonus.asDouble("Min1"));
    TableCursor jn(*m_c, "JNBonus", "EventID;Level");
    jn.open();
    QVERIFY(jn.findKey({4, "5"}));
    QVERIFY(jn.asDouble("ER4") > jn.asDouble("ER1"));
    QVERIFY(jn.asDouble("E6D4") > 0);
    QCOMPARE(count(*m_c, "select count(*) from Attend where TeamND is null"), 0);
}

void TestMeetSim::postedScoresAddUp_data()
{
    QTest::addColumn<int>("meetId");
    for (int m = 1; m <= 4; ++m)
        QTest::addRow("meet %d", m) << m;
}

void TestMeetSim::postedScoresAddUp()
{
    QFETCH(int, meetId);
    TableCursor meet(*m_c, "Meets", "MeetID");
    meet.open();
    QVERIFY(meet.findKey({meetId}));
    const int method = meet.asInt("ScoreMethod");
    const int judges = meet.asInt("Num_Judges");
    TableCursor groups(*m_c, "Events", "EventID");
    groups.open();

    Query q(*m_c);
    q.setLines({"select * from Gymnasts", "where MeetID = :m", "order by Num"});
    q.setParam("m", meetId);
    q.open();
    int badEScores = 0;
    // Attempt k's total from its marks: the judges' values averaged (without
    // the highest and lowest of four), on top of the D score in ScoreMethod 1,
    // plus neutral deduction, stick and bonuses.
    auto attemptTotal = [&](int k) {
        const double start = sv::round3(q.asDouble(QStringLiteral("E%1Start").arg(k)));
        std::vector<double> values;
        for (int j = 1; j <= judges; ++j) {
            const double m = sv::round3(q.asDouble(QStringLiteral("E%1S%2").arg(k).arg(j)));
            values.push_back(method == 1 ? 10 - m : method == 2 ? start - m : m);
        }
        std::sort(values.begin(), values.end());
        const size_t drop = values.size() > 3 ? 1 : 0;
        double sum = 0;
        for (size_t i = drop; i < values.size() - drop; ++i)
            sum += values[i];
        const double panel = sum / double(values.size() - 2 * drop);
        // The E score is the panel average, cut to three decimals.
        if (method == 1 && std::abs(opt(q, QStringLiteral("E%1BScore").arg(k)).value_or(-1) - panel) >= 0.0011)
            ++badEScores;
        return (method == 1 ? start : 0) + panel + opt(q, QStringLiteral("E%1Adj").arg(k)).value_or(0) +
               opt(q, QStringLiteral("E%1Stick").arg(k)).value_or(0) +
               opt(q, QStringLiteral("E%1DBonus").arg(k)).value_or(0) +
               opt(q, QStringLiteral("E%1EBonus").arg(k)).value_or(0);
    };
    int scores = 0;
    for (; !q.eof(); q.next()) {
        QVERIFY(groups.findKey({q.asInt("Events")}));
        const int numEvents = groups.asInt("NumEvents");
        const int twoScore = groups.asInt("TwoScore");
        double aa = 0;
        bool any = false;
        for (int n = 1; n <= numEvents; ++n) {
            const QString finalColumn = QStringLiteral("E%1Final").arg(n);
            if (q.isNull(finalColumn))
                continue;
            ++scores;
            const double raw = q.asDouble(finalColumn);
            QVERIFY2(isFloat32(raw), "scores are stored as 4-byte floats");
            const double final = sv::round3(raw);
            QVERIFY(std::abs(raw - final) < 1e-5);
            // With two vaults the better one counts.
            double expected = attemptTotal(n);
            if (n == twoScore && !q.isNull("E7S1"))
                expected = std::max(expected, attemptTotal(7));
            QVERIFY2(
                std::abs(expected - final) < 0.0011,
                qPrintable(
                    QStringLiteral("#%1 apparatus %2: %3 vs %4").arg(q.asInt("Num")).arg(n).arg(expected).arg(final)));
            if (n == twoScore)
                QCOMPARE(sv::round3(q.asDouble("E7AAFinal")), final);
            aa += final;
            any = true;
        }
        QCOMPARE(q.isNull("AA"), !any);
        if (any)
            QCOMPARE(sv::round3(q.asDouble("AA")), sv::round3(aa));
    }
    QVERIFY(scores > 0);
    QCOMPARE(badEScores, 0);
}

void TestMeetSim::sameSeedSameDatabase()
{
    ScratchDatabase again;
    auto c = createAt(again, 1);
    QCOMPARE(gymnastsDigest(*c), gymnastsDigest(*m_c));
    // The same on both engines and in every run (no clock, no global random
    // source). Changes only when the generator is changed on purpose.
    QCOMPARE(gymnastsDigest(*m_c), QByteArray("cc42cb7cdebc720d75f66fbf809264837d8f826c4c2a04e6b0e537533e23ccde"));

    // create replaces what is there: another seed gives other competitors.
    createMeetDatabase(Address::parse(again.addressText()), 2);
    auto c2 = again.connect();
    QVERIFY(gymnastsDigest(*c2) != gymnastsDigest(*m_c));
    QCOMPARE(count(*c2, "select count(*) from Gymnasts"), m_summary.gymnasts);
}

void TestMeetSim::livePostsInRotationOrder()
{
    ScratchDatabase db;
    auto c = createAt(db);
    // A clock that stands still: DT must still go up.
    sv::ManualClock clock(1'000'000, QDateTime(QDate(2026, 3, 14), QTime(10, 0)));
    LiveMeet live(*c, 0, 1, &clock);
    QCOMPARE(live.meetId(), 1);
    const int before = live.pending();
    QVERIFY(before > 20);

    // Meet 1 stopped after two rotations of session 2: rotation 3 starts with
    // squad A on beam (apparatus 3), led by the first in its beam order.
    Query first(*c);
    first.setLines(
        {"select Num from Gymnasts", "where MeetID = 1 and Session = '2' and Squad = 'A'", "order by E3Order"});
    first.open();
    const int leadOff = first.asInt("Num");

    const int k = 12;
    std::vector<PostedScore> posted;
    for (int i = 0; i < k; ++i) {
        auto p = live.postNext();
        QVERIFY(p.has_value());
        posted.push_back(*p);
    }
    QCOMPARE(live.pending(), before - k);
    QCOMPARE(posted.front().score.num, leadOff);
    QCOMPARE(posted.front().score.event, 3);
    QCOMPARE(posted.front().score.session, QStringLiteral("2"));
    QCOMPARE(posted.front().eventShort, QStringLiteral("BB"));
    // The four squads work at the same time, so consecutive scores come from
    // different apparatus.
    QVERIFY(posted[0].score.event != posted[1].score.event);

    Query q(*c);
    q.setLines({"select * from ScoreQueue", "order by DataID"});
    q.open();
    QCOMPARE(q.recordCount(), k);
    TableCursor g(*c, "Gymnasts", "MeetID;Num");
    g.open();
    QDateTime last;
    for (int i = 0; !q.eof(); q.next(), ++i) {
        const PostedScore &p = posted[size_t(i)];
        QCOMPARE(q.asInt("DataID"), p.dataId);
        QVERIFY(!last.isValid() || q.asDateTime("DT") > last);
        last = q.asDateTime("DT");
        QCOMPARE(q.asDateTime("DT"), p.dt);
        QCOMPARE(q.asInt("MeetID"), 1);
        QCOMPARE(q.asInt("Num"), qint64(p.score.num));
        QVERIFY(g.findKey({1, q.asInt("Num")}));
        QCOMPARE(q.asText("Session"), g.asText("Session"));
        QCOMPARE(q.asText("Level"), g.asText("Level"));
        QCOMPARE(q.asInt("EventID"), g.asInt("Events"));
        QCOMPARE(q.asText("FName"), g.asText("First_Name"));
        QCOMPARE(q.asText("LName"), g.asText("Last_Name"));
        QCOMPARE(q.asBool("Changed"), false);
        const int n = q.asInt("Event");
        QVERIFY(g.asInt(QStringLiteral("E%1Order").arg(n)) > 0);
        const double score = q.asDouble("Score");
        QVERIFY(isFloat32(score));
        QCOMPARE(sv::round3(score), sv::round3(g.asDouble(QStringLiteral("E%1Final").arg(n))));
        QVERIFY(isFloat32(g.asDouble(QStringLiteral("E%1Final").arg(n))));
        QVERIFY(isFloat32(g.asDouble(QStringLiteral("E%1S1").arg(n))));
        QCOMPARE(sv::round3(score), sv::round3(p.score.score));
        QCOMPARE(sv::round3(q.asDouble("Start")), sv::round3(g.asDouble(QStringLiteral("E%1Start").arg(n))));
        QCOMPARE(sv::round3(q.asDouble("BScore")), sv::round3(g.asDouble(QStringLiteral("E%1BScore").arg(n))));
        QCOMPARE(sv::round3(q.asDouble("Adjust")), sv::round3(g.asDouble(QStringLiteral("E%1Adj").arg(n))));
        for (int j = 1; j <= 4; ++j)
            QCOMPARE(sv::round3(q.asDouble(QStringLiteral("Judge%1").arg(j))),
                     sv::round3(g.asDouble(QStringLiteral("E%1S%2").arg(n).arg(j))));
        QVERIFY(q.isNull("Judge5"));
    }
    // The all-around follows the new scores.
    Query aa(*c);
    aa.setLines({"select * from Gymnasts", "where MeetID = 1 and Num = :n"});
    aa.setParam("n", posted.front().score.num);
    aa.open();
    double sum = 0;
    for (int n = 1; n <= 4; ++n)
        sum += sv::round3(aa.asDouble(QStringLiteral("E%1Final").arg(n)));
    QCOMPARE(sv::round3(aa.asDouble("AA")), sv::round3(sum));
    QVERIFY(isFloat32(aa.asDouble("AA")));
}

void TestMeetSim::liveResumesAndFinishesAMeet()
{
    ScratchDatabase db;
    auto c = createAt(db);
    LiveMeet first(*c, 4);
    const int total = first.pending();
    QVERIFY(first.postNext().has_value());
    QVERIFY(first.postNext().has_value());

    // Another run picks up where the database stands.
    LiveOptions options;
    options.meetId = 4;
    options.paceSeconds = 0;
    const LiveSummary s = runLive(*c, options);
    QCOMPARE(s.meetId, 4);
    QCOMPARE(s.posted, total - 2);
    QCOMPARE(s.remaining, 0);
    QCOMPARE(count(*c, "select count(*) from ScoreQueue"), total);
    // Every competitor of the meet now has all six scores, none posted twice.
    QCOMPARE(count(*c, "select count(*) from Gymnasts where MeetID = 4 and (E1Final is null or E6Final is null "
                       "or AA is null)"),
             0);
    QCOMPARE(count(*c, "select count(*) from (select Num, Event from ScoreQueue group by Num, Event "
                       "having count(*) > 1) d"),
             0);
    QCOMPARE(runLive(*c, options).posted, 0);
}

void TestMeetSim::liveStopsByItself()
{
    ScratchDatabase db;
    auto c = createAt(db);
    LiveOptions options;
    options.paceSeconds = 0.2;
    options.forSeconds = 0.5;
    QElapsedTimer timer;
    timer.start();
    const LiveSummary s = runLive(*c, options);
    QVERIFY(timer.elapsed() < 3000);
    QVERIFY(s.posted >= 1 && s.posted <= 4);
    QVERIFY(s.remaining > 0);

    std::atomic<bool> stop{true};
    options.forSeconds = 0;
    options.stop = &stop;
    QCOMPARE(runLive(*c, options).posted, 0);

    options.stop = nullptr;
    options.paceSeconds = 0;
    options.maxScores = 5;
    int seen = 0;
    options.onPosted = [&](const PostedScore &) { ++seen; };
    QCOMPARE(runLive(*c, options).posted, 5);
    QCOMPARE(seen, 5);
}

void TestMeetSim::liveRejectsUnknownMeet()
{
    QVERIFY_THROWS_EXCEPTION(DbError, LiveMeet(*m_c, 99));
}

void TestMeetSim::bulkMarksOldestConsumed_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<double>("fraction");
    QTest::addColumn<int>("batch");
    QTest::addColumn<int>("consumed");
    QTest::newRow("none consumed") << 1000 << 0.0 << 50000 << 0;
    QTest::newRow("inside the first batch") << 1000 << 0.25 << 300 << 250;
    QTest::newRow("across batches") << 1000 << 0.5 << 300 << 500;
    QTest::newRow("all, uneven batches") << 999 << 1.0 << 400 << 999;
    QTest::newRow("rounded") << 10 << 0.33 << 4 << 3;
}

void TestMeetSim::bulkMarksOldestConsumed()
{
    QFETCH(int, rows);
    QFETCH(double, fraction);
    QFETCH(int, batch);
    QFETCH(int, consumed);
    ScratchDatabase db;
    auto c = createAt(db);
    const BulkSummary s = appendBulkScores(*c, {rows, fraction, batch});
    QCOMPARE(s.rows, qint64(rows));
    QCOMPARE(s.consumed, qint64(consumed));
    QCOMPARE(count(*c, "select count(*) from ScoreQueue"), rows);
    QCOMPARE(count(*c, "select count(*) from QueueDone where AppID = 2"), consumed);
    QCOMPARE(count(*c, "select count(*) from QueueDone"), consumed);
    QCOMPARE(count(*c, "select count(*) from ScoreApps where AppID = 2 and AppName = 'Skyvane'"), consumed > 0 ? 1 : 0);
    // The consumed rows are the oldest ones.
    QCOMPARE(count(*c, "select count(*) from ScoreQueue q, QueueDone d, ScoreQueue w "
                       "where d.DataID = q.DataID and w.DataID not in (select DataID from QueueDone) and w.DT < q.DT"),
             0);
    // DT goes up with DataID, and every row names a competitor of its session.
    QCOMPARE(
        count(*c, "select count(*) from ScoreQueue a, ScoreQueue b where b.DataID = a.DataID + 1 and b.DT <= a.DT"), 0);
    QCOMPARE(count(*c, "select count(*) from ScoreQueue q, Gymnasts g where g.MeetID = q.MeetID and g.Num = q.Num "
                       "and g.Session = q.Session and g.Events = q.EventID and g.\"Level\" = q.\"Level\" "
                       "and g.Last_Name = q.LName"),
             rows);
    if (rows >= 1000) // spread over every apparatus of every session
        QCOMPARE(count(*c, "select count(*) from (select distinct MeetID, EventID, Event, Session from ScoreQueue) d"),
                 count(*c, "select sum(e.NumEvents) from Sessions s, Events e where e.EventID = s.EventID"));
    Query q(*c);
    q.addLine("select Score from ScoreQueue");
    q.open();
    for (; !q.eof(); q.next())
        QVERIFY(isFloat32(q.asDouble("Score")));
}

void TestMeetSim::bulkAppendsAfterExistingRows()
{
    ScratchDatabase db;
    auto c = createAt(db);
    appendBulkScores(*c, {100, 0.0});
    appendBulkScores(*c, {100, 0.5});
    QCOMPARE(count(*c, "select count(*) from ScoreQueue"), 200);
    // The consumed half is the oldest of the new rows, not of the whole queue.
    QCOMPARE(count(*c, "select min(DataID) from QueueDone"), 101);
    QCOMPARE(count(*c, "select max(DataID) from QueueDone"), 150);
    Query q(*c);
    q.setLines({"select min(DT) as FirstNew from ScoreQueue", "where DataID > 100"});
    q.open();
    const QDateTime firstNew = q.asDateTime("FirstNew");
    Query old(*c);
    old.setLines({"select max(DT) as LastOld from ScoreQueue", "where DataID <= 100"});
    old.open();
    QVERIFY(firstNew > old.asDateTime("LastOld"));
}

void TestMeetSim::bulkNeedsSessions()
{
    ScratchDatabase db;
    auto c = db.createEmpty();
    QVERIFY_THROWS_EXCEPTION(DbError, appendBulkScores(*c, {10, 0.5}));
    QCOMPARE(count(*c, "select count(*) from ScoreQueue"), 0);
    QVERIFY_THROWS_EXCEPTION(DbError, appendBulkScores(*m_c, {0, 0.0}));
}

QTEST_GUILESS_MAIN(TestMeetSim)
#include "tst_meetsim.moc"
