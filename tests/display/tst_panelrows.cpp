// The competitor's and the level's rows as the score cycle selects them from
// a real meet database ("select * from gymnasts ..."), read for the panel
// fill: every column name must exist on both engines, and the 4-byte score
// columns must come out at three decimals before any arithmetic.

#include "TestDb.h"

#include "db/Connection.h"
#include "db/Query.h"
#include "display/core/PanelContent.h"
#include "feed/PanelRows.h"

#include <QTest>

#include <memory>

using namespace sv::display;
using sv::db::Connection;
using sv::db::Query;
using sv::feed::readGymnastRow;
using sv::feed::readLevelRow;

// Each test goes through real SQL: initTestCase fills one scratch database, gymnast() and level()
// select a row from it, and the feed readers turn that row into plain structs. The tests only read
// what initTestCase inserted, so they share the connection and can run in any order. The last test
// passes both structs to fillScorePanel, which ties the stored columns to the label texts.
class TestPanelRows : public QObject
{
    Q_OBJECT

private:
    // Declared before m_db because members are destroyed in reverse order: the connection goes
    // first, then the database it was created from.
    std::unique_ptr<svtest::ScratchDatabase> m_scratch;
    std::unique_ptr<Connection> m_db;

    // The row the score cycle would select, or none.
    GymnastRow gymnast(int num)
    {
        // The reader gets a pointer into this local query, so the row has to be copied into the
        // returned struct before the function ends. When the select finds nothing, eof() is true
        // straight after open() and the reader gets null instead.
        Query q(*m_db);
        q.addLine(QStringLiteral("select * from gymnasts where meetid = 1 and num = %1").arg(num));
        q.open();
        return readGymnastRow(q.eof() ? nullptr : &q);
    }

    LevelRow level(const QString &name)
    {
        // Same pattern as gymnast(), but with the columns named one by one. EventID is fixed at 3,
        // the event that initTestCase gives its levels.
        Query q(*m_db);
        q.addLine(QStringLiteral("select EventID, Level, TAMethod, UseDBonus, UseJNBonus from Levels"));
        q.addLine(QStringLiteral("where EventID = 3 and Level = '%1'").arg(name));
        q.open();
        return readLevelRow(q.eof() ? nullptr : &q);
    }

private slots:
    void initTestCase()
    {
        // Qt Test calls this once before the first test, so the rows below serve every test.
        m_scratch = std::make_unique<svtest::ScratchDatabase>();
        m_db = m_scratch->createEmpty();
        auto &db = *m_db;
        db.insertRow("Meets", {{"MeetID", 1}, {"ScoreMethod", 1}, {"Num_Judges", 4}});
        db.insertRow("Gyms", {{"GymID", 7}, {"Short Name", "ABC Gym"}});
        db.insertRow("Events", {{"EventID", 3}, {"Group", "Women"}, {"NumEvents", 4}, {"TwoScore", 1}});
        db.insertRow("Levels", {{"EventID", 3}, {"Level", "L10"}, {"TAMethod", "B"}, {"UseDBonus", true}});
        // TAMethod and UseDBonus are left out here, which gives the "nulls" case of
        // readsTheLevelRow a row that exists but has unset columns.
        db.insertRow("Levels", {{"EventID", 3}, {"Level", "L9"}});
        // The gaps matter as much as the values: E2S4, E2Stick and E7Final are not set, so the
        // tests can tell an absent value from a stored zero such as E2S3.
        db.insertRow("Gymnasts", {{"MeetID", 1},
                                  {"Num", 123},
                                  {"First_Name", "Ana"},
                                  {"Last_Name", "Lindqvist"},
                                  {"Country", "SWE"},
                                  {"Level", "L10"},
                                  {"Gym", 7},
                                  {"Events", 3},
                                  {"E2S1", 0.6},
                                  {"E2S2", 0.025}, // as a 4-byte float just above 0.025
                                  {"E2S3", 0.0},
                                  {"E2Start", 5.2},
                                  {"E2BScore", 8.6},
                                  {"E2Adj", -0.3},
                                  {"E2Final", 13.5},
                                  {"E7S1", 0.3},
                                  {"E7Start", 4.8},
                                  {"E7Stick", 0.1}});
    }

