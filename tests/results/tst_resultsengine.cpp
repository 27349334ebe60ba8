// Whole builds of playlist entries on hand-made meets of either engine:
// single-meet event and all-around results, combined meets (weights and
// "2D+E"), team results, rotations with byes, values with quotes, the
// choice statements, and the snapshot gone after every build. Expected rows
// are worked out by hand in the comments beside them.

#include "ResultsFixture.h"
#include "TestDb.h"

#include "db/DbError.h"
#include "db/Query.h"
#include "results/ChoiceQueries.h"
#include "results/ResultsEngine.h"

#include <QTest>

using namespace sv::results;
using sv::db::Connection;

namespace {

// "place|name|team|score", or with event scores "place|name|team|e1 .. e6|score".
QStringList texts(const QList<TResData> &rows, bool withEvents = false)
{
    QStringList out;
    for (const TResData &r : rows) {
        QStringList f{r.Place, r.Name, r.Team};
        // Events beyond those asked for are empty strings. Joined they would leave a tail of
        // spaces, which trimmed() removes: six columns with two filled read "17.500 8.000".
        if (withEvents)
            f << QStringList(r.EventScores.begin(), r.EventScores.end()).join(QLatin1Char(' ')).trimmed();
        f << r.Score;
        out << f.join(QLatin1Char('|'));
    }
    return out;
}

// An entry for one meet of event group 1. Event number -1 selects the all-around, and -1 in the
// last three meet slots means they are not used. Tests change the returned copy to add filters or
// further meets.
EventEntry eventEntry(int meetId, int eventNumber)
{
    EventEntry e;
    e.head = {1, QStringLiteral("Results")};
    e.eventName = eventNumber == -1 ? QStringLiteral("AA") : QStringLiteral("Event");
    e.eventNumber = eventNumber;
    e.eventId = 1;
    e.meetIds = {meetId, -1, -1, -1};
    e.twoScore = 0;
    return e;
}

// A team entry for two events of one meet. Grouping is left at its default, which gives results by
// gym; a test that wants team IDs has to set both the designation and the team column.
TeamEntry teamEntry(int meetId)
{
    TeamEntry t;
    t.head = {1, QStringLiteral("Teams")};
    t.eventId = 1;
    t.meetId = meetId;
    t.numEvents = 2;
    return t;
}

} // namespace

// Lets teamResults_data() use whole TeamEntry records as a column.
Q_DECLARE_METATYPE(sv::results::TeamEntry)

class TestResultsEngine : public QObject
{
    Q_OBJECT

private:
    // Declared before the two connections and therefore destroyed after them, so they are closed
    // before the scratch database goes away.
    std::unique_ptr<svtest::ScratchDatabase> m_scratch;
    std::unique_ptr<Connection> m_db;
    // In-memory database that takes the snapshot tables of each build, while m_db holds the meets.
    std::unique_ptr<Connection> m_local;

