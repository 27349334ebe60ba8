// The meet queries, the name format, the event group reading and the bonus
// lookups, on cursors of a real meet database.

#include "TestDb.h"

#include "db/Connection.h"
#include "db/TableCursor.h"
#include "feed/FeedInterfaces.h"
#include "feed/MeetQueries.h"

#include <QTest>

using namespace sv::feed;
using sv::db::Connection;
using sv::db::TableCursor;

// Builds one small database with known rows, then checks the feed lookups against it without
// changing it. initTestCase() fills the tables once and the later tests share them through m_db,
// so a row changed there can shift the expectations of several tests. Each database test makes its
// own TableCursor and compares results with literals. Closed cursors and missing keys are tested
// beside real hits, because the lookups must then answer with defaults.
class TestMeetQueries : public QObject
{
    Q_OBJECT

private:
    // Declared before m_db so that it is destroyed after it: members go in reverse order, so the
    // connection goes first, while the scratch database still exists.
    std::unique_ptr<svtest::ScratchDatabase> m_scratch;
    std::unique_ptr<Connection> m_db;

private slots:
    void initTestCase()
    {
        m_scratch = std::make_unique<svtest::ScratchDatabase>();
        m_db = m_scratch->createEmpty();
        auto &db = *m_db;
        db.insertRow("Events", {{"EventID", 3}, {"Group", "Women"}, {"NumEvents", 4}});
        db.insertRow("Events", {{"EventID", 4}, {"Group", "Men"}}); // NumEvents null
        // Nine is beyond the six apparatus slots, so eventGroup() expects 6 back rather than the
        // stored value.
        db.insertRow("Events", {{"EventID", 5}, {"Group", "Broken"}, {"NumEvents", 9}});
        for (int e : {3, 4})
            for (const char *level : {"L9", "L10"})
                db.insertRow("Levels", {{"EventID", e}, {"Level", level}});

        db.insertRow(
            "Meets",
            {{"MeetID", 1}, {"ScoreMethod", 1}, {"Num_Judges", 4}, {"UseDBonus", true}, {"UseJNBonus", false}});
        db.insertRow(
            "Meets",
            {{"MeetID", 2}, {"ScoreMethod", 2}, {"Num_Judges", 2}, {"UseDBonus", false}, {"UseJNBonus", true}});
        db.insertRow("Meets", {{"MeetID", 3}, {"ScoreMethod", 3}, {"Num_Judges", 6}});
        db.insertRow("Meets", {{"MeetID", 4}}); // nothing set

        // Apparatus 3 carries the values under test; every other apparatus 9,
        // so reading a wrong column shows.
        QVariantMap d{{"EventID", 3}, {"Level", "L9"}};
        for (int n = 1; n <= 6; ++n)
            for (const char *p : {"Base%1", "Factor%1", "Curve%1", "Min%1", "Max%1"})
                d[QString::fromLatin1(p).arg(n)] = 9.0;
        // Replaces the 9.0 that the loop just stored, so these lines must stay below it. Min3 is
        // set to 0.0 for the same reason: left out, it would keep 9.0.
        d["Base3"] = 0.12345;
        d["Factor3"] = 2.5;
        d["Curve3"] = 0.0456;
        d["Min3"] = 0.0;
        d["Max3"] = 1.2;
        db.insertRow("DBonus", d);

        // Apparatus 2 under test, the others 7.
        QVariantMap j{{"EventID", 3}, {"Level", "L9"}};
        for (int n = 1; n <= 6; ++n)
            for (int m = 1; m <= 4; ++m) {
                j[QStringLiteral("E%1R%2").arg(n).arg(m)] = 7.0;
                j[QStringLiteral("E%1D%2").arg(n).arg(m)] = 7.0;
            }
        const double er[] = {0.14, 0.25, 0.36, 1.04};
        for (int m = 1; m <= 4; ++m) {
            // Columns count from 1 and er from 0: ER2 gets er[1], which is 0.25. The E2R and E2D
            // lines overwrite the 7.0 stored above for apparatus 2. With m = 3, E3 = 1.3, E2R3 =
            // 2.3 and E2D3 = 3.3, so the whole part tells these three apart.
            j[QStringLiteral("ER%1").arg(m)] = er[m - 1];
            j[QStringLiteral("E%1").arg(m)] = 1.0 + m / 10.0;
            j[QStringLiteral("E2R%1").arg(m)] = 2.0 + m / 10.0;
            j[QStringLiteral("E2D%1").arg(m)] = 3.0 + m / 10.0;
        }
        db.insertRow("JNBonus", j);
    }

    void meetQueries_data()
    {
        QTest::addColumn<int>("meetId");          // 0: closed cursor, -1: empty table
        QTest::addColumn<QList<int>>("expected"); // method 1, method 2, judges, D bonus, JN bonus

        QTest::newRow("score method 1 with D bonus") << 1 << QList<int>{1, 0, 4, 1, 0};
        QTest::newRow("score method 2 with JN bonus") << 2 << QList<int>{0, 1, 2, 0, 1};
        QTest::newRow("another score method") << 3 << QList<int>{0, 0, 6, 0, 0};
        QTest::newRow("nothing set") << 4 << QList<int>{0, 0, 0, 0, 0};
        // Without a record the judge count is -1, while a record with the field unset gives 0, so
        // callers can tell the two apart. The flags are 0 in both cases.
        QTest::newRow("closed") << 0 << QList<int>{0, 0, -1, 0, 0};
        QTest::newRow("empty") << -1 << QList<int>{0, 0, -1, 0, 0};
    }

