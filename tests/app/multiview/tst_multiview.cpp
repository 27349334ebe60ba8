// The "Multiview" command on a whole main window: one window of thumbnails
// of the displays in use, captioned with number, monitor and owner, updated
// only when a display changed, double-click bringing a display forward, its
// place kept in the settings.

#include "AppWorld.h"

#include "app/SVMain.h"
#include "app/core/DisplayList.h"
#include "app/multiview/Multiview.h"
#include "app/ui/MessageBox.h"
#include "display/Display.h"
#include "settings/Settings.h"
#include "settings/SettingsTable.h"
#include "tools/MeetSim.h"

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using sv::app::TfrmMultiview;
using sv::app::TfrmSGMain;
using sv::display::TfrmDisplay;
using svtest::AppWorld;

namespace {

// Display 1 on the second monitor, display 2 on the third.
const QString kThreeMonitors = QStringLiteral("1920x1080+0+0,1280x720+1920+0,1024x768+3200+0");

void scoreStep(TfrmDisplay *d)
{
    QSignalSpy finished(d, &TfrmDisplay::scoreStepFinished);
    d->Timer1Timer();
    QTRY_COMPARE(finished.count(), 1);
}

TfrmMultiview *openMultiview(TfrmSGMain &w)
{
    w.btnMultiview->click();
    TfrmMultiview *mv = w.MultiviewWindow();
    if (mv && !QTest::qWaitForWindowExposed(mv))
        qWarning("multiview not exposed");
    return mv;
}

} // namespace

