// The ribbon's graphics commands on a whole main window: "Graphic List"
// (the editor opened modally, OK restarting every display's cycle, Cancel
// changing nothing), "Show Graphic" (one window, the displays in use, static
// pictures) and "Restart Cycle".

#include "AppWorld.h"
#include "DisplayTestAccess.h"

#include "app/SVMain.h"
#include "app/graphics/GraphicList.h"
#include "app/graphics/ShowGraphic.h"
#include "app/ui/MessageBox.h"
#include "display/Display.h"

#include <QApplication>
#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <functional>

using sv::app::DisplayListEntry;
using sv::app::TfrmGraphicList;
using sv::app::TfrmSGMain;
using sv::app::TfrmShowGraphic;
using sv::display::TfrmDisplay;
using svtest::AppWorld;

namespace {

// Drives the ribbon buttons of a complete main window and reads the outcome from the displays:
// slide index, idle interval and static flag. Each test creates the database, registers the server
// at its path and only then opens the window. The editor is modal and holds up the click that
// opens it, so its steps are queued beforehand; the show-graphic window is modeless and is driven
// directly after its click. The monitor string lists size plus position, and with it the tests
// expect two displays in use out of three monitors.
const QString kThreeMonitors = QStringLiteral("1920x1080+0+0,1280x1024+1920+0,1024x768+3200+0");

// Runs `drive` on the editor once its modal loop is running; gives up (and
// rejects whatever modal window is open) after five seconds.
void whenEditorOpens(std::function<void(TfrmGraphicList &)> drive, int triesLeft = 500)
{
    // Call this before the click that opens the editor: the timer then fires inside the editor's
    // own event loop, while the click has not yet returned. The limit is 500 retries of 10 ms
    // each.
    QTimer::singleShot(10, qApp, [drive = std::move(drive), triesLeft]() mutable {
        // The cast gives null both when no modal window is open and when it is some other dialog,
        // so either case is polled again.
        if (auto *editor = qobject_cast<TfrmGraphicList *>(QApplication::activeModalWidget())) {
            drive(*editor);
            return;
        }
        if (triesLeft > 0)
            return whenEditorOpens(std::move(drive), triesLeft - 1);
        // Rejecting ends the dialog's loop; otherwise the click that opened it would never return
        // and the run would hang.
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            dialog->reject();
    });
}

QString makePicture(AppWorld &world, const QString &name, QColor colour)
{
    QImage img(80, 45, QImage::Format_RGB32);
    img.fill(colour);
    const QString path = world.filePath(name);
    // No format is passed, so Qt takes it from the suffix: a.png becomes PNG and b.jpg becomes
    // JPEG.
    img.save(path);
    return path;
}

} // namespace

