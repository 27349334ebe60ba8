// The score feed against a real meet database on the engine under test:
// which queue rows are taken, when, how they are consumed and what the
// status fields and boards are told.

#include "TestDb.h"

#include "common/Clock.h"
#include "common/NumberFormat.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "feed/QueueTake.h"
#include "feed/ScoreFeed.h"
#include "tools/MeetSim.h"

#include <QGuiApplication>
#include <QTest>

using namespace sv::feed;
using sv::db::Connection;
using sv::db::DbError;

Q_DECLARE_METATYPE(sv::feed::SessionTexts)

namespace {

// The main window's selections, as plain fields.
class TestSelection final : public FeedSelection
{
public:
    TestSelection()
    {
        for (auto &row : display)
            row.fill(true);
        for (auto &row : pause)
            row.fill(false);
    }

    int meetId() const override { return meet; }
    EventGroupInfo eventGroup(int g) const override { return group[size_t(g)]; }
    SessionTexts sessions(int g) const override { return session[size_t(g)]; }
    bool displayChecked(int n, int g) const override { return display[size_t(n)][size_t(g)]; }
    bool pauseChecked(int n, int g) const override { return pause[size_t(n)][size_t(g)]; }
    bool dualSessionEnabled() const override { return dual; }

    int meet = 0;
    std::array<EventGroupInfo, 3> group{};
    std::array<SessionTexts, 3> session{};
    std::array<std::array<bool, 3>, 7> display{};
    std::array<std::array<bool, 3>, 7> pause{};
    bool dual = false;
};

class RecordingStatus final : public FeedStatus
{
public:
    void setEventStatus(int n, int g, const QString &comp, const QString &score, const QString &waiting) override
    {
        fields[{n, g}] = QStringList{comp, score, waiting}.join(QLatin1Char('|'));
    }
    QString at(int n, int g) const { return fields.value({n, g}, QStringLiteral("(never set)")); }

    QHash<QPair<int, int>, QString> fields;
};

// Writes every call into a log shared by all boards, so the order across
// display windows shows too. The test sets `tick` before each feed tick.
class RecordingBoard final : public EventBoard
{
public:
    RecordingBoard(QString name, QStringList &log, const int &tick)
        : m_name(std::move(name))
        , m_log(log)
        , m_tick(tick)
    {}

    void SetEventLine(int n, const sv::scoring::BoardLine &line) override
    {
        QStringList values;
        for (double v : {line.judge1, line.judge2, line.judge3, line.judge4, line.start, line.bscore, line.adjust,
                         line.dbonus, line.ebonus, line.stick})
            values << QString::number(sv::round3(v));
        // The score as the board's label shows it.
        const QString score = sv::scoring::scoreLabelText(line.score);
        const QString &number = line.number;
        const bool blank = number.isEmpty() && line.name.isEmpty() && score.isEmpty() &&
                           values == QStringList(10, QStringLiteral("-99"));
        lines << QStringLiteral("%1|%2|%3|%4|%5").arg(n).arg(number, line.name, score, values.join(QLatin1Char(' ')));
        history[n] << QStringLiteral("%1:%2").arg(m_tick).arg(blank ? QStringLiteral("blank") : number);
        m_log << QStringLiteral("%1 line %2 %3").arg(m_name).arg(n).arg(blank ? QStringLiteral("blank") : number);
    }

    void ShowSessionGroup(int g) override { m_log << QStringLiteral("%1 group %2").arg(m_name).arg(g); }

    QStringList lines;               // every SetEventLine in full
    QHash<int, QStringList> history; // per event: "tick:number" or "tick:blank"

private:
    QString m_name;
    QStringList &m_log;
    const int &m_tick;
};

const QDateTime kPostedFrom(QDate(2026, 3, 14), QTime(10, 0));

} // namespace

