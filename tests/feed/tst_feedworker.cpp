// The feed's database work on its worker thread, against a real meet
// database on the engine under test: ticks never overlap, Stop while a tick
// runs takes nothing more and shows nothing, and a call that never returns
// (a server reached through a relay that stops forwarding) ends at its
// deadline as a lost connection.

#include "TcpRelay.h"
#include "TestDb.h"

#include "common/Clock.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "feed/FeedWorker.h"
#include "feed/ScoreFeed.h"
#include "tools/MeetSim.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>

using namespace sv::feed;
using sv::db::Connection;

namespace {

const QDateTime kPostedFrom(QDate(2026, 3, 14), QTime(10, 0));

class Selection final : public FeedSelection
{
public:
    int meetId() const override { return meet; }
    EventGroupInfo eventGroup(int g) const override { return g == 1 ? group : EventGroupInfo{}; }
    SessionTexts sessions(int) const override { return {}; }
    bool displayChecked(int, int) const override { return true; }
    bool pauseChecked(int, int) const override { return false; }
    bool dualSessionEnabled() const override { return false; }

    int meet = 0;
    EventGroupInfo group;
};

class Board final : public EventBoard
{
public:
    void SetEventLine(int n, const sv::scoring::BoardLine &line) override
    {
        if (!line.number.isEmpty())
            shown << QStringLiteral("%1:%2").arg(n).arg(line.number);
    }
    void ShowSessionGroup(int) override {}
    QStringList shown; // "event:number" of every line that was not blank
};

// Holds the worker's thread until released: a server that is slow to answer.
struct Blocker
{
    QSemaphore entered;
    QSemaphore release;

    void hold(FeedWorker &worker, QObject *context)
    {
        worker.run(context,
                   [this](Connection &) {
                       entered.release();
                       release.acquire();
                   },
                   {});
        entered.acquire(); // the worker is inside it now
    }
};

} // namespace

