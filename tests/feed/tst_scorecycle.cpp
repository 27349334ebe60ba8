// The score cycle of "One event at a time" against a real meet database on
// the engine under test: which waiting score a display takes, when it holds
// and lets go, what it consumes and what the status fields show.

#include "TestDb.h"

#include "common/Clock.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "feed/ScoreCycle.h"
#include "tools/MeetSim.h"

#include <QHash>
#include <QTest>

using namespace sv::feed;
using sv::db::Connection;
using Kind = ScoreCycleResult::Kind;

// Drives ScoreCycle one step at a time and checks the returned ScoreCycleResult, the DataIDs
// recorded in QueueDone and the status text written to Host. A test queues rows with queue(), sets
// selections on Host and calls Host::step(), which passes the current choices in and receives the
// status lines. Time moves only when a test advances the ManualClock, so timerMs is a value to
// check, not a real wait. The database lasts for the whole run, while init() empties the queue
// tables and makes a new Host and clock before each test and data row.
Q_DECLARE_METATYPE(sv::feed::ScoreCycleResult::Kind)

namespace {

const QDateTime kPostedFrom(QDate(2026, 3, 14), QTime(10, 0));

// The main window's side as plain fields: selections, status fields, the
// event assignment and the hold settings. A step reads them as the display
// window does: taken as a value before the step, status lines written back.
class Host final : public sv::feed::FeedSelection, public sv::feed::FeedStatus
{
public:
    Host()
    {
        // The defaults let each event through: displayed, not paused and assigned to display 1.
        // Slot 0 of these arrays is unused, because events count from 1 to 6 and groups from 1 to
        // 2.
        for (auto &row : display)
            row.fill(true);
        for (auto &row : pause)
            row.fill(false);
        monitor.fill(1);
    }

    CycleChoices choices() const
    {
        CycleChoices c;
        c.selection = readSelection(*this);
        for (int n = 1; n <= 6; ++n)
            c.evMonitor[size_t(n - 1)] = monitor[size_t(n)];
        c.interval = interval;
        c.intervalMax = intervalMax;
        for (int g = 1; g <= 2; ++g) {
            c.eventGroups[size_t(g - 1)].twoScore = g == 1 ? 1 : 0;
            c.eventGroups[size_t(g - 1)].highScoreLimit = 10;
        }
        return c;
    }
    // choices() is built anew at each call, so a field changed between two steps counts from the
    // next step on.
    ScoreCycleResult step(ScoreCycle &cycle) { return cycle.step(db, choices(), this); }

    // FeedSelection
    int meetId() const override { return meet; }
    sv::feed::EventGroupInfo eventGroup(int g) const override { return group[size_t(g)]; }
    sv::feed::SessionTexts sessions(int g) const override { return session[size_t(g)]; }
    bool displayChecked(int n, int g) const override { return display[size_t(n)][size_t(g)]; }
    bool pauseChecked(int n, int g) const override { return pause[size_t(n)][size_t(g)]; }
    bool dualSessionEnabled() const override { return dual; }

    // FeedStatus
    void setEventStatus(int n, int g, const QString &comp, const QString &score, const QString &waiting) override
    {
        // Keeps the last write per event and group. A cleared line reads "||", which at() keeps
        // distinct from a field that was never written.
        fields[{n, g}] = QStringList{comp, score, waiting}.join(QLatin1Char('|'));
    }
    QString at(int n, int g) const { return fields.value({n, g}, QStringLiteral("(never set)")); }

    Connection *db = nullptr;
    int meet = 0;
    std::array<sv::feed::EventGroupInfo, 3> group{};
    std::array<sv::feed::SessionTexts, 3> session{};
    std::array<std::array<bool, 3>, 7> display{};
    std::array<std::array<bool, 3>, 7> pause{};
    std::array<int, 7> monitor{};
    bool dual = false;
    // In seconds: 10 gives a timerMs of 10000 after a take. intervalMax is counted from the take
    // as well, so 30 allows up to 20 seconds of hold after the interval.
    qint64 interval = 10;
    qint64 intervalMax = 30;
    QHash<QPair<int, int>, QString> fields;
};

} // namespace

