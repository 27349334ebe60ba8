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
#include <chrono>
#include <future>
#include <thread>
#include <cmath>
#include <map>

using namespace sv::db;
using namespace sv::meetsim;
using svtest::ScratchDatabase;

namespace {

// Fills a scratch database and then connects to it separately, so a test reads what was stored.
// The default seed is the one initTestCase() uses, which gives a test that writes its own copy of
// the shared database's content.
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
    // Narrowing to float and back shows whether v could have come from a 4-byte column. For 9.35
    // the nearest float is about 9.35000038: SQLite must hand back that value, the server 9.35
    // itself. A stored 9.3500001 fails on both, because it is neither the widened float nor the
    // float's shortest text.
    const float f = float(v);
    if (svtest::engineUnderTest() == Engine::Sqlite)
        return double(f) == v;
    char buf[32];
    // Without a precision, to_chars writes the shortest text that reads back as the same float. It
    // adds no terminating zero, so the length has to come from r.ptr.
    const auto r = std::to_chars(buf, buf + sizeof buf, f);
    return QByteArray(buf, int(r.ptr - buf)).toDouble() == v;
}

// Gymnasts in key order, every known column in a form both engines agree on.
QByteArray gymnastsDigest(Connection &c, const QString &where = {})
{
    // The columns and their order come from the schema, not from the result set, and the rows are
    // sorted by key. The digest therefore depends on the stored values and not on how an engine
    // happens to return them.
    const Table *t = Schema::table("Gymnasts");
    Query q(c);
    q.addLine("select * from Gymnasts " + where + " order by MeetID, Num");
    q.open();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (; !q.eof(); q.next()) {
        QStringList fields;
        for (const Column &col : t->columns) {
            // Null gets a mark of its own, so it does not hash like 0, false or an empty text.
            if (q.isNull(col.name)) {
                fields << QStringLiteral("-");
                continue;
            }
            switch (col.type) {
            case ColumnType::Float32:
                // Three decimals hide the difference between the engines: 9.35000038 and 9.35 both
                // become "9.350".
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
            // Column types without a case above are hashed as integers, so a new type that is not
            // a whole number needs its own case here.
            default:
                fields << QString::number(q.asInt(col.name));
                break;
            }
        }
        hash.addData(fields.join(QLatin1Char('|')).toUtf8());
    }
    return hash.result().toHex();
}

// Reads the first field of the first row, so the statement must return at least one row, as an
// aggregate without "group by" does. Some tests also use it to fetch a single integer such as
// ScoreMethod.
int count(Connection &c, const QString &sql)
{
    return int(c.select(sql).rows.at(0).at(0).toLongLong());
}

// The AA worked out from a competitor's finals: E7AAFinal stands for the
// two-attempt apparatus. Empty when nothing is scored.
std::optional<double> aaFromFinals(const RowReader &r, int numEvents, int twoScore)
{
    // Used on rows whose finals are already stored, so it checks that the AA agrees with those
    // finals and not whether the finals themselves are right.
    double sum = 0;
    bool any = false;
    for (int n = 1; n <= numEvents; ++n) {
        // A twoScore of 0 means there is no two-attempt apparatus; n starts at 1, so it then
        // matches nothing and the plain finals are summed.
        const QString column = n == twoScore ? QStringLiteral("E7AAFinal") : QStringLiteral("E%1Final").arg(n);
        if (r.isNull(column))
            continue;
        // Rounding after each addition keeps the running sum on three decimals, so binary
        // remainders cannot pile up and change the last digit.
        sum = sv::round3(sum + sv::round3(r.asDouble(column)));
        any = true;
    }
    return any ? std::optional<double>(sum) : std::nullopt;
}

// Keeps null apart from a stored 0; callers that want null to count as nothing add value_or(0)
// themselves.
std::optional<double> opt(const RowReader &r, const QString &column)
{
    return r.isNull(column) ? std::nullopt : std::optional<double>(sv::round3(r.asDouble(column)));
}

} // namespace

// Checks what the simulator creates, posts live and loads in bulk. m_db and m_c are built once in
// initTestCase() and shared by the tests that read; the tests that post scores, fill the queue or
// recreate the content work in scratch databases of their own, so they cannot disturb the others.
// Qt Test runs the private slots and pairs a slot with its "_data" slot by name, so the two must
// be renamed together.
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

    void resultsMeetScoresAddUp_data();
    void resultsMeetScoresAddUp();
    void resultsTies_data();
    void resultsTies();
    void resultsSituations_data();
    void resultsSituations();
    void largeMeets();

    void livePostsInRotationOrder();
    void liveResumesAndFinishesAMeet();
    void liveResumesOverANewConnection_data();
    void liveResumesOverANewConnection();
    void liveStopsByItself();
    void liveWaitsForAnotherWriter();
    void liveRejectsUnknownMeet();

    void bulkMarksOldestConsumed_data();
    void bulkMarksOldestConsumed();
    void bulkAppendsAfterExistingRows();
    void bulkNeedsSessions();

private:
    // Declared before the connection on purpose: members are destroyed in reverse order, so m_c is
    // closed before the scratch database goes away.
    std::unique_ptr<ScratchDatabase> m_db;
    std::unique_ptr<Connection> m_c;
    // What createMeetDatabase() reported for the shared database; tests compare the tables with it
    // and use its counts as the baseline for other databases.
    CreateSummary m_summary;
};

// Runs once before the tests. The time zone has to be set first, because creating the database
// already writes dates and times.
void TestMeetSim::initTestCase()
{
    // Away from UTC, so times written in local time and read back are checked for real.
    qputenv("TZ", "America/New_York");
    m_db = std::make_unique<ScratchDatabase>();
    // Calls the generator directly instead of through createAt(), which would drop the summary.
    m_summary = createMeetDatabase(Address::parse(m_db->addressText()), 1);
    m_c = m_db->connect();
}

// Besides the version, this fixes the starting state that the live and bulk tests build on: an
// empty queue and no row for consumer 2.
void TestMeetSim::schemaVersionIsCurrent()
{
    QCOMPARE(readSchemaVersion(*m_c), kExpectedVersion);
    QCOMPARE(formatVersion(readSchemaVersion(*m_c)), QStringLiteral("5.14.1.0"));
    QCOMPARE(m_summary.version, QStringLiteral("5.14.1.0"));
    // The summary reports what is in the tables.
    QCOMPARE(count(*m_c, "select count(*) from Meets"), m_summary.meets);
    QCOMPARE(count(*m_c, "select count(*) from Gymnasts"), m_summary.gymnasts);
    QCOMPARE(count(*m_c, "select count(*) from Judges"), m_summary.judges);
    // The comparisons above would also hold for empty tables reported as empty, so a lower bound
    // makes sure there is real content.
    QVERIFY(m_summary.gymnasts >= 200);
    // Nothing waits in the queue, and consumer 2 is left for the program to register.
    QCOMPARE(count(*m_c, "select count(*) from ScoreQueue"), 0);
    // bulkMarksOldestConsumed() relies on this: there the row for consumer 2 must appear once rows
    // have been marked consumed, and not before.
    QCOMPARE(count(*m_c, "select count(*) from ScoreApps where AppID = 2"), 0);
}

// The column names are also the names meets() passes to QTEST, which looks up the expected value
// by that text. "bonuses" serves two fields, UseDBonus and UseJNBonus, so both must be on or off
// together.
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