    // Runs one build with a new engine, so no setting carries over from one test to the next. The
    // name format applies to event results; the main name format is fixed at 2, "F Last", which
    // the rotation lists use.
    QList<TResData> build(const Entry &entry, const QString &rule, int nameFormat = 0)
    {
        ResultsEngine engine(*m_db, *m_local);
        engine.setTieBreakRule(rule);
        engine.setNameFormat(nameFormat);
        engine.setMainNameFormat(2);
        const QList<TResData> rows = engine.Build(entry);
        // The snapshot lives only for the build.
        if (m_local->tableExists(kSnapshotGymnasts) || m_local->tableExists(kSnapshotGyms))
            throw std::runtime_error("snapshot left behind");
        return rows;
    }

private slots:
    // Writes all meets once for the whole class. Each test works on its own meet numbers, and
    // since the tests share these rows, adding a competitor to a meet changes the expected rows of
    // every test that reads it.
    void initTestCase()
    {
        m_scratch = std::make_unique<svtest::ScratchDatabase>();
        m_db = m_scratch->createEmpty();
        m_local = Connection::openInMemory();
        rtest::MeetFixture f(*m_db);
        f.standard();
        f.meet(1);
        // Meet 1, Bars (event 2) and the all-around.
        f.gymnast(1, 11, {{"First_Name", "Anna"}, {"Last_Name", "Berg"}, {"Country", "USA"}, {"E2Final", 9.5},
                          {"E2S1", 9.5}, {"AA", 37.0}});
        // The four events add up to the stored AA of 36.0, as do those of 15 below. The two tie on
        // the all-around and are told apart by their best event, 9.5 against 9.1.
        f.gymnast(1, 12, {{"First_Name", "Cara"}, {"Last_Name", "Dahl"}, {"Country", "USA"}, {"Gym", 2},
                          {"E2Final", 9.5}, {"E2S1", 9.4}, {"AA", 36.0}, {"E1Final", 9.0}, {"E3Final", 8.5},
                          {"E4Final", 9.0}});
        // Marked as not a citizen, which only matters in the row where foreign athletes cannot
        // take a place.
        f.gymnast(1, 13, {{"First_Name", "Eve"}, {"Last_Name", "Falk"}, {"Country", "CAN"}, {"USCitizen", false},
                          {"E2Final", 9.4}, {"E2S1", 9.4}, {"AA", 35.0}});
        // No E2S1 and no AA: takes a place on bars without being listed, and is absent from the
        // all-around.
        f.gymnast(1, 14, {{"First_Name", "Gia"}, {"Last_Name", "Holt"}, {"Gym", 2}, {"E2Final", 9.3}});
        f.gymnast(1, 15, {{"First_Name", "Ida"}, {"Last_Name", "Juno"}, {"Country", "USA"}, {"E2Final", 9.1},
                          {"E2S1", 9.0}, {"AA", 36.0}, {"E1Final", 9.0}, {"E3Final", 9.0}, {"E4Final", 8.9}});
        f.gymnast(1, 16, {{"First_Name", "Kim"}, {"Last_Name", "Lark"}, {"E2Final", 0.0}, {"E2S1", 0.0},
                          {"AA", 0.0}});
        f.gymnast(1, 17, {{"Scratched", true}, {"E2Final", 9.9}, {"E2S1", 9.9}, {"AA", 39.0}});
        // A null gym. With 9.45 on bars and an AA of 40.0 this competitor would be third on bars
        // and win the all-around if the missing gym were not a reason to pass over the row.
        f.gymnast(1, 18, {{"Gym", QVariant()}, {"E2Final", 9.45}, {"E2S1", 9.45}, {"AA", 40.0}});

        // Meets 2 and 3, combined by competitor number.
        f.meet(2);
        f.meet(3);
        f.gymnast(2, 1, {{"Last_Name", "One"}, {"E1Final", 9.45}, {"E1Start", 5.0}, {"AA", 36.0}});
        f.gymnast(3, 1, {{"E1Final", 9.55}, {"E1Start", 5.0}, {"AA", 36.0}});
        f.gymnast(2, 2, {{"Last_Name", "Two"}, {"Gym", 2}, {"E1Final", 9.0}, {"E1Start", 4.0}, {"AA", 35.0}});
        // The rows of meet 3 have neither a last name nor gym 2, yet the expected result reads
        // "Two" and "Bolts": name and gym come from the first meet of the entry.
        f.gymnast(3, 2, {{"E1Final", 9.45}, {"E1Start", 4.5}, {"AA", 34.0}});
        f.gymnast(2, 3, {{"Last_Name", "Three"}, {"E1Final", 9.8}, {"E1Start", 5.2}, {"AA", 37.0}});
        f.gymnast(3, 3, {{"E1Final", 8.5}, {"E1Start", 4.0}, {"AA", 37.0}});
        f.gymnast(2, 4, {{"Last_Name", "Four"}, {"E1Final", 9.9}, {"AA", 39.0}}); // not in meet 3
        // Scores on bars and beam only, so this competitor appears in the combined all-around but
        // not in the combined vault.
        f.gymnast(2, 5, {{"Last_Name", "Five"}, {"E2Final", 9.5}, {"E3Final", 1.0}, {"AA", 36.0}});
        f.gymnast(3, 5, {{"E2Final", 9.5}, {"AA", 36.0}});

        // Meet 4: a session, a level, a team ID and a division with quotes.
        f.meet(4);
        m_db->insertRow("Sessions", {{"MeetID", 4}, {"Session", "A'2"}, {"Desc", "Sat AM"}, {"EventID", 1}});
        m_db->insertRow("Sessions", {{"MeetID", 4}, {"Session", "B"}, {"EventID", 1}});
        f.gymnast(4, 1, {{"Last_Name", "Quote"}, {"Session", "A'2"}, {"Level", "G'B"}, {"Team1", "Q'1"},
                         {"E3Final", 9.2}, {"E3S1", 9.2}, {"E3Status", "D'1"}});
        // Team ID "Q" and division "D" are the quoted values of the other competitor cut off at
        // the quote. A filter that lost the rest of its value would pick this row.
        f.gymnast(4, 2, {{"Last_Name", "Plain"}, {"Session", "B"}, {"Team1", "Q"}, {"E3Final", 9.6},
                         {"E3S1", 9.6}, {"E3Status", "D"}});

        // Meet 5: rotations of session R1, rotation 4.
        f.meet(5);
        // Each SquadN text gives one squad's event in every rotation, one digit per rotation, with
        // 0 for a bye. "2340" sends squad B to bars, beam, floor and then a bye; the fourth digits
        // of all four, 4, 0, 2 and 3, are what rotation() expects for rotation 4.
        m_db->insertRow("Rotations", {{"RotationID", 1}, {"EventID", 1}, {"NumSquads", 4}, {"Squad1", "1234"},
                                      {"Squad2", "2340"}, {"Squad3", "3412"}, {"Squad4", "4123"}});
        m_db->insertRow("Sessions", {{"MeetID", 5}, {"Session", "R1"}, {"EventID", 1}, {"RotationID", 1}});
        // Adds a competitor of session R1 with names made from the number, so that number 2 is
        // listed as "F Last2".
        auto squad = [&](int num, const char *letter, const QVariantMap &more) {
            QVariantMap v{{"First_Name", QStringLiteral("F%1").arg(num)}, {"Last_Name", QStringLiteral("Last%1").arg(num)},
                          {"Session", "R1"}, {"Squad", letter}};
            // Values in more replace the common ones of the same key.
            for (auto it = more.begin(); it != more.end(); ++it)
                v[it.key()] = it.value();
            f.gymnast(5, num, v);
        };
        squad(1, "A", {{"E4Order", 2}});
        squad(2, "A", {{"E4Order", 1}, {"Gym", 2}});
        squad(3, "A", {{"Order", 1}}); // no running order on floor: last
        squad(4, "B", {{"E1Order", 1}}); // squad B has a bye
        squad(5, "C", {{"E2Order", 1}});
        // Squad C has a second member, but scratched, so the list must show only number 5.
        squad(6, "C", {{"Scratched", true}});

        // Meet 6: teams.
        f.meet(6);
        f.gymnast(6, 1, {{"E1Final", 9.0}, {"E2Final", 8.0}, {"E1Flag", true}, {"E2Flag", true}, {"Team1", "Q'1"}});
        // No bars score: the team with ID Z gets 0.000 there, and Aces counts only the 8.0 of the
        // first gymnast.
        f.gymnast(6, 2, {{"E1Final", 8.5}, {"E1Flag", true}, {"E2Flag", true}, {"Team1", "Z"}});
        f.gymnast(6, 3, {{"Gym", 2}, {"E1Final", 9.5}, {"E2Final", 9.0}, {"E1Flag", true}, {"E2Flag", true},
                         {"Team1", "Q'1"}});
        // The short name for the NCAA grid and a TeamND of -1.0, which changes the gym's total
        // only: the event columns still show 9.500 and 9.000, and the total is 17.500 instead of
        // 18.500.
        m_db->insertRow("Attend", {{"MeetID", 6}, {"GymID", 2}, {"Short_Name", "Bolts"}, {"TeamND", -1.0}});
    }

