// Team scores and the team tie-break on competitor rows of a real meet
// database (either engine): counting the N best, NCAA flags, the team
// neutral deduction, "by AA" with its cut, "by ID", team codes within a
// gym, tie values and tie status.

#include "ResultsFixture.h"
#include "TestDb.h"

#include "common/NumberFormat.h"
#include "results/TeamTieBreak.h"

#include <QTest>

using namespace sv::results;
using sv::db::Connection;

// Lets the request travel as a QTest column. The macro specialises a Qt template, so it stands
// outside every namespace.
Q_DECLARE_METATYPE(sv::results::TeamRankRequest)

namespace {

// "gym/code total [event totals] sStatus", event totals for numEvents.
QString describe(const TTeamTotalRec &t, int numEvents)
{
    QStringList events;
    for (int e = 0; e < numEvents; ++e)
        events << sv::formatScore(t.EventTotals[size_t(e)]);
    // Each arg call fills the lowest numbers still open: the gym %1, the three strings together %2
    // to %4, the status %5. The order of the calls therefore matters.
    return QStringLiteral("%1/%2 %3 [%4] s%5")
        .arg(t.Gym)
        .arg(t.TeamCode, sv::formatScore(t.Total), events.join(QLatin1Char(' ')))
        .arg(t.Status);
}

QVariantMap g(int num, const QVariantMap &values)
{
    QVariantMap m = values;
    m["Num"] = num;
    return m;
}

// AA is rounded to three decimals so that binary residue in the sum cannot separate two
// competitors with the same all-around score.
QVariantMap events4(int num, double e1, double e2, double e3, double e4, int gym = 1)
{
    return g(num, {{"Gym", gym},
                   {"E1Final", e1},
                   {"E2Final", e2},
                   {"E3Final", e3},
                   {"E4Final", e4},
                   {"AA", sv::round3(e1 + e2 + e3 + e4)}});
}

} // namespace

class TestTeamTieBreak : public QObject
{
    Q_OBJECT

private:
    // Declared in the order they depend on each other: members are destroyed in reverse, so the
    // fixture goes first, then the connection it was built on, then the scratch database.
    std::unique_ptr<svtest::ScratchDatabase> m_scratch;
    std::unique_ptr<Connection> m_db;
    std::unique_ptr<rtest::MeetFixture> m_fixture;
    // Each run takes the next ID, so competitors left in the database by earlier data rows stay
    // out of the ranking.
    int m_nextMeet = 200;

private slots:
    void initTestCase()
    {
        m_scratch = std::make_unique<svtest::ScratchDatabase>();
        m_db = m_scratch->createEmpty();
        m_fixture = std::make_unique<rtest::MeetFixture>(*m_db);
        m_fixture->standard();
    }

