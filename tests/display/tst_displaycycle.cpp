// "One event at a time" through the whole program: the main window started
// on a simulator meet, each display's score timer taking the scores of the
// events assigned to it, filling the layout the screen and the meet call
// for, and the Start, Pause and Stop wiring of the score timers.

#include "AppWorld.h"

#include "app/SVMain.h"
#include "app/ui/MessageBox.h"
#include "common/NumberFormat.h"
#include "display/Display.h"
#include "display/ScoreLayoutForm.h"
#include "feed/FeedWorker.h"
#include "settings/Settings.h"
#include "settings/SettingsTable.h"
#include "tools/MeetSim.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using sv::app::TfrmSGMain;
using sv::display::LayoutId;
using sv::display::TfrmDisplay;
using svtest::AppWorld;

namespace {

// Pixels of the label's rectangle that differ from the layout's background.
int inkInside(const QImage &shot, const QRect &r, const QColor &background)
{
    int ink = 0;
    for (int y = r.top(); y <= r.bottom(); y += 2)
        for (int x = r.left(); x <= r.right(); x += 2)
            if (shot.rect().contains(x, y) && shot.pixelColor(x, y) != background)
                ++ink;
    return ink;
}

// One tick of the score timer, waited for: the step's database half runs on
// the feed worker and comes back through the event loop.
void scoreStep(TfrmDisplay *d)
{
    QSignalSpy finished(d, &TfrmDisplay::scoreStepFinished);
    d->Timer1Timer();
    QTRY_COMPARE(finished.count(), 1);
}

} // namespace

