// The event tie-break: the tie status walk as a table, the values of each
// kind of ranking on competitor rows of a real meet database (either
// engine), the ranking statement's filters with quoted values, and the
// combined-meets sort and weights.

#include "ResultsFixture.h"
#include "TestDb.h"

#include "results/ResultsEngine.h"
#include "results/TieBreak.h"

#include <QTest>

using namespace sv::results;
using sv::db::Connection;

namespace {

QList<qint32> nums(const QList<TTieBreakRec> &records)
{
    QList<qint32> out;
    for (const auto &r : records)
        out << r.Num;
    return out;
}

QList<int> statuses(const QList<TTieBreakRec> &records)
{
    QList<int> out;
    for (const auto &r : records)
        out << r.Status;
    return out;
}

QList<double> values(const TieValues8 &v, int n = 8)
{
    return QList<double>(v.begin(), v.begin() + n);
}

} // namespace

Q_DECLARE_METATYPE(sv::results::EventRankRequest)

class TestTieBreak : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<svtest::ScratchDatabase> m_scratch;
    std::unique_ptr<Connection> m_db;
    std::unique_ptr<rtest::MeetFixture> m_fixture;
    int m_nextMeet = 100;

    // A fresh meet of event group 1 holding these competitors.
    int meetWith(const QList<QVariantMap> &gymnasts)
    {
        const int meetId = m_nextMeet++;
        m_fixture->meet(meetId);
        for (const QVariantMap &g : gymnasts) {
            QVariantMap values = g;
            const int num = values.take("Num").toInt();
            m_fixture->gymnast(meetId, num, values);
        }
        return meetId;
    }

    // Runs one ranking on a new TEventTieBreak, so nothing carries over from an earlier call. The
    // request comes by value: the caller's stays unchanged and can be ranked again with other
    // switches, as the vault test does. The results are returned as a copy because tb ends with
    // the call.
    QList<TTieBreakRec> rank(EventRankRequest request, int meetId, bool twoDPlusE = false,
                             const QString &division = {})
    {
        TEventTieBreak tb;
        tb.TableName = "Gymnasts"; // the meet database's own rows: the statement runs on both engines
        tb.SetDatabase(m_db.get());
        tb.TwoDPlusE = twoDPlusE;
        tb.SODivision = division;
        request.meetId = meetId;
        request.eventId = 1;
        tb.Rank(request);
        return tb.Results();
    }