// Reads the meet's settings through a table cursor and then checks that the competitors' rows
// agree with one of them, the number of judges.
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
    // The meet's default apparatus group must be an existing row; resultsTies() later joins Meets
    // to Events over this same column.
    QVERIFY(groups.findKey({meets.asInt("Def_EventID")}));

    // Every competitor's marks fill exactly the meet's panel places.
    const QString judgeCol = QStringLiteral("E1S%1");
    Query q(*m_c);
    q.setLines({"select * from Gymnasts", "where MeetID = :m", "and E1Final is not null"});
    q.setParam("m", meetId);
    q.open();
    // Without this the loop below could run zero times and the test would pass having checked
    // nothing.
    QVERIFY(q.recordCount() > 0);
    const int judges = meets.asInt("Num_Judges");
    // There are seven places for marks. With two judges, E1S1 and E1S2 must be filled and E1S3 to
    // E1S7 null, so both a missing mark and a surplus one fail.
    for (; !q.eof(); q.next())
        for (int j = 1; j <= 7; ++j)
            QCOMPARE(q.isNull(judgeCol.arg(j)), j > judges);
}

// Follows LastMeet to its row and checks what kind of meet that is, instead of comparing the ID
// with a fixed number.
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

// The short names do double duty: their order gives the apparatus numbers and their count the
// expected NumEvents, so "VT UB BB FX" stands for four apparatus with VT as number 1. twoScore is
// such a number, or 0 for none.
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

// Checks all six apparatus places of a group, used and unused, and then the levels that belong to
// it.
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
        // The used places come first without gaps: a group of four fills 1 to 4, and 5 and 6 must
        // have no short name, no name and no picture.
        const bool used = n <= expected.size();
        QCOMPARE(groups.asText(QStringLiteral("Ev%1Short").arg(n)), used ? expected[n - 1] : QString());
        QCOMPARE(groups.asText(QStringLiteral("Event%1").arg(n)).isEmpty(), !used);
        const QImage icon = groups.asPicture(QStringLiteral("Event%1Icon").arg(n));
        QCOMPARE(icon.isNull(), !used);
        if (used) {
            QCOMPARE(icon.size(), QSize(64, 64));
            // A set keeps equal pictures once, so if two apparatus shared an icon the size
            // compared after the loop would be too small.
            icons.insert(groups.asBytes(QStringLiteral("Event%1Icon").arg(n)));
        }
    }
    QCOMPARE(int(icons.size()), int(expected.size())); // one picture per apparatus

    // Levels of the group sort by LevelSort and carry their scoring options.
    TableCursor levels(*m_c, "Levels", "EventID;LevelSort");
    // The range names just the first key field, so it takes in the whole group; LevelSort stays
    // free and sets the order.
    levels.setRange({eventId}, {eventId});
    levels.open();
    QVERIFY(levels.recordCount() > 0);
    // resultsMeetScoresAddUp() chooses its rule for two vaults by this value, where "A" averages
    // them and the other value takes the better one.
    for (bool ok = levels.first(); ok; ok = levels.next())
        QVERIFY(QStringList({"A", "B"}).contains(levels.asText("TAMethod")));
}

// Goes through the sessions and looks up each one's rotation and apparatus group, then compares
// the plan with the squads the competitors are really in.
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
        // A squad's plan is a text with one digit per rotation: the digit is the apparatus number,
        // and 0 means the squad rests. With "0123" a squad rests first and then goes to apparatus
        // 1, 2 and 3. The length of Squad1 sets the number of rotations, and the other squads must
        // match it.
        const int rounds = rotations.asText("Squad1").size();
        // Equal when nobody rests; byes make the plan longer than the number of apparatus.
        QVERIFY(rounds >= numEvents);
        // In every rotation each apparatus has at most one squad, and each squad
        // gets to every apparatus.
        for (int r = 0; r < rounds; ++r) {
            // Starts empty for each rotation, because an apparatus may be used again in the next
            // one.
            QSet<int> busy;
            for (int i = 1; i <= squads; ++i) {
                const QString s = rotations.asText(QStringLiteral("Squad%1").arg(i));
                QCOMPARE(s.size(), rounds);
                // digitValue() gives -1 for a character that is not a digit, which the range check
                // below turns into a failure.
                const int n = s[r].digitValue();
                QVERIFY(n >= 0 && n <= numEvents);
                // Resting squads are left out of the set; two squads may rest in the same rotation
                // without being in each other's way.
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
        // Compares the squads that have competitors with the squads in the plan, so neither a
        // planned squad without people nor an unplanned extra squad gets through.
        QCOMPARE(q.recordCount(), squads);
        // Turns the squad letter into an index from 0: with five squads A to E give 0 to 4, and F
        // would give 5 and fail.
        for (; !q.eof(); q.next())
            QVERIFY(q.asText("Squad")[0].unicode() - u'A' < squads);
    }
    // A three-character session code reads whole.
    QVERIFY(sessions.findKey({2, "S10"}));
    QCOMPARE(sessions.asText("Session"), QStringLiteral("S10"));
}

// Looks closely at one panel and then counts over the whole database. In that count a session with
// four apparatus must contribute four distinct panels, so the total has to equal the sum of
// NumEvents over the sessions.
void TestMeetSim::judgePanelsHaveDutiesAndCountries()
{
    TableCursor panels(*m_c, "JudgePanels", "MeetID;Session;EventNum;Duty");
    // Both ends are the same, which pins meet 1, session "1" and apparatus 2. Duty, the last key
    // field, stays open, so the cursor returns the whole panel.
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
    // The cursor's key ends in Duty, so the rows arrive sorted and the list can be compared
    // without sorting it here. A missing, doubled or extra duty fails as well.
    QCOMPARE(duties, QStringList({"D1", "D2", "E1", "E2", "E3", "E4"}));
    // More than one country on the panel shows that the judges do not all carry the same value.
    QVERIFY(countries.size() > 1);
    // Every session has a panel on each of its apparatus.
    QCOMPARE(count(*m_c, "select count(*) from (select distinct MeetID, Session, EventNum from JudgePanels) p"),
             count(*m_c, "select sum(e.NumEvents) from Sessions s, Events e where e.EventID = s.EventID"));
}

// The "not exists" queries count rows that lack their partner, so 0 is the good result. Since 0
// would also come from tables with no such rows, the other checks ask for rows and sample values
// that must be there.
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
    // Fixes the group and the level and leaves Low_Age open, so the rows come in ascending order
    // of age.
    ages.setRange({3, "4"}, {3, "4"});
    ages.open();
    QCOMPARE(ages.recordCount(), 3);
    // The cursor stands on its first row after open(), which is the youngest of the three age
    // groups.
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
    // Comparing two parameters with each other shows they were really filled in, without tying the
    // test to exact numbers.
    QVERIFY(dbonus.asDouble("Max1") > dbonus.asDouble("Min1"));
    TableCursor jn(*m_c, "JNBonus", "EventID;Level");
    jn.open();
    QVERIFY(jn.findKey({4, "5"}));
    QVERIFY(jn.asDouble("ER4") > jn.asDouble("ER1"));
    QVERIFY(jn.asDouble("E6D4") > 0);
    // A gym without a team deduction must hold a value rather than null.
    QCOMPARE(count(*m_c, "select count(*) from Attend where TeamND is null"), 0);
}

// Covers meets 1 to 4; the meets added for the results have a test of their own, because their
// vaults and missing D scores follow further rules.
void TestMeetSim::postedScoresAddUp_data()
{
    QTest::addColumn<int>("meetId");
    for (int m = 1; m <= 4; ++m)
        QTest::addRow("meet %d", m) << m;
}