class TestScoreFeed : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<svtest::ScratchDatabase> m_scratch;
    std::unique_ptr<Connection> m_db;
    int m_meetId = 0;
    int m_eventId = 0; // an event group of four apparatus

    std::unique_ptr<sv::ManualClock> m_clock;
    std::unique_ptr<TestSelection> m_selection;
    std::unique_ptr<RecordingStatus> m_status;
    QStringList m_log;
    int m_tick = 0;
    std::unique_ptr<RecordingBoard> m_board1;
    std::unique_ptr<RecordingBoard> m_board2;
    std::unique_ptr<ScoreFeed> m_feed;

    // Appends a queue row posted `second` seconds after 10:00 and returns its DataID.
    qint64 queue(int event, const QString &session, int second, int num, double score = 9.5,
                 const QVariantMap &extra = {})
    {
        QVariantMap row{{"MeetID", m_meetId},
                        {"EventID", m_eventId},
                        {"Event", event},
                        {"Session", session},
                        {"DT", kPostedFrom.addSecs(second)},
                        {"Num", num},
                        {"Level", "L9"},
                        {"FName", "First"},
                        {"LName", QStringLiteral("Last%1").arg(num)},
                        {"Score", score}};
        for (auto it = extra.cbegin(); it != extra.cend(); ++it)
            row.insert(it.key(), it.value());
        m_db->insertRow("ScoreQueue", row);
        return m_db->select("select max(DataID) from ScoreQueue").rows.at(0).at(0).toLongLong();
    }

    // DataIDs consumed by `app`, in DataID order (a DataID twice would show twice).
    QList<qint64> consumedBy(int app)
    {
        QList<qint64> ids;
        for (const QVariantList &r :
             m_db->select(QStringLiteral("select DataID from QueueDone where AppID = %1 order by DataID").arg(app))
                 .rows)
            ids << r.at(0).toLongLong();
        return ids;
    }

    // One Timer1 tick, then the 4 seconds to the next one.
    void tick()
    {
        m_feed->feedTick();
        advance();
    }
    void advance()
    {
        ++m_tick;
        m_clock->advanceMs(ScoreFeed::kFeedIntervalMs);
    }
    void ticksUntil(int lastTick)
    {
        while (m_tick <= lastTick)
            tick();
    }

    const TDisplay_Data &slot(int n, int g) const { return m_feed->eventSlots().at(n, g); }