    void teams_data()
    {
        QTest::addColumn<QVariantList>("gymnasts");
        QTest::addColumn<double>("gym1TeamND"); // Attend row of gym 1; gym 2 has none
        QTest::addColumn<TeamRankRequest>("request");
        QTest::addColumn<QStringList>("expected");

        // One request is changed from row to row, and each << stores a copy. Settings carry on
        // until the next reset: the NCAA row still counts three.
        TeamRankRequest r;
        r.numEvents = 1;
        r.count = 3;
        QTest::newRow("three best count")
            << QVariantList{g(1, {{"E1Final", 9.2}}), g(2, {{"E1Final", 9.5}}), g(3, {{"E1Final", 9.3}}),
                            g(4, {{"E1Final", 9.4}})}
            << 0.0 << r << QStringList{"1/* 28.200 [28.200] s0"};
        QTest::newRow("fewer positive scores than counted")
            << QVariantList{g(1, {{"E1Final", 9.5}}), g(2, {{"E1Final", 9.0}}), g(3, {{"E1Final", 0.0}}),
                            g(4, {})}
            << 0.0 << r << QStringList{"1/* 18.500 [18.500] s0"};
        // The 9.9 lacks E1Flag and is passed over: 9.5 + 9.4 + 9.3 = 28.2. Had it used up one of
        // the three places, only 9.5 + 9.4 = 18.9 would remain.
        r.ncaa = true;
        QTest::newRow("NCAA: without the flag no count and no counting place")
            << QVariantList{g(1, {{"E1Final", 9.9}}), g(2, {{"E1Final", 9.5}, {"E1Flag", true}}),
                            g(3, {{"E1Final", 9.4}, {"E1Flag", true}}), g(4, {{"E1Final", 9.3}, {"E1Flag", true}}),
                            g(5, {{"E1Final", 9.2}, {"E1Flag", true}})}
            << 0.0 << r << QStringList{"1/* 28.200 [28.200] s0"};
        r = TeamRankRequest{};
        r.numEvents = 1;
        // Makes event 1 the one scored twice, so 9.6 stands in for the 9.0 and is not added to it.
        r.twoScore = 1;
        QTest::newRow("the event scored twice counts E7AAFinal")
            << QVariantList{g(1, {{"E1Final", 9.0}, {"E7AAFinal", 9.6}})} << 0.0 << r
            << QStringList{"1/* 9.600 [9.600] s0"};
        r.twoScore = 0;
        // The deduction goes on the total only: gym 1 shows 9.0 - 0.5 = 8.5 beside an event total
        // still at 9.0.
        QTest::newRow("TeamND, and a gym without an Attend row starts at 0")
            << QVariantList{g(1, {{"E1Final", 9.0}}), g(2, {{"E1Final", 9.2}, {"Gym", 2}})} << -0.5 << r
            << QStringList{"2/* 9.200 [9.200] s0", "1/* 8.500 [9.000] s0"};

        r = TeamRankRequest{};
        r.numEvents = 4;
        r.designation = TeamDesignation::ByAA;
        // The AA scores run 38, 37, 36, 35, 35, 33.9, so the sixth's two 9.9s do not count. Either
        // choice at the cut totals 146.0; only the event totals tell them apart: with the fifth,
        // event 1 is 9.5 + 9.25 + 9.0 + 9.5 = 37.25, with the fourth it would be 36.75.
        r.allArounders = 4;
        // The fourth and fifth tie on 35.0: the fifth's best event (9.5)
        // beats the fourth's (9.0), so the fifth is in the team.
        QTest::newRow("by AA: four per gym, the tie at the cut by values")
            << QVariantList{events4(1, 9.5, 9.5, 9.5, 9.5), events4(2, 9.25, 9.25, 9.25, 9.25),
                            events4(3, 9.0, 9.0, 9.0, 9.0), events4(4, 9.0, 9.0, 9.0, 8.0),
                            events4(5, 9.5, 8.5, 8.5, 8.5), events4(6, 9.9, 9.9, 7.0, 7.1)}
            << 0.0 << r << QStringList{"1/* 146.000 [37.250 36.250 36.250 36.250] s0"};

        r = TeamRankRequest{};
        r.numEvents = 1;
        r.designation = TeamDesignation::ById;
        // Selects by Team2. Team A joins 9.0 from gym 1 and 8.5 from gym 2 to 17.5; its gym shows
        // as -1 and gym 1's -0.5 is not applied. C is not among the IDs, so its 9.9 is left out.
        r.teamColumn = 2;
        r.teamIds = {"A", "B"};
        QTest::newRow("by ID across gyms, each starting at 0")
            << QVariantList{g(1, {{"E1Final", 9.0}, {"Team2", "A"}}), g(2, {{"E1Final", 8.0}, {"Team2", "B"}}),
                            g(3, {{"E1Final", 8.5}, {"Team2", "A"}, {"Gym", 2}}),
                            g(4, {{"E1Final", 9.9}, {"Team2", "C"}, {"Gym", 2}})}
            << -0.5 << r << QStringList{"-1/A 17.500 [17.500] s0", "-1/B 8.000 [8.000] s0"};

        r = TeamRankRequest{};
        r.numEvents = 1;
        r.teamColumn = 1;
        // With one score counting, X keeps 9.0 and drops 8.0. The 9.9 has no Team1 code and forms
        // no team.
        r.count = 1;
        QTest::newRow("by gym with team codes: a team per code")
            << QVariantList{g(1, {{"E1Final", 9.0}, {"Team1", "X"}, {"Gym", 2}}),
                            g(2, {{"E1Final", 8.0}, {"Team1", "X"}, {"Gym", 2}}),
                            g(3, {{"E1Final", 9.5}, {"Team1", "Y"}, {"Gym", 2}}),
                            g(4, {{"E1Final", 9.9}, {"Gym", 2}})}
            << 0.0 << r << QStringList{"2/Y 9.500 [9.500] s0", "2/X 9.000 [9.000] s0"};
        // The column and the count carry over. The quote must reach the statement as part of the
        // value, and the similar code Q must not match.
        r.teamIds = {"Q'1"};
        QTest::newRow("a team ID with a quote")
            << QVariantList{g(1, {{"E1Final", 9.0}, {"Team1", "Q'1"}}), g(2, {{"E1Final", 8.0}, {"Team1", "Q"}})}
            << 0.0 << r << QStringList{"1/Q'1 9.000 [9.000] s0"};

        r = TeamRankRequest{};
        r.numEvents = 2;
        QTest::newRow("equal totals, the best event total decides")
            << QVariantList{g(1, {{"E1Final", 8.5}, {"E2Final", 8.5}, {"Gym", 2}}),
                            g(2, {{"E1Final", 9.0}, {"E2Final", 8.0}})}
            << 0.0 << r << QStringList{"1/* 17.000 [9.000 8.000] s1", "2/* 17.000 [8.500 8.500] s-1"};
        // Sorted highest first, both gyms have 9.0 and 8.0, so nothing separates them; gym 1 is
        // listed first although gym 2 is inserted first.
        QTest::newRow("equal totals and values: unbroken")
            << QVariantList{g(1, {{"E1Final", 8.0}, {"E2Final", 9.0}, {"Gym", 2}}),
                            g(2, {{"E1Final", 9.0}, {"E2Final", 8.0}})}
            << 0.0 << r << QStringList{"1/* 17.000 [9.000 8.000] s2", "2/* 17.000 [8.000 9.000] s-2"};
        r.scoreMethod = true;
        QTest::newRow("ScoreMethod: best five .. best one")
            << QVariantList{g(1, {{"E1Final", 8.5}, {"E2Final", 8.5}, {"Gym", 2}}),
                            g(2, {{"E1Final", 9.0}, {"E2Final", 8.0}})}
            << 0.0 << r << QStringList{"1/* 17.000 [9.000 8.000] s1", "2/* 17.000 [8.500 8.500] s-1"};
    }