// Works out each posted final a second time from the judges' marks and compares it with the stored
// one, then does the same for the AA. Everything goes through round3 first, so the engines'
// different float values do not matter.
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
    // Counted here and compared at the end because QVERIFY leaves with a bare return, which a
    // lambda that returns a double cannot contain.
    int badEScores = 0;
    // Attempt k's total from its marks: the judges' values averaged (without
    // the highest and lowest of four), on top of the D score in ScoreMethod 1,
    // plus neutral deduction, stick and bonuses.
    auto attemptTotal = [&](int k) {
        const double start = sv::round3(q.asDouble(QStringLiteral("E%1Start").arg(k)));
        std::vector<double> values;
        for (int j = 1; j <= judges; ++j) {
            const double m = sv::round3(q.asDouble(QStringLiteral("E%1S%2").arg(k).arg(j)));
            // Brings the three kinds of marks to one scale. In ScoreMethod 1 a mark of 0.8 is a
            // deduction and gives 10 - 0.8 = 9.2; in 2 it is taken from the start value, so 9.9
            // and 0.3 give 9.6; otherwise the mark is the score.
            values.push_back(method == 1 ? 10 - m : method == 2 ? start - m : m);
        }
        std::sort(values.begin(), values.end());
        // One value is dropped at each end from four judges up; with two or three all of them
        // count. The values must be sorted before this, since the ends are dropped by position.
        const size_t drop = values.size() > 3 ? 1 : 0;
        double sum = 0;
        for (size_t i = drop; i < values.size() - drop; ++i)
            sum += values[i];
        // Two values fewer when the ends are dropped: 8.9, 9.0, 9.1 and 9.4 leave 9.0 and 9.1,
        // whose sum of 18.1 divided by 2 gives 9.05.
        const double panel = sum / double(values.size() - 2 * drop);
        // The E score is the panel average, cut to three decimals.
        if (method == 1 && std::abs(opt(q, QStringLiteral("E%1BScore").arg(k)).value_or(-1) - panel) >= 0.0011)
            ++badEScores;
        // In ScoreMethod 1 the start value is the D score and goes on top: 5.2 + 9.05 with an
        // adjustment of -0.1 gives 14.15. In the other methods it is already part of the marks or
        // not used. Null columns add 0.
        return (method == 1 ? start : 0) + panel + opt(q, QStringLiteral("E%1Adj").arg(k)).value_or(0) +
               opt(q, QStringLiteral("E%1Stick").arg(k)).value_or(0) +
               opt(q, QStringLiteral("E%1DBonus").arg(k)).value_or(0) +
               opt(q, QStringLiteral("E%1EBonus").arg(k)).value_or(0);
    };
    // Counts the finals checked, so a meet without a single posted score fails at the end instead
    // of passing unseen.
    int scores = 0;
    for (; !q.eof(); q.next()) {
        // The group is looked up for each competitor and not once for the meet, because the row
        // names its own group in Events.
        QVERIFY(groups.findKey({q.asInt("Events")}));
        const int numEvents = groups.asInt("NumEvents");
        const int twoScore = groups.asInt("TwoScore");
        double aa = 0;
        bool any = false;
        for (int n = 1; n <= numEvents; ++n) {
            const QString finalColumn = QStringLiteral("E%1Final").arg(n);
            // An apparatus still to come has no final and adds nothing; a live meet may stand in
            // the middle of a session.
            if (q.isNull(finalColumn))
                continue;
            ++scores;
            const double raw = q.asDouble(finalColumn);
            QVERIFY2(isFloat32(raw), "scores are stored as 4-byte floats");
            const double final = sv::round3(raw);
            // Rounding must change next to nothing. It may remove the float's own inaccuracy but
            // not a fourth decimal that should not have been stored.
            QVERIFY(std::abs(raw - final) < 1e-5);
            // With two vaults the better one counts.
            double expected = attemptTotal(n);
            // The second attempt is kept in the E7 columns as if it were apparatus 7, so the same
            // lambda works it out. A first mark in E7S1 tells that there was one.
            if (n == twoScore && !q.isNull("E7S1"))
                expected = std::max(expected, attemptTotal(7));
            QVERIFY2(
                std::abs(expected - final) < 0.0011,
                qPrintable(
                    QStringLiteral("#%1 apparatus %2: %3 vs %4").arg(q.asInt("Num")).arg(n).arg(expected).arg(final)));
            // In these meets the better vault counts for the AA too, so both columns must agree.
            if (n == twoScore)
                QCOMPARE(sv::round3(q.asDouble("E7AAFinal")), final);
            aa += final;
            any = true;
        }
        // The AA must be null, not 0, as long as no apparatus has been scored.
        QCOMPARE(q.isNull("AA"), !any);
        if (any)
            QCOMPARE(sv::round3(q.asDouble("AA")), sv::round3(aa));
    }
    QVERIFY(scores > 0);
    QCOMPARE(badEScores, 0);
}

// Guards the generator's repeatability, first between two databases made in this run and then
// against a digest fixed in the source, which also covers different engines and runs.
void TestMeetSim::sameSeedSameDatabase()
{
    ScratchDatabase again;
    // Same seed as the shared database, but created separately, so equal digests mean equal
    // content and not the same rows read twice.
    auto c = createAt(again, 1);
    QCOMPARE(gymnastsDigest(*c), gymnastsDigest(*m_c));
    // The same on both engines and in every run (no clock, no global random
    // source). Changes only when the generator is changed on purpose; the
    // demo's meets (1 to 4) stay as they were when meets are added.
    QCOMPARE(gymnastsDigest(*m_c, "where MeetID <= 4"),
             QByteArray("cc42cb7cdebc720d75f66fbf809264837d8f826c4c2a04e6b0e537533e23ccde"));

    // create replaces what is there: another seed gives other competitors.
    createMeetDatabase(Address::parse(again.addressText()), 2);
    // Opened after the database was created anew, so the content of the second seed is read over a
    // new connection.
    auto c2 = again.connect();
    QVERIFY(gymnastsDigest(*c2) != gymnastsDigest(*m_c));
    // The seed changes who the competitors are but not how many there are.
    QCOMPARE(count(*c2, "select count(*) from Gymnasts"), m_summary.gymnasts);
}

// The four single meets come by name; the rounds of the series have consecutive IDs starting at
// kSeriesFirstMeetId, so the loop covers all of them even if kSeriesRounds changes.
void TestMeetSim::resultsMeetScoresAddUp_data()
{
    QTest::addColumn<int>("meetId");
    for (int m : {kTieMeetId, kClubMeetId, kNcaaMeetId, kSoMeetId})
        QTest::addRow("meet %d", m) << m;
    for (int m = kSeriesFirstMeetId; m < kSeriesFirstMeetId + kSeriesRounds; ++m)
        QTest::addRow("meet %d", m) << m;
}