// Owns the database, Host and clock. m_host is declared after m_db because it keeps a raw pointer
// to that connection and is therefore destroyed first.
class TestScoreCycle : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<svtest::ScratchDatabase> m_scratch;
    std::unique_ptr<Connection> m_db;
    int m_meetId = 0;
    int m_eventId = 0;
    QList<int> m_nums; // competitors of the meet
    std::unique_ptr<Host> m_host;
    std::unique_ptr<sv::ManualClock> m_clock;

    // A queue row posted `second` seconds after 10:00 in `session`; its DataID.
    qint64 queue(int event, const QString &session, int second, int num, double score = 9.5)
    {
        m_db->insertRow("ScoreQueue", {{"MeetID", m_meetId},
                                       {"EventID", m_eventId},
                                       {"Event", event},
                                       {"Session", session},
                                       {"DT", kPostedFrom.addSecs(second)},
                                       {"Num", num},
                                       {"Level", "SR"},
                                       {"FName", "First"},
                                       {"LName", "Last"},
                                       {"Score", score}});
        // Reads the new row's ID back as the largest one, which relies on DataIDs growing with
        // each insert and on nothing else inserting in between.
        return m_db->select("select max(DataID) from ScoreQueue").rows.at(0).at(0).toLongLong();
    }

    QList<qint64> consumed()
    {
        QList<qint64> ids;
        // AppID 2 is the consumer whose marks the cycle writes. Sorted by DataID, the list shows
        // what was consumed but not in which order.
        for (const QVariantList &r : m_db->select("select DataID from QueueDone where AppID = 2 order by DataID").rows)
            ids << r.at(0).toLongLong();
        return ids;
    }

    std::unique_ptr<ScoreCycle> cycle(int displayNumber = 1)
    {
        auto c = std::make_unique<ScoreCycle>(*m_clock);
        c->setDisplayNumber(displayNumber);
        return c;
    }