    // Bars of meet 1, ranked 11 and 12 on 9.5 (11's AA is higher), 18 passed
    // over (no gym), 13 on 9.4, 14 on 9.3 (no first judge's mark: counted,
    // not shown), 15 on 9.1, 16 on 0 (not shown), 17 scratched.
    void singleMeetEvent_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<bool>("foreignCannotPlace");
        QTest::addColumn<int>("limit");
        QTest::addColumn<bool>("international");
        QTest::addColumn<bool>("showPlaces");
        QTest::addColumn<int>("nameFormat");
        QTest::addColumn<QStringList>("expected");
        // The jump from 3 to 5 is competitor 14, who holds place 4 without being listed.
        QTest::newRow("rule 1") << "1" << false << 0 << false << true << 0
                                << QStringList{"1|Anna Berg|Aces|9.500", "1|Cara Dahl|Bolts|9.500",
                                               "3|Eve Falk|Aces|9.400", "5|Ida Juno|Aces|9.100"};
        // Places follow on after the tie, 1, 1, 2, 3, 4, and the 3 is again the unlisted 14.
        QTest::newRow("rule 0") << "0" << false << 0 << false << true << 0
                                << QStringList{"1|Anna Berg|Aces|9.500", "1|Cara Dahl|Bolts|9.500",
                                               "2|Eve Falk|Aces|9.400", "4|Ida Juno|Aces|9.100"};
        // No places are shared: 12 gets 2 although the score equals that of 11. Name format 1 puts
        // the last name first.
        QTest::newRow("rule 3, last name first") << "3" << false << 0 << false << true << 1
                                                 << QStringList{"1|Berg, Anna|Aces|9.500", "2|Dahl, Cara|Bolts|9.500",
                                                                "3|Falk, Eve|Aces|9.400", "5|Juno, Ida|Aces|9.100"};
        // The foreign 13 does not push 14 down: 14 shares 3, 15 is 4th.
        QTest::newRow("FA's can't take a place")
            << "1" << true << 0 << false << true << 0
            << QStringList{"1|Anna Berg|Aces|9.500", "1|Cara Dahl|Bolts|9.500", "3|Eve Falk|Aces|9.400",
                           "4|Ida Juno|Aces|9.100"};
        // The tied pair holds place 1. The next score would be place 3, past the limit, which ends
        // the list.
        QTest::newRow("limit 2") << "1" << false << 2 << false << true << 0
                                 << QStringList{"1|Anna Berg|Aces|9.500", "1|Cara Dahl|Bolts|9.500"};
        // International style puts the country in the team column. Hiding the places blanks the
        // first column but keeps the order and the rows.
        QTest::newRow("countries, no places, F Last")
            << "1" << false << 0 << true << false << 2
            << QStringList{"|A Berg|USA|9.500", "|C Dahl|USA|9.500", "|E Falk|CAN|9.400", "|I Juno|USA|9.100"};
    }

    void singleMeetEvent()
    {
        QFETCH(QString, rule);
        QFETCH(bool, foreignCannotPlace);
        QFETCH(int, limit);
        QFETCH(bool, international);
        QFETCH(bool, showPlaces);
        QFETCH(int, nameFormat);
        QFETCH(QStringList, expected);
        EventEntry e = eventEntry(1, 2);
        e.foreignCannotPlace = foreignCannotPlace;
        e.places = limit;
        e.internationalStyle = international;
        e.showPlaces = showPlaces;
        QCOMPARE(texts(build(e, rule, nameFormat)), expected);
    }

    // All-around of meet 1: 18 (40.0, no gym) passed over; 11 on 37.0; 12
    // and 15 on 36.0, 12's best event 9.5 beats 15's 9.1 (separated); 13 on
    // 35.0; 14 without AA and 16 on 0 not shown.
    void singleMeetAllAround_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QStringList>("places");
        // The tie at 36.0 was decided by the best event, so rule 4 gives 2 and 3, while rule 1
        // keeps both on 2 and continues with 4.
        QTest::newRow("rule 4 separates a decided tie") << "4" << QStringList{"1", "2", "3", "4"};
        QTest::newRow("rule 1 shares it") << "1" << QStringList{"1", "2", "2", "4"};
    }

    void singleMeetAllAround()
    {
        QFETCH(QString, rule);
        QFETCH(QStringList, places);
        const QStringList rows = texts(build(eventEntry(1, -1), rule));
        // The order is the same under both rules: the tie break ranks the rows, and the rule only
        // decides which number each one gets.
        const QStringList expected{places[0] + "|Anna Berg|Aces|37.000", places[1] + "|Cara Dahl|Bolts|36.000",
                                   places[2] + "|Ida Juno|Aces|36.000", places[3] + "|Eve Falk|Aces|35.000"};
        QCOMPARE(rows, expected);
    }

    // Vault of meets 2 and 3 at 75/25:
    //   1: 9.45 x .75 + 9.55 x .25 = 7.0875 + 2.3875 = 9.475
    //   2: 9.00 x .75 + 9.45 x .25 = 6.75 + 2.3625   = 9.1125 -> 9.113
    //   3: 9.80 x .75 + 8.50 x .25 = 7.35 + 2.125    = 9.475
    // 1 and 3 tie; the weighted AA (36 against 37) puts 3 first. 4 is not in
    // meet 3, 5 has no vault score.
    // "2D+E" adds each meet's D score and drops the weights:
    //   1: 14.45 + 14.55 = 29.0; 2: 13.0 + 13.95 = 26.95; 3: 15.0 + 12.5 = 27.5
    void combinedEvent_data()
    {
        QTest::addColumn<QList<int>>("meets");
        QTest::addColumn<QList<int>>("weights");
        QTest::addColumn<bool>("twoDPlusE");
        QTest::addColumn<QStringList>("expected");
        const QList<int> two{2, 3, -1, -1};
        // Rule 1 lets the two share place 1, but the order within the tie is still that of the tie
        // break, so Three is listed before One.
        QTest::newRow("75/25") << two << QList<int>{75, 25, 0, 0} << false
                               << QStringList{"1|Fn3 Three|Aces|9.475", "1|Fn1 One|Aces|9.475",
                                              "3|Fn2 Two|Bolts|9.113"};
        // Ranking changes with the option: on the weighted score One and Three tie, here One leads
        // by 1.5.
        QTest::newRow("2D+E at 75/25") << two << QList<int>{75, 25, 0, 0} << true
                                       << QStringList{"1|Fn1 One|Aces|29.000", "2|Fn3 Three|Aces|27.500",
                                                      "3|Fn2 Two|Bolts|26.950"};
        QTest::newRow("2D+E at 50/50: the same") << two << QList<int>{50, 50, 0, 0} << true
                                                 << QStringList{"1|Fn1 One|Aces|29.000", "2|Fn3 Three|Aces|27.500",
                                                                "3|Fn2 Two|Bolts|26.950"};
        // Three meets (meet 2 again as the third) at 50/30/20:
        //   1: 4.725 + 2.865 + 1.89 = 9.48; 2: 4.5 + 2.835 + 1.8 = 9.135;
        //   3: 4.9 + 2.55 + 1.96 = 9.41
        QTest::newRow("three meets") << QList<int>{2, 3, 2, -1} << QList<int>{50, 30, 20, 0} << false
                                     << QStringList{"1|Fn1 One|Aces|9.480", "2|Fn3 Three|Aces|9.410",
                                                    "3|Fn2 Two|Bolts|9.135"};
    }

    void combinedEvent()
    {
        QFETCH(QList<int>, meets);
        QFETCH(QList<int>, weights);
        QFETCH(bool, twoDPlusE);
        QFETCH(QStringList, expected);
        EventEntry e = eventEntry(2, 1);
        // An entry has four meet slots, so each list in the table needs four values, with -1 and
        // weight 0 for unused ones.
        e.meetIds = {meets[0], meets[1], meets[2], meets[3]};
        e.weightPercent = {weights[0], weights[1], weights[2], weights[3]};
        e.twoDPlusE = twoDPlusE;
        QCOMPARE(texts(build(e, "1")), expected);
    }

    // All-around of meets 2 and 3 at 50/50 with ScoreMethod: 3 on 37.0; 1
    // and 5 on 36.0, where 5's event sums (19.0, 1.0) beat 1's (19.0) at
    // the best five; 2 on 34.5.
    void combinedAllAround()
    {
        EventEntry e = eventEntry(2, -1);
        e.meetIds = {2, 3, -1, -1};
        e.weightPercent = {50, 50, 0, 0};
        e.scoreMethod1 = true;
        // Rule 4 shows that the tie at 36.0 was decided: Five and One get 2 and 3. The 34.5 of Two
        // is the mean of 35.0 and 34.0.
        QCOMPARE(texts(build(e, "4")), (QStringList{"1|Fn3 Three|Aces|37.000", "2|Fn5 Five|Aces|36.000",
                                                    "3|Fn1 One|Aces|36.000", "4|Fn2 Two|Bolts|34.500"}));
        // The third row is One, and under rule 1 it shares place 2 with Five. value(2) gives an
        // empty string if the row is missing, so the comparison fails cleanly instead of reading
        // past the list.
        QCOMPARE(texts(build(e, "1")).value(2).section('|', 0, 0), QStringLiteral("2"));
    }

    // Quoted values select exactly themselves, on both engines and in every
    // statement that takes them.
    void quotedValues()
    {
        EventEntry e = eventEntry(4, 3);
        e.sessions = {"A'2"};
        e.levels = {"G'B"};
        e.soDivision = "D'1";
        // Session, level and division each contain a quote, and all three filters have to match
        // for the row to appear.
        QCOMPARE(texts(build(e, "1")), QStringList{"1|Fn1 Quote|Aces|9.200"});
        e.sessions = {"A'2", "B"};
        e.levels.clear();
        e.soDivision.clear();
        // With the level and division filters removed, the two sessions bring in both competitors.
        // This shows that a list of several values works when one of them has a quote.
        QCOMPARE(texts(build(e, "1")).size(), 2);

        EventEntry c = eventEntry(4, 3);
        // Meet 4 combined with itself, which sends the same filters through the statements for
        // combined meets. Half of 9.2 twice gives 9.2 again.
        c.meetIds = {4, 4, -1, -1};
        c.weightPercent = {50, 50, 0, 0};
        c.sessions = {"A'2"};
        c.levels = {"G'B"};
        c.soDivision = "D'1";
        QCOMPARE(texts(build(c, "1")), QStringList{"1|Fn1 Quote|Aces|9.200"});

        TeamEntry t = teamEntry(4);
        t.numEvents = 3;
        t.teamColumn = 1;
        t.teamIds = {"Q'1"};
        t.sessions = {"A'2"};
        t.levels = {"G'B"};
        t.designation = TeamDesignation::ById;
        // Three events are asked for and only beam has a score, so the first two columns are
        // 0.000. Plain, with ID "Q" and session B, must not add to the total.
        QCOMPARE(texts(build(t, "1"), true), QStringList{"1||Team Q'1|0.000 0.000 9.200|9.200"});

        sv::db::Query levels(*m_db);
        levels.setLines({ReloadLevels(4, 1, {"A'2"})});
        levels.open();
        // One competitor is in session A'2, so exactly one level is offered.
        QCOMPARE(levels.recordCount(), 1);
        QCOMPARE(levels.asText("Level"), QStringLiteral("G'B"));

        sv::db::Query ids(*m_db);
        ids.setLines({ReloadTeamIDs(1, 4, 1, {"A'2", "B"}, {"G'B"})});
        ids.open();
        QCOMPARE(ids.recordCount(), 1);
        QCOMPARE(ids.asText("Team1"), QStringLiteral("Q'1"));
        // The same query object is given a new statement and opened again. Without session and
        // level filters both IDs are found, Q'1 and Q.
        ids.setLines({ReloadTeamIDs(1, 4, 1, {}, {})});
        ids.open();
        QCOMPARE(ids.recordCount(), 2);
    }

    // Rotation 4 of session R1: squad A on floor (4), B a bye (0), C on bars
    // (2), D on beam (3) with no competitors. Floor's running order: 2, 1,
    // then 3 without one. Names in the main window's format ("F Last").
    void rotation()
    {
        RotationEntry r{{1, "Rot"}, "R1 - ", "R1", 1, 5, 4};
        // A heading is a row of its own with the text in the team column and the other columns
        // empty. Squad B is left out for its bye and D for having no competitors; scratched number
        // 6 is missing from C.
        QCOMPARE(texts(build(r, "1")), (QStringList{"||SQUAD A - FLOOR|", "|F Last2|Bolts|", "|F Last1|Aces|",
                                                    "|F Last3|Aces|", "||SQUAD C - BARS|", "|F Last5|Aces|"}));
        r.rotation = 1; // A vault, B bars (bye squad's members), C beam, D floor: no one in D
        const QStringList rows = texts(build(r, "1"));
        QCOMPARE(rows.first(), QStringLiteral("||SQUAD A - VAULT|"));
        QVERIFY(rows.contains("||SQUAD B - BARS|"));
        // Squad D has an event in this rotation but nobody in it, and a squad without competitors
        // gets no heading.
        QVERIFY(!rows.join(' ').contains("SQUAD D"));
        r.session = "none";
        // A session that does not exist gives an empty list and no error.
        QVERIFY(build(r, "1").isEmpty());
    }

    // Meet 6 by gym: Aces 9.0 + 8.5 on vault, 8.0 on bars = 25.5; Bolts
    // TeamND -1.0 + 9.5 + 9.0 = 17.5.
    void teamResults_data()
    {
        QTest::addColumn<TeamEntry>("entry");
        QTest::addColumn<QStringList>("expected");
        // The same variable is changed from row to row. Each newRow keeps a copy, but settings
        // stay in t until teamEntry(6) resets it.
        TeamEntry t = teamEntry(6);
        QTest::newRow("by gym") << t
                                << QStringList{"1||Aces|17.500 8.000|25.500", "2||Bolts|9.500 9.000|17.500"};
        t.internationalStyle = true;
        QTest::newRow("official names") << t
                                        << QStringList{"1||Aces Gymnastics Club|17.500 8.000|25.500",
                                                       "2||Bolt Academy|9.500 9.000|17.500"};
        // International style is still set from the row before, so this also shows that the grid's
        // short names win over the official ones.
        t.ncaa = true;
        t.ncaaGrid = true;
        QTest::newRow("grid: short names") << t
                                           << QStringList{"1||Aces|17.500 8.000|25.500",
                                                          "2||Bolts|9.500 9.000|17.500"};
        t = teamEntry(6);
        // With one place allowed, Aces fills it and Bolts is cut.
        t.places = 1;
        QTest::newRow("places limit") << t << QStringList{"1||Aces|17.500 8.000|25.500"};
        t = teamEntry(6);
        // Grouping by ID crosses gyms: Q'1 has one gymnast from Aces and one from Bolts. The
        // TeamND of gym 2 is not applied here, since 18.5 + 17.0 gives the full 35.5.
        t.designation = TeamDesignation::ById;
        t.teamColumn = 1;
        // Q'1: 9.0 + 9.5 and 8.0 + 9.0 = 35.5; Z: 8.5.
        QTest::newRow("by ID") << t << QStringList{"1||Team Q'1|18.500 17.000|35.500", "2||Team Z|8.500 0.000|8.500"};
    }

    void teamResults()
    {
        QFETCH(TeamEntry, entry);
        QFETCH(QStringList, expected);
        QCOMPARE(texts(build(entry, "1"), true), expected);
    }

    void emptyResults()
    {
        EventEntry e = eventEntry(1, 2);
        // No competitor of meet 1 has this level. An empty selection is a normal result, not an
        // error.
        e.levels = {"L2"};
        QVERIFY(build(e, "1").isEmpty());
    }

    // A failing statement ends the build with DbError and still drops the
    // snapshot.
    void failureDropsTheSnapshot()
    {
        EventEntry e = eventEntry(1, 7); // there is no E7Final
        // Built directly and not through build(), whose check for leftover tables would be skipped
        // by the exception. The engine is still alive when the tables are looked for, so the
        // cleanup has to happen before the exception leaves Build and cannot be left to its
        // destructor.
        ResultsEngine engine(*m_db, *m_local);
        QVERIFY_THROWS_EXCEPTION(sv::db::DbError, engine.Build(e));
        QVERIFY(!m_local->tableExists(kSnapshotGymnasts));
        QVERIFY(!m_local->tableExists(kSnapshotGyms));
    }

    void tieBreakRuleFromHost()
    {
        // Host has no rows up to this point, which gives an empty rule; the place rule treats that
        // like rule 0. The row added next stays in the database, so a test that needs Host empty
        // has to come before this one.
        QCOMPARE(ReadTieBreakRule(*m_db), QString());
        m_db->insertRow("Host", {{"TieBreak", "4"}});
        QCOMPARE(ReadTieBreakRule(*m_db), QStringLiteral("4"));
    }
};

QTEST_GUILESS_MAIN(TestResultsEngine)
#include "tst_resultsengine.moc"