// Recomputes the finals as postedScoresAddUp() does, with the extra rules these meets need: no D
// score means no score, a total does not fall below 0, and the level decides how two vaults count.
// Here the final and the value used for the AA can differ, so each is checked by itself.
void TestMeetSim::resultsMeetScoresAddUp()
{
    QFETCH(int, meetId);
    TableCursor meet(*m_c, "Meets", "MeetID");
    meet.open();
    QVERIFY(meet.findKey({meetId}));
    const int method = meet.asInt("ScoreMethod");
    const int judges = meet.asInt("Num_Judges");
    TableCursor groups(*m_c, "Events", "EventID");
    groups.open();
    // Ordered by Level and not by LevelSort, because the competitors' rows name their level and
    // findKey() needs the fields of the key.
    TableCursor levels(*m_c, "Levels", "EventID;Level");
    levels.open();

    Query q(*m_c);
    q.setLines({"select * from Gymnasts", "where MeetID = :m", "order by Num"});
    q.setParam("m", meetId);
    q.open();
    QVERIFY(q.recordCount() > 0);
    // Attempt k from its marks: every judge's value (a deduction from 10 in
    // ScoreMethod 1, from the start value in 2, the score itself in 0),
    // averaged without the highest and lowest of four; the D score on top in
    // ScoreMethod 1, and nothing without a D score there.
    auto attempt = [&](int k) {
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
        double total = sum / double(values.size() - 2 * drop);
        // Without a D score the panel's average is thrown away as well: marks worth 9.05 with a
        // start of 0 give 0, not 9.05.
        if (method == 1)
            total = start == 0 ? 0 : start + total;
        // The limit is applied after the adjustment, so 0 with a deduction of 0.3 stays 0 and does
        // not become -0.3.
        return std::max(0.0, total + opt(q, QStringLiteral("E%1Adj").arg(k)).value_or(0));
    };
    // Counts the vaults checked under the averaging rule; the test of the tie meet needs it at the
    // end.
    int bothVaultsShown = 0;
    for (; !q.eof(); q.next()) {
        const QString who = QStringLiteral("#%1").arg(q.asInt("Num"));
        QVERIFY(groups.findKey({q.asInt("Events")}));
        const int numEvents = groups.asInt("NumEvents");
        const int twoScore = groups.asInt("TwoScore");
        // The level's key is the group together with the level's name, since a name may appear in
        // more than one group.
        QVERIFY(levels.findKey({q.asInt("Events"), q.asText("Level")}));
        const QString taMethod = levels.asText("TAMethod");
        for (int n = 1; n <= numEvents; ++n) {
            const QString finalColumn = QStringLiteral("E%1Final").arg(n);
            if (q.isNull(finalColumn))
                continue;
            QVERIFY2(isFloat32(q.asDouble(finalColumn)), qPrintable(who));
            const double final = sv::round3(q.asDouble(finalColumn));
            double expected = attempt(n);
            // Starts equal to the final and changes only when there were two vaults, so with a
            // single attempt both columns are held to the same value.
            double allAround = expected;
            if (n == twoScore && !q.isNull("E7S1")) {
                // A level that shows both vaults averages them and counts the
                // first for the AA; otherwise the better one counts for both.
                if (taMethod == QLatin1String("A")) {
                    // With 13.2 and 12.8 the final is 13.0, while the AA keeps the first vault's
                    // 13.2.
                    expected = (attempt(n) + attempt(7)) / 2;
                    ++bothVaultsShown;
                } else {
                    // With 13.2 and 12.8 both the final and the AA take 13.2, whichever vault came
                    // first.
                    expected = allAround = std::max(attempt(n), attempt(7));
                }
            }
            QVERIFY2(std::abs(expected - final) < 0.0011,
                     qPrintable(QStringLiteral("%1 apparatus %2: %3 vs %4").arg(who).arg(n).arg(expected).arg(final)));
            if (n == twoScore)
                QVERIFY2(std::abs(sv::round3(q.asDouble("E7AAFinal")) - allAround) < 0.0011, qPrintable(who));
        }
        // Summed from the stored finals and not from the recomputed values, so the tolerance used
        // above does not carry over into the AA.
        const std::optional<double> aa = aaFromFinals(q, numEvents, twoScore);
        QCOMPARE(q.isNull("AA"), !aa.has_value());
        if (aa) {
            QVERIFY(isFloat32(q.asDouble("AA")));
            QCOMPARE(sv::round3(q.asDouble("AA")), *aa);
        }
    }
    // The averaging branch must really have run in the meet that is meant to contain it; the other
    // meets need not have such a level.
    if (meetId == kTieMeetId)
        QVERIFY(bothVaultsShown >= 2);
}

void TestMeetSim::resultsTies_data()
{
    // Competitors on the same score, in the order the tie-break values put
    // them: "=" when every value is equal too, ">" when the first differing
    // value is higher on the left. Event 0 is the all-around.
    QTest::addColumn<int>("meetId");
    QTest::addColumn<int>("event");
    QTest::addColumn<QString>("order");
    QTest::newRow("AA, the same scores on other apparatus") << kTieMeetId << 0 << "1001=1002=1003";
    // Read as: both have the same AA, and the first tie-break value that differs is higher for
    // 1005. The row title names the value expected to decide, but the test itself checks just the
    // order.
    QTest::newRow("AA, the best three decide") << kTieMeetId << 0 << "1005>1004";
    QTest::newRow("AA, E scores decide, then the best three") << kTieMeetId << 0 << "1006>1007>1011";
    QTest::newRow("UB, E scores decide") << kTieMeetId << 2 << "1006>1005>1007";
    QTest::newRow("BB, equal parts then a lower E score") << kTieMeetId << 3 << "1006=1007>1005";
    QTest::newRow("BB, a citizen and a foreign athlete") << kTieMeetId << 3 << "1004=1013";
    QTest::newRow("AA without ScoreMethod, equal then lower") << kClubMeetId << 0 << "607=608>603";
    QTest::newRow("AA without ScoreMethod, the best score decides") << kClubMeetId << 0 << "602>601";
    QTest::newRow("BB without ScoreMethod, equal AA") << kClubMeetId << 3 << "601=602";
    QTest::newRow("BB without ScoreMethod, AA decides") << kClubMeetId << 3 << "604>605";
    QTest::newRow("series round 1") << kSeriesFirstMeetId << 0 << "1=2";
    // The fourth round is three IDs after the first. The pair 1 and 2 is tied there as well as in
    // the first round.
    QTest::newRow("series round 4") << kSeriesFirstMeetId + 3 << 0 << "1=2";
}