private slots:
    void initTestCase()
    {
        m_scratch = std::make_unique<svtest::ScratchDatabase>();
        sv::meetsim::createMeetDatabase(m_scratch->address());
        m_db = m_scratch->connect();
        const svtest::MeetAndEvents meet = svtest::firstFourEventMeet(*m_db);
        QVERIFY(meet.meetId != 0);
        m_meetId = meet.meetId;
        m_eventId = meet.eventId;
        for (const QVariantList &r :
             m_db->select(QStringLiteral("select Num from Gymnasts where MeetID = %1 order by Num").arg(m_meetId)).rows)
            m_nums << r.at(0).toInt();
        // Tests index m_nums up to 2. A failure here ends initTestCase(), and Qt Test then skips
        // the tests.
        QVERIFY(m_nums.size() >= 3);
    }

    void init()
    {
        // Marks go before the rows they name by DataID, so no mark is left without its row.
        m_db->exec("delete from QueueDone");
        m_db->exec("delete from ScoreQueue");
        // Puts back the ScoreApps row that failedConsumptionLeavesTheRowWaiting() deletes, in case
        // that test stopped before restoring it.
        sv::meetsim::ensureSkyvaneConsumer(*m_db);
        m_host = std::make_unique<Host>();
        m_host->db = m_db.get();
        m_host->meet = m_meetId;
        // Both groups use the same EventID, so the session, A or B, is what assigns a queued row
        // to a group.
        m_host->group[1] = {m_eventId, 4};
        m_host->group[2] = {m_eventId, 4};
        m_host->session[1] = {"A", {}, {}, {}};
        m_host->session[2] = {"B", {}, {}, {}};
        m_clock = std::make_unique<sv::ManualClock>();
    }

    void earlierScoreFirstThenTheNextAfterInterval()
    {
        const int a = m_nums[0], b = m_nums[1];
        // The younger row is inserted first and has the lower event number. Taking event 3 first
        // therefore shows order by DT, not by DataID or event.
        const qint64 later = queue(1, "A", 5, a, 9.125);
        const qint64 earlier = queue(3, "A", 2, b, 13.4666);
        auto c = cycle();

        ScoreCycleResult r = m_host->step(*c);
        QCOMPARE(r.kind, Kind::Taken);
        QCOMPARE(r.event, 3);
        QCOMPARE(r.group, 1);
        QCOMPARE(r.dataId, earlier);
        QCOMPARE(r.timerMs, 10'000);
        QCOMPARE(c->HoldUntil(), m_clock->monotonicMs() + 30'000);
        // The score is shown with three decimals, 13.4666 as 13.467. The final 0 counts rows still
        // waiting for this event and group, so the row of event 1 is not included.
        QCOMPARE(m_host->at(3, 1), QStringLiteral("%1|13.467|0").arg(b));
        QCOMPARE(consumed(), QList<qint64>{earlier});
        // The competitor's row and what the panel reads with it.
        QVERIFY(r.gymnast.exists);
        QCOMPARE(r.gymnast.num, QString::number(b));
        QCOMPARE(r.session, QStringLiteral("A"));
        QCOMPARE(r.eventGroup.twoScore, 1);
        QVERIFY(!r.level.TAMethod.isEmpty());

        // Only 10 of the 30 seconds have passed: after the interval a waiting score replaces the
        // shown one without waiting for the hold to end.
        m_clock->advanceMs(10'000);
        r = m_host->step(*c);
        QCOMPARE(r.kind, Kind::Taken);
        QCOMPARE(r.event, 1);
        QCOMPARE(r.dataId, later);
        QCOMPARE(m_host->at(1, 1), QStringLiteral("%1|9.125|0").arg(a));
        QCOMPARE(consumed().size(), 2);
    }

    void tieOrder_data()
    {
        QTest::addColumn<bool>("dual");
        QTest::addColumn<int>("firstEvent");
        QTest::addColumn<int>("firstGroup");
        QTest::newRow("equal DT in both groups: group 1") << true << 4 << 1;
        QTest::newRow("group 2 not polled without dual-session") << false << 4 << 1;
    }

    void tieOrder()
    {
        QFETCH(bool, dual);
        QFETCH(int, firstEvent);
        QFETCH(int, firstGroup);
        m_host->dual = dual;
        // Group 2 (session B) has a lower event number at the same DT.
        queue(2, "B", 3, m_nums[0]);
        // Event 2 was queued first and has the lower number, so picking event 4 in the dual case
        // shows that the group decides before the event number when DT is equal.
        queue(4, "A", 3, m_nums[1]);
        queue(3, "B", 3, m_nums[2]);
        auto c = cycle();
        ScoreCycleResult r = m_host->step(*c);
        QCOMPARE(r.event, firstEvent);
        QCOMPARE(r.group, firstGroup);
        m_clock->advanceMs(10'000);
        r = m_host->step(*c);
        if (dual) {
            // Then group 2's lower event number.
            QCOMPARE(r.kind, Kind::Taken);
            QCOMPARE(r.group, 2);
            QCOMPARE(r.event, 2);
        } else {
            // Both session B rows still wait but are not polled. Ten seconds into a hold of 30,
            // the display keeps its score.
            QCOMPARE(r.kind, Kind::Held);
            QCOMPARE(consumed().size(), 1);
        }
    }

    void holdAndReturnToIdle_data()
    {
        QTest::addColumn<qint64>("intervalMax");
        // With IntervalMax 30 the steps come at 10, 14, 18, 22 and 26 seconds, all held, and at
        // 30, where the display goes idle: reaching the limit exactly ends the hold.
        QTest::addColumn<QList<Kind>>("steps"); // after the take, every 4 s
        // Interval 10: the step after the take comes 10 s later, then every 4 s.
        QTest::newRow("IntervalMax 30: held until 30 s")
            << qint64(30) << QList<Kind>{Kind::Held, Kind::Held, Kind::Held, Kind::Held, Kind::Held, Kind::Idle};
        QTest::newRow("IntervalMax equal to Interval: no hold") << qint64(10) << QList<Kind>{Kind::Idle};
        QTest::newRow("IntervalMax below Interval: no hold") << qint64(5) << QList<Kind>{Kind::Idle};
    }

    void holdAndReturnToIdle()
    {
        QFETCH(qint64, intervalMax);
        QFETCH(QList<Kind>, steps);
        m_host->intervalMax = intervalMax;
        m_host->monitor = {0, 1, 1, 2, 1, 1, 1}; // event 3 is another display's
        m_host->dual = true;
        queue(1, "A", 0, m_nums[0]);
        auto c = cycle();
        ScoreCycleResult r = m_host->step(*c);
        QCOMPARE(r.kind, Kind::Taken);
        m_host->setEventStatus(3, 2, "77", "9.000", "0"); // another display's field
        m_clock->advanceMs(r.timerMs);
        for (qsizetype i = 0; i < steps.size(); ++i) {
            r = m_host->step(*c);
            QVERIFY2(r.kind == steps[i], qPrintable(QStringLiteral("step %1").arg(i)));
            QCOMPARE(r.timerMs, 4000);
            if (r.kind == Kind::Held)
                QCOMPARE(m_host->at(1, 1), QStringLiteral("%1|9.500|0").arg(m_nums[0]));
            m_clock->advanceMs(4000);
        }
        QCOMPARE(c->HoldUntil(), 0);
        // This display's events cleared in both groups, the other display's not.
        for (int g = 1; g <= 2; ++g)
            for (int n : {1, 2, 4, 5, 6})
                QCOMPARE(m_host->at(n, g), QStringLiteral("||"));
        QCOMPARE(m_host->at(3, 2), QStringLiteral("77|9.000|0"));
        // Idle again and again every 4 s, clearing each time.
        QCOMPARE(m_host->step(*c).kind, Kind::Idle);
    }

    void pausedAndUncheckedEventsWait()
    {
        const qint64 first = queue(2, "A", 1, m_nums[0]);
        const qint64 second = queue(2, "A", 2, m_nums[1]);
        const qint64 other = queue(3, "A", 9, m_nums[2]);
        m_host->pause[2][1] = true;
        m_host->display[3][1] = false;
        auto c = cycle();
        ScoreCycleResult r = m_host->step(*c);
        QCOMPARE(r.kind, Kind::Idle);
        QVERIFY(consumed().isEmpty());

        // Unpaused: its scores come oldest first; the unchecked event still waits.
        m_host->pause[2][1] = false;
        // The clock has not moved since the idle step, so an idle cycle takes a score at the first
        // step that finds one eligible.
        r = m_host->step(*c);
        QCOMPARE(r.dataId, first);
        // The 1 is the second row of event 2, still waiting after the first was taken.
        QCOMPARE(m_host->at(2, 1), QStringLiteral("%1|9.500|1").arg(m_nums[0]));
        m_clock->advanceMs(r.timerMs);
        QCOMPARE(m_host->step(*c).dataId, second);
        QCOMPARE(consumed(), (QList<qint64>{first, second}));
        Q_UNUSED(other);
    }

    void eventOfAMissingDisplayIsNeverTaken()
    {
        m_host->monitor = {0, 3, 3, 3, 3, 3, 3}; // only two displays exist
        queue(1, "A", 0, m_nums[0]);
        for (int d : {1, 2}) {
            auto c = cycle(d);
            QCOMPARE(m_host->step(*c).kind, Kind::Idle);
        }
        QVERIFY(consumed().isEmpty());
    }

    void missingCompetitorRowGivesAnEmptyGymnast()
    {
        QVERIFY(!m_nums.contains(32000));
        const qint64 id = queue(1, "A", 0, 32000); // Num is a small integer
        auto c = cycle();
        const ScoreCycleResult r = m_host->step(*c);
        // The score is still taken and marked, so a number without a competitor row does not block
        // the queue.
        QCOMPARE(r.kind, Kind::Taken);
        QCOMPARE(r.dataId, id);
        QVERIFY(!r.gymnast.exists);
        QVERIFY(r.gymnast.firstName.isEmpty());
        QVERIFY(r.judgePanel.empty());
        QCOMPARE(consumed(), QList<qint64>{id});
    }

    void failedConsumptionLeavesTheRowWaiting()
    {
        // Without consumer 2 in ScoreApps the mark is refused by the database.
        m_db->exec("delete from ScoreApps where AppID = 2");
        const qint64 id = queue(1, "A", 0, m_nums[0]);
        auto c = cycle();
        QVERIFY_THROWS_EXCEPTION(sv::db::DbError, m_host->step(*c));
        QVERIFY(consumed().isEmpty());
        // The failed take starts no hold, and the same cycle takes the row again below without the
        // clock moving.
        QCOMPARE(c->HoldUntil(), 0);
        // The fields written before the failure still reach the main window.
        QCOMPARE(m_host->at(1, 1), QStringLiteral("%1|9.500|0").arg(m_nums[0]));

        sv::meetsim::ensureSkyvaneConsumer(*m_db);
        const ScoreCycleResult r = m_host->step(*c);
        QCOMPARE(r.kind, Kind::Taken);
        QCOMPARE(r.dataId, id);
        QCOMPARE(consumed(), QList<qint64>{id});
    }
};

QTEST_GUILESS_MAIN(TestScoreCycle)
#include "tst_scorecycle.moc"
