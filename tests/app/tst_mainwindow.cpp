// The main control window on the offscreen platform, on a simulator meet
// database, with its monitors, clock, process start and termination handed in.

#include "AppWorld.h"
#include "TextFitCheck.h"

#include "app/SVMain.h"
#include "app/core/USingleInst.h"
#include "app/ui/MessageBox.h"
#include "common/NumberFormat.h"
#include "db/DbError.h"
#include "db/Schema.h"
#include "feed/MeetModel.h"
#include "display/Display.h"
#include "display/ScoreLayoutForm.h"
#include "display/meetmode/MeetMode.h"
#include "feed/ScoreFeed.h"
#include "tools/MeetSim.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocalSocket>
#include <QPushButton>
#include <QSignalSpy>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QStyleOptionComboBox>
#include <QElapsedTimer>
#include <QTimer>
#include <QToolButton>

using sv::app::TfrmSGMain;
using sv::display::TfrmDisplay;
using sv::ui::MessageBox;
using svtest::AppWorld;

namespace {

// Joins the places of the display windows in index order, stopping at the first index for which
// Display() gives null. The text has the same form as the monitor strings given to open(), such as
// "1920x1080+0+0,1280x1024+1920+0", so a test can compare the two directly.
QString windowPlaces(const TfrmSGMain &w)
{
    QStringList out;
    for (int i = 0; w.Display(i); ++i)
        out << svtest::describe(w.Display(i)->geometry());
    return out.join(QLatin1Char(','));
}

// Looks a box up by object name. A wrong name ends the whole test program through qFatal, so
// callers may use the result without a null check.
QComboBox *combo(TfrmSGMain &w, const QString &name)
{
    auto *c = w.findChild<QComboBox *>(name);
    if (!c)
        qFatal("no combo %s", qPrintable(name));
    return c;
}

// Picks an entry by its exact text. QVERIFY2 returns from this helper and not from the test that
// called it: after a missing entry the test carries on with the old choice, already marked as
// failed.
void choose(QComboBox *box, const QString &text)
{
    const int i = box->findText(text);
    QVERIFY2(i >= 0, qPrintable(text));
    box->setCurrentIndex(i);
}

// The same by the key stored with the entry, for the meet and event-group boxes, whose entries
// carry their MeetID or EventID as data.
void chooseData(QComboBox *box, int value)
{
    const int i = box->findData(value);
    QVERIFY2(i >= 0, qPrintable(QString::number(value)));
    box->setCurrentIndex(i);
}

// With no box shown yet this gives an empty record, so a comparison on its text or caption fails
// in the ordinary way instead of calling last() on an empty list.
const MessageBox::Shown &lastBox()
{
    static const MessageBox::Shown none;
    return MessageBox::history().isEmpty() ? none : MessageBox::history().last();
}

// Runs `act` on the next modal window once it is up, then closes it.
void whenModal(std::function<void(QWidget &)> act)
{
    // A modal dialog blocks its caller, so this has to be called before the dialog is opened. The
    // timer then fires inside the dialog's own event loop. It lives on the heap because this
    // function has long returned by then.
    auto *poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        QWidget *d = QApplication::activeModalWidget();
        if (!d)
            return;
        // Stopped before `act` runs: an `act` that waits on the event loop would otherwise let the
        // timer fire again and be entered a second time. deleteLater() is used because the timer
        // is still in the middle of emitting its signal.
        poll->stop();
        poll->deleteLater();
        act(*d);
        // `act` may have closed the window itself. A minimised window still counts as visible and
        // is closed here, which lets the blocked caller go on.
        if (d->isVisible())
            d->close();
    });
    poll->start();
}

// What a second start of the program sends the running copy's guard once its
// hand-over is accepted; true when the guard answered.
bool askForeground(const sv::app::TSingleInst &guard)
{
    // Talks to the guard over a real local socket, although both ends live in this process and on
    // this thread. The result is false when no connection comes about or no answer arrives, each
    // within five seconds.
    QLocalSocket second;
    second.connectToServer(guard.ServerName());
    if (!second.waitForConnected(5000))
        return false;
    sv::app::TGuardMessage message;
    message.kind = sv::app::TGuardMessage::Registered;
    message.data = sv::app::TSingleInst::EnsureRestoreMessage;
    second.write(message.encode());
    second.flush();
    // The guard answers on this thread's event loop: wait without blocking it.
    QElapsedTimer waited;
    waited.start();
    while (second.bytesAvailable() < 1 && waited.elapsed() < 5000)
        QTest::qWait(10);
    // The guard's answer is a single byte of value 1. After a time-out read() gives an empty
    // array, which differs from it, so no separate check is needed.
    return second.read(1) == QByteArray(1, '\x01');
}

// Whether the box shows its current item whole, as the style lays its text out.
bool showsWholeText(const QComboBox *box)
{
    // The style is asked for the edit field alone, without the arrow and the frame. A text
    // narrower than the whole box can still be cut off, so comparing with the box's own width
    // would miss it.
    QStyleOptionComboBox opt;
    opt.initFrom(box);
    opt.rect = box->rect();
    const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, box);
    return QFontMetrics(box->font()).horizontalAdvance(box->currentText()) <= field.width();
}

} // namespace

// Each test prepares its world first (database, registered server, settings, files) and opens the
// window last, because the window reads them while it is being constructed. Windows are locals of
// the test function, so they are gone before cleanup() drops the world they were set up from.
class TestMainWindow : public QObject
{
    Q_OBJECT

private:
    // Made anew in init() and dropped in cleanup(), so neither a database row nor a setting passes
    // from one test to the next.
    std::unique_ptr<AppWorld> m_world;

    AppWorld &world() { return *m_world; }

    // The usual start: a fresh database, one registered server with an empty first address, and a
    // window on the given monitors. A failed start-up is only logged, since QVERIFY cannot be used
    // in a function that returns a value; tests that depend on it check StartupFailed() or what
    // follows from it.
    std::unique_ptr<TfrmSGMain> openReady(const QString &monitors = QStringLiteral("1920x1080+0+0"))
    {
        world().createDatabase();
        world().registerServer({}, world().sqlitePath());
        auto w = world().open(monitors);
        if (w->StartupFailed())
            qWarning("start-up failed: %s", qPrintable(lastBox().text));
        return w;
    }

private slots:
    // Nobody is there to press a button, so message boxes must answer themselves. Tests read
    // MessageBox::history() to see what was shown.
    void initTestCase() { MessageBox::setAutoAnswer(true); }

    // Qt Test calls this before each test function and again for each data row, so rows of one
    // test do not share a world. The message history is static and outlives the world; without
    // clearing it, checks for an empty history or for exactly one box would count boxes of earlier
    // tests.
    void init()
    {
        m_world = std::make_unique<AppWorld>();
        MessageBox::clearHistory();
    }