// Checks that the ties in the data are real ones. It builds a list of values for each competitor
// in the row and compares neighbours: the first value must be equal, and the rest must be equal or
// decide in the stated direction.
void TestMeetSim::resultsTies()
{
    QFETCH(int, meetId);
    QFETCH(int, event);
    QFETCH(QString, order);
    // True for ScoreMethod 1 alone; 0 and 2 both use the tie-break without E and D scores.
    const bool scoreMethod =
        count(*m_c, QStringLiteral("select ScoreMethod from Meets where MeetID = %1").arg(meetId)) == 1;
    const int twoScore = count(*m_c, QStringLiteral("select e.TwoScore from Meets m, Events e "
                                                    "where e.EventID = m.Def_EventID and m.MeetID = %1")
                                         .arg(meetId));
    // The main score and the values that break a tie on it, worked out from
    // the columns: AA with its event scores highest first (with ScoreMethod
    // their running sums and the sums of E and D scores); an event with its E
    // and D scores, or without ScoreMethod the AA.
    auto values = [&](int num) {
        Query q(*m_c);
        q.setLines({"select * from Gymnasts", "where MeetID = :m and Num = :n"});
        q.setParam("m", meetId);
        q.setParam("n", num);
        q.open();
        // Stays empty when the meet has no such number, which the caller reports together with the
        // number it looked for.
        std::vector<double> v;
        if (q.eof())
            return v;
        if (event > 0) {
            v.push_back(sv::round3(q.asDouble(QStringLiteral("E%1Final").arg(event))));
            if (scoreMethod) {
                v.push_back(sv::round3(q.asDouble(QStringLiteral("E%1BScore").arg(event))));
                v.push_back(sv::round3(q.asDouble(QStringLiteral("E%1Start").arg(event))));
            } else {
                v.push_back(sv::round3(q.asDouble("AA")));
            }
            return v;
        }
        v.push_back(sv::round3(q.asDouble("AA")));
        // Eight places although six are filled; the last two stay 0 and, being equal for both
        // competitors, decide nothing.
        std::vector<double> h(8, 0.0);
        double eSum = 0, dSum = 0;
        for (int e = 1; e <= 6; ++e) {
            const QString column = e == twoScore ? QStringLiteral("E7AAFinal") : QStringLiteral("E%1Final").arg(e);
            // A missing score counts as 0, so competitors with different numbers of scores still
            // get lists of the same length.
            h[size_t(e - 1)] = q.isNull(column) ? 0 : sv::round3(q.asDouble(column));
            eSum = sv::round3(eSum + opt(q, QStringLiteral("E%1BScore").arg(e)).value_or(0));
            dSum = sv::round3(dSum + opt(q, QStringLiteral("E%1Start").arg(e)).value_or(0));
        }
        std::sort(h.begin(), h.end(), std::greater<>());
        // Here the single scores are compared one after the other, so the highest score decides
        // first, then the second highest.
        if (!scoreMethod) {
            v.insert(v.end(), h.begin(), h.end());
            return v;
        }
        // From all scores down to the best one. With 14, 13.5, 13 and 12 the sums are 52.5 three
        // times, then 40.5, 27.5 and 14. The first ones repeat the AA, so between tied competitors
        // the best three are the first that can differ.
        for (int top = 6; top >= 1; --top) {
            double sum = 0;
            for (int i = 0; i < top; ++i)
                sum = sv::round3(sum + h[size_t(i)]);
            v.push_back(sum);
        }
        // The E scores come before the D scores, and both after the running sums, because the
        // position in the list is the order in which the values decide.
        v.push_back(eSum);
        v.push_back(dSum);
        return v;
    };
    // Each match is a number with the sign that follows it: "1006>1007>1011" gives 1006 with '>',
    // 1007 with '>' and 1011 without a sign.
    static const QRegularExpression token(QStringLiteral("(\\d+)([=>]?)"));
    std::vector<double> previous;
    // Belongs to the previous competitor and says how that one stands to the current one, so it is
    // read before being replaced at the end of the loop.
    QChar relation;
    int compared = 0;
    for (auto it = token.globalMatch(order); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const std::vector<double> v = values(m.captured(1).toInt());
        QVERIFY2(!v.empty(), qPrintable(m.captured(1)));
        if (!previous.empty()) {
            QCOMPARE(v.front(), previous.front()); // tied on the main score
            // Equal means the whole list, not just the score shown; a difference in any tie-break
            // value makes the row wrong.
            if (relation == QLatin1Char('='))
                QVERIFY2(v == previous, qPrintable(m.captured(1)));
            else
                QVERIFY2(std::lexicographical_compare(v.begin(), v.end(), previous.begin(), previous.end()),
                         qPrintable(m.captured(1)));
            // The ordered case above holds when the first value that differs is lower for the
            // current competitor. Identical lists are not in that order, so a full tie marked '>'
            // fails too.
            ++compared;
        }
        previous = v;
        relation = m.captured(2).isEmpty() ? QChar() : m.captured(2).at(0);
    }
    // An order with fewer than two numbers would compare nothing and must not pass.
    QVERIFY(compared >= 1);
}