class TestGraphicsCommands : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { sv::ui::MessageBox::setAutoAnswer(true); }

    // Adds the same picture b twice, first cancelling and then accepting, so the two outcomes
    // differ only by the button pressed.
    void graphicListOkRestartsEveryCycleAndKeepsStaticPictures()
    {
        AppWorld world;
        world.createDatabase();
        world.registerServer({}, world.sqlitePath());
        const QString a = makePicture(world, "a.png", Qt::red);
        const QString b = makePicture(world, "b.jpg", Qt::blue);
        QDir().mkpath(world.settingsDir());
        DisplayListEntry first;
        first.fileName = first.path = a;
        first.seconds = 9;
        // Written before the window opens, because the window is expected to start with this one
        // entry.
        sv::app::writeDisplayList(world.displayListPath(), {first});

        auto w = world.open(kThreeMonitors);
        QVERIFY(!w->StartupFailed());
        QVERIFY(w->btnGraphicList->isEnabled());
        QCOMPARE(w->DisplayListEntries().size(), 1);
        const QList<TfrmDisplay *> displays = w->DisplaysInUse();
        QCOMPARE(displays.size(), 2);
        // Slides 0 and 3 differ from the -1 that a restart leaves, so a restart cannot pass
        // unnoticed. Only the first display is made static, which lets the end of the test check
        // both values of the flag.
        displays[0]->SetSlideIndex(0);
        displays[0]->SetStaticGraphic(true); // 60 s
        displays[1]->SetSlideIndex(3);
        sv::display::DisplayTestAccess::idleTimer(*displays[1])->setInterval(9000);

        // Cancel first: nothing moves.
        whenEditorOpens([&](TfrmGraphicList &editor) {
            QCOMPARE(editor.model()->rowCount(), 1);
            QCOMPARE(editor.model()->rows()[0].seconds, 9);
            // Replaces the file chooser, which would otherwise wait for a person; the answer is b
            // whatever it is asked.
            editor.chooseFile = [&](QWidget *, const QString &) { return b; };
            editor.btnAddGraphic->click();
            editor.btnCancel->click();
        });
        // Returns only once the editor has closed, so the locals captured by reference are still
        // alive and the checks below see the final state.
        w->btnGraphicList->click();
        QCOMPARE(w->DisplayListEntries().size(), 1);
        QCOMPARE(displays[1]->SlideIndex(), 3);
        QCOMPARE(displays[1]->IdleIntervalMs(), 9000);

        whenEditorOpens([&](TfrmGraphicList &editor) {
            editor.chooseFile = [&](QWidget *, const QString &) { return b; };
            editor.btnAddGraphic->click();
            editor.btnOK->click();
        });
        w->btnGraphicList->click();
        const QList<DisplayListEntry> list = w->DisplayListEntries();
        QCOMPARE(list.size(), 2);
        QCOMPARE(list[1].path, b);
        // The test sets no time for the added picture, so 7 is what the editor gives it.
        QCOMPARE(list[1].seconds, 7);
        QCOMPARE(sv::app::readDisplayList(world.displayListPath()), list);
        for (TfrmDisplay *d : displays) {
            QCOMPARE(d->SlideIndex(), -1);
            QCOMPARE(d->IdleIntervalMs(), TfrmDisplay::kCycleBusyMs);
        }
        // OK restarts the cycle but leaves the static flag as it was, unlike "Restart Cycle" in
        // the next test, which clears it.
        QVERIFY(displays[0]->StaticGraphic());
        QVERIFY(!displays[1]->StaticGraphic());
    }

    void showGraphicIsOneWindowOverTheDisplaysInUse()
    {
        AppWorld world;
        world.createDatabase();
        world.registerServer({}, world.sqlitePath());
        const QString a = makePicture(world, "logo.png", Qt::green);
        auto w = world.open(kThreeMonitors);
        QVERIFY(!w->StartupFailed());
        QVERIFY(w->btnShowGraphic->isEnabled());
        QVERIFY(!w->ShowGraphicWindow());

        w->btnShowGraphic->click();
        TfrmShowGraphic *sg = w->ShowGraphicWindow();
        QVERIFY(sg);
        QVERIFY(sg->isVisible());
        QVERIFY(!sg->isModal());
        // The list has a row for each display in use, not for each monitor: three monitors give
        // two rows, numbered from 1.
        QCOMPARE(sg->chklstMonitors->count(), 2);
        QCOMPARE(sg->chklstMonitors->item(0)->text(), QStringLiteral("Monitor 1"));
        QCOMPARE(sg->chklstMonitors->item(1)->text(), QStringLiteral("Monitor 2"));
        w->btnShowGraphic->click();
        QCOMPARE(w->ShowGraphicWindow(), sg);

        // Monitor 2 only: display 1 keeps its cycle.
        sg->chklstMonitors->item(0)->setCheckState(Qt::Unchecked);
        // The folder must be listed before the picture's row can be found and made current.
        sg->SetFolder(world.filePath(QString()));
        const QList<QListWidgetItem *> items = sg->lstFiles->findItems(QStringLiteral("logo.png"), Qt::MatchExactly);
        QCOMPARE(items.size(), 1);
        sg->lstFiles->setCurrentItem(items.first());
        sg->btnShowGraphic->click();
        const QList<TfrmDisplay *> displays = w->DisplaysInUse();
        QVERIFY(!displays[0]->StaticGraphic());
        QVERIFY(displays[1]->StaticGraphic());
        QCOMPARE(displays[1]->IdleIntervalMs(), TfrmDisplay::kStaticGraphicMs);

        // "Restart Cycle" lets the static picture go on every display.
        displays[0]->SetSlideIndex(2);
        w->btnRestartCycle->click();
        for (TfrmDisplay *d : displays) {
            QVERIFY(!d->StaticGraphic());
            QCOMPARE(d->SlideIndex(), -1);
            QCOMPARE(d->IdleIntervalMs(), TfrmDisplay::kCycleBusyMs);
        }

        // Closed, it goes; the next click makes a new one.
        sg->btnCloseWindow->click();
        // The window may go only after the event loop has run, so the check is repeated instead of
        // made once.
        QTRY_VERIFY(!w->ShowGraphicWindow());
        w->btnShowGraphic->click();
        QVERIFY(w->ShowGraphicWindow());
        QVERIFY(w->ShowGraphicWindow()->isVisible());
    }

    void commandsStayAvailableWhileRunning()
    {
        AppWorld world;
        world.createDatabase();
        world.registerServer({}, world.sqlitePath());
        auto w = world.open();
        w->btnScoreStart->click();
        QVERIFY(w->Running());
        // The three buttons are checked during scoring and again after the stop; a failure names
        // the button concerned.
        for (QToolButton *b : {w->btnGraphicList, w->btnShowGraphic, w->btnRestartCycle})
            QVERIFY2(b->isEnabled(), qPrintable(b->objectName()));
        w->btnScoreStop->click();
        for (QToolButton *b : {w->btnGraphicList, w->btnShowGraphic, w->btnRestartCycle})
            QVERIFY2(b->isEnabled(), qPrintable(b->objectName()));
    }
};

SKYVANE_APP_TEST_MAIN(TestGraphicsCommands)
#include "tst_graphicscommands.moc"