    void cleanup() { m_world.reset(); }

    void startUpOnMonitors_data()
    {
        QTest::addColumn<QString>("monitors");
        QTest::addColumn<bool>("usePrimary");
        QTest::addColumn<QString>("windowsByIndex");
        // One number for each window index. Windows in use count from 1; 0 marks the window on a
        // primary monitor that is left out. With three monitors the list is 0, 1, 2 and
        // firstDisplay is 1.
        QTest::addColumn<QList<int>>("displayNumbers");
        QTest::addColumn<int>("firstDisplay");
        // Where the main window stands at its design size. It is half of what the primary monitor
        // leaves over on each axis; 656 on a monitor 1920 wide and 208 on one 1024 wide both fit a
        // width of 608.
        QTest::addColumn<QPoint>("mainWindowAt");

        // A lone monitor stays in use even with UsePrimary off: its window is display 1 and
        // firstDisplay is 0.
        QTest::newRow("one monitor, UsePrimary off")
            << "1920x1080+0+0" << false << "1920x1080+0+0" << QList<int>{1} << 0 << QPoint(656, 330);
        // The primary monitor is the one holding (0, 0), listed second here.
        QTest::newRow("three monitors without the primary")
            << "1280x1024+1920+0,1920x1080+0+0,1024x768+3200+0" << false
            << "1920x1080+0+0,1280x1024+1920+0,1024x768+3200+0" << QList<int>{0, 1, 2} << 1 << QPoint(656, 330);
        // With UsePrimary on, the primary monitor becomes display 1 and nothing is skipped. The
        // second monitor lies to the left, at x = -1280, so negative places are covered too.
        QTest::newRow("two monitors with the primary")
            << "1024x768+0+0,1280x1024-1280+0" << true << "1024x768+0+0,1280x1024-1280+0" << QList<int>{1, 2} << 0
            << QPoint(208, 174);
    }

    void startUpOnMonitors()
    {
        QFETCH(QString, monitors);
        QFETCH(bool, usePrimary);
        QFETCH(QString, windowsByIndex);
        QFETCH(QList<int>, displayNumbers);
        QFETCH(int, firstDisplay);
        QFETCH(QPoint, mainWindowAt);

        world().createDatabase();
        world().registerServer({}, world().sqlitePath());
        // Must be written before open(), since the window decides during start-up which displays
        // it uses.
        world().settings().write(sv::setting::UsePrimary, usePrimary);
        auto w = world().open(monitors);
        QVERIFY(!w->StartupFailed());

        QCOMPARE(w->windowTitle(), QStringLiteral("Skyvane v5.14.1, Server: Arena Server"));
        QCOMPARE(windowPlaces(*w), windowsByIndex);
        QCOMPARE(w->FirstDisplay(), firstDisplay);
        // LastDisplay() is an index and DisplayCount() a count of the windows in use. For three
        // monitors without the primary the last index is 2 and the count is 3 - 1 = 2.
        QCOMPARE(w->LastDisplay(), int(displayNumbers.size()) - 1);
        QCOMPARE(w->DisplayCount(), int(displayNumbers.size()) - firstDisplay);
        for (int i = 0; i < displayNumbers.size(); ++i) {
            TfrmDisplay *d = w->Display(i);
            // A window is made for each monitor, the unused primary included. That one stays
            // hidden and its idle cycle does not run, but it keeps its index, so Display(i)
            // follows the monitors and not the displays in use.
            const bool inUse = i >= firstDisplay;
            QCOMPARE(d->DisplayNumber, displayNumbers[i]);
            QCOMPARE(d->isVisible(), inUse);
            QCOMPARE(d->IdleRunning(), inUse);
            QVERIFY(!d->ScoresRunning());
            QCOMPARE(d->ScoreIntervalMs(), 4000);
            QVERIFY(d->windowFlags().testFlag(Qt::FramelessWindowHint));
        }
        QCOMPARE(w->DisplaysInUse().size(), w->DisplayCount());
        QCOMPARE(w->feed()->boards().size(), w->DisplayCount());
        // The feed's boards are the display windows themselves, seen through their EventBoard
        // base. The cast gives both pointers the same type, as QCOMPARE needs.
        QCOMPARE(static_cast<sv::feed::EventBoard *>(w->DisplaysInUse().first()), w->feed()->boards().first());
        // Centred on the primary monitor; the design size is the least the
        // window has (captions in the fonts in use may widen it).
        QVERIFY(w->width() >= TfrmSGMain::kClientWidth && w->height() >= TfrmSGMain::kClientHeight);
        // Growth is split evenly over both sides: a window 12 wider than the design stands 6
        // further left, at 650 instead of 656.
        QCOMPARE(w->pos(), mainWindowAt - QPoint((w->width() - TfrmSGMain::kClientWidth) / 2,
                                                 (w->height() - TfrmSGMain::kClientHeight) / 2));

        // The meet Tallyra used last, its default event group in both boxes.
        QCOMPARE(w->dblcboMeet->currentData().toInt(), 1);
        QCOMPARE(w->meetId(), 1);
        QCOMPARE(w->statusBox(1).dblcboEvent->currentData().toInt(), 1);
        QCOMPARE(w->statusBox(2).dblcboEvent->currentData().toInt(), 1);
        QCOMPARE(w->SessionList()->rowCount(), 3);
        // The two digits are row and group: lblEvent42 is the fourth row of group 2, which is
        // Floor in the four-event group Vault, Bars, Beam, Floor.
        QCOMPARE(w->findChild<QLabel *>("lblEvent11")->text(), QStringLiteral("Vault"));
        QCOMPARE(w->findChild<QLabel *>("lblEvent42")->text(), QStringLiteral("Floor"));

        QCOMPARE(w->grpStatus->text(), QStringLiteral("Stopped"));
        // The second group stays disabled until the dual-session box is ticked.
        QVERIFY(!w->grpStatus2->isEnabled());
        QVERIFY(w->btnRestartCycle->isEnabled());
        QVERIFY(w->btnManageServers->isEnabled());
        QVERIFY(w->btnTimer->isEnabled());
        QVERIFY(w->btnSetup->isEnabled());
        QVERIFY(w->btnShowGraphic->isEnabled());
        QVERIFY(w->btnGraphicList->isEnabled());
        QVERIFY(w->btnResults->isEnabled());
    }