// Lists the special cases that the results meets must contain, each as a counting query with its
// expected number. A case that disappears from the generator shows up here by name, and not as
// some other test that quietly stops covering it.
void TestMeetSim::resultsSituations_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("expected");
    auto row = [](const char *name, const QString &sql, int expected) { QTest::newRow(name) << sql << expected; };
    // The IDs are turned into text once, because the statements are put together as strings.
    const QString tie = QString::number(kTieMeetId);
    const QString club = QString::number(kClubMeetId);
    const QString ncaa = QString::number(kNcaaMeetId);
    const QString so = QString::number(kSoMeetId);

    row("foreign athletes with their country",
        "select count(*) from Gymnasts where MeetID = " + tie + " and USCitizen = FALSE and Country <> 'USA'", 2);
    // The inner query finds the meet's highest AA. A count of 1 also says that nobody shares the
    // lead with another foreign athlete.
    row("a foreign athlete leads the AA",
        "select count(*) from Gymnasts g where MeetID = " + tie +
            " and USCitizen = FALSE and AA = (select max(AA) from Gymnasts where MeetID = " + tie + ")",
        1);
    row("a scratched competitor", "select count(*) from Gymnasts where MeetID = " + tie + " and Scratched = TRUE", 1);
    // Differs from the next row: here no mark was ever given, there the marks exist and the final
    // is still 0. Scratched competitors are left out, since their missing scores have another
    // reason.
    row("no BB score",
        "select count(*) from Gymnasts where MeetID = " + tie + " and Scratched = FALSE and E3S1 is null", 1);
    row("UB scored 0", "select count(*) from Gymnasts where MeetID = " + tie + " and E2S1 is not null and E2Final = 0",
        1);

    row("second vaults", "select count(*) from Gymnasts where MeetID = " + tie + " and E7S1 is not null", 4);
    row("the vault is the two-score event",
        "select TwoScore from Events where EventID = " + QString::number(kWomenDEEventId), 1);
    // This is the case the recomputation in resultsMeetScoresAddUp() turns into 0 for the second
    // attempt.
    row("a second vault without a D score",
        "select count(*) from Gymnasts where MeetID = " + tie + " and E7S1 is not null and E7Start = 0", 1);
    row("the AA counts another vault than the final",
        "select count(*) from Gymnasts where MeetID = " + tie + " and E7AAFinal <> E1Final", 1);
    // Both competitors are fixed by number, so the product of the two tables leaves one pair when
    // all conditions hold and none otherwise.
    row("two vaulters on the same final",
        "select count(*) from Gymnasts a, Gymnasts b where a.MeetID = " + tie + " and b.MeetID = " + tie +
            " and a.Num = 1010 and b.Num = 1011 and a.E1Final = b.E1Final and a.E7AAFinal > b.E7AAFinal",
        1);

    row("age groups by age, with their age date",
        "select count(*) from AgeGrp a, AgeDate d where a.MeetID = " + tie +
            " and a.Use_Dates = FALSE and d.EventID = a.EventID and d.\"Level\" = a.\"Level\" and d.MeetID = a.MeetID",
        2);
    row("age groups by birth dates",
        "select count(*) from AgeGrp where MeetID = " + tie + " and Use_Dates = TRUE and Start_Date < End_Date", 2);
    // Here the absence is the situation: no age date may exist for this level.
    row("a level without an age date",
        "select count(*) from AgeDate where MeetID = " + tie + " and EventID = " + QString::number(kWomenDEEventId) +
            " and \"Level\" = '10'",
        0);
    row("session age groups by age without an age date",
        "select count(*) from SessAgeGrp s where s.MeetID = " + tie +
            " and s.Session = 'T1' and s.Use_Dates = FALSE and not exists (select 1 from AgeDate d where "
            "d.EventID = s.EventID and d.\"Level\" = s.\"Level\" and d.MeetID = s.MeetID)",
        1);
    row("session age groups", "select count(*) from SessAgeGrp where MeetID = " + tie, 3);
    // "between" includes both ends, so exactly these two neighbouring days are in range. One
    // birthday on each side of the limit is what an age calculation off by a day would get wrong.
    row("born on either side of the day fourteen years before the age date",
        "select count(*) from Gymnasts where MeetID = " + tie +
            " and Birthday between date '2012-06-30' and date '2012-07-01'",
        2);

    row("teams by gym code", "select count(distinct Team1) from Gymnasts where MeetID = " + club, 4);
    // Counts distinct pairs of designated team and gym, not teams, so a team spread over two gyms
    // counts twice.
    row("designated teams across gyms",
        "select count(*) from (select distinct Team2, Gym from Gymnasts where MeetID = " + club + ") t", 8);
    row("a third team code on some", "select count(*) from Gymnasts where MeetID = " + club + " and Team3 = 'X'", 6);
    row("team neutral deductions", "select count(*) from Attend where MeetID = " + club + " and TeamND < 0", 2);
    row("a gym without an Attend row",
        "select count(distinct Gym) from Gymnasts g where MeetID = " + club +
            " and not exists (select 1 from Attend a where a.MeetID = g.MeetID and a.GymID = g.Gym)",
        1);
    // A '0' in a squad's plan is a rest. Squad1 may have it in any place, while Squad5 must begin
    // with it and so rests in the first rotation.
    row("a rotation with byes",
        "select count(*) from Sessions s, Rotations r where s.MeetID = " + club +
            " and r.RotationID = s.RotationID and r.NumByes = 1 and r.NumSquads = 5 and r.Squad1 like '%0%' "
            "and r.Squad5 like '0%'",
        1);
    // Zero would also fit a meet without a squad E; rotationsCoverEverySquad() checks separately
    // that the planned squads have competitors.
    row("a squad of scratched competitors only",
        "select count(*) from Gymnasts where MeetID = " + club + " and Squad = 'E' and Scratched = FALSE", 0);

    row("NCAA mode", "select count(*) from Meets where MeetID = " + ncaa + " and NCAAMode = TRUE", 1);
    row("all-arounders", "select count(*) from Gymnasts where MeetID = " + ncaa + " and AAFlag = TRUE", 6);
    row("counting on FX", "select count(*) from Gymnasts where MeetID = " + ncaa + " and E4Flag = TRUE", 18);
    // Not counting, but with a place in the order and a score. Both conditions are needed, because
    // others who do not count did not compete on the apparatus at all.
    row("exhibitions on FX",
        "select count(*) from Gymnasts where MeetID = " + ncaa +
            " and E4Flag = FALSE and E4Order is not null and E4Final is not null",
        3);
    // The maximum is taken over everybody, so it is an exhibition score that a team result has to
    // pass over.
    row("the best FX score is an exhibition",
        "select count(*) from Gymnasts where MeetID = " + ncaa +
            " and E4Flag = FALSE and E4Final = (select max(E4Final) from Gymnasts where MeetID = " + ncaa + ")",
        1);

    row("an SO meet", "select count(*) from Meets where MeetID = " + so + " and SanctionOrg = 'SO'", 1);
    row("AA divisions", "select count(*) from Gymnasts where MeetID = " + so + " and E7Status is not null", 12);
    // A quote inside an SQL text is written twice, so the value looked for is Div 'B'. Such names
    // break statements that are put together without escaping.
    row("a division with a quote",
        "select count(*) from Gymnasts where MeetID = " + so + " and E3Status = 'Div ''B''" + "'", 4);
    row("a level and a session with a quote",
        "select count(*) from Gymnasts where MeetID = " + so + " and \"Level\" = 'G''B' and Session = 'S''2'", 6);

    // Joins four copies of Gymnasts, one per round, by competitor number. The meet IDs are filled
    // in afterwards, so the same text serves for four rounds and for three.
    const QString series = "from Gymnasts g1, Gymnasts g2, Gymnasts g3, Gymnasts g4 where g1.MeetID = %1 and "
                           "g2.MeetID = %2 and g3.MeetID = %3 and g4.MeetID = %4 and g2.Num = g1.Num and "
                           "g3.Num = g1.Num and g4.Num = g1.Num and g2.Last_Name = g1.Last_Name and "
                           "g4.Last_Name = g1.Last_Name and g4.Gym = g1.Gym";
    const int s1 = kSeriesFirstMeetId;
    row("the same competitors in four meets", "select count(*) " + series.arg(s1).arg(s1 + 1).arg(s1 + 2).arg(s1 + 3),
        11);
    // Naming the third round twice takes the fourth out of the comparison. Twelve match here
    // against eleven above, so one competitor is not found again in the fourth round.
    row("the same competitors in three meets", "select count(*) " + series.arg(s1).arg(s1 + 1).arg(s1 + 2).arg(s1 + 2),
        12);
    row("scratched in the first round",
        "select count(*) from Gymnasts where MeetID = " + QString::number(s1) + " and Scratched = TRUE and Num = 11",
        1);
    // In the first round a has the scores that b gets in the second, and the other way round.
    // Their AAs differ in a single round but the two rounds together come out equal, which makes a
    // tie in a series.
    row("swapped scores over two rounds",
        "select count(*) from Gymnasts a1, Gymnasts a2, Gymnasts b1, Gymnasts b2 where a1.MeetID = " +
            QString::number(s1) + " and b1.MeetID = a1.MeetID and a2.MeetID = " + QString::number(s1 + 1) +
            " and b2.MeetID = a2.MeetID and a1.Num = 3 and a2.Num = 3 and b1.Num = 4 and b2.Num = 4 "
            "and a1.E1Final = b2.E1Final and a1.E2Final = b2.E2Final and a1.E3Final = b2.E3Final "
            "and a1.E4Final = b2.E4Final and a2.E1Final = b1.E1Final and a2.E2Final = b1.E2Final "
            "and a2.E3Final = b1.E3Final and a2.E4Final = b1.E4Final and a1.AA <> b1.AA",
        1);
}

// The row's name is the description of the situation, so a failure already says which case is
// missing.
void TestMeetSim::resultsSituations()
{
    QFETCH(QString, sql);
    QTEST(count(*m_c, sql), "expected");
}

// The third argument adds kLargeDays meets with n competitors each to the usual ones. Uses a
// scratch database of its own, so the shared one stays small for the other tests.
void TestMeetSim::largeMeets()
{
    ScratchDatabase db;
    const int n = 2000;
    const CreateSummary s = createMeetDatabase(Address::parse(db.addressText()), 1, n);
    auto c = db.connect();
    QCOMPARE(s.gymnasts, count(*c, "select count(*) from Gymnasts"));
    // The usual meets must still be there in full, with the large ones on top.
    QCOMPARE(s.gymnasts, m_summary.gymnasts + kLargeDays * n);
    for (int day = 0; day < kLargeDays; ++day) {
        const QString where = QStringLiteral(" from Gymnasts where MeetID = %1").arg(kLargeFirstMeetId + day);
        QCOMPARE(count(*c, "select count(*)" + where), n);
        QCOMPARE(count(*c, "select count(distinct Num)" + where), n);
        // Together with the two counts before it, this means the numbers run from 1 to n without
        // gaps or repeats.
        QCOMPARE(count(*c, "select max(Num)" + where), n);
        QVERIFY(count(*c, "select count(distinct Gym)" + where) >= 4);
        QVERIFY(count(*c, "select count(*)" + where + " and E7S1 is not null") > 0);
    }
    // The same competitors every day, and every session has its panels.
    QCOMPARE(count(*c, QStringLiteral("select count(*) from Gymnasts a, Gymnasts b where a.MeetID = %1 and "
                                      "b.MeetID = %2 and b.Num = a.Num and b.Last_Name = a.Last_Name and b.Gym = a.Gym")
                           .arg(kLargeFirstMeetId)
                           .arg(kLargeFirstMeetId + kLargeDays - 1)),
             n);
    QCOMPARE(count(*c, "select count(*) from (select distinct MeetID, Session, EventNum from JudgePanels) p"),
             count(*c, "select sum(e.NumEvents) from Sessions s, Events e where e.EventID = s.EventID"));

    // Every AA is the sum of its finals.
    Query q(*c);
    // Takes the group's apparatus count and two-score number along in the same row, which saves a
    // lookup for each of the many competitors.
    q.setLines({"select g.*, e.NumEvents, e.TwoScore from Gymnasts g, Events e",
                "where e.EventID = g.Events and g.MeetID >= :m"});
    q.setParam("m", kLargeFirstMeetId);
    q.open();
    int rows = 0;
    for (; !q.eof(); q.next(), ++rows) {
        const std::optional<double> aa = aaFromFinals(q, q.asInt("NumEvents"), q.asInt("TwoScore"));
        QVERIFY(aa.has_value());
        QVERIFY(isFloat32(q.asDouble("AA")));
        QVERIFY2(sv::round3(q.asDouble("AA")) == *aa, qPrintable(QString::number(q.asInt("Num"))));
    }
    // Shows that the loop saw all large meets and that no other meet has an ID above
    // kLargeFirstMeetId.
    QCOMPARE(rows, kLargeDays * n);
}