    void readsTheCompetitorRow()
    {
        const GymnastRow g = gymnast(123);
        QVERIFY(g.exists);
        QCOMPARE(g.num, QStringLiteral("123"));
        QCOMPARE(g.firstName, QStringLiteral("Ana"));
        QCOMPARE(g.lastName, QStringLiteral("Lindqvist"));
        QCOMPARE(g.country, QStringLiteral("SWE"));
        QCOMPARE(g.level, QStringLiteral("L10"));
        QCOMPARE(g.gym, 7);
        QCOMPARE(g.events, 3);

        const AttemptValues &bars = g.attempt(2);
        // Exact comparisons: the float columns are read back at three decimals.
        QCOMPARE(bars.mark(1), std::optional<double>(0.6));
        QCOMPARE(bars.mark(2), std::optional<double>(0.025));
        QCOMPARE(bars.mark(3), std::optional<double>(0.0)); // a zero mark is a mark
        // E2S4 was never inserted, so the optional must be empty. Together with the zero mark
        // above, this shows that null and 0.0 stay distinct.
        QVERIFY(!bars.mark(4));
        QCOMPARE(bars.start, std::optional<double>(5.2));
        QCOMPARE(bars.bscore, std::optional<double>(8.6));
        QCOMPARE(bars.adj, std::optional<double>(-0.3));
        QCOMPARE(bars.final, std::optional<double>(13.5));
        QVERIFY(!bars.stick);
        QVERIFY(!bars.dbonus);

        const AttemptValues &second = g.attempt(7);
        QCOMPARE(second.mark(1), std::optional<double>(0.3));
        QCOMPARE(second.stick, std::optional<double>(0.1));
        QVERIFY(!second.final); // there is no E7Final
    }

    void missingRows()
    {
        const GymnastRow g = gymnast(999);
        QVERIFY(!g.exists);
        QVERIFY(g.num.isEmpty() && g.firstName.isEmpty());
        // Asking a missing row for an attempt must still work and give empty optionals.
        QVERIFY(!g.attempt(2).final);

        const LevelRow none = level(QStringLiteral("L8"));
        QVERIFY(none.TAMethod.isEmpty());
        QVERIFY(!none.UseDBonus && !none.UseJNBonus);
    }

    void readsTheLevelRow_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("taMethod");
        QTest::addColumn<bool>("dBonus");
        QTest::newRow("set") << "L10"
                             << "B" << true;
        // A null TAMethod is expected as an empty string, and a null UseDBonus as false.
        QTest::newRow("nulls") << "L9"
                               << "" << false;
    }

    void readsTheLevelRow()
    {
        QFETCH(QString, level);
        QFETCH(QString, taMethod);
        QFETCH(bool, dBonus);
        // QFETCH has declared a local variable called level, which hides the member function, so
        // the call needs this->.
        const LevelRow l = this->level(level);
        QCOMPARE(l.TAMethod, taMethod);
        QCOMPARE(l.UseDBonus, dBonus);
        QVERIFY(!l.UseJNBonus);
    }

    // The fill from the stored row: judge 2's 0.025 is 9.975, shown "9.98"
    // (the raw 4-byte value would give 9.97499... and "9.97").
    void fillsFromTheStoredRow()
    {
        PanelFillInputs in;
        in.layout = LayoutId::PlasmaDisplayAlt;
        in.rowTops = captureSavedRowTops(QSize(1280, 768));
        in.event = 2;
        in.twoScore = 1;
        in.gymnast = gymnast(123);
        // Has to follow the gymnast's select, since the level name comes from that row: "L10"
        // here.
        in.level = level(in.gymnast.level);
        // The two meet values are set by hand to match the Meets row, because no meet row is read
        // in this test.
        in.meet.scoreMethod1 = true;
        in.meet.numJudges = 4;
        const PanelFill f = fillScorePanel(in);
        QCOMPARE(*f.find(QStringLiteral("lblScore"))->text, QStringLiteral("13.500"));
        // Each judge's value is ten less the stored mark: 10 - 0.6 = 9.40 for the first, and the
        // third's stored zero gives 10.00.
        QCOMPARE(*f.find(QStringLiteral("lblB1Val"))->text, QStringLiteral("9.40"));
        QCOMPARE(*f.find(QStringLiteral("lblB2Val"))->text, QStringLiteral("9.98"));
        QCOMPARE(*f.find(QStringLiteral("lblB3Val"))->text, QStringLiteral("10.00"));
        QCOMPARE(*f.find(QStringLiteral("lblAdjVal"))->text, QStringLiteral("-0.3"));
        // Three, not the meet's four: only marks 1 to 3 are stored for this event.
        QCOMPARE(f.judgeCount, 3);
    }
};

// The class is declared in a .cpp file, so the moc output must be included here for Q_OBJECT to
// link.
QTEST_MAIN(TestPanelRows)
#include "tst_panelrows.moc"