    void windowedDisplays()
    {
        world().createDatabase();
        world().registerServer({}, world().sqlitePath());
        // The option has to be in the setup before construction, so this test builds the window
        // from the setup itself instead of through open().
        auto setup = world().setup(QStringLiteral("1920x1080+0+0,1280x1024+1920+0"));
        setup.options.windowed = true;
        TfrmSGMain w(std::move(setup));
        QVERIFY(!w.StartupFailed());
        // A windowed display takes half the monitor's size and is centred on it. For 1280x1024
        // that is 640x512, with margins of (1280 - 640) / 2 = 320 and (1024 - 512) / 2 = 256,
        // added to the monitor's left edge at 1920.
        QCOMPARE(w.Display(1)->geometry(), QRect(1920 + 320, 256, 640, 512));
        QVERIFY(!w.Display(1)->windowFlags().testFlag(Qt::FramelessWindowHint));
    }

    // The stored value is a display number counting from 1. Values outside the range are brought
    // to its nearer end when they are read, so a setting saved with more monitors attached still
    // names a display that exists.
    void evMonitorClamped_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("seen");
        QTest::newRow("0 -> display 1") << 0 << 1;
        QTest::newRow("negative -> display 1") << -4 << 1;
        QTest::newRow("9 -> last display") << 9 << 2;
        QTest::newRow("2 stays") << 2 << 2;
    }

    void evMonitorClamped()
    {
        QFETCH(int, stored);
        QFETCH(int, seen);
        world().createDatabase();
        world().registerServer({}, world().sqlitePath());
        world().settings().write(sv::setting::evMonitor(3), stored);
        // Three monitors with the primary unused leave two displays, so the valid range is 1 to 2
        // and a stored 9 reads as 2.
        auto w = world().open(QStringLiteral("1920x1080+0+0,1280x1024+1920+0,1280x1024+3200+0"), false);
        QCOMPARE(w->DisplayCount(), 2);
        QCOMPARE(w->EvMonitor(3), seen);
        // This test stores nothing for 1, and it reads as the first display.
        QCOMPARE(w->EvMonitor(1), 1);
    }

    void lastMeetSelected_data()
    {
        QTest::addColumn<int>("lastMeet");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("name");
        QTest::newRow("the meet Tallyra used last") << 3 << 3 << "Collegiate Quad Challenge";
        // An id found in no row of Meets must not leave the box without a choice; the first meet,
        // id 1, is taken.
        QTest::newRow("LastMeet naming no meet: the first") << 999 << 1 << "Harbor Lights International Open";
    }

    void lastMeetSelected()
    {
        QFETCH(int, lastMeet);
        QFETCH(int, selected);
        QFETCH(QString, name);
        world().createDatabase();
        // Changed after the database is made and before the window opens, because the meet to
        // select is read at start-up.
        world().connect()->exec(QStringLiteral("update Host set LastMeet = %1").arg(lastMeet));
        world().registerServer({}, world().sqlitePath());
        auto w = world().open();
        QCOMPARE(w->meetId(), selected);
        QCOMPARE(w->dblcboMeet->currentText(), name);
        QCOMPARE(w->dblcboMeet->currentData().toInt(), selected);
    }

    void displayList_data()
    {
        QTest::addColumn<bool>("present");
        QTest::addColumn<int>("entries");
        QTest::newRow("missing DisplayList.txt") << false << 0;
        QTest::newRow("blank and missing files dropped") << true << 1;
    }

    void displayList()
    {
        QFETCH(bool, present);
        QFETCH(int, entries);
        if (present) {
            // One byte is enough: the entry counts because the file exists, not because it holds a
            // readable picture.
            QFile logo(world().filePath(QStringLiteral("logo.png")));
            QVERIFY(logo.open(QIODevice::WriteOnly));
            logo.write("x");
            logo.close();
            // Left open here on purpose of scope: the file is flushed and closed when this block
            // ends, which is before openReady() lets the window read it.
            QFile list(world().displayListPath());
            QVERIFY(list.open(QIODevice::WriteOnly));
            // Three lines: an existing file with a number after the comma, a line of blanks, and a
            // file that was never made. Only the first survives, hence one entry.
            list.write(QStringLiteral("%1, 10\n   \n%2\n").arg(logo.fileName(), world().filePath("gone.png")).toUtf8());
        }
        auto w = openReady();
        QVERIFY(!w->StartupFailed());
        QCOMPARE(int(w->DisplayListEntries().size()), entries);
    }

    void unreachableIpFallsBackToHost()
    {
        world().createDatabase();
        // The first address points into a directory that does not exist. A missing file alone
        // would not do, since SQLite can create a file but not the directory around it.
        world().registerServer(world().filePath(QStringLiteral("nowhere/meet.sqlite")), world().sqlitePath());
        auto w = world().open();
        QVERIFY2(!w->StartupFailed(), qPrintable(lastBox().text));
        // A start without an error is not proof enough; the open connection must be on the second
        // address.
        QCOMPARE(w->database()->address().path, world().sqlitePath());
    }

    void updateCheckDue_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("due");
        QTest::addColumn<QString>("storedAfter");
        // Today is 3/14/2026 on the test clock.
        QTest::newRow("never checked") << "" << true << "3/21/2026";
        // A check is due when the stored date is today or earlier, and the next date is counted
        // from today: 3/14 plus seven days is 3/21.
        QTest::newRow("due today") << "3/14/2026" << true << "3/21/2026";
        // Still seven days from today and not from the stored date, which would have given
        // 1/9/2026 and left the check overdue.
        QTest::newRow("overdue") << "1/2/2026" << true << "3/21/2026";
        // Text that cannot be read as a date is treated like an empty value and replaced by a good
        // date.
        QTest::newRow("not a date") << "soon" << true << "3/21/2026";
        // Not due, so the stored date is left as it was and not moved on at each start.
        QTest::newRow("due tomorrow") << "3/15/2026" << false << "3/15/2026";
    }

    void updateCheckDue()
    {
        QFETCH(QString, stored);
        QFETCH(bool, due);
        QFETCH(QString, storedAfter);
        world().createDatabase();
        world().registerServer({}, world().sqlitePath());
        world().settings().store(sv::SettingsKey::Skyvane).writeText("Options", "NextVerCheck", stored);

        auto w = world().open(QStringLiteral("1920x1080+0+0"), false);
        // Both checks come before show(): the next date is already stored during start-up, while
        // the flag stays set until the deferred call has run.
        QCOMPARE(w->UpdateCheckDue(), due);
        QCOMPARE(world().settings().store(sv::SettingsKey::Skyvane).readText("Options", "NextVerCheck"), storedAfter);
        // The deferred start-up call runs once the window is shown and clears it.
        w->show();
        QTRY_VERIFY(!w->UpdateCheckDue());
    }

    // The rows cover the rules Start applies to a dual-session display: both groups need a primary
    // session, and the same session twice is refused if both groups also use the same events. The
    // focus column names the box the operator is sent to.
    void startValidationForDualSessions_data()
    {
        QTest::addColumn<QString>("session1");
        QTest::addColumn<QString>("session2");
        QTest::addColumn<int>("eventGroup2");
        QTest::addColumn<QString>("message"); // empty: Start goes ahead
        QTest::addColumn<QString>("focus");

        const QString needed = QStringLiteral("A session number must be entered for dual-session generation");
        QTest::newRow("group 1 primary empty") << ""
                                               << "2" << 1 << needed << "cboSession1";
        QTest::newRow("group 2 primary empty") << "1"
                                               << "" << 1 << needed << "cboSession2";
        QTest::newRow("same session, same events")
            << "1"
            << "1" << 1 << "The sessions must be different in a dual session using the same events"
            << "cboSession1";
        // Session 1 in both groups is fine here, since event group 1 beside event group 2 shows
        // different results.
        QTest::newRow("same session, other events") << "1"
                                                    << "1" << 2 << ""
                                                    << "";
        QTest::newRow("different sessions, same events") << "1"
                                                         << "2" << 1 << ""
                                                         << "";
    }

    void startValidationForDualSessions()
    {
        QFETCH(QString, session1);
        QFETCH(QString, session2);
        QFETCH(int, eventGroup2);
        QFETCH(QString, message);
        QFETCH(QString, focus);

        auto w = openReady();
        // QApplication::focusWidget() is null while no window of the program is active, so the
        // focus check below needs an active window.
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        w->chkDual->click();
        QVERIFY(w->grpStatus2->isEnabled());
        QCOMPARE(w->statusBox(1).lblPrimaryNote->text(), QStringLiteral("(Required)"));
        // An empty text in the row means the box is left as it opened, with no session chosen.
        if (!session1.isEmpty())
            choose(combo(*w, "cboSession1"), session1);
        if (!session2.isEmpty())
            choose(combo(*w, "cboSession2"), session2);
        chooseData(combo(*w, "dblcboEvent2"), eventGroup2);
        QCOMPARE(w->eventGroup(2).eventId, eventGroup2);

        w->btnScoreStart->click();
        if (message.isEmpty()) {
            // Start went ahead without showing a box, and the choices it depends on are locked
            // while it runs.
            QVERIFY(MessageBox::history().isEmpty());
            QVERIFY(w->Running());
            QCOMPARE(w->grpStatus->text(), QStringLiteral("Running"));
            QVERIFY(w->feed()->timer1().isActive());
            QVERIFY(w->feed()->timer3().isActive()); // all events at once, dual: alternation runs
            for (const char *name : {"dblcboMeet", "dblcboEvent1", "cboSession2z"})
                QVERIFY2(!combo(*w, name)->isEnabled(), name);
            QVERIFY(!w->chkDual->isEnabled());
            return;
        }
        QCOMPARE(lastBox().caption, QStringLiteral("Data Validation Error"));
        QCOMPARE(lastBox().icon, QMessageBox::Critical);
        QCOMPARE(lastBox().text, message);
        // The focus goes to the box that needs correcting. For two equal sessions that is the one
        // in group 1.
        QCOMPARE(QApplication::focusWidget(), combo(*w, focus));
        QVERIFY(!w->Running());
        QCOMPARE(w->grpStatus->text(), QStringLiteral("Stopped"));
        QVERIFY(!w->feed()->timer1().isActive());
        // A refused start must leave the choices open, or the operator could not correct them.
        QVERIFY(combo(*w, "dblcboMeet")->isEnabled());
    }

    // Follows the pause box through a whole run: ticked while stopped, carried into Start,
    // released, then stopped. The window status, the feed's timers and the displays have to agree
    // after each step.
    void pauseCheckedBeforeStart()
    {
        auto w = openReady(QStringLiteral("1920x1080+0+0,1280x1024+1920+0"));
        w->chkPause->click();
        QCOMPARE(w->grpStatus->text(), QStringLiteral("Stopped")); // only its own state while stopped

        w->btnScoreStart->click();
        QVERIFY(w->Running());
        // Start with the pause box ticked does count as running, but no timer is started: neither
        // the feed's nor a display's score or idle timer.
        QCOMPARE(w->grpStatus->text(), QStringLiteral("Paused"));
        QCOMPARE(w->grpStatus->palette().color(QPalette::Window), QColor(Qt::yellow));
        QVERIFY(!w->feed()->timer1().isActive());
        QVERIFY(!w->feed()->timer3().isActive());
        for (TfrmDisplay *d : w->DisplaysInUse()) {
            QVERIFY(!d->ScoresRunning());
            QVERIFY(!d->IdleRunning());
        }

        w->chkPause->click();
        QCOMPARE(w->grpStatus->text(), QStringLiteral("Running"));
        QCOMPARE(w->grpStatus->palette().color(QPalette::Window), QColor(0, 255, 0));
        QVERIFY(w->feed()->timer1().isActive());
        QVERIFY(!w->feed()->timer3().isActive()); // no dual-session display
        for (TfrmDisplay *d : w->DisplaysInUse()) {
            QVERIFY(!d->ScoresRunning()); // all events at once: the feed drives the boards
            QVERIFY(d->IdleRunning());
        }

        w->btnScoreStop->click();
        QCOMPARE(w->grpStatus->text(), QStringLiteral("Stopped"));
        QVERIFY(!w->feed()->timer1().isActive());
        QVERIFY(w->btnScoreStart->isVisible());
        QVERIFY(combo(*w, "dblcboMeet")->isEnabled());
        QVERIFY(combo(*w, "cboSession1x")->isEnabled());
        QVERIFY(!combo(*w, "dblcboEvent2")->isEnabled()); // group 2 only with dual-session display
        QVERIFY(w->btnSetup->isEnabled());                // available again once stopped
        QVERIFY(w->btnTimer->isEnabled());
        // Ticking the dual-session box while stopped opens group 2 without another start.
        w->chkDual->click();
        QVERIFY(combo(*w, "dblcboEvent2")->isEnabled());
        QVERIFY(combo(*w, "cboSession2y")->isEnabled());
    }

    void meetChangeClearsSessionBoxes()
    {
        auto w = openReady();
        // Turned on first so that the boxes of group 2 are in use as well and the reset below is
        // checked on both groups.
        w->chkDual->click();
        // Session "1" exists in meet 1 and in meet 3.
        choose(combo(*w, "cboSession1"), "1");
        choose(combo(*w, "cboSession1x"), "2");
        choose(combo(*w, "cboSession2"), "3");
        choose(combo(*w, "cboSession2z"), "1");
        QCOMPARE(w->sessions(1).primary, QStringLiteral("1"));

        // The new meet also has a session "1", so a reload that kept the choice by matching its
        // text would leave it in place. The boxes must come back empty all the same.
        chooseData(w->dblcboMeet, 3);
        QCOMPARE(w->meetId(), 3);
        for (int g = 1; g <= 2; ++g) {
            const sv::feed::SessionTexts s = w->sessions(g);
            QVERIFY(s.primary.isEmpty() && s.x.isEmpty() && s.y.isEmpty() && s.z.isEmpty());
        }
        QCOMPARE(w->SessionList()->rowCount(), 1);
        QCOMPARE(w->SessionList()->item(0, 1)->text(), QStringLiteral("Quad Meet"));
        // Meet 3's default event group in both status boxes.
        QCOMPARE(w->eventGroup(1).eventId, 5);
        QCOMPARE(w->eventGroup(2).eventId, 5);
        QCOMPARE(w->findChild<QLabel *>("lblEvent21")->text(), QStringLiteral("Bars"));
    }

    void rowsShownByNumEvents_data()
    {
        QTest::addColumn<int>("eventId");
        QTest::addColumn<int>("numEvents");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("three events") << 90 << 3 << QStringList{"Vault", "Bars", "Beam"};
        QTest::newRow("four events") << 1 << 4 << QStringList{"Vault", "Bars", "Beam", "Floor"};
        QTest::newRow("six events") << 4 << 6 << QStringList{"Floor", "Pommel", "Rings", "Vault", "PBars", "HBar"};
    }

    void rowsShownByNumEvents()
    {
        QFETCH(int, eventId);
        QFETCH(int, numEvents);
        QFETCH(QStringList, names);
        world().createDatabase();
        // Group 90 is added for the three-event row; groups 1 and 4 come with the database. It has
        // to be there before the window opens and fills its lists.
        world().connect()->insertRow("Events", {{"EventID", 90},
                                                {"Group", "Trio"},
                                                {"NumEvents", 3},
                                                {"Event1", "Vault"},
                                                {"Event2", "Bars"},
                                                {"Event3", "Beam"}});
        world().registerServer({}, world().sqlitePath());
        auto w = world().open();

        for (int g = 1; g <= 2; ++g) {
            chooseData(w->statusBox(g).dblcboEvent, eventId);
            for (int n = 1; n <= 6; ++n) {
                // Events count from 1 and the row array from 0. All six rows exist for any event
                // group; the ones past numEvents are hidden.
                const TfrmSGMain::EventRow &row = w->statusBox(g).rows[size_t(n - 1)];
                const bool shown = n <= numEvents;
                // isVisibleTo() tells whether a part would show if the window did, so the result
                // does not depend on the window being on screen.
                for (QWidget *part : std::initializer_list<QWidget *>{row.chkEvent, row.lblEvent, row.EditNum,
                                                                      row.EditScore, row.EditWait, row.chkPause})
                    QCOMPARE(part->isVisibleTo(w.get()), shown);
                // The list of names is only as long as numEvents, so a hidden row must not look
                // into it.
                if (shown)
                    QCOMPARE(row.lblEvent->text(), names[n - 1]);
            }
            const QFrame *line = w->statusBox(g).shpLine;
            const QLineEdit *lastComp = w->statusBox(g).rows[size_t(numEvents - 1)].EditNum;
            // The separator line ends level with the last row in use: for three events at the
            // bottom of rows[2], for six at that of rows[5]. Its x place does not depend on the
            // number of rows.
            QCOMPARE(line->geometry().bottom(), lastComp->geometry().bottom());
            QCOMPARE(line->x(), 208);
        }
    }

    void chromaKeyTwiceReturnsToBackground1()
    {
        auto w = openReady(QStringLiteral("1920x1080+0+0,1280x1024+1920+0"));
        QCOMPARE(w->Label3->text(), QStringLiteral("Off"));

        w->btnToggleChromaKey->click();
        QCOMPARE(w->Label3->text(), QStringLiteral("On"));
        for (TfrmDisplay *d : w->DisplaysInUse())
            QCOMPARE(d->BoardBackground(), sv::bgr::Lime);

        // Changed while keyed: the next toggle reads it then.
        world().settings().write(sv::setting::Background1, sv::bgr::Purple);
        w->btnToggleChromaKey->click();
        QCOMPARE(w->Label3->text(), QStringLiteral("Off"));
        QVERIFY(!w->ChromaOn());
        // Two monitors without the primary leave one display. Checking the count keeps the loop
        // below from passing on an empty list.
        QCOMPARE(w->DisplaysInUse().size(), 1);
        for (TfrmDisplay *d : w->DisplaysInUse())
            QCOMPARE(d->BoardBackground(), sv::bgr::Purple);
    }

    void liveScoreReachesStatusAndBoards()
    {
        auto w = openReady(QStringLiteral("1920x1080+0+0,1280x1024+1920+0"));
        w->btnScoreStart->click();
        QVERIFY(w->Running());
        for (TfrmDisplay *d : w->DisplaysInUse()) {
            QVERIFY(d->BoardShowing());
            QVERIFY(d->BoardLayer()->isVisible());
            QVERIFY(d->MeetBoard()->isVisible());
        }

        // A connection of its own, so the score arrives from outside the window, as one from the
        // scoring program would.
        auto db = world().connect();
        sv::meetsim::LiveMeet live(*db, 0, 7, &world().clock);
        const std::optional<sv::meetsim::PostedScore> posted = live.postNext();
        QVERIFY(posted);
        QCOMPARE(posted->score.eventId, 1);
        const int n = posted->score.event;

        // The tick's database half runs on the feed worker: wait for it.
        QSignalSpy finished(w->feed(), &sv::feed::ScoreFeed::tickFinished);
        // Called directly so that the test need not wait for the feed's timer.
        w->feed()->feedTick();
        QTRY_COMPARE(finished.count(), 1);
        // The score belongs to event group 1, which status box 1 shows, so its event number n
        // picks row n - 1.
        const TfrmSGMain::EventRow &row = w->statusBox(1).rows[size_t(n - 1)];
        QCOMPARE(row.EditNum->text(), QString::number(posted->score.num));
        QCOMPARE(row.EditScore->text(), sv::scoreText6(posted->score.score));
        QCOMPARE(row.EditWait->text(), QStringLiteral("0"));
        for (TfrmDisplay *d : w->DisplaysInUse()) {
            QCOMPARE(d->MeetBoard()->RowLabels(n).number->text(), QString::number(posted->score.num));
            QCOMPARE(d->MeetBoard()->RowLabels(n).score->text(), sv::scoreText6(posted->score.score));
        }
        // A handled score leaves one row in QueueDone under AppID 2. A count of 0 would mean it
        // was not marked, and 2 that it was taken twice.
        QCOMPARE(
            db->select(
                  QStringLiteral("select count(*) from QueueDone where AppID = 2 and DataID = %1").arg(posted->dataId))
                .rows.at(0)
                .at(0)
                .toInt(),
            1);

        // Stop takes the boards down and also closes the tables each display had opened.
        w->btnScoreStop->click();
        for (TfrmDisplay *d : w->DisplaysInUse()) {
            QVERIFY(!d->BoardShowing());
            QVERIFY(!d->TablesOpen());
        }
    }

    void displayCommands()
    {
        auto w = openReady(QStringLiteral("1920x1080+0+0,1280x1024+1920+0,1280x1024+3200+0"));
        QCOMPARE(w->DisplaysInUse().size(), 2);

        w->btnShowTestClick();
        for (TfrmDisplay *d : w->DisplaysInUse()) {
            QVERIFY(d->BoardShowing());
            QVERIFY(d->ShownScoreLayout() && d->ShownScoreLayout()->isVisible());
        }
        QVERIFY(!w->Display(0)->BoardShowing()); // the unused primary window is left alone
        w->btnClearTest->click();
        for (TfrmDisplay *d : w->DisplaysInUse()) {
            QVERIFY(!d->BoardShowing());
            // Clearing ends BoardShowing() at once, while the layer itself is hidden by
            // Timer2Timer(). Calling it here spares the wait for the timer.
            d->Timer2Timer();
            QVERIFY(!d->BoardLayer()->isVisible());
        }

        // Clock formats change at once on every display in use, stopped or not.
        w->chk24Hour->click();
        for (TfrmDisplay *d : w->DisplaysInUse()) {
            QCOMPARE(d->lblDate->text(), QStringLiteral("14 Mar 2026"));
            QCOMPARE(d->ClockFormat(), QStringLiteral("h:mm:ss"));
        }
        // A second click goes back, so the date and the clock are shown to follow the box in both
        // directions.
        w->chk24Hour->click();
        for (TfrmDisplay *d : w->DisplaysInUse()) {
            QCOMPARE(d->lblDate->text(), QStringLiteral("Mar 14, 2026"));
            QCOMPARE(d->ClockFormat(), QStringLiteral("h:mm:ss AM/PM"));
        }

        // The clock is on at start, so this click turns it off, and the choices that shape it are
        // disabled with it.
        w->chkShowTime->click();
        QVERIFY(!w->rdoDigital->isEnabled() && !w->rdoAnalog->isEnabled() && !w->chk24Hour->isEnabled());
        w->chkThreaded->click();
        for (TfrmDisplay *d : w->DisplaysInUse())
            QVERIFY(!d->Threaded());

        // Moved away from the starting state first; otherwise the restart would have nothing to
        // undo and the checks below would prove nothing.
        for (TfrmDisplay *d : w->DisplaysInUse()) {
            d->SetSlideIndex(4);
            d->SetStaticGraphic(true);
        }
        w->btnRestartCycle->click();
        for (TfrmDisplay *d : w->DisplaysInUse()) {
            // -1 lies before the first index, so the cycle starts over instead of going on from
            // slide 4.
            QCOMPARE(d->SlideIndex(), -1);
            QVERIFY(!d->StaticGraphic());
            QCOMPARE(d->IdleIntervalMs(), 1000);
        }
    }

    void closeWritesOptionsAndDestroysDisplays()
    {
        auto w = openReady();
        w->chk24Hour->click();
        w->rdoAnalog->click();
        w->chkAnimate->click();
        // Left on at closing, and found off again in the second window below, which shows that it
        // is not carried over.
        w->chkColorMode->click(); // not stored
        QVERIFY(w->close());
        // Display() gives null after closing: the display windows are destroyed with the close,
        // although the main window object still exists.
        QVERIFY(!w->Display(0));
        QVERIFY(!w->Meet()->isOpen());
        const sv::Settings s = world().settings();
        QCOMPARE(s.read(sv::setting::Hour24), true);
        QCOMPARE(s.read(sv::setting::Analog), true);
        // Digital and Analog are stored as two settings, so choosing one must also write the other
        // as false. ShowTime was not touched and is stored as it stood.
        QCOMPARE(s.read(sv::setting::Digital), false);
        QCOMPARE(s.read(sv::setting::Animate), false);
        QCOMPARE(s.read(sv::setting::ShowTime), true);

        // The next start reads them back.
        auto again = world().open();
        QVERIFY(again->chk24Hour->isChecked());
        QVERIFY(again->rdoAnalog->isChecked());
        QVERIFY(!again->chkAnimate->isChecked());
        QVERIFY(!again->chkColorMode->isChecked());
    }

    void startOptionPressesStart()
    {
        world().createDatabase();
        world().registerServer({}, world().sqlitePath());
        auto setup = world().setup();
        setup.options.start = true;
        TfrmSGMain w(std::move(setup));
        // The constructor does not start the feed. The press is deferred until the window is shown
        // and the event loop runs, hence the waiting check after show().
        QVERIFY(!w.Running());
        w.show();
        QTRY_VERIFY(w.Running());
        QCOMPARE(w.grpStatus->text(), QStringLiteral("Running"));
    }

    // Every caption shows whole in the fonts in use; the design size is the
    // least the window has, and the design places stay where nothing grew.
    void captionsFitInTheFontsInUse()
    {
        world().createDatabase();
        // A group name longer than those of the meet, added before the window opens so that its
        // boxes are laid out with it in their lists.
        world().connect()->insertRow("Events",
                                     {{"EventID", 91}, {"Group", "Women Open"}, {"NumEvents", 1}, {"Event1", "Floor"}});
        world().registerServer({}, world().sqlitePath());
        auto w = world().open();
        QVERIFY(!w->StartupFailed());
        QVERIFY(w->width() >= TfrmSGMain::kClientWidth);
        QVERIFY(w->height() >= TfrmSGMain::kClientHeight);
        QCOMPARE(w->Ribbon->width(), w->width());
        QCOMPARE(w->grpStatus1->pos(), QPoint(8, 155));
        QCOMPARE(w->btnShowTest->pos(), QPoint(8, 132));

        // QVERIFY2 leaves only the lambda, so the later states are still checked after a failure
        // in one. The state's name goes into the message to tell them apart.
        auto check = [&w](const char *state) {
            const QStringList faults = svtest::textFitFaults(w.get());
            QVERIFY2(faults.isEmpty(), qPrintable(QLatin1String(state) + u'\n' + faults.join(u'\n')));
        };
        check("stopped");
        w->btnToggleChromaKey->click(); // "On" beside the button
        w->chkDual->click();            // group 2 on, "(Required)" in group 1
        check("dual-session display, chroma key on");
        // Both tabs of the ribbon.
        w->Ribbon->setCurrentIndex(1);
        check("Setup tab");
        w->Ribbon->setCurrentIndex(0);

        // A long event-group name shows whole in its box.
        for (int g = 1; g <= 2; ++g) {
            // Group 91 has a single event, so this also leaves both status boxes with just one row
            // for the last check.
            chooseData(w->statusBox(g).dblcboEvent, 91);
            QVERIFY2(showsWholeText(w->statusBox(g).dblcboEvent),
                     qPrintable(w->statusBox(g).dblcboEvent->currentText()));
        }
        w->btnScoreStart->click();
        check("running");
    }

    // Meets and event groups made in the scoring program after the window
    // opened: offered at Start, after Setup and when a list opens, with
    // the choice kept.
    void listsFollowTheDatabase()
    {
        auto w = openReady();
        // Meet 2 is not the one selected at start-up, so a reload that fell back to the start-up
        // choice would be noticed.
        chooseData(w->dblcboMeet, 2);
        chooseData(w->statusBox(1).dblcboEvent, 1);
        // Read and not chosen: whatever event group meet 2 brought to group 2 has to survive the
        // reloads as well.
        const int group2 = w->statusBox(2).dblcboEvent->currentData().toInt();
        choose(combo(*w, "cboSession1"), w->SessionList()->item(0, 0)->text());
        const QString session = w->sessions(1).primary;
        auto db = world().connect();
        auto offered = [](QComboBox *box, int key) { return box->findData(key) >= 0; };

        db->insertRow("Meets", {{"MeetID", 9}, {"Name", "Late Entry Invitational"}, {"Def_EventID", 1}});
        db->insertRow(
            "Events",
            {{"EventID", 95}, {"Group", "Added Grp"}, {"NumEvents", 2}, {"Event1", "Vault"}, {"Event2", "Beam"}});
        // The new row is in the table but the list was filled earlier. This makes sure that it is
        // Start which brings it in.
        QVERIFY(!offered(w->dblcboMeet, 9));
        w->btnScoreStart->click();
        QVERIFY(w->Running());
        QVERIFY(offered(w->dblcboMeet, 9));
        QVERIFY(offered(w->statusBox(1).dblcboEvent, 95));
        QVERIFY(offered(w->statusBox(2).dblcboEvent, 95));
        QCOMPARE(w->dblcboMeet->currentData().toInt(), 2);
        QCOMPARE(w->meetId(), 2);
        QCOMPARE(w->statusBox(1).dblcboEvent->currentData().toInt(), 1);
        QCOMPARE(w->eventGroup(1).eventId, 1);
        QCOMPARE(w->statusBox(2).dblcboEvent->currentData().toInt(), group2);
        QCOMPARE(w->sessions(1).primary, session); // the session list is not reloaded
        w->btnScoreStop->click();

        // A list that opens reads its table again.
        db->insertRow("Meets", {{"MeetID", 10}, {"Name", "Later Still"}, {"Def_EventID", 1}});
        // showPopup() is what an operator's click leads to, and it is the moment the list is read
        // again. The current meet must not change through it.
        w->dblcboMeet->showPopup();
        QVERIFY(offered(w->dblcboMeet, 10));
        QCOMPARE(w->dblcboMeet->currentData().toInt(), 2);
        w->dblcboMeet->hidePopup();
        db->insertRow("Events", {{"EventID", 96}, {"Group", "Opened"}, {"NumEvents", 1}, {"Event1", "Vault"}});
        w->statusBox(1).dblcboEvent->showPopup();
        QVERIFY(offered(w->statusBox(1).dblcboEvent, 96));
        QCOMPARE(w->eventGroup(1).eventId, 1);
        w->statusBox(1).dblcboEvent->hidePopup();

        // And after Setup.
        db->insertRow("Meets", {{"MeetID", 11}, {"Name", "After Setup"}, {"Def_EventID", 1}});
        db->insertRow("Events", {{"EventID", 97}, {"Group", "Setup Grp"}, {"NumEvents", 1}, {"Event1", "Vault"}});
        // Set up before the call below, which does not return until the dialog is closed. The
        // empty function means that the dialog is closed without any change.
        whenModal([](QWidget &) {});
        w->btnSetupClick();
        QVERIFY(offered(w->dblcboMeet, 11));
        QVERIFY(offered(w->statusBox(2).dblcboEvent, 97));
        QCOMPARE(w->meetId(), 2);
        QCOMPARE(w->eventGroup(1).eventId, 1);
    }

    // The feed and the display windows read the choices as the window last
    // handed them over: each control they depend on hands its change over at
    // once, and so does a list read again with a changed event group.
    void choicesFollowEveryControl()
    {
        auto w = openReady();
        chooseData(w->dblcboMeet, 2);
        QCOMPARE(w->Choices().meetId, 2);
        chooseData(w->statusBox(2).dblcboEvent, 1);
        QCOMPARE(w->Choices().group(2).eventGroup.eventId, 1);

        const QString session = w->SessionList()->item(0, 0)->text();
        choose(combo(*w, "cboSession2x"), session);
        QCOMPARE(w->Choices().group(2).sessions.x, session);
        w->chkDual->click();
        // Compared with the box and not with a fixed value, so the check holds whatever state the
        // box started in.
        QCOMPARE(w->Choices().dualSession, w->chkDual->isChecked());
        for (int g = 1; g <= 2; ++g)
            for (int n = 1; n <= 6; ++n) {
                const TfrmSGMain::EventRow &row = w->statusBox(g).rows[size_t(n - 1)];
                // Each box is turned over from its present state, so a change takes place whatever
                // it was. Both groups and all six rows are covered, and a handler wired to the
                // wrong row or group shows up here. The event comes before the group in the calls
                // on Choices().
                row.chkEvent->setChecked(!row.chkEvent->isChecked());
                QCOMPARE(w->Choices().displayChecked(n, g), row.chkEvent->isChecked());
                row.chkPause->setChecked(!row.chkPause->isChecked());
                QCOMPARE(w->Choices().pauseChecked(n, g), row.chkPause->isChecked());
            }

        auto db = world().connect();
        // Changed behind the window's back, from four events to two. The chosen key stays 1, so
        // handing over the choices cannot depend on the current entry changing.
        db->exec("update Events set NumEvents = 2 where EventID = 1");
        w->statusBox(2).dblcboEvent->showPopup(); // the list reads its table again
        w->statusBox(2).dblcboEvent->hidePopup();
        QCOMPARE(w->Choices().group(2).eventGroup.numEvents, 2);
    }

    // Each session box can be emptied again; an empty primary box beside
    // filled additional boxes is a selection of its own.
    void sessionBoxesCanBeEmptied()
    {
        auto w = openReady();
        const int sessions = w->SessionList()->rowCount();
        QVERIFY(sessions > 0);
        for (const char *name : {"cboSession1", "cboSession1x", "cboSession2y", "cboSession2z"}) {
            QComboBox *box = combo(*w, name);
            // One entry more than the meet has sessions: the blank one at index 0, which belongs
            // to the box. With three sessions the box holds four entries.
            QCOMPARE(box->count(), sessions + 1);
            QCOMPARE(box->itemText(0), QString());
        }
        QComboBox *primary = combo(*w, "cboSession1");
        choose(primary, "1");
        choose(combo(*w, "cboSession1x"), "2");
        QCOMPARE(w->sessions(1).primary, QStringLiteral("1"));
        // Back to the blank entry. The additional session "2" must stay where it is and not move
        // up into the primary box.
        primary->setCurrentIndex(0);
        const sv::feed::SessionTexts chosen = w->sessions(1);
        QVERIFY(chosen.primary.isEmpty());
        QCOMPARE(chosen.x, QStringLiteral("2"));
        QVERIFY(chosen.y.isEmpty() && chosen.z.isEmpty());
        // The list itself holds only the meet's sessions.
        QCOMPARE(w->SessionList()->rowCount(), sessions);
        QCOMPARE(w->SessionList()->item(0, 0)->text(), QStringLiteral("1"));
    }

    // A second start while this copy still shows a start-up dialog, or once
    // its window is up: what the operator works in comes to the front.
    void secondStartBringsTheShowingWindowForward()
    {
        world().createDatabase();
        // One guard serves both halves of the test, as it would for the whole life of the program.
        // It must be serving before a second start can reach it.
        sv::app::TMySingleInst guard(world().settingsDir());
        QVERIFY(guard.AllowStart());
        QVERIFY(guard.IsServing());
        // No server named: the server list is the first thing shown; the
        // operator has put it away (minimised) and starts the program again.
        bool answered = false;
        bool dialogInFront = false;
        QString dialog;
        // Runs inside the constructor of the first window below, which blocks in the dialog. The
        // results go into outer variables and are checked once the constructor has returned.
        whenModal([&](QWidget &d) {
            dialog = d.objectName();
            d.showMinimized();
            // Leaving early keeps `answered` false, so the test fails further down, while
            // whenModal() still closes the dialog and lets the constructor finish.
            if (!d.isMinimized())
                return;
            answered = askForeground(guard);
            QElapsedTimer waited;
            waited.start();
            // Restoring and activating a window take effect through events, so the loop keeps them
            // running until both are done or five seconds have passed.
            while ((d.isMinimized() || !d.isActiveWindow()) && waited.elapsed() < 5000)
                QTest::qWait(10);
            dialogInFront = !d.isMinimized() && d.isActiveWindow();
        });
        auto setup = world().setup();
        setup.guard = &guard;
        {
            // The inner scope destroys this window before the second one is given the same guard.
            TfrmSGMain w(std::move(setup));
            QVERIFY(w.StartupFailed()); // the list was closed without a choice
        }
        QCOMPARE(dialog, QStringLiteral("frmRegisteredServers"));
        QVERIFY(answered);
        QVERIFY(dialogInFront);

        // The main window, minimised behind another window.
        world().registerServer({}, world().sqlitePath());
        auto ready = world().setup();
        ready.guard = &guard;
        TfrmSGMain w(std::move(ready));
        QVERIFY(!w.StartupFailed());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.showMinimized();
        // Takes the activation away from the main window. Without it the later check for an active
        // window could pass although nothing was brought forward.
        QWidget elsewhere; // another program's window, in front
        elsewhere.show();
        elsewhere.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
        QVERIFY(askForeground(guard));
        QTRY_VERIFY(w.isActiveWindow());
        QVERIFY(!w.isMinimized());
    }

    // --sessions fills the first group's boxes before --start presses Start,
    // so the board's title names the session.
    void sessionsOption_data()
    {
        QTest::addColumn<QStringList>("option");
        QTest::addColumn<QStringList>("boxes"); // primary, x, y, z
        QTest::addColumn<QString>("title");
        QTest::newRow("primary and one more")
            << QStringList{"2", "3"} << QStringList{"2", "3", "", ""} << "2 - Women Subdivision 2";
        // A session that is not found leaves its own box empty and the later ones keep their
        // places: "2" goes into y and does not move up into x.
        QTest::newRow("a session the meet lacks stays empty")
            << QStringList{"1", "9", "2"} << QStringList{"1", "", "2", ""} << "1 - Women Subdivision 1";
        // The title is built from the primary session, so it is empty here although x is filled.
        QTest::newRow("empty primary") << QStringList{"", "1"} << QStringList{"", "1", "", ""} << "";
    }

    void sessionsOption()
    {
        QFETCH(QStringList, option);
        QFETCH(QStringList, boxes);
        QFETCH(QString, title);
        world().createDatabase();
        world().registerServer({}, world().sqlitePath());
        auto setup = world().setup();
        setup.options.start = true;
        setup.options.sessions = option;
        TfrmSGMain w(std::move(setup));
        w.show();
        // The boxes are read only once Start has been pressed, which shows that they were filled
        // by then and that the start did not clear them.
        QTRY_VERIFY(w.Running());
        const sv::feed::SessionTexts s = w.sessions(1);
        // The extra parentheses are needed: braces do not keep the preprocessor from splitting a
        // macro argument at the commas.
        QCOMPARE((QStringList{s.primary, s.x, s.y, s.z}), boxes);
        QCOMPARE(w.SessionGroupTitle(1), title);
    }

    // The rows differ in both the way the error arrives and its type, so a handler that caught
    // only database errors, or only those from one kind of event, would fail one of them.
    void otherErrorsShownAndProgramCarriesOn_data()
    {
        QTest::addColumn<bool>("fromTimer");
        QTest::addColumn<bool>("databaseError");
        QTest::newRow("database error in a queued call") << false << true;
        QTest::newRow("plain error in a timer tick") << true << false;
    }

    void otherErrorsShownAndProgramCarriesOn()
    {
        QFETCH(bool, fromTimer);
        QFETCH(bool, databaseError);
        auto w = openReady();
        w->btnScoreStart->click();
        // Thrown from the event loop and not from a call in this test, so the exception has to be
        // caught where the application delivers its events.
        auto fail = [databaseError] {
            if (databaseError)
                throw sv::db::DbError(sv::db::ErrorCode::Statement, QStringLiteral("no such table: Gymnasts2"));
            throw std::runtime_error("List index out of bounds (7)");
        };
        if (fromTimer)
            QTimer::singleShot(0, w.get(), fail);
        else
            QMetaObject::invokeMethod(w.get(), fail, Qt::QueuedConnection);
        QTRY_COMPARE(MessageBox::history().size(), 1);
        QCOMPARE(lastBox().icon, QMessageBox::Critical);
        QCOMPARE(lastBox().text, databaseError ? QStringLiteral("no such table: Gymnasts2")
                                               : QStringLiteral("List index out of bounds (7)"));
        // Neither handed-in function was called: the error led to no process start and no
        // termination, and the feed goes on ticking.
        QCOMPARE(world().startCount, 0);
        QCOMPARE(world().terminateCount, 0);
        QVERIFY(w->Running());
        QVERIFY(w->feed()->timer1().isActive());
    }
};

SKYVANE_APP_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
