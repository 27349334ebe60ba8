// Monitors that come and go while the main window runs, on real windows
// (offscreen): each change is handed to the entry the screen signals use,
// and the settle wait runs on the world's manual clock.

#include "AppWorld.h"

#include "app/SVMain.h"
#include "app/ui/MessageBox.h"
#include "display/Display.h"
#include "display/Snapshots.h"
#include "display/meetmode/MeetMode.h"
#include "feed/ScoreFeed.h"
#include "tools/MeetSim.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

using namespace Qt::StringLiterals;
using sv::app::Monitor;
using sv::app::MonitorList;
using sv::app::TfrmSGMain;
using sv::display::TfrmDisplay;
using svtest::AppWorld;

namespace {

const QString kLeft = u"1920x1080+0+0"_s;
const QString kMiddle = u"1920x1080+1920+0"_s;
const QString kRight = u"1280x1024+3840+0"_s;

// Display windows by index as "geometry:number", "hidden" for a window not in use.
QString windows(const TfrmSGMain &w)
{
    QStringList out;
    for (int i = 0; w.Display(i); ++i) {
        const TfrmDisplay *d = w.Display(i);
        out << svtest::describe(d->geometry()) + u':' +
                   (d->isVisible() ? QString::number(d->DisplayNumber) : u"hidden"_s);
    }
    return out.join(u' ');
}

// One tick of the display's score timer, waited for (its database half runs
// on the feed worker).
void scoreStep(TfrmDisplay *d)
{
    QSignalSpy finished(d, &TfrmDisplay::scoreStepFinished);
    d->Timer1Timer();
    QTRY_COMPARE(finished.count(), 1);
}

int consumed(sv::db::Connection &db, int dataId)
{
    return db.select(u"select count(*) from QueueDone where AppID = 2 and DataID = %1"_s.arg(dataId))
        .rows.at(0)
        .at(0)
        .toInt();
}

} // namespace

class TestMonitorHotplug : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<AppWorld> m_world;
    AppWorld &world() { return *m_world; }

    std::unique_ptr<TfrmSGMain> open(const QString &monitors, const QString &snapshotDir = {})
    {
        world().createDatabase();
        world().registerServer({}, world().sqlitePath());
        sv::app::MainWindowSetup setup = world().setup(monitors);
        setup.options.snapshotDir = snapshotDir;
        auto w = std::make_unique<TfrmSGMain>(std::move(setup));
        if (!w->StartupFailed())
            w->show();
        return w;
    }

    // A change handed over and let settle.
    void change(TfrmSGMain &w, const MonitorList &monitors)
    {
        w.MonitorsChanged(monitors);
        world().clock.advanceMs(sv::app::MonitorSettle::kSettleMs);
        w.MonitorSettleTick();
    }
    void change(TfrmSGMain &w, const QString &monitors) { change(w, AppWorld::monitors(monitors)); }