class TestMultiview : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { sv::ui::MessageBox::setAutoAnswer(true); }

    void captionsNameNumberMonitorAndOwner_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("owner");
        QTest::newRow("idle clock") << "clock"
                                    << "Clock";
        QTest::newRow("idle picture") << "picture"
                                      << "Picture: logo.png";
        QTest::newRow("meet board") << "board"
                                    << "Meet board";
        QTest::newRow("score panel") << "score"
                                     << "Score panel";
    }

    void captionsNameNumberMonitorAndOwner()
    {
        QFETCH(QString, state);
        QFETCH(QString, owner);
        AppWorld world;
        world.createDatabase();
        world.registerServer({}, world.sqlitePath());
        {
            sv::Settings s = world.settings();
            if (state == u"score") {
                s.write(sv::setting::DisplayAll, false);
                for (int n = 1; n <= 6; ++n)
                    s.write(sv::setting::evMonitor(n), 1);
            }
        }
        if (state == u"picture") {
            QImage logo(160, 90, QImage::Format_RGB32);
            logo.fill(Qt::darkGreen);
            logo.save(world.filePath("logo.png"));
            sv::app::DisplayListEntry entry;
            entry.fileName = entry.path = world.filePath("logo.png");
            sv::app::writeDisplayList(world.displayListPath(), {entry});
        }
        auto w = world.open(kThreeMonitors);
        QVERIFY(!w->StartupFailed());
        const QList<TfrmDisplay *> displays = w->DisplaysInUse();
        QCOMPARE(displays.size(), 2);
        TfrmDisplay *first = displays.at(0);

        // The idle states come from the displays' own idle cycle.
        if (state == u"board") {
            w->btnScoreStart->click();
        } else if (state == u"score") {
            w->btnScoreStart->click();
            auto db = world.connect();
            sv::meetsim::LiveMeet meet(*db, 0, 1, &world.clock);
            for (int posted = 0; posted < 40 && !first->BoardShowing(); ++posted) {
                QVERIFY(meet.postNext());
                scoreStep(first);
            }
            QVERIFY(first->BoardShowing());
        }

        TfrmMultiview *mv = openMultiview(*w);
        QVERIFY(mv);
        QCOMPARE(mv->DisplayNumbers(), (QList<int>{1, 2}));
        // The window's own rounds fill the thumbnails and captions.
        QTRY_VERIFY(!mv->Tile(1)->Picture().isNull());
        QTRY_COMPARE(mv->Tile(1)->Caption(),
                     QStringLiteral("Display 1 \u00b7 1280\u00d7720 at 1920,0 \u00b7 %1").arg(owner));
        QVERIFY(mv->Tile(2)->Caption().startsWith(QStringLiteral("Display 2 \u00b7 1024\u00d7768 at 3200,0 \u00b7 ")));
        // Display-number order, left to right.
        QVERIFY(mv->Tile(1)->geometry().left() < mv->Tile(2)->geometry().left());
        QCOMPARE(mv->Tile(1)->Picture().size(), QSize(480, 270));
        w->close();
    }

    // Nothing changes on the boards: no thumbnail is touched however many
    // rounds run. The test picture on every display: each thumbnail follows
    // once, and its caption with it.
    void thumbnailFollowsChangesOnly()
    {
        AppWorld world;
        world.createDatabase();
        world.registerServer({}, world.sqlitePath());
        auto w = world.open(kThreeMonitors);
        QVERIFY(!w->StartupFailed());
        w->btnScoreStart->click(); // the meet board, still
        TfrmMultiview *mv = openMultiview(*w);
        QVERIFY(mv);
        mv->Frames()->stop(); // rounds by hand from here
        mv->Refresh();
        QCoreApplication::processEvents();
        mv->Refresh();
        const int before = mv->Tile(2)->PictureUpdates();
        const QImage board = mv->Tile(2)->Picture();
        QVERIFY(!board.isNull());
        for (int round = 0; round < 3; ++round) {
            QCoreApplication::processEvents();
            mv->Refresh();
        }
        QCOMPARE(mv->Tile(2)->PictureUpdates(), before);

        w->btnShowTest->click();
        QCoreApplication::processEvents();
        mv->Refresh();
        QCOMPARE(mv->Tile(2)->PictureUpdates(), before + 1);
        QVERIFY(mv->Tile(2)->Picture() != board);
        QVERIFY(mv->Tile(2)->Caption().endsWith(QStringLiteral("Test picture")));
        QCoreApplication::processEvents();
        mv->Refresh();
        QCOMPARE(mv->Tile(2)->PictureUpdates(), before + 1);
        w->close();
    }

    // In --windowed mode too: the caption names the monitor, not the
    // window's half size; a double-click brings that display forward.
    void doubleClickBringsTheDisplayForward()
    {
        AppWorld world;
        world.createDatabase();
        world.registerServer({}, world.sqlitePath());
        sv::app::MainWindowSetup setup = world.setup(kThreeMonitors);
        setup.options.windowed = true;
        auto w = std::make_unique<TfrmSGMain>(std::move(setup));
        QVERIFY(!w->StartupFailed());
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        TfrmDisplay *second = w->DisplaysInUse().value(1);
        QVERIFY(second);
        QCOMPARE(second->size(), QSize(512, 384));

        TfrmMultiview *mv = openMultiview(*w);
        QVERIFY(mv);
        QTRY_VERIFY(mv->Tile(2)->Caption().startsWith(QStringLiteral("Display 2 \u00b7 1024\u00d7768 at 3200,0")));
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(mv));

        QTest::mouseDClick(mv->Tile(2), Qt::LeftButton);
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(second));
        w->close();
    }

    // One window however often the command runs; closed, it leaves its place
    // and size in the settings and the next one opens there. A place on a
    // monitor that is gone is not used.
    void oneWindowAndItsPlaceKept()
    {
        AppWorld world;
        world.createDatabase();
        world.registerServer({}, world.sqlitePath());
        auto w = world.open(kThreeMonitors);
        QVERIFY(!w->StartupFailed());
        TfrmMultiview *mv = openMultiview(*w);
        QVERIFY(mv);
        QCOMPARE(openMultiview(*w), mv);
        QVERIFY(!mv->isModal());
        QCOMPARE(w->findChildren<TfrmMultiview *>().size(), 1);

        const QRect place(40, 50, 520, 330);
        mv->setGeometry(place);
        QPointer<TfrmMultiview> closed(mv);
        mv->close();
        QTRY_VERIFY(closed.isNull()); // deleted on close
        {
            const sv::Settings s = world.settings();
            QCOMPARE(s.read(sv::setting::MultiviewLeft), 40);
            QCOMPARE(s.read(sv::setting::MultiviewTop), 50);
            QCOMPARE(s.read(sv::setting::MultiviewWidth), 520);
            QCOMPARE(s.read(sv::setting::MultiviewHeight), 330);
        }
        mv = openMultiview(*w);
        QVERIFY(mv);
        QCOMPARE(mv->geometry(), place);
        mv->close();

        world.settings().write(sv::setting::MultiviewLeft, 20000);
        mv = openMultiview(*w);
        QVERIFY(mv);
        QVERIFY(mv->geometry().left() < 20000);
        QCOMPARE(mv->size(), place.size());
        w->close();
    }
};

SKYVANE_APP_TEST_MAIN(TestMultiview)
#include "tst_multiview.moc"