private slots:
    void initTestCase()
    {
        m_scratch = std::make_unique<svtest::ScratchDatabase>();
        m_db = m_scratch->createEmpty();
        m_fixture = std::make_unique<rtest::MeetFixture>(*m_db);
        m_fixture->standard();
    }

    // The status of a record describes its tie with the next one: 0 no tie, 1 separated by the
    // values, 2 unbroken, 3 separated from the next but unbroken with the one before. The last
    // record of a tie takes the number before it, negated. Value groups 1, 1, 2 on one score give
    // 2, 3, -3. The marks follow: T for 1, -1 and -3, * for 2, -2 and 3, a space for 0.
    void tieStatus_data()
    {
        QTest::addColumn<QList<double>>("scores");
        QTest::addColumn<QList<int>>("valueGroups"); // equal numbers: equal tie-break values
        QTest::addColumn<QList<int>>("expected");
        QTest::addColumn<QString>("marks");
        QTest::newRow("no ties") << QList<double>{3, 2, 1} << QList<int>{1, 2, 3} << QList<int>{0, 0, 0} << "   ";
        QTest::newRow("separated pair") << QList<double>{2, 2} << QList<int>{1, 2} << QList<int>{1, -1} << "TT";
        QTest::newRow("unbroken pair") << QList<double>{2, 2} << QList<int>{1, 1} << QList<int>{2, -2} << "**";
        QTest::newRow("three unbroken") << QList<double>{2, 2, 2} << QList<int>{1, 1, 1} << QList<int>{2, 2, -2}
                                        << "***";
        QTest::newRow("unbroken then separated")
            << QList<double>{2, 2, 2} << QList<int>{1, 1, 2} << QList<int>{2, 3, -3} << "**T";
        QTest::newRow("separated then unbroken")
            << QList<double>{2, 2, 2} << QList<int>{1, 2, 2} << QList<int>{1, 2, -2} << "T**";
        QTest::newRow("three separated") << QList<double>{2, 2, 2} << QList<int>{1, 2, 3} << QList<int>{1, 1, -1}
                                         << "TTT";
        // The score falls from 9 to 8 after the second record, so -1 closes the first tie and the
        // walk starts afresh.
        QTest::newRow("two tie groups") << QList<double>{9, 9, 8, 8} << QList<int>{1, 2, 3, 3}
                                        << QList<int>{1, -1, 2, -2} << "TT**";
        // With one record or none there is no neighbour, so neither comparison may be called: both
        // read index i + 1.
        QTest::newRow("alone") << QList<double>{5} << QList<int>{1} << QList<int>{0} << " ";
        QTest::newRow("none") << QList<double>{} << QList<int>{} << QList<int>{} << "";
    }

    void tieStatus()
    {
        QFETCH(QList<double>, scores);
        QFETCH(QList<int>, valueGroups);
        QFETCH(QList<int>, expected);
        QFETCH(QString, marks);
        // TieStatuses gets no records, only their number and two questions about neighbours i and
        // i + 1: same score, and same tie-break values. That lets the table use plain group
        // numbers in place of real values.
        const QList<int> got = TieStatuses(
            int(scores.size()), [&](int i) { return SameScore(scores[i], scores[i + 1]); },
            [&](int i) { return valueGroups[i] == valueGroups[i + 1]; });
        QCOMPARE(got, expected);
        QString gotMarks;
        for (int s : got)
            gotMarks += TieMark(s);
        QCOMPARE(gotMarks, marks);
    }

    void sortDescending()
    {
        const TieValues8 v = SortDescending({9.4, 0, 9.8, 9.6, 0, 9.7, 0, 0});
        QCOMPARE(values(v), (QList<double>{9.8, 9.7, 9.6, 9.4, 0, 0, 0, 0}));
    }

    // All-around, ScoreMethod off: equal AA, the sorted event scores decide
    // at the second value.
    void allAroundBySortedEvents()
    {
        // Sorted, number 1 has 9.8, 9.6, 9.6, 9.5 and number 2 has 9.8, 9.7, 9.6, 9.4. The first
        // values are equal and 9.7 beats 9.6, so number 2 leads although inserted second.
        const int meet = meetWith({
            {{"Num", 1}, {"AA", 38.5}, {"E1Final", 9.5}, {"E2Final", 9.6}, {"E3Final", 9.8}, {"E4Final", 9.6}},
            {{"Num", 2}, {"AA", 38.5}, {"E1Final", 9.4}, {"E2Final", 9.8}, {"E3Final", 9.7}, {"E4Final", 9.6}},
            {{"Num", 3}, {"AA", 37.0}, {"E1Final", 9.25}, {"E2Final", 9.25}, {"E3Final", 9.25}, {"E4Final", 9.25}},
        });
        const auto r = rank({RankKind::AllAround}, meet);
        QCOMPARE(nums(r), (QList<qint32>{2, 1, 3}));
        QCOMPARE(statuses(r), (QList<int>{1, -1, 0}));
        QCOMPARE(r[0].Mark, QStringLiteral("T"));
        QCOMPARE(r[1].Mark, QStringLiteral("T"));
        QCOMPARE(values(r[0].TieValues), (QList<double>{9.8, 9.7, 9.6, 9.4, 0, 0, 0, 0}));
        QCOMPARE(r[0].EventScore, 0.0);
    }

    void allAroundUnbrokenThree()
    {
        QList<QVariantMap> g;
        // Inserted out of order, so that 5, 6, 7 in the result cannot come from the order of
        // insertion.
        for (int num : {7, 5, 6})
            g << QVariantMap{{"Num", num}, {"AA", 36.4}, {"E1Final", 9.1}, {"E2Final", 9.1}, {"E3Final", 9.1},
                             {"E4Final", 9.1}};
        const auto r = rank({RankKind::AllAround}, meetWith(g));
        QCOMPARE(nums(r), (QList<qint32>{5, 6, 7})); // equal in every key: by number
        QCOMPARE(statuses(r), (QList<int>{2, 2, -2}));
    }

    // Event, ScoreMethod off: the AA decides a tie on the event.
    void eventWithoutScoreMethod()
    {
        // The event score sorts first: numbers 3 and 4 have the highest AA, 38.0, but stay behind
        // both 9.3s. Among those, 37.0 beats 36.0. Numbers 3 and 4 agree in both scores and remain
        // an unbroken tie, listed by number.
        const int meet = meetWith({
            {{"Num", 1}, {"E2Final", 9.3}, {"AA", 36.0}},
            {{"Num", 2}, {"E2Final", 9.3}, {"AA", 37.0}},
            {{"Num", 3}, {"E2Final", 9.2}, {"AA", 38.0}},
            {{"Num", 4}, {"E2Final", 9.2}, {"AA", 38.0}},
        });
        EventRankRequest req{RankKind::Event};
        req.eventNumber = 2;
        const auto r = rank(req, meet);
        QCOMPARE(nums(r), (QList<qint32>{2, 1, 3, 4}));
        QCOMPARE(statuses(r), (QList<int>{1, -1, 2, -2}));
        QCOMPARE(values(r[0].TieValues), QList<double>(8, 0.0));
    }

    // Event, ScoreMethod on: E score, then D score; with "2D+E" the D
    // score counts once more in the score and twice in the value.
    void eventWithScoreMethod_data()
    {
        QTest::addColumn<bool>("twoDPlusE");
        QTest::addColumn<QList<qint32>>("order");
        QTest::addColumn<QList<double>>("scores");
        QTest::addColumn<QList<double>>("firstValues");
        // Both have 13.9, so the E scores decide, 8.6 against 8.3. The first values are then
        // number 2's E score and D score.
        QTest::newRow("E score decides") << false << QList<qint32>{2, 1} << QList<double>{13.9, 13.9}
                                         << QList<double>{8.6, 5.3};
        // Number 1 gets 13.9 + 5.6 = 19.5 and number 2 gets 13.9 + 5.3 = 19.2, so the scores
        // already differ and no tie is left. The D value is 5.6 twice, 11.2.
        QTest::newRow("2D+E: the higher D wins") << true << QList<qint32>{1, 2} << QList<double>{19.5, 19.2}
                                                 << QList<double>{8.3, 11.2};
    }

    void eventWithScoreMethod()
    {
        QFETCH(bool, twoDPlusE);
        QFETCH(QList<qint32>, order);
        QFETCH(QList<double>, scores);
        QFETCH(QList<double>, firstValues);
        const int meet = meetWith({
            {{"Num", 1}, {"E3Final", 13.9}, {"E3BScore", 8.3}, {"E3Start", 5.6}},
            {{"Num", 2}, {"E3Final", 13.9}, {"E3BScore", 8.6}, {"E3Start", 5.3}},
        });
        EventRankRequest req{RankKind::Event};
        req.eventNumber = 3;
        req.scoreMethod = true;
        const auto r = rank(req, meet, twoDPlusE);
        QCOMPARE(nums(r), order);
        QCOMPARE((QList<double>{r[0].EventScore, r[1].EventScore}), scores);
        QCOMPARE(values(r[0].TieValues, 3), firstValues + QList<double>{0});
        QCOMPARE(statuses(r), twoDPlusE ? (QList<int>{0, 0}) : (QList<int>{1, -1}));
    }

    // Vault with two attempts: the better attempt; an attempt without a D
    // score counts 0; competitors without a second vault are not ranked.
    void vaultTwoAttempts()
    {
        // Number 1's second attempt has a D score of 0 and counts 0 despite its 9.9, leaving 4.0 +
        // 5.0 = 9.0. Number 2's attempts are 4.4 + 4.4 = 8.8 and 4.5 + 4.6 = 9.1. Number 3 has the
        // best E1Final but no E7 values, so it is not ranked.
        const int meet = meetWith({
            {{"Num", 1}, {"E1Final", 9.0}, {"E1BScore", 4.0}, {"E1Start", 5.0}, {"E1S1", 4.0},
             {"E7BScore", 9.9}, {"E7Start", 0.0}, {"E7S1", 9.9}},
            {{"Num", 2}, {"E1Final", 9.0}, {"E1BScore", 4.4}, {"E1Start", 4.4}, {"E1S1", 4.4},
             {"E7BScore", 4.5}, {"E7Start", 4.6}, {"E7S1", 4.5}},
            {{"Num", 3}, {"E1Final", 9.9}, {"E1BScore", 5.0}, {"E1Start", 4.9}, {"E1S1", 5.0}},
        });
        EventRankRequest req{RankKind::Event};
        req.eventNumber = 1;
        req.twoScore = 1;
        req.scoreMethod = true;
        req.twoAttempts = true;
        const auto r = rank(req, meet);
        QCOMPARE(nums(r), (QList<qint32>{2, 1}));
        // The values are the better attempt, then the E score and D score of that same attempt.
        // E1Final is 9.0 for both, so 9.1 against 9.0 breaks the tie.
        QCOMPARE(values(r[0].TieValues, 3), (QList<double>{9.1, 4.5, 4.6}));
        QCOMPARE(values(r[1].TieValues, 3), (QList<double>{9.0, 4.0, 5.0}));
        QCOMPARE(statuses(r), (QList<int>{1, -1}));

        // With "2D+E" the score counts the first vault's D again (9.0 + 5.0
        // against 9.0 + 4.4), and each attempt and D value its own D again.
        const auto d = rank(req, meet, true);
        QCOMPARE(nums(d), (QList<qint32>{1, 2}));
        QCOMPARE(d[0].EventScore, 14.0);
        QCOMPARE(d[1].EventScore, 13.4);
        QCOMPARE(values(d[0].TieValues, 3), (QList<double>{14.0, 4.0, 10.0}));
        // The better attempt is the second, 4.5 + 4.6 + 4.6 = 13.7 against 3 * 4.4 = 13.2. It is
        // higher than the score of 13.4, which is worked from the first vault's D.
        QCOMPARE(values(d[1].TieValues, 3), (QList<double>{13.7, 4.5, 9.2}));
    }

    // All-around with ScoreMethod: best six .. best one, the E total and the
    // D total; with "2D+E" the AA is the sum of the six values plus AAAdj.
    void allAroundWithScoreMethod()
    {
        // With four events, best six, five and four are all 54.0; then come 14.0 + 13.5 + 13.5 =
        // 41.0, 27.5 and 14.0. The E scores add up to 32.25 and the D scores to 21.75. AAAdj
        // leaves the AA at 54.0 in the first ranking and comes in only with "2D+E".
        const int meet = meetWith({
            {{"Num", 1}, {"AA", 54.0}, {"AAAdj", -0.1}, {"E1Final", 13.5}, {"E2Final", 14.0}, {"E3Final", 13.0},
             {"E4Final", 13.5}, {"E1BScore", 8.5}, {"E2BScore", 8.0}, {"E3BScore", 7.5}, {"E4BScore", 8.25},
             {"E1Start", 5.0}, {"E2Start", 6.0}, {"E3Start", 5.5}, {"E4Start", 5.25}},
        });
        EventRankRequest req{RankKind::AllAround};
        req.scoreMethod = true;
        req.twoScore = 0;
        auto r = rank(req, meet);
        QCOMPARE(r[0].AA, 54.0);
        QCOMPARE(values(r[0].TieValues), (QList<double>{54.0, 54.0, 54.0, 41.0, 27.5, 14.0, 32.25, 21.75}));

        r = rank(req, meet, true);
        // Each event plus its D: 18.5, 20.0, 18.5, 18.75 -> 75.75, plus AAAdj.
        QCOMPARE(r[0].AA, 75.65);
        // AAAdj is in the AA only: the values start from 75.75. Then 20.0 + 18.75 + 18.5 = 57.25
        // and 20.0 + 18.75 = 38.75. The E total is unchanged and the D total doubles, 2 * 21.75 =
        // 43.5.
        QCOMPARE(values(r[0].TieValues), (QList<double>{75.75, 75.75, 75.75, 57.25, 38.75, 20.0, 32.25, 43.5}));

        // The event scored twice contributes its E7AAFinal.
        req.twoScore = 1;
        const int vaultMeet = meetWith({{{"Num", 1}, {"AA", 9.9}, {"E1Final", 9.0}, {"E7AAFinal", 9.9}}});
        QCOMPARE(rank(req, vaultMeet)[0].TieValues[5], 9.9);
    }

    // 4-byte floats: 14.65 and 14.65 tie on either engine, and the values
    // come out at three decimals.
    void floatScoresTie()
    {
        const int meet = meetWith({
            {{"Num", 1}, {"E4Final", 14.65}, {"AA", 52.35}},
            {{"Num", 2}, {"E4Final", 14.65}, {"AA", 52.35}},
        });
        EventRankRequest req{RankKind::Event};
        req.eventNumber = 4;
        const auto r = rank(req, meet);
        QCOMPARE(statuses(r), (QList<int>{2, -2}));
        // 14.65 stored in 4 bytes and widened to double is off by some ten-millionths, too much
        // even for QCOMPARE's fuzzy comparison of doubles, so such a column passes only when the
        // score was rounded.
        QCOMPARE(r[0].EventScore, 14.65);
        QCOMPARE(r[0].AA, 52.35);
    }

    // Which competitors the statement selects; quoted values select exactly
    // themselves.
    void selection_data()
    {
        QTest::addColumn<EventRankRequest>("request");
        QTest::addColumn<QString>("division");
        QTest::addColumn<QList<qint32>>("expected");
        auto req = [](RankKind kind, int n) {
            EventRankRequest r{kind};
            r.eventNumber = n;
            r.exhibition = true;
            return r;
        };
        EventRankRequest r = req(RankKind::Event, 1);
        QTest::newRow("everyone not scratched") << r << "" << QList<qint32>{1, 2, 3, 4, 5, 6};
        r.gyms = {2};
        QTest::newRow("gym") << r << "" << QList<qint32>{2};
        r = req(RankKind::Event, 1);
        r.sessions = {"A'2"};
        QTest::newRow("session with a quote") << r << "" << QList<qint32>{3};
        r.sessions = {"A'2", "1"};
        QTest::newRow("two sessions") << r << "" << QList<qint32>{1, 2, 3, 4, 5, 6};
        r = req(RankKind::Event, 1);
        r.levels = {"G'B"};
        QTest::newRow("level with a quote") << r << "" << QList<qint32>{4};
        // Pasted into the statement with its quotes live, this text would match everyone through
        // 1=1. Taken as a value it matches no level, so the list is empty.
        r.levels = {"G'B' or 1=1 or 'x"};
        QTest::newRow("a quote cannot widen the selection") << r << "" << QList<qint32>{};
        r = req(RankKind::Event, 1);
        // Lying in either range is enough. Number 5's birthday is the last day of the second range
        // and counts; number 4's is the day before the first range begins and does not.
        r.ages = {AgeRange{QDate(2010, 1, 1), QDate(2010, 12, 31)}, AgeRange{QDate(2014, 1, 1), QDate(2014, 6, 30)}};
        QTest::newRow("two age ranges") << r << "" << QList<qint32>{1, 5};
        // The division is matched against E1Status for event 1, which finds number 5, and against
        // E7Status for the all-around, which finds number 6.
        QTest::newRow("division with a quote") << req(RankKind::Event, 1) << "D'1" << QList<qint32>{5};
        QTest::newRow("all-around division") << req(RankKind::AllAround, -1) << "D'1" << QList<qint32>{6};
        // For an event either E1Flag or AAFlag lets a competitor in, here numbers 1 and 2;
        // exhibition adds number 3, which has no flag but an E1Order. The all-around asks for
        // AAFlag, so only number 2 is left.
        r = req(RankKind::Event, 1);
        r.ncaa = true;
        QTest::newRow("NCAA with exhibition") << r << "" << QList<qint32>{1, 2, 3};
        r.exhibition = false;
        QTest::newRow("NCAA without exhibition") << r << "" << QList<qint32>{1, 2};
        r = req(RankKind::AllAround, -1);
        r.ncaa = true;
        QTest::newRow("NCAA all-around") << r << "" << QList<qint32>{2};
        r = req(RankKind::Event, 1);
        r.twoAttempts = true;
        r.twoScore = 1;
        QTest::newRow("two attempts: a second vault") << r << "" << QList<qint32>{6};
    }

    void selection()
    {
        QFETCH(EventRankRequest, request);
        QFETCH(QString, division);
        QFETCH(QList<qint32>, expected);
        // QTest calls this slot once per data row, so the meet is static: the first call builds it
        // and the others only read it. 0 can mark it as not built since the IDs start at 100.
        static int meet = 0;
        if (meet == 0) {
            meet = meetWith({
                {{"Num", 1}, {"E1Flag", true}, {"Birthday", QDate(2010, 3, 1)}},
                {{"Num", 2}, {"AAFlag", true}, {"Gym", 2}},
                {{"Num", 3}, {"E1Order", 4}, {"Session", "A'2"}},
                {{"Num", 4}, {"Level", "G'B"}, {"Birthday", QDate(2009, 12, 31)}},
                {{"Num", 5}, {"E1Status", "D'1"}, {"Birthday", QDate(2014, 6, 30)}},
                {{"Num", 6}, {"E7Status", "D'1"}, {"E7S1", 9.1}},
                {{"Num", 7}, {"Scratched", true}},
            });
        }
        QList<qint32> got = nums(rank(request, meet, false, division));
        std::sort(got.begin(), got.end());
        QCOMPARE(got, expected);
    }

    void emptySelection()
    {
        TEventTieBreak tb;
        tb.TableName = "Gymnasts";
        tb.SetDatabase(m_db.get());
        EventRankRequest req{RankKind::Event};
        req.meetId = 99999;
        req.eventId = 1;
        req.eventNumber = 1;
        tb.Rank(req);
        QVERIFY(tb.Results().isEmpty());
    }

    // Combined meets: Score first, then ScoreAA or the tie values; records on
    // 0 are left out of the walk.
    void combinedSortAndStatus()
    {
        auto rec = [](qint32 num, double score, double aa, double tv1 = 0) {
            TCombinedRec r;
            r.Num = num;
            r.Score = score;
            r.ScoreAA = aa;
            r.TieValues[0] = tv1;
            return r;
        };
        // Numbers 2 and 5 share a score of 0, yet they get status 0 and not a tie, and go last.
        // Among the 9.5s, the ScoreAA of 37.0 puts number 3 before number 1.
        QList<TCombinedRec> off{rec(1, 9.5, 36.0), rec(2, 0, 0), rec(3, 9.5, 37.0), rec(4, 9.4, 30.0),
                                rec(5, 0, 0)};
        SortAndMarkCombined(off, false);
        QList<qint32> order;
        QList<int> st;
        for (const auto &r : off) {
            order << r.Num;
            st << r.Status;
        }
        QCOMPARE(order, (QList<qint32>{3, 1, 4, 2, 5}));
        QCOMPARE(st, (QList<int>{1, -1, 0, 0, 0}));

        QList<TCombinedRec> on{rec(1, 9.5, 0, 8.0), rec(2, 9.5, 0, 8.0), rec(3, 9.5, 0, 8.5)};
        SortAndMarkCombined(on, true);
        QCOMPARE(on[0].Num, 3);
        QCOMPARE((QList<int>{on[0].Status, on[1].Status, on[2].Status}), (QList<int>{1, 2, -2}));

        // With four scores, best six to best four are 73.25, then 19.5 + 18.5 + 18.0 = 56.0, 38.0
        // and 19.5. The last two places, which hold the E and D totals in a single meet, stay 0.
        QCOMPARE(values(CombinedAllAroundTieValues({18.0, 19.5, 17.25, 18.5, 0, 0})),
                 (QList<double>{73.25, 73.25, 73.25, 56.0, 38.0, 19.5, 0, 0}));
    }

    // Weighted sums worked exactly: halves in the fourth decimal go up.
    void weightedScore_data()
    {
        QTest::addColumn<QList<double>>("scores");
        QTest::addColumn<QList<int>>("weights");
        QTest::addColumn<double>("expected");
        QTest::newRow("75/25") << QList<double>{9.5, 9.1} << QList<int>{75, 25} << 9.4;
        // 9.45f is a little under 9.45, and a quarter of it would round to 2.362. The score has to
        // be taken as 9.45 first: 2.3625, rounded up to 2.363.
        QTest::newRow("a half at 25 %") << QList<double>{double(9.45f), 0.0} << QList<int>{25, 75} << 2.363;
        // Only the sum is rounded: 2.3625 + 7.0875 = 9.45, while rounding each part first would
        // give 2.363 + 7.088 = 9.451.
        QTest::newRow("halves that add up") << QList<double>{double(9.45f), double(9.45f)} << QList<int>{25, 75}
                                            << 9.45;
        QTest::newRow("three meets") << QList<double>{38.35, 37.9, 38.05} << QList<int>{50, 30, 20} << 38.155;
        QTest::newRow("full weight each") << QList<double>{14.65, 14.65} << QList<int>{100, 100} << 29.3;
    }

    void weightedScore()
    {
        QFETCH(QList<double>, scores);
        QFETCH(QList<int>, weights);
        QFETCH(double, expected);
        QCOMPARE(WeightedScore(scores, weights), expected);
    }
};

// Runs on a QCoreApplication, so no display is needed. The moc include has to follow because the
// Q_OBJECT class is declared in a .cpp.
QTEST_GUILESS_MAIN(TestTieBreak)
#include "tst_tiebreak.moc"