// Posts a dozen scores and compares three views of each: the object postNext() returned, the row
// in ScoreQueue and the competitor's columns in Gymnasts.
void TestMeetSim::livePostsInRotationOrder()
{
    ScratchDatabase db;
    auto c = createAt(db);
    // A clock that stands still: DT must still go up.
    sv::ManualClock clock(1'000'000, QDateTime(QDate(2026, 3, 14), QTime(10, 0)));
    // The meet is given as 0 here, and the next line checks that meet 1 is then taken.
    LiveMeet live(*c, 0, 1, &clock);
    QCOMPARE(live.meetId(), 1);
    const int before = live.pending();
    // Leaves enough scores for the twelve posts below, so none of them can come back empty.
    QVERIFY(before > 20);

    // Meet 1 stopped after two rotations of session 2: rotation 3 starts with
    // squad A on beam (apparatus 3), led by the first in its beam order.
    Query first(*c);
    // Finds the expected first competitor straight from the starting order, independently of how
    // LiveMeet builds its sequence.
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
    // Sorted by DataID, so row i belongs to the i-th post and can be compared with posted[i].
    q.setLines({"select * from ScoreQueue", "order by DataID"});
    q.open();
    QCOMPARE(q.recordCount(), k);
    TableCursor g(*c, "Gymnasts", "MeetID;Num");
    g.open();
    // Not valid until the first row has been read, which lets that row skip the comparison with a
    // predecessor.
    QDateTime last;
    for (int i = 0; !q.eof(); q.next(), ++i) {
        const PostedScore &p = posted[size_t(i)];
        QCOMPARE(q.asInt("DataID"), p.dataId);
        QVERIFY(!last.isValid() || q.asDateTime("DT") > last);
        last = q.asDateTime("DT");
        QCOMPARE(q.asDateTime("DT"), p.dt);
        QCOMPARE(q.asInt("MeetID"), 1);
        QCOMPARE(q.asInt("Num"), qint64(p.score.num));
        // The queue row repeats the competitor's data, so each repeated field is checked against
        // the row that meet and number lead to.
        QVERIFY(g.findKey({1, q.asInt("Num")}));
        QCOMPARE(q.asText("Session"), g.asText("Session"));
        QCOMPARE(q.asText("Level"), g.asText("Level"));
        QCOMPARE(q.asInt("EventID"), g.asInt("Events"));
        QCOMPARE(q.asText("FName"), g.asText("First_Name"));
        QCOMPARE(q.asText("LName"), g.asText("Last_Name"));
        QCOMPARE(q.asBool("Changed"), false);
        const int n = q.asInt("Event");
        // An order above 0 means the competitor is really listed on this apparatus.
        QVERIFY(g.asInt(QStringLiteral("E%1Order").arg(n)) > 0);
        const double score = q.asDouble("Score");
        QVERIFY(isFloat32(score));
        // The queue and the competitor's row must show the same score, which holds just when both
        // were written for the same post.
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
        // Meet 1 has a panel of four, so the fifth place must be null and not 0, which would read
        // as a mark.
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

// Two scores come from a LiveMeet and the rest from runLive() on the same database, which shows
// that the position is taken from the tables and not kept in the first object.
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
    // No pause between scores, so the whole meet is posted at once.
    options.paceSeconds = 0;
    const LiveSummary s = runLive(*c, options);
    QCOMPARE(s.meetId, 4);
    QCOMPARE(s.posted, total - 2);
    QCOMPARE(s.remaining, 0);
    // The queue was empty at the start, so it must hold the two early scores and those of the
    // second run together.
    QCOMPARE(count(*c, "select count(*) from ScoreQueue"), total);
    // Every competitor of the meet now has all six scores, none posted twice.
    QCOMPARE(count(*c, "select count(*) from Gymnasts where MeetID = 4 and (E1Final is null or E6Final is null "
                       "or AA is null)"),
             0);
    QCOMPARE(count(*c, "select count(*) from (select Num, Event from ScoreQueue group by Num, Event "
                       "having count(*) > 1) d"),
             0);
    // A finished meet is not an error: a further run simply posts nothing.
    QCOMPARE(runLive(*c, options).posted, 0);
}

// After a lost connection the simulator goes on over a new one. The score
// whose commit was cut off either reached the queue (it is not posted again)
// or did not (it is posted again, the same competitor on the same apparatus).
void TestMeetSim::liveResumesOverANewConnection_data()
{
    QTest::addColumn<bool>("commitLost");
    QTest::newRow("the cut commit reached the queue") << false;
    QTest::newRow("the cut commit was lost") << true;
}

// Both rows go through the same steps and differ in whether the second score's queue row survives.
// That decides how many scores are pending and which one comes next.
void TestMeetSim::liveResumesOverANewConnection()
{
    QFETCH(bool, commitLost);
    ScratchDatabase db;
    auto c = createAt(db);
    LiveMeet live(*c, 4);
    const int total = live.pending();
    QVERIFY(live.postNext().has_value());
    // The second score plays the part of the one whose commit was cut off; the first must stay
    // untouched in both cases.
    const std::optional<PostedScore> cut = live.postNext();
    QVERIFY(cut.has_value());
    // Removes the queue row alone and leaves the competitor's columns as they are, so the
    // expectations below hold if resume() goes by what is in the queue.
    if (commitLost)
        c->exec("delete from ScoreQueue where DataID = :d", {{"d", cut->dataId}});

    auto again = Connection::open(db.addressText());
    // Between this and resume() the LiveMeet must not be used, since it was built on the
    // connection that is gone.
    c.reset(); // the old connection is gone
    live.resume(*again);
    // With 2 scores posted, total - 2 are left; if the second was lost it is pending again, which
    // makes total - 1.
    QCOMPARE(live.pending(), total - (commitLost ? 1 : 2));
    const std::optional<PostedScore> next = live.postNext();
    QVERIFY(next.has_value());
    // Compares two truth values: the same competitor on the same apparatus must come again if the
    // commit was lost, and must not if it was kept.
    QCOMPARE(next->score.num == cut->score.num && next->score.event == cut->score.event, commitLost);
    QCOMPARE(count(*again, "select count(*) from (select Num, Event from ScoreQueue where MeetID = 4 "
                           "group by Num, Event having count(*) > 1) d"),
             0);
}

// Skyvane writes its consumption rows into the same file. A score posted
// while another connection holds the write lock waits for it, instead of
// failing with "database is locked" when its read snapshot went stale.
void TestMeetSim::liveWaitsForAnotherWriter()
{
    ScratchDatabase db;
    // Other engines do not lock a whole file for writing, so there is nothing to wait for.
    if (db.address().engine != sv::db::Engine::Sqlite)
        QSKIP("the write lock of an SQLite file");
    auto c = createAt(db);
    LiveMeet live(*c, 4);
    QVERIFY(live.postNext().has_value());

    // Holds the test back until the other connection has its lock. Without it the score could be
    // posted before the lock was taken, and the test would prove nothing.
    std::promise<void> locked;
    std::thread writer([&] {
        auto w = sv::db::Connection::open(db.address());
        // "immediate" takes the write lock at once; a plain "begin" in SQLite would wait for the
        // first write.
        w->exec(QStringLiteral("begin immediate"));
        // Sets the column to its own value: a real write that leaves the data unchanged.
        w->exec(QStringLiteral("update Host set LastMeet = LastMeet"));
        locked.set_value();
        // Long enough for postNext() to meet the lock, and short enough to keep the test quick.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        w->commit();
    });
    locked.get_future().wait();
    QString error;
    std::optional<PostedScore> posted;
    // The error is kept as text and checked after the join. Leaving the function while the thread
    // is still joinable would end the whole program through std::terminate.
    try {
        posted = live.postNext();
    } catch (const DbError &e) {
        error = e.message();
    }
    writer.join();
    QVERIFY2(posted.has_value(), qPrintable(error));
    // One score from before the lock and one that had to wait for it.
    QCOMPARE(count(*c, "select count(*) from ScoreQueue"), 2);
}

// Tries three ways for a run to end before the meet does: the time limit, the stop flag and the
// number of scores. The same options are reused, so each part first switches off what the one
// before it set.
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
    // Half a second at one score per 0.2 seconds gives about three; the range leaves room for a
    // slow machine and for how the first and last score fall.
    QVERIFY(s.posted >= 1 && s.posted <= 4);
    QVERIFY(s.remaining > 0);

    // Already set when the run begins, so the flag has to be looked at before the first score and
    // not just between two of them.
    std::atomic<bool> stop{true};
    options.forSeconds = 0;
    options.stop = &stop;
    QCOMPARE(runLive(*c, options).posted, 0);

    // Cleared because the flag still holds true and would end the next run at once.
    options.stop = nullptr;
    options.paceSeconds = 0;
    options.maxScores = 5;
    int seen = 0;
    // Counting the calls shows that the callback comes once per posted score, in step with the
    // summary.
    options.onPosted = [&](const PostedScore &) { ++seen; };
    QCOMPARE(runLive(*c, options).posted, 5);
    QCOMPARE(seen, 5);
}