    void teams()
    {
        QFETCH(QVariantList, gymnasts);
        QFETCH(double, gym1TeamND);
        QFETCH(TeamRankRequest, request);
        QFETCH(QStringList, expected);

        const int meetId = m_nextMeet++;
        m_fixture->meet(meetId);
        for (const QVariant &v : gymnasts) {
            QVariantMap values = v.toMap();
            m_fixture->gymnast(meetId, values.take("Num").toInt(), values);
        }
        // 0 in the data means no Attend row at all, so those cases also cover a missing row.
        if (gym1TeamND != 0)
            m_db->insertRow("Attend", {{"MeetID", meetId}, {"GymID", 1}, {"TeamND", gym1TeamND}});

        TTeamTieBreak tb;
        tb.TableName = "Gymnasts";
        tb.SetDatabase(m_db.get());
        tb.SetAttendDatabase(m_db.get());
        // The IDs are filled in here because the meet is created only in this run; the data rows
        // leave them open.
        request.meetId = meetId;
        request.eventId = 1;
        tb.Rank(request);
        QStringList got;
        for (const TTeamTotalRec &t : tb.Teams())
            got << describe(t, request.numEvents);
        QCOMPARE(got, expected);
    }

    // The candidates' tie values: the six event scores highest first, or
    // with ScoreMethod the best five .. best one.
    void candidateValues()
    {
        const int meetId = m_nextMeet++;
        m_fixture->meet(meetId);
        QVariantMap values = events4(1, 9.1, 9.7, 8.8, 9.4);
        values.remove("Num");
        m_fixture->gymnast(meetId, 1, values);
        TTeamTieBreak tb;
        tb.TableName = "Gymnasts";
        tb.SetDatabase(m_db.get());
        tb.SetAttendDatabase(m_db.get());
        TeamRankRequest r;
        r.meetId = meetId;
        r.eventId = 1;
        r.numEvents = 4;
        tb.Rank(r);
        QCOMPARE(tb.Candidates().size(), 1);
        const auto &off = tb.Candidates()[0].TieValues;
        QCOMPARE(QList<double>(off.begin(), off.end()), (QList<double>{9.7, 9.4, 9.1, 8.8, 0, 0}));
        // Four events fill best five and best four alike with 37.0; then come 9.7 + 9.4 + 9.1 =
        // 28.2, 9.7 + 9.4 = 19.1 and 9.7, and the sixth place stays 0. QList compares its doubles
        // exactly, so the sums may carry no binary residue.
        r.scoreMethod = true;
        tb.Rank(r);
        const auto &on = tb.Candidates()[0].TieValues;
        QCOMPARE(QList<double>(on.begin(), on.end()), (QList<double>{37.0, 37.0, 28.2, 19.1, 9.7, 0}));
        QCOMPARE(tb.Teams()[0].Total, 37.0);
    }
};

QTEST_GUILESS_MAIN(TestTeamTieBreak)
#include "tst_teamtiebreak.moc"
