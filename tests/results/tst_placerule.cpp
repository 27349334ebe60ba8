// The place rule as a table: rule letters, ties by tie status, the foreign
// athletes' rule, the places limit for events and for teams.

#include "results/PlaceRule.h"
#include "results/TieBreak.h"

#include <QTest>

using namespace sv::results;

// Each row feeds a ranked list through one PlaceWalk and compares the places it hands out. The
// walk only sees scores, tie statuses and citizenship, so no database is needed.
class TestPlaceRule : public QObject
{
    Q_OBJECT

private slots:
    void places_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<int>("limit");
        QTest::addColumn<bool>("foreignCannotPlace");
        QTest::addColumn<bool>("teams");          // limit checked on every row
        QTest::addColumn<QList<double>>("scores"); // ranked order
        QTest::addColumn<QList<int>>("statuses");
        QTest::addColumn<QString>("citizens");     // C citizen, F foreign, one per competitor
        QTest::addColumn<QList<int>>("places");    // -1: the list ended before it

        const QList<double> tiedPair{9.5, 9.5, 9.4};
        // The two scores of 9.5 were decided by the tie break (1 and -1), and 9.4 is on its own
        // (0). Rules 1 and 0 ignore that and let the pair share place 1; rule 3 numbers straight
        // on, and rule 4 separates them.
        const QList<int> separatedPair{1, -1, 0};
        QTest::newRow("rule 1 skips after a tie")
            << "1" << 0 << false << false << tiedPair << separatedPair << "CCC" << QList<int>{1, 1, 3};
        QTest::newRow("rule 0 follows on") << "0" << 0 << false << false << tiedPair << separatedPair << "CCC"
                                           << QList<int>{1, 1, 2};
        QTest::newRow("empty rule as rule 0") << "" << 0 << false << false << tiedPair << separatedPair << "CCC"
                                              << QList<int>{1, 1, 2};
        QTest::newRow("rule 3 consecutive") << "3" << 0 << false << false << tiedPair << separatedPair << "CCC"
                                            << QList<int>{1, 2, 3};
        // Three equal scores, of which the tie break split off only the last. The first two share
        // place 1, and the third takes 3, its position in the list, not 2.
        QTest::newRow("rule 4 unbroken pair then separated")
            << "4" << 0 << false << false << QList<double>{9.5, 9.5, 9.5} << QList<int>{2, 3, -3} << "CCC"
            << QList<int>{1, 1, 3};
        QTest::newRow("rule 4 separated pair") << "4" << 0 << false << false << tiedPair << separatedPair << "CCC"
                                               << QList<int>{1, 2, 3};
        QTest::newRow("rule 4 three unbroken")
            << "4" << 0 << false << false << QList<double>{9.5, 9.5, 9.5, 9.0} << QList<int>{2, 2, -2, 0}
            << "CCCC" << QList<int>{1, 1, 1, 4};
        // The foreign winner is given place 1 but does not use it up, so the first citizen is also
        // 1 and the next one 2.
        QTest::newRow("FA rule 1: a foreign winner pushes no one down")
            << "1" << 0 << true << false << QList<double>{9.6, 9.5, 9.4} << QList<int>{0, 0, 0} << "FCC"
            << QList<int>{1, 1, 2};
        QTest::newRow("FA off: the foreign winner counts")
            << "1" << 0 << false << false << QList<double>{9.6, 9.5, 9.4} << QList<int>{0, 0, 0} << "FCC"
            << QList<int>{1, 2, 3};
        // The group at 9.5 holds a citizen, so place 1 is used and 9.4 gets 2, although the other
        // member is foreign.
        QTest::newRow("FA rule 0: a tie group with a citizen moves on")
            << "0" << 0 << true << false << QList<double>{9.5, 9.5, 9.4} << separatedPair << "CFC"
            << QList<int>{1, 1, 2};
        // The foreign competitor shows 2 but leaves it free, so the citizen on 9.4 is 2 as well.
        QTest::newRow("FA rule 0: a foreign competitor alone is passed")
            << "0" << 0 << true << false << QList<double>{9.6, 9.5, 9.4} << QList<int>{0, 0, 0} << "CFC"
            << QList<int>{1, 2, 2};
        // The limit is tested when the score changes: the second 9.4 stays with place 3, and 9.3
        // would be fifth and ends the list.
        QTest::newRow("limit 3 shows a tie at the limit in full")
            << "1" << 3 << false << false << QList<double>{9.6, 9.5, 9.4, 9.4, 9.3} << QList<int>{0, 0, 1, -1, 0}
            << "CCCCC" << QList<int>{1, 2, 3, 3, -1};
        // Rule 3 gives the last row place 3, past the limit, yet it stays because its score equals
        // the one before.
        QTest::newRow("limit 2, rule 3, events: the tie stays")
            << "3" << 2 << false << false << QList<double>{9.6, 9.5, 9.5} << QList<int>{0, 2, -2} << "CCC"
            << QList<int>{1, 2, 3};
        // The same statuses and rule as the row above, but with the limit tested on every row,
        // place 3 is cut even within a tie.
        QTest::newRow("limit 2, rule 3, teams: a tied third is cut")
            << "3" << 2 << false << true << QList<double>{110.5, 109.0, 109.0} << QList<int>{0, 2, -2} << "CCC"
            << QList<int>{1, 2, -1};
        QTest::newRow("teams rule 1") << "1" << 0 << false << true << QList<double>{110.5, 110.5, 109.0}
                                      << QList<int>{1, -1, 0} << "CCC" << QList<int>{1, 1, 3};
        // 14.65 as a 4-byte float is 14.6499996...: still the same score.
        QTest::newRow("a float 14.65 ties 14.65")
            << "1" << 0 << false << false << QList<double>{double(14.65f), 14.65, 14.6} << QList<int>{2, -2, 0}
            << "CCC" << QList<int>{1, 1, 3};
    }

    void places()
    {
        QFETCH(QString, rule);
        QFETCH(int, limit);
        QFETCH(bool, foreignCannotPlace);
        QFETCH(bool, teams);
        QFETCH(QList<double>, scores);
        QFETCH(QList<int>, statuses);
        QFETCH(QString, citizens);
        QFETCH(QList<int>, places);

        // The walk remembers the previous rows, so each table row needs a new one and the
        // competitors must be passed in ranked order. A limit of 0 means no limit.
        PlaceWalk walk(rule, limit, foreignCannotPlace, teams ? PlaceWalk::Limit::EveryRow : PlaceWalk::Limit::OnScoreChange);
        QList<int> got;
        // Runs over the scores alone, so statuses and citizens must be at least as long in every
        // table row.
        for (qsizetype i = 0; i < scores.size(); ++i)
            got << walk.next(scores[i], statuses[i], TieMark(statuses[i]), citizens[i] == QLatin1Char('F')).value_or(-1);
        QCOMPARE(got, places);
        // Running out of competitors does not count as ended; only the limit sets it.
        QCOMPARE(walk.ended(), places.contains(-1));
    }
};

QTEST_APPLESS_MAIN(TestPlaceRule)
#include "tst_placerule.moc"