class TestDisplayCycle : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { sv::ui::MessageBox::setAutoAnswer(true); }

    void eachDisplayTakesItsEventsScores()
    {
        AppWorld world;
        world.createDatabase();
        world.registerServer({}, world.sqlitePath());
        {
            sv::Settings s = world.settings();
            s.write(sv::setting::DisplayAll, false);
            s.write(sv::setting::Interval, 8);
            s.write(sv::setting::IntervalMax, 20);
            // Events 1 and 2 on the first display, the others on the second.
            for (int n = 1; n <= 6; ++n)
                s.write(sv::setting::evMonitor(n), n <= 2 ? 1 : 2);
        }
        auto w = world.open(QStringLiteral("1920x1080+0+0,1280x720+1920+0,1024x768+3200+0"));
        QVERIFY(!w->StartupFailed());
        const QList<TfrmDisplay *> displays = w->DisplaysInUse();
        QCOMPARE(displays.size(), 2);

        w->btnScoreStart->click();
        QVERIFY(w->Running());
        for (TfrmDisplay *d : displays) {
            QVERIFY(d->ScoresRunning());
            QCOMPARE(d->ScoreIntervalMs(), 4000);
            QVERIFY(!d->BoardShowing());
            QVERIFY(d->ShownScoreLayout());
        }

        auto db = world.connect();
        sv::meetsim::LiveMeet meet(*db, 0, 1, &world.clock);
        // Until each display has taken a score of its own.
        QSet<int> served;
        for (int posted = 0; posted < 40 && served.size() < 2; ++posted) {
            const auto score = meet.postNext();
            QVERIFY(score);
            const int n = score->score.event;
            if (score->score.eventId != w->eventGroup(1).eventId || n > w->EventCount(1))
                continue; // another event group's session
            TfrmDisplay *mine = displays.at(w->EvMonitor(n) - 1);
            TfrmDisplay *other = displays.at(2 - w->EvMonitor(n));
            // The other display sees nothing for it.
            const qint64 otherHold = other->HoldUntil();
            scoreStep(other);
            QCOMPARE(other->HoldUntil(), otherHold);
            scoreStep(mine);

            QVERIFY(mine->BoardShowing());
            QVERIFY(mine->BoardLayer()->isVisible());
            QCOMPARE(mine->ScoreIntervalMs(), 8000);
            QCOMPARE(mine->HoldUntil(), world.clock.monotonicMs() + 20'000);
            const auto done = db->select(
                QStringLiteral("select count(*) from QueueDone where AppID = 2 and DataID = %1").arg(score->dataId));
            QCOMPARE(done.rows.at(0).at(0).toInt(), 1);
            const TfrmSGMain::EventRow &row = w->statusBox(1).rows[size_t(n - 1)];
            QCOMPARE(row.EditNum->text(), QString::number(score->score.num));
            QCOMPARE(row.EditScore->text(), sv::scoreText6(score->score.score));

            // The layout for this screen and meet, with the competitor's score.
            sv::display::TScoreLayoutForm *form = mine->ShownScoreLayout();
            QVERIFY(form && form->isVisible());
            const LayoutId expected =
                mine->AspectRatio >= 1.5
                    ? sv::display::chooseScoreLayout(mine->AspectRatio, w->ScoreMeetValues(), w->ScorePanelSettings())
                    : LayoutId::Plasma43;
            QCOMPARE(form->Id(), expected);
            QLabel *scoreLabel = form->Label(QStringLiteral("lblScore"));
            QCOMPARE(scoreLabel->text(), sv::scoreText6(score->score.score));
            QVERIFY(scoreLabel->geometry().right() < mine->width());
            const QImage shot = mine->grab().toImage();
            QVERIFY(inkInside(shot, scoreLabel->geometry(), form->RoleColor(sv::display::ColorRole::Background)) > 20);
            served.insert(w->EvMonitor(n));
            world.clock.advanceMs(8000);
        }
        QCOMPARE(served.size(), 2);

        // Nothing new: held until IntervalMax, then the window is let go and
        // the display's status fields are cleared.
        TfrmDisplay *first = displays.at(0);
        world.clock.advanceMs(20'000);
        scoreStep(first);
        QVERIFY(!first->BoardShowing());
        QCOMPARE(first->HoldUntil(), 0);
        for (int n = 1; n <= 2; ++n)
            QCOMPARE(w->statusBox(1).rows[size_t(n - 1)].EditNum->text(), QString());

        // Pause stops both timers of every display; clearing it brings them back.
        w->chkPause->click();
        for (TfrmDisplay *d : displays) {
            QVERIFY(!d->ScoresRunning());
            QVERIFY(!d->IdleRunning());
        }
        w->chkPause->click();
        for (TfrmDisplay *d : displays) {
            QVERIFY(d->ScoresRunning());
            QVERIFY(d->IdleRunning());
        }
        w->btnScoreStop->click();
        for (TfrmDisplay *d : displays) {
            QVERIFY(!d->ScoresRunning());
            QVERIFY(!d->BoardShowing());
            QVERIFY(!d->TablesOpen());
        }
    }

    void databaseErrorGoesToTheApplicationsHandler()
    {
        AppWorld world;
        world.createDatabase();
        world.registerServer({}, world.sqlitePath());
        world.settings().write(sv::setting::DisplayAll, false);
        auto w = world.open();
        QVERIFY(!w->StartupFailed());
        TfrmDisplay *d = w->DisplaysInUse().at(0);
        w->btnScoreStart->click();

        auto db = world.connect();
        // The consumer row gone: the consumption is refused by the database.
        db->exec("delete from ScoreApps where AppID = 2");
        sv::meetsim::LiveMeet meet(*db, 0, 1, &world.clock);
        const auto score = meet.postNext();
        QVERIFY(score);
        sv::ui::MessageBox::clearHistory();
        // As the score timer runs it: from the event loop.
        QMetaObject::invokeMethod(d, &TfrmDisplay::Timer1Timer, Qt::QueuedConnection);
        QTRY_COMPARE(sv::ui::MessageBox::history().size(), 1); // reported from the event loop
        QCOMPARE(sv::ui::MessageBox::history().at(0).icon, QMessageBox::Critical);
        QVERIFY(w->isVisible()); // the program carries on
        const auto waiting = [&db] {
            return db
                ->select("select count(*) from ScoreQueue q where not exists "
                         "(select 1 from QueueDone d where d.AppID = 2 and d.DataID = q.DataID)")
                .rows.at(0)
                .at(0)
                .toInt();
        };
        QCOMPARE(waiting(), 1);

        // The next tick runs normally and takes the same row.
        sv::meetsim::ensureSkyvaneConsumer(*db);
        scoreStep(d);
        QVERIFY(d->BoardShowing());
        QCOMPARE(waiting(), 0);
        QCOMPARE(d->ShownScoreLayout()->Label(QStringLiteral("lblScore"))->text(), sv::scoreText6(score->score.score));
        w->btnScoreStop->click();
    }

    void stopWhileAStepRunsShowsNothingAndLosesNothing()
    {
        AppWorld world;
        world.createDatabase();
        world.registerServer({}, world.sqlitePath());
        {
            sv::Settings s = world.settings();
            s.write(sv::setting::DisplayAll, false);
            for (int n = 1; n <= 6; ++n)
                s.write(sv::setting::evMonitor(n), 1);
        }
        auto w = world.open();
        QVERIFY(!w->StartupFailed());
        TfrmDisplay *d = w->DisplaysInUse().at(0);
        w->btnScoreStart->click();
        auto db = world.connect();
        sv::meetsim::LiveMeet meet(*db, 0, 1, &world.clock);
        const auto score = meet.postNext();
        QVERIFY(score);
        const auto consumed = [&db, &score] {
            return db
                ->select(
                    QStringLiteral("select count(*) from QueueDone where AppID = 2 and DataID = %1").arg(score->dataId))
                .rows.at(0)
                .at(0)
                .toInt();
        };

        // The worker busy with a slow server: the step waits behind it.
        sv::feed::FeedWorker *worker = w->TickWorker();
        QVERIFY(worker);
        QSemaphore entered, release;
        worker->run(this,
                    [&](sv::db::Connection &) {
                        entered.release();
                        release.acquire();
                    },
                    {});
        entered.acquire();
        QSignalSpy finished(d, &TfrmDisplay::scoreStepFinished);
        d->Timer1Timer();
        d->Timer1Timer(); // a timeout while the step runs starts none
        QVERIFY(d->ScoreStepRunning());
        QCOMPARE(worker->jobsPending(), 2);

        w->btnScoreStop->click();
        release.release();
        QTRY_COMPARE(finished.count(), 1);
        QVERIFY(!d->BoardShowing());
        QVERIFY(!d->BoardLayer()->isVisible());
        QCOMPARE(consumed(), 0); // left waiting
        const int n = score->score.event;
        QCOMPARE(w->statusBox(1).rows[size_t(n - 1)].EditNum->text(), QString());

        // Started again, the next step takes and shows it.
        w->btnScoreStart->click();
        scoreStep(d);
        QVERIFY(d->BoardShowing());
        QCOMPARE(consumed(), 1);
        QCOMPARE(d->ShownScoreLayout()->Label(QStringLiteral("lblScore"))->text(), sv::scoreText6(score->score.score));
        w->btnScoreStop->click();
    }
};

SKYVANE_APP_TEST_MAIN(TestDisplayCycle)
#include "tst_displaycycle.moc"