    void meetQueries()
    {
        QFETCH(int, meetId);
        QFETCH(QList<int>, expected);
        TableCursor meets(*m_db, "Meets", "MeetID");
        if (meetId != 0)
            meets.open();
        if (meetId > 0)
            QVERIFY(meets.findKey({meetId}));
        // The meets have IDs 1 to 4, so this range holds no row and leaves an open cursor without
        // a current record.
        if (meetId < 0)
            meets.setRange({100}, {100});
        const MeetQueries q(&meets);
        QCOMPARE(q.meetId(), qMax(0, meetId));
        const QList<int> got{q.MeetUsesScoreMethod1(), q.MeetUsesScoreMethod2(), q.MeetNumJudges(), q.MeetUsesDBonus(),
                             q.MeetUsesJNBonus()};
        QCOMPARE(got, expected);
    }

    void eventGroup_data()
    {
        QTest::addColumn<int>("eventId"); // 0: closed cursor
        QTest::addColumn<int>("numEvents");
        QTest::newRow("four apparatus") << 3 << 4;
        QTest::newRow("NumEvents not set") << 4 << 0;
        QTest::newRow("more than six slots") << 5 << 6;
        QTest::newRow("closed") << 0 << 0;
    }

    void eventGroup()
    {
        QFETCH(int, eventId);
        QFETCH(int, numEvents);
        TableCursor events(*m_db, "Events", "EventID");
        if (eventId) {
            events.open();
            QVERIFY(events.findKey({eventId}));
        }
        const EventGroupInfo info = readEventGroup(&events);
        QCOMPARE(info.eventId, eventId);
        QCOMPARE(info.numEvents, numEvents);
    }

    void formatCompetitorName_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("expected");
        QTest::newRow("0 first last") << 0 << "Talise"
                                      << "Talise Voncrest";
        QTest::newRow("1 last, first") << 1 << "Talise"
                                       << "Voncrest, Talise";
        QTest::newRow("2 initial last") << 2 << "Talise"
                                        << "T Voncrest";
        // The separating space stays when there is no initial, hence the leading blank in the
        // expected text.
        QTest::newRow("2 without first name") << 2 << ""
                                              << " Voncrest";
        QTest::newRow("3 last") << 3 << "Talise"
                                << "Voncrest";
        QTest::newRow("out of range reads as 0") << 4 << "Talise"
                                                 << "Talise Voncrest";
        QTest::newRow("negative reads as 0") << -1 << "Talise"
                                             << "Talise Voncrest";
    }

    void formatCompetitorName()
    {
        QFETCH(int, format);
        QFETCH(QString, first);
        QFETCH(QString, expected);
        QCOMPARE(FormatCompetitorName(first, QStringLiteral("Voncrest"), format), expected);
    }

    void lookupDBonus_data()
    {
        QTest::addColumn<int>("eventId");
        QTest::addColumn<QString>("level");
        QTest::addColumn<bool>("open");
        QTest::addColumn<QList<double>>("expected");
        // Three decimals: 0.12345 -> 0.123, 0.0456 -> 0.046.
        QTest::newRow("found") << 3 << "L9" << true << QList<double>{0.123, 2.5, 0.046, 0, 1.2};
        // Only the pair 3 and L9 has a DBonus row. This case and the next each match one half of
        // the key, which must not be enough.
        QTest::newRow("level of another event group") << 4 << "L9" << true << QList<double>(5, 0.0);
        QTest::newRow("another level") << 3 << "L10" << true << QList<double>(5, 0.0);
        QTest::newRow("closed") << 3 << "L9" << false << QList<double>(5, 0.0);
    }

    void lookupDBonus()
    {
        QFETCH(int, eventId);
        QFETCH(QString, level);
        QFETCH(bool, open);
        QFETCH(QList<double>, expected);
        TableCursor dbonus(*m_db, "DBonus", "EventID;Level");
        if (open)
            dbonus.open();
        // The last argument picks the apparatus: 3 reads Base3, Factor3 and so on. A wrong column
        // would bring back 9.
        const DBonusParams p = LookupDBonus(dbonus, eventId, level, 3);
        QCOMPARE((QList<double>{p.Base, p.Factor, p.Curve, p.Min, p.Max}), expected);
    }

    void lookupJNBonus()
    {
        TableCursor jn(*m_db, "JNBonus", "EventID;Level");
        jn.open();
        const JNBonusParams p = LookupJNBonus(jn, 3, "L9", 2);
        // One decimal, halves away from zero: 0.14 -> 0.1, 0.25 -> 0.3, 1.04 -> 1.0.
        QCOMPARE(p.ER, (std::array<double, 5>{0, 0.1, 0.3, 0.4, 1.0}));
        // Slot 0 is unused and stays 0, so index m matches column suffix m. The arrays are
        // compared with ==, without tolerance, so the results must be the same doubles as these
        // literals.
        QCOMPARE(p.E, (std::array<double, 5>{0, 1.1, 1.2, 1.3, 1.4}));
        QCOMPARE(p.R, (std::array<double, 5>{0, 2.1, 2.2, 2.3, 2.4}));
        QCOMPARE(p.D, (std::array<double, 5>{0, 3.1, 3.2, 3.3, 3.4}));

        // The same cursor has just found L9, so this also shows that a miss gives zeros and keeps
        // nothing from the earlier hit.
        const JNBonusParams none = LookupJNBonus(jn, 3, "L10", 2);
        for (const auto *a : {&none.ER, &none.E, &none.R, &none.D})
            QCOMPARE(*a, (std::array<double, 5>{}));
    }
};

// The test runs without a GUI application. The include below is needed because the Q_OBJECT class
// is defined in this .cpp file, so its moc output has to be compiled here.
QTEST_GUILESS_MAIN(TestMeetQueries)
#include "tst_meetqueries.moc"