// The constructor itself must throw, before a score could be posted, so the shared connection can
// be used here.
void TestMeetSim::liveRejectsUnknownMeet()
{
    QVERIFY_THROWS_EXCEPTION(DbError, LiveMeet(*m_c, 99));
}

// The rows place the end of the consumed part at different points of the batches. 0.25 of 1000 is
// 250 and ends within a first batch of 300; 0.5 is 500 and ends in the second. 999 rows in batches
// of 400 leave a last one of 199, and 0.33 of 10 is 3.3, which must come out as 3.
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

// Loads the queue in bulk and checks it from the tables: the counts, which rows were consumed, the
// order of the times and the match with the competitors.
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
    // The same count without the AppID shows that no other consumer was given any rows.
    QCOMPARE(count(*c, "select count(*) from QueueDone"), consumed);
    // The consumer is registered together with its first consumed rows; with a fraction of 0 it
    // must stay unregistered.
    QCOMPARE(count(*c, "select count(*) from ScoreApps where AppID = 2 and AppName = 'Skyvane'"), consumed > 0 ? 1 : 0);
    // The consumed rows are the oldest ones.
    QCOMPARE(count(*c, "select count(*) from ScoreQueue q, QueueDone d, ScoreQueue w "
                       "where d.DataID = q.DataID and w.DataID not in (select DataID from QueueDone) and w.DT < q.DT"),
             0);
    // DT goes up with DataID, and every row names a competitor of its session.
    QCOMPARE(
        count(*c, "select count(*) from ScoreQueue a, ScoreQueue b where b.DataID = a.DataID + 1 and b.DT <= a.DT"), 0);
    // A row that fits no competitor in all these fields falls out of the join and makes the count
    // too small.
    QCOMPARE(count(*c, "select count(*) from ScoreQueue q, Gymnasts g where g.MeetID = q.MeetID and g.Num = q.Num "
                       "and g.Session = q.Session and g.Events = q.EventID and g.\"Level\" = q.\"Level\" "
                       "and g.Last_Name = q.LName"),
             rows);
    // Needs enough rows to reach them all; the smaller loads cannot be expected to.
    if (rows >= 1000) // spread over every apparatus of every session
        QCOMPARE(count(*c, "select count(*) from (select distinct MeetID, EventID, Event, Session from ScoreQueue) d"),
                 count(*c, "select sum(e.NumEvents) from Sessions s, Events e where e.EventID = s.EventID"));
    Query q(*c);
    q.addLine("select Score from ScoreQueue");
    q.open();
    for (; !q.eof(); q.next())
        QVERIFY(isFloat32(q.asDouble("Score")));
}

// Loads twice into the same queue. The second load must continue both the numbering and the times
// of the first.
void TestMeetSim::bulkAppendsAfterExistingRows()
{
    ScratchDatabase db;
    auto c = createAt(db);
    appendBulkScores(*c, {100, 0.0});
    appendBulkScores(*c, {100, 0.5});
    QCOMPARE(count(*c, "select count(*) from ScoreQueue"), 200);
    // The consumed half is the oldest of the new rows, not of the whole queue.
    QCOMPARE(count(*c, "select min(DataID) from QueueDone"), 101);
    // The second load has the IDs 101 to 200; half of it is 50 rows, the oldest of which are 101
    // to 150.
    QCOMPARE(count(*c, "select max(DataID) from QueueDone"), 150);
    Query q(*c);
    // The aggregate gets a name so that it can be read by column name below.
    q.setLines({"select min(DT) as FirstNew from ScoreQueue", "where DataID > 100"});
    q.open();
    const QDateTime firstNew = q.asDateTime("FirstNew");
    Query old(*c);
    old.setLines({"select max(DT) as LastOld from ScoreQueue", "where DataID <= 100"});
    old.open();
    // The oldest new row must be later than the newest old one, so sorting by time keeps the loads
    // apart.
    QVERIFY(firstNew > old.asDateTime("LastOld"));
}

// Without sessions there is nobody to name in a score, so the load must fail and leave the queue
// empty.
void TestMeetSim::bulkNeedsSessions()
{
    ScratchDatabase db;
    auto c = db.createEmpty();
    QVERIFY_THROWS_EXCEPTION(DbError, appendBulkScores(*c, {10, 0.5}));
    QCOMPARE(count(*c, "select count(*) from ScoreQueue"), 0);
    // The shared database does have sessions, so here the row count of 0 is what must be refused.
    QVERIFY_THROWS_EXCEPTION(DbError, appendBulkScores(*m_c, {0, 0.0}));
}

// Runs without a GUI application; the icons are read as QImage, which does not need one. The moc
// output is included below because the class with Q_OBJECT is defined in a source file.
QTEST_GUILESS_MAIN(TestMeetSim)
#include "tst_meetsim.moc"