private slots:
    void initTestCase() { sv::ui::MessageBox::setAutoAnswer(true); }
    void init() { m_world = std::make_unique<AppWorld>(); }
    void cleanup() { m_world.reset(); }

    // Nothing moves until the changes have stopped for the settle time; the
    // display that stays is the same window, the new one starts idle and no
    // display comes onto the operator's (primary) monitor.
    void settlesThenAddsADisplay()
    {
        auto w = open(kLeft + u',' + kMiddle);
        QVERIFY(!w->StartupFailed());
        TfrmDisplay *first = w->DisplayByNumber(1);
        QCOMPARE(windows(*w), u"1920x1080+0+0:hidden 1920x1080+1920+0:1"_s);

        w->MonitorsChanged(AppWorld::monitors(kLeft));
        world().clock.advanceMs(300);
        // Re-timed as the signals of one change come in: the wait starts again.
        w->MonitorsChanged(AppWorld::monitors(kLeft + u',' + kMiddle + u',' + kRight));
        world().clock.advanceMs(499);
        w->MonitorSettleTick();
        QCOMPARE(w->DisplayCount(), 1);
        world().clock.advanceMs(1);
        w->MonitorSettleTick();

        QCOMPARE(windows(*w), u"1920x1080+0+0:hidden 1920x1080+1920+0:1 1280x1024+3840+0:2"_s);
        QCOMPARE(w->DisplayByNumber(1), first);
        QCOMPARE(w->DisplayCount(), 2);
        TfrmDisplay *added = w->DisplayByNumber(2);
        QVERIFY(added->IdleRunning());
        QVERIFY(!added->ScoresRunning());
        QVERIFY(!added->BoardShowing());
        for (TfrmDisplay *d : w->DisplaysInUse())
            QVERIFY(!d->geometry().intersects(AppWorld::monitors(kLeft).first().rect));

        // The same list again changes nothing.
        change(*w, kLeft + u',' + kMiddle + u',' + kRight);
        QCOMPARE(w->DisplayByNumber(2), added);
    }

    // Running "All events at once": a new display puts the board up and the
    // feed writes to it like to the others.
    void newDisplayJoinsTheRunningBoard()
    {
        auto w = open(kLeft + u',' + kMiddle);
        w->btnScoreStart->click();
        QVERIFY(w->Running());
        change(*w, kLeft + u',' + kMiddle + u',' + kRight);
        TfrmDisplay *added = w->DisplayByNumber(2);
        QVERIFY(added);
        QVERIFY(added->TablesOpen());
        QVERIFY(added->BoardShowing());
        QVERIFY(added->MeetBoard()->isVisible());

        auto db = world().connect();
        sv::meetsim::LiveMeet live(*db, 0, 7, &world().clock);
        const auto posted = live.postNext();
        QVERIFY(posted);
        QSignalSpy finished(w->feed(), &sv::feed::ScoreFeed::tickFinished);
        w->feed()->feedTick();
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(added->MeetBoard()->RowLabels(posted->score.event).number->text(),
                 QString::number(posted->score.num));
    }

    // "One event at a time": the scores of a display whose monitor went away
    // stay in the queue; its picture leaves the snapshot folder; when the
    // monitor is back the new window takes them.
    void closedDisplayScoresWait()
    {
        const QString snapshots = world().filePath(u"snapshots"_s);
        {
            sv::Settings s = world().settings();
            s.write(sv::setting::DisplayAll, false);
            for (int n = 1; n <= 6; ++n)
                s.write(sv::setting::evMonitor(n), 2);
        }
        const QString three = kLeft + u',' + kMiddle + u',' + kRight;
        auto w = open(three, snapshots);
        w->btnScoreStart->click();
        QCOMPARE(w->SnapshotWriter()->writeNow(), 2);
        QVERIFY(QFile::exists(QDir(snapshots).filePath(u"display-2.png"_s)));

        change(*w, kLeft + u',' + kMiddle);
        QCOMPARE(w->DisplaysInUse().size(), 1);
        QVERIFY(!w->DisplayByNumber(2));
        QCOMPARE(w->WaitingDisplays().keys(), QList<int>{2});
        for (int n = 1; n <= 6; ++n)
            QCOMPARE(w->EvMonitor(n), 2);
        QVERIFY(!QFile::exists(QDir(snapshots).filePath(u"display-2.png"_s)));
        QVERIFY(QFile::exists(QDir(snapshots).filePath(u"display-1.png"_s)));

        auto db = world().connect();
        sv::meetsim::LiveMeet live(*db, 0, 3, &world().clock);
        std::optional<sv::meetsim::PostedScore> posted;
        // A score of the event group the main window shows.
        for (int k = 0; k < 40; ++k) {
            posted = live.postNext();
            QVERIFY(posted);
            if (posted->score.eventId == w->eventGroup(1).eventId && posted->score.event <= w->EventCount(1))
                break;
        }
        scoreStep(w->DisplayByNumber(1));
        QCOMPARE(consumed(*db, posted->dataId), 0);

        change(*w, three);
        TfrmDisplay *back = w->DisplayByNumber(2);
        QVERIFY(back);
        QVERIFY(w->WaitingDisplays().isEmpty());
        QVERIFY(back->ScoresRunning());
        QVERIFY(back->TablesOpen());
        scoreStep(back);
        QCOMPARE(consumed(*db, posted->dataId), 1);
        QVERIFY(back->BoardShowing());
    }

    // By name, a display stays with its monitor: the one on the right keeps
    // number 2 when the middle one goes, and the middle one comes back as 1.
    void byNameKeepsEachDisplayOnItsMonitor()
    {
        world().settings().write(sv::setting::MatchMonitorsByName, true);
        auto named = [](const QString &name, const QString &geometry) {
            return Monitor{AppWorld::monitors(geometry).first().rect, name};
        };
        const MonitorList all{named(u"LEFT"_s, kLeft), named(u"MID"_s, kMiddle), named(u"RIGHT"_s, kRight)};
        auto w = open(kLeft + u',' + kMiddle + u',' + kRight);
        // The start-up list carries geometry names: the first change renames.
        change(*w, all);
        TfrmDisplay *right = w->DisplayByNumber(2);
        QCOMPARE(svtest::describe(right->geometry()), kRight);

        change(*w, MonitorList{all[0], all[2]});
        QCOMPARE(w->DisplayByNumber(2), right);
        QVERIFY(!w->DisplayByNumber(1));
        QCOMPARE(w->DisplayCount(), 2);

        change(*w, MonitorList{all[0], all[2], all[1]});
        QCOMPARE(w->DisplayByNumber(2), right);
        QCOMPARE(svtest::describe(w->DisplayByNumber(1)->geometry()), kMiddle);
    }

    // The operator's monitor goes: the main window comes to the one left.
    void mainWindowLeavesAMonitorThatWent()
    {
        world().settings().write(sv::setting::UsePrimary, true);
        auto w = open(kLeft + u',' + kMiddle);
        QCOMPARE(w->DisplayCount(), 2);
        w->move(2400, 200);
        change(*w, kLeft);
        QVERIFY(AppWorld::monitors(kLeft).first().rect.contains(w->geometry().center()));
        QCOMPARE(windows(*w), u"1920x1080+0+0:1"_s);
    }
};

SKYVANE_APP_TEST_MAIN(TestMonitorHotplug)
#include "tst_monitorhotplug.moc"