private slots:
    void initTestCase()
    {
        // A meet database as the scoring program leaves it (the queue empty,
        // its own scoreboard registered as consumer 1); each case adds the
        // queue rows it needs.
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
        m_db->exec("delete from ScoreApps where AppID = 2");

        m_clock = std::make_unique<sv::ManualClock>();
        m_selection = std::make_unique<TestSelection>();
        m_selection->meet = m_meetId;
        m_selection->group[1] = {m_eventId, 4};
        m_selection->group[2] = {m_eventId, 4};
        m_status = std::make_unique<RecordingStatus>();
        m_log.clear();
        m_tick = 0;
        m_board1 = std::make_unique<RecordingBoard>("b1", m_log, m_tick);
        m_board2 = std::make_unique<RecordingBoard>("b2", m_log, m_tick);
        m_feed = std::make_unique<ScoreFeed>(*m_db, *m_selection, *m_clock);
        m_feed->setStatus(m_status.get());
        m_feed->setBoards({m_board1.get()});
        m_feed->setNameFormat(0);
        m_feed->RegisterConsumer();
    }

    void queuedScoresTakenOneAtATimeInDtOrder()
    {
        m_feed->setInterval(10);
        m_feed->setIntervalMax(300);
        // Posted out of DataID order, so only DT can give the order 101, 102, 103.
        const qint64 r103 = queue(1, "A", 3, 103);
        const qint64 r101 = queue(1, "A", 1, 101);
        const qint64 r102 = queue(1, "A", 2, 102);
        // Already ours: never taken. Another consumer's mark hides nothing.
        const qint64 r100 = queue(1, "A", 0, 100);
        consume(*m_db, r100);
        m_db->exec(QStringLiteral("insert into QueueDone (AppID, DataID) values (1, %1)").arg(r101));

        // Minimum hold 10 s at 4 s ticks: a slot taken at tick k is freed at
        // tick k + 3 (12 s >= 10 s) and takes again at tick k + 4.
        QStringList status; // the status fields after each tick
        for (int k = 0; k <= 12; ++k) {
            tick();
            status << m_status->at(1, 1);
        }
        QCOMPARE(m_board1->history.value(1), QStringList({"0:101", "4:102", "8:103"}));
        QCOMPARE(status.at(0), QStringLiteral("101|9.500|2"));
        QCOMPARE(status.at(3), QStringLiteral("101|9.500|2")); // held, not polled
        QCOMPARE(status.at(4), QStringLiteral("102|9.500|1"));
        QCOMPARE(status.at(8), QStringLiteral("103|9.500|0"));
        QCOMPARE(status.at(12), QStringLiteral("103|9.500|0")); // queue empty, score still held
        QList<qint64> all{r100, r101, r102, r103};
        std::sort(all.begin(), all.end());
        QCOMPARE(consumedBy(2), all); // each exactly once
        QCOMPARE(consumedBy(1), QList<qint64>({r101}));
    }

    void slotCopyAndEventLine()
    {
        m_feed->setNameFormat(1);
        queue(2, "A", 0, 512, 14.65,
              {{"Level", "L10"},
               {"FName", "Talise"},
               {"LName", "Voncrest"},
               {"Changed", true},
               {"Judge1", 9.1},
               {"Judge2", 9.2},
               {"Judge3", 9.3},
               {"Judge4", 9.4},
               {"Judge5", 9.5},
               {"Judge6", 9.6},
               {"Judge7", 9.7},
               {"Start", 5.5},
               {"BScore", 8.75},
               {"Adjust", -0.3},
               {"DBonus", 0.125},
               {"EBonus", 0.2},
               {"Stick", 0.1}});
        m_feed->setBoards({m_board1.get(), m_board2.get()});
        tick();

        const TDisplay_Data &s = slot(2, 1);
        QCOMPARE(s.Num, 512);
        QCOMPARE(s.FName, QStringLiteral("Talise"));
        QCOMPARE(s.LName, QStringLiteral("Voncrest"));
        QCOMPARE(s.Level, QStringLiteral("L10"));
        QCOMPARE(s.Session, QStringLiteral("A"));
        QCOMPARE(s.EventID, m_eventId);
        QCOMPARE(s.Event, 2);
        QCOMPARE(s.Changed, true);
        // 4-byte floats: compared as shown, at three decimals.
        QCOMPARE(sv::round3(s.Score), 14.65);
        QCOMPARE(sv::round3(s.Judge5), 9.5);
        QCOMPARE(sv::round3(s.Judge6), 9.6);
        QCOMPARE(sv::round3(s.Judge7), 9.7);
        QCOMPARE(sv::round3(s.Adjust), -0.3);

        // Ten values in the board's order: J1..J4, Start, BScore, Adjust, DBonus, EBonus, Stick.
        const QString line =
            QStringLiteral("2|512|Voncrest, Talise|14.650|9.1 9.2 9.3 9.4 5.5 8.75 -0.3 0.125 0.2 0.1");
        QVERIFY(m_board1->lines.contains(line));
        QVERIFY(m_board2->lines.contains(line));
        // Events 1, 3 and 4 are idle: blank, on each board in window order.
        QCOMPARE(m_log, QStringList({"b1 line 1 blank", "b2 line 1 blank", "b1 line 2 512", "b2 line 2 512",
                                     "b1 line 3 blank", "b2 line 3 blank", "b1 line 4 blank", "b2 line 4 blank"}));
    }

    void holds_data()
    {
        QTest::addColumn<qint64>("interval");
        QTest::addColumn<qint64>("intervalMax");
        QTest::addColumn<bool>("secondScore");
        QTest::addColumn<QStringList>("history");

        // Ticks every 4 s from 0. A slot is freed by the first tick at or after
        // its minimum hold; from the next tick on, the first tick at or after
        // the maximum hold blanks it, unless a newer score was taken.
        QTest::newRow("defaults 60/300") << qint64(60) << qint64(300) << false << QStringList({"0:101", "75:blank"});
        QTest::newRow("maximum reached on a tick")
            << qint64(4) << qint64(20) << false << QStringList({"0:101", "5:blank"});
        QTest::newRow("no holds at all") << qint64(0) << qint64(0) << false << QStringList({"0:101", "1:blank"});
        // Freed in the tick that pushed it: the next score comes at the next tick.
        QTest::newRow("interval 0, next score waiting")
            << qint64(0) << qint64(300) << true << QStringList({"0:101", "1:102", "76:blank"});
        // Maximum below minimum: blanked at the tick after the one ending the minimum hold...
        QTest::newRow("maximum below minimum")
            << qint64(60) << qint64(10) << false << QStringList({"0:101", "16:blank"});
        // ...unless that tick takes a newer score (taken at 64 s, freed at tick 31).
        QTest::newRow("maximum below minimum, next score waiting")
            << qint64(60) << qint64(10) << true << QStringList({"0:101", "16:102", "32:blank"});
    }

    void holds()
    {
        QFETCH(qint64, interval);
        QFETCH(qint64, intervalMax);
        QFETCH(bool, secondScore);
        QFETCH(QStringList, history);

        m_feed->setInterval(interval);
        m_feed->setIntervalMax(intervalMax);
        queue(1, "A", 1, 101);
        if (secondScore)
            queue(1, "A", 2, 102);

        // Until the blank line, and one tick more: an idle event gets the
        // blank line at every tick, and its status fields are cleared.
        const int blankTick = history.last().section(QLatin1Char(':'), 0, 0).toInt();
        ticksUntil(blankTick - 1);
        QVERIFY(m_status->at(1, 1).startsWith(history.at(history.size() - 2).section(QLatin1Char(':'), 1)));
        ticksUntil(blankTick + 1);
        QCOMPARE(m_board1->history.value(1), history + QStringList{QStringLiteral("%1:blank").arg(blankTick + 1)});
        QCOMPARE(m_status->at(1, 1), QStringLiteral("||"));
        QVERIFY(slot(1, 1).isFree());
        QVERIFY(!slot(1, 1).maxHold.isSet());
    }

    void displayAndPauseHoldRowsBack_data()
    {
        QTest::addColumn<bool>("display");
        QTest::addColumn<bool>("pause");
        QTest::newRow("display off") << false << false;
        QTest::newRow("paused") << true << true;
        QTest::newRow("display off and paused") << false << true;
    }

    void displayAndPauseHoldRowsBack()
    {
        QFETCH(bool, display);
        QFETCH(bool, pause);
        m_feed->setInterval(4);
        m_feed->setIntervalMax(20);
        const qint64 first = queue(1, "A", 1, 101);
        queue(1, "A", 2, 102);
        const auto block = [&](bool blocked) {
            m_selection->display[1][1] = blocked ? display : true;
            m_selection->pause[1][1] = blocked ? pause : false;
        };

        block(true);
        tick();
        QVERIFY(consumedBy(2).isEmpty());
        QCOMPARE(m_status->at(1, 1), QStringLiteral("||"));

        // Taken once the boxes allow it, oldest first...
        block(false);
        tick();
        QCOMPARE(consumedBy(2), QList<qint64>({first}));

        // ...and blocking again does not remove the held score: it is blanked
        // at its maximum hold (24 s, tick 6), and the next row stays queued.
        block(true);
        ticksUntil(6);
        QCOMPARE(m_board1->history.value(1), QStringList({"0:blank", "1:101", "6:blank"}));
        QCOMPARE(consumedBy(2), QList<qint64>({first}));
    }

    void dualSessionAlternation()
    {
        m_feed->setInterval(8);
        m_feed->setIntervalMax(100);
        m_feed->setBoards({m_board1.get(), m_board2.get()});
        m_selection->dual = true;
        m_selection->session[1] = {"A", "", "", ""};
        m_selection->session[2] = {"B", "A", "", ""}; // overlaps group 1 through an additional box
        const qint64 a1 = queue(1, "A", 1, 101);
        const qint64 b2 = queue(1, "B", 2, 202);
        const qint64 a3 = queue(1, "A", 3, 103);

        // Both slots free: group 1 runs first and takes 101; group 2's
        // selection no longer sees it and takes 202 (103 still waits).
        tick();
        QCOMPARE(slot(1, 1).Num, 101);
        QCOMPARE(slot(1, 2).Num, 202);
        QCOMPARE(m_status->at(1, 1), QStringLiteral("101|9.500|1"));
        QCOMPARE(m_status->at(1, 2), QStringLiteral("202|9.500|1"));
        QVERIFY(slot(1, 2).pending); // hidden group: not pushed

        // Group 1's slot frees at tick 2 and takes 103 at tick 3; the hidden
        // group's slot keeps 202 and takes nothing more.
        ticksUntil(3);
        QCOMPARE(slot(1, 1).Num, 103);
        QCOMPARE(slot(1, 2).Num, 202);
        QCOMPARE(consumedBy(2), QList<qint64>({a1, b2, a3}));
        QCOMPARE(m_board1->history.value(1), QStringList({"0:101", "3:103"}));

        m_log.clear();
        m_feed->groupTick();
        QCOMPARE(m_feed->CurrentGroup(), 2);
        QCOMPARE(m_log,
                 QStringList({"b1 group 2", "b1 line 1 202", "b1 line 2 blank", "b1 line 3 blank", "b1 line 4 blank",
                              "b2 group 2", "b2 line 1 202", "b2 line 2 blank", "b2 line 3 blank", "b2 line 4 blank"}));

        // Group 2 is shown now: its slot is pushed (it never was) and freed,
        // its minimum hold having passed long ago; group 1's slot holds on.
        m_log.clear();
        tick();
        QCOMPARE(m_log, QStringList({"b1 line 1 202", "b2 line 1 202", "b1 line 2 blank", "b2 line 2 blank",
                                     "b1 line 3 blank", "b2 line 3 blank", "b1 line 4 blank", "b2 line 4 blank"}));
        QVERIFY(slot(1, 2).isFree());
        QVERIFY(!slot(1, 1).pending);
        QVERIFY(slot(1, 1).minHold.isSet());

        m_log.clear();
        m_feed->groupTick();
        QCOMPARE(m_feed->CurrentGroup(), 1);
        QCOMPARE(m_log.mid(0, 2), QStringList({"b1 group 1", "b1 line 1 103"}));
    }

    void secondGroupPolledOnlyWithDualSession()
    {
        m_selection->session[1] = {"A", "", "", ""};
        m_selection->session[2] = {"B", "", "", ""};
        const qint64 b = queue(1, "B", 1, 201);
        tick();
        QVERIFY(consumedBy(2).isEmpty());
        QCOMPARE(m_status->at(1, 2), QStringLiteral("(never set)"));
        m_selection->dual = true;
        tick();
        QCOMPARE(consumedBy(2), QList<qint64>({b}));
    }

    void onlyTheGroupsEventsArePolled()
    {
        // NumEvents 4: rows of apparatus 5 and 6 are never taken, rows 5 and 6
        // of the board never written.
        const qint64 e1 = queue(1, "A", 1, 101);
        const qint64 e4 = queue(4, "A", 2, 104);
        queue(5, "A", 3, 105);
        queue(6, "A", 4, 106);
        tick();
        tick();
        QCOMPARE(consumedBy(2), QList<qint64>({e1, e4}));
        QCOMPARE(m_board1->history.keys().size(), 4);
        QCOMPARE(m_board1->history.value(2), QStringList({"0:blank", "1:blank"}));
        QVERIFY(!m_status->fields.contains({5, 1}));
    }

    void sessionConditions_data()
    {
        QTest::addColumn<SessionTexts>("sessions");
        QTest::addColumn<QStringList>("taken");
        // Queued in this DT order: A, B, O'K, C.
        QTest::newRow("no session") << SessionTexts{} << QStringList({"A", "B", "O'K", "C"});
        QTest::newRow("empty primary, additional ignored")
            << SessionTexts{"", "B", "", ""} << QStringList({"A", "B", "O'K", "C"});
        QTest::newRow("quote in the session") << SessionTexts{"O'K", "", "", ""} << QStringList({"O'K"});
        QTest::newRow("primary and y") << SessionTexts{"A", "", "C", ""} << QStringList({"A", "C"});
        QTest::newRow("primary, x and z") << SessionTexts{"B", "O'K", "", "A"} << QStringList({"A", "B", "O'K"});
    }

    void sessionConditions()
    {
        QFETCH(SessionTexts, sessions);
        QFETCH(QStringList, taken);
        m_selection->session[1] = sessions;
        m_feed->setInterval(0);
        int second = 0;
        for (const char *s : {"A", "B", "O'K", "C"}) {
            ++second;
            queue(1, s, second, 100 + second);
        }
        for (int i = 0; i < 6; ++i)
            tick();
        QStringList got;
        for (const QVariantList &r :
             m_db->select("select q.Session from ScoreQueue q, QueueDone d where d.AppID = 2 and d.DataID = "
                          "q.DataID order by q.DT")
                 .rows)
            got << r.at(0).toString();
        QCOMPARE(got, taken);
    }

    void bothSelectionFormsSelectTheSameRows()
    {
        const qint64 r1 = queue(1, "A", 1, 101);
        const qint64 r2 = queue(1, "A", 2, 102);
        const qint64 r3 = queue(1, "A", 3, 103);
        const qint64 r4 = queue(1, "A", 4, 104);
        consume(*m_db, r1);
        m_db->exec(QStringLiteral("insert into QueueDone (AppID, DataID) values (1, %1)").arg(r2));
        consume(*m_db, r3);
        m_db->exec(QStringLiteral("insert into QueueDone (AppID, DataID) values (1, %1)").arg(r3));
        for (SelectionForm form : {SelectionForm::NotExists, SelectionForm::NotIn}) {
            const sv::db::ResultSet rs = m_db->select(selectionLines(m_meetId, m_eventId, 1, {}, form).join('\n'));
            QList<qint64> ids;
            for (const QVariantList &r : rs.rows)
                ids << r.at(rs.columnIndex("DataID")).toLongLong();
            QCOMPARE(ids, QList<qint64>({r2, r4}));
        }
    }

    void noDisplayWindowInUse()
    {
        m_feed->setBoards({});
        const qint64 id = queue(3, "A", 1, 303);
        tick();
        QCOMPARE(consumedBy(2), QList<qint64>({id}));
        QCOMPARE(slot(3, 1).Num, 303);
        QCOMPARE(m_status->at(3, 1), QStringLiteral("303|9.500|0"));
        QVERIFY(!slot(3, 1).pending); // counted as pushed, so the hold runs
        QVERIFY(slot(3, 1).minHold.isSet());
    }

    void scoreTextCut_data()
    {
        QTest::addColumn<double>("score");
        QTest::addColumn<QString>("text");
        // "#0.000", then the first six characters.
        QTest::newRow("below 10") << 9.45 << "9.450";
        QTest::newRow("10 or more keeps three decimals") << 10.5 << "10.500";
        QTest::newRow("100 or more loses the last") << 123.456 << "123.45";
        QTest::newRow("rounds up to 100") << 99.9996 << "100.00";
    }

    void scoreTextCut()
    {
        QFETCH(double, score);
        QFETCH(QString, text);
        queue(1, "A", 1, 7, score);
        tick();
        QCOMPARE(m_status->at(1, 1), QStringLiteral("7|%1|0").arg(text));
        QCOMPARE(m_board1->lines.value(0).section(QLatin1Char('|'), 3, 3), text);
    }

    void failedConsumptionTakesTheRowAgain()
    {
        m_feed->setInterval(8);
        m_feed->setIntervalMax(100);
        const qint64 r1 = queue(1, "A", 1, 101);
        const qint64 r2 = queue(2, "A", 2, 202);
        const qint64 start = m_clock->monotonicMs();

        // Without consumer 2 the database refuses the QueueDone row.
        m_db->exec("delete from ScoreApps where AppID = 2");
        QVERIFY_THROWS_EXCEPTION(DbError, m_feed->feedTick());
        advance();
        // The tick ended there: the copy and its deadlines stay, event 2 was
        // not polled, nothing was pushed.
        QCOMPARE(slot(1, 1).Num, 101);
        QVERIFY(slot(1, 1).pending);
        QCOMPARE(slot(1, 1).minHold.untilMs, start + 8000);
        QCOMPARE(slot(1, 1).maxHold.untilMs, start + 100000);
        QVERIFY(!slot(2, 1).maxHold.isSet());
        QVERIFY(m_board1->lines.isEmpty());
        QVERIFY(consumedBy(2).isEmpty());

        m_feed->RegisterConsumer();
        // Tick 1 pushes the copy and takes event 2; tick 2 frees event 1;
        // tick 3 takes the still unconsumed row again.
        ticksUntil(3);
        QCOMPARE(m_board1->history.value(1), QStringList({"1:101", "3:101"}));
        QCOMPARE(consumedBy(2), QList<qint64>({r1, r2}));
    }

    void simulatedMeetConsumedOnceInOrder()
    {
        // Scores as a judging panel posts them during the meet.
        sv::meetsim::LiveMeet live(*m_db, m_meetId, 1, m_clock.get());
        QHash<int, QStringList> posted; // per apparatus, competitor numbers in posting order
        QList<qint64> ours;
        for (int i = 0; i < 16; ++i) {
            const std::optional<sv::meetsim::PostedScore> p = live.postNext();
            QVERIFY(p);
            if (p->score.eventId != m_eventId)
                continue; // another event group's session: not ours to take
            posted[p->score.event] << QString::number(p->score.num);
            ours << p->dataId;
        }
        QVERIFY(!ours.isEmpty());

        // No minimum hold: one score per apparatus per tick.
        m_feed->setInterval(0);
        for (int i = 0; i < 20; ++i)
            tick();
        for (int n = 1; n <= 4; ++n) {
            QStringList shown;
            for (const QString &h : m_board1->history.value(n))
                if (!h.endsWith(QLatin1String(":blank")))
                    shown << h.section(QLatin1Char(':'), 1);
            QCOMPARE(shown, posted.value(n));
        }
        std::sort(ours.begin(), ours.end());
        QCOMPARE(consumedBy(2), ours);
    }

    void registerConsumer_data()
    {
        QTest::addColumn<QString>("existingName");
        QTest::addColumn<QString>("expectedName");
        QTest::newRow("missing") << QString() << "Skyvane";
        QTest::newRow("present under another name") << "Old Board"
                                                    << "Old Board";
    }

    void registerConsumer()
    {
        QFETCH(QString, existingName);
        QFETCH(QString, expectedName);
        m_db->exec("delete from ScoreApps where AppID = 2");
        if (!existingName.isNull())
            m_db->insertRow("ScoreApps", {{"AppID", 2}, {"AppName", existingName}});
        const auto others = m_db->select("select AppID, AppName from ScoreApps where AppID <> 2 order by AppID").rows;
        m_feed->RegisterConsumer();
        m_feed->RegisterConsumer();
        const auto ours = m_db->select("select AppName from ScoreApps where AppID = 2").rows;
        QCOMPARE(int(ours.size()), 1);
        QCOMPARE(ours[0].at(0).toString(), expectedName);
        QVERIFY(m_db->select("select AppID, AppName from ScoreApps where AppID <> 2 order by AppID").rows == others);
    }

    void timers()
    {
        m_feed->setCycleRate(25);
        m_feed->startTimers(true, false);
        QVERIFY(m_feed->timer1().isActive());
        QCOMPARE(m_feed->timer1().interval(), 4000);
        QVERIFY(!m_feed->timer3().isActive());
        m_feed->startTimers(true, true);
        QVERIFY(m_feed->timer3().isActive());
        QCOMPARE(m_feed->timer3().interval(), 25000);
        m_feed->stopTimers();
        QVERIFY(!m_feed->timer1().isActive());
        QVERIFY(!m_feed->timer3().isActive());
    }
};

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv); // the simulator draws apparatus pictures
    TestScoreFeed t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_scorefeed.moc"