class TestFeedWorker : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<svtest::ScratchDatabase> m_scratch;
    std::unique_ptr<Connection> m_db;
    int m_meetId = 0;
    int m_eventId = 0;
    sv::ManualClock m_clock;
    Selection m_selection;
    Board m_board;
    std::unique_ptr<FeedWorker> m_worker;
    std::unique_ptr<ScoreFeed> m_feed;

    qint64 queue(int event, int second, int num)
    {
        m_db->insertRow("ScoreQueue", {{"MeetID", m_meetId},
                                       {"EventID", m_eventId},
                                       {"Event", event},
                                       {"Session", "A"},
                                       {"DT", kPostedFrom.addSecs(second)},
                                       {"Num", num},
                                       {"Level", "L9"},
                                       {"FName", "First"},
                                       {"LName", "Last"},
                                       {"Score", 9.5}});
        return m_db->select("select max(DataID) from ScoreQueue").rows.at(0).at(0).toLongLong();
    }

    QList<qint64> consumed()
    {
        QList<qint64> ids;
        for (const QVariantList &r : m_db->select("select DataID from QueueDone where AppID = 2 order by DataID").rows)
            ids << r.at(0).toLongLong();
        return ids;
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
    }

    void init()
    {
        m_db->exec("delete from QueueDone");
        m_db->exec("delete from ScoreQueue");
        sv::meetsim::ensureSkyvaneConsumer(*m_db);
        m_selection.meet = m_meetId;
        m_selection.group = {m_eventId, 4};
        m_board.shown.clear();
        m_worker = std::make_unique<FeedWorker>(m_scratch->address(), sv::db::OpenOptions{}, 15, m_clock);
        m_feed = std::make_unique<ScoreFeed>(*m_db, m_selection, m_clock);
        m_feed->setWorker(m_worker.get());
        m_feed->setBoards({&m_board});
        m_feed->setInterval(0); // a shown score frees its slot at once
    }

    void cleanup()
    {
        m_feed.reset();
        m_worker.reset();
    }

    void slowTickDelaysTheNextNeverOverlaps()
    {
        const int first = 901, second = 902;
        const qint64 a = queue(1, 1, first);
        const qint64 b = queue(1, 2, second);
        QSignalSpy finished(m_feed.get(), &ScoreFeed::tickFinished);

        Blocker blocker;
        blocker.hold(*m_worker, this);
        // Three timeouts while the first tick waits behind a slow server.
        for (int i = 0; i < 3; ++i)
            m_feed->feedTick();
        QVERIFY(m_feed->tickRunning());
        QCOMPARE(m_worker->jobsPending(), 2); // the blocker and one tick, no more
        QVERIFY(consumed().isEmpty());

        blocker.release.release();
        // The first tick, then at once the one the timeouts were owed.
        QTRY_COMPARE(finished.count(), 2);
        QCOMPARE(consumed(), (QList<qint64>{a, b}));
        QCOMPARE(m_board.shown, (QStringList{QStringLiteral("1:%1").arg(first), QStringLiteral("1:%1").arg(second)}));
        QVERIFY(!m_feed->tickRunning());
        QCOMPARE(m_worker->jobsPending(), 0);
    }

    void stopWhileATickRunsShowsNothingAndLosesNothing()
    {
        const qint64 a = queue(1, 1, 901);
        const qint64 b = queue(2, 1, 902);
        QSignalSpy finished(m_feed.get(), &ScoreFeed::tickFinished);

        Blocker blocker;
        blocker.hold(*m_worker, this);
        m_feed->feedTick();
        m_feed->stopTimers(); // "Stop" while the tick waits for the server
        blocker.release.release();
        QTRY_COMPARE(finished.count(), 1);
        QVERIFY(m_board.shown.isEmpty());
        // Nothing was taken after the stop: both rows still wait.
        QVERIFY(consumed().isEmpty());
        QVERIFY(m_feed->eventSlots().at(1, 1).isFree());

        // Started again, the next tick takes and shows them.
        m_feed->feedTick();
        QTRY_COMPARE(finished.count(), 2);
        QCOMPARE(consumed(), (QList<qint64>{a, b}));
        QCOMPARE(m_board.shown, (QStringList{"1:901", "2:902"}));
    }

    void callPastItsDeadlineIsALostConnection()
    {
        if (svtest::engineUnderTest() != sv::db::Engine::Postgres)
            QSKIP("a server that stops answering needs a server");
        // The worker reaches the server through a relay, which then stops
        // forwarding: the statement sent never returns.
        svtest::TcpRelay relay(m_scratch->address().host, quint16(m_scratch->address().port));
        sv::db::Address through = m_scratch->address();
        through.port = relay.port();
        FeedWorker worker(through, sv::db::OpenOptions{}, 15, m_clock);
        QList<sv::db::DbError> reported;
        worker.setErrorSink([&reported](std::exception_ptr e) {
            try {
                std::rethrow_exception(e);
            } catch (const sv::db::DbError &error) {
                reported << error;
            }
        });
        // Connected and answering first.
        bool answered = false;
        worker.run(
            this, [](Connection &c) { c.select("select count(*) from ScoreQueue"); },
            [&answered](std::exception_ptr e) { answered = !e; });
        QTRY_VERIFY(answered);

        relay.setStalled(true);
        bool back = false;
        std::exception_ptr jobError;
        worker.run(
            this, [](Connection &c) { c.select("select count(*) from ScoreQueue"); },
            [&](std::exception_ptr e) {
                back = true;
                jobError = e;
            });
        QTRY_VERIFY(worker.callInFlight());
        worker.checkDeadline(); // the watchdog sees the call now
        const qint64 seen = worker.callSeenAtMs();
        QCOMPARE(seen, m_clock.monotonicMs());
        m_clock.advanceMs(14'999);
        worker.checkDeadline();
        QVERIFY(reported.isEmpty()); // within its deadline it may take its time
        QVERIFY(!back);

        m_clock.advanceMs(1);
        worker.checkDeadline();
        QCOMPARE(reported.size(), 1);
        QVERIFY(reported.first().isLostConnection());
        QVERIFY(worker.lost());
        // The call was cut: the worker thread is free again, and its failure
        // is the same fault, not reported twice.
        QTRY_VERIFY(back);
        QVERIFY(!jobError);
        QCOMPARE(reported.size(), 1);
        relay.setStalled(false);
    }
};

QTEST_GUILESS_MAIN(TestFeedWorker)
#include "tst_feedworker.moc"
