// The main window's "Timer" and "Setup" commands on a simulator meet
// database: the windows open and store their values, the main window reads
// the settings again afterwards, and the setup dialog acts on the running
// display windows ("Use primary monitor?", "Identify Monitors", colour-mode
// tables).

#include "AppWorld.h"
#include "DisplayTestAccess.h"

#include "app/SVMain.h"
#include "app/ui/MessageBox.h"
#include "display/Display.h"
#include "display/countdown/CountdownWindow.h"
#include "display/meetmode/MeetMode.h"
#include "display/meetmode/MeetModeLines.h"
#include "feed/ScoreFeed.h"
#include "app/setup/SetupUnits.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>

using namespace Qt::StringLiterals;
using sv::app::TfrmSGMain;
using sv::display::TfrmDisplay;
using sv::setup::TfrmSetupUnits;
using sv::ui::MessageBox;
using svtest::AppWorld;
namespace s = sv::setting;

namespace {

// Three monitors side by side: the primary at the origin, then one of the same size, then a lower
// one of 1280x1024. Without the primary two displays remain in use, with it three, and the
// different heights matter to the font size check in identifyMonitors.
const QString kThree = u"1920x1080+0+0,1920x1080+1920+0,1280x1024+3840+0"_s;

// Acts on the modal window of type W once it is open; fails the test when
// none opens.
template <typename W>
void whenModal(std::function<void(W &)> act, bool *ran)
{
    *ran = false;
    // The timer has no parent because it has to outlive this function, which returns before the
    // window is open. It deletes itself once it has found the window.
    auto *poll = new QTimer;
    poll->setInterval(10);
    // The cast gives null both when no modal window is open and when the open one is of another
    // type, so polling goes on in either case. The callback is copied in, but ran is the caller's
    // own variable and must stay alive until the window has closed.
    QObject::connect(poll, &QTimer::timeout, [poll, act, ran] {
        auto *d = dynamic_cast<W *>(QApplication::activeModalWidget());
        if (!d)
            return;
        // Stopped before act runs, since act may let events through while the window is still the
        // active modal one; another tick would then run the checks a second time.
        poll->stop();
        poll->deleteLater();
        *ran = true;
        // A failing QVERIFY or QCOMPARE inside act returns from act alone, so the closing code
        // below is still reached.
        act(*d);
        // A failed check leaves the window as it was: never let it wait.
        if (d->isVisible() && !d->close())
            d->done(QDialog::Rejected);
    });
    // Call whenModal before the click that opens the window: that click does not return until the
    // window closes, and these ticks are delivered by the window's own event loop.
    poll->start();
}

// Display(i) also counts a display taken out of use, and the first null ends the walk. With the
// primary hidden, three monitors give "hidden 1 2".
QString displayNumbers(const TfrmSGMain &w)
{
    QStringList out;
    for (int i = 0; w.Display(i); ++i) {
        const TfrmDisplay *d = w.Display(i);
        out << (d->isVisible() ? QString::number(d->DisplayNumber) : u"hidden"_s);
    }
    return out.join(u' ');
}

// The monitor of events 1 to 6 in event order, so "1,2,2,1,1,1" says that events 2 and 3 are on
// monitor 2.
QString evMonitors(const TfrmSGMain &w)
{
    QStringList out;
    for (int n = 1; n <= 6; ++n)
        out << QString::number(w.EvMonitor(n));
    return out.join(u',');
}

} // namespace

class TestMainSetup : public QObject
{
    Q_OBJECT

private:
    // Made afresh for each test, so settings written by one do not reach the next. The main window
    // is a local of each test and is gone before cleanup() resets this.
    std::unique_ptr<AppWorld> m_world;

    // The database and its registration must exist before the window is constructed, and settings
    // a test wants at startup must be written before this call. The window is returned even when
    // startup failed: QVERIFY cannot be used in a function that returns a value, so each caller
    // checks StartupFailed() itself.
    std::unique_ptr<TfrmSGMain> open(const QString &monitors, std::function<void(int)> identifyWait = {})
    {
        m_world->createDatabase();
        m_world->registerServer({}, m_world->sqlitePath());
        sv::app::MainWindowSetup setup = m_world->setup(monitors);
        // Handed over before construction; identifyMonitors passes a callback here to look at the
        // displays while their numbers are up.
        setup.identifyWait = std::move(identifyWait);
        auto w = std::make_unique<TfrmSGMain>(setup);
        if (!w->StartupFailed()) {
            w->show();
            (void)QTest::qWaitForWindowExposed(w.get());
        }
        return w;
    }

private slots:
    void initTestCase() { MessageBox::setAutoAnswer(true); }
    void init()
    {
        m_world = std::make_unique<AppWorld>();
        MessageBox::clearHistory();
    }
    void cleanup() { m_world.reset(); }

    void timerOpensTheCountdownWindow();
    void setupReadAgainAfterClosing();
    void usePrimaryMonitorOnRunningDisplays();
    void oneMonitorKeepsThePrimary();
    void colorModeEditsReachTheDisplays();
    void identifyMonitors();
};

void TestMainSetup::timerOpensTheCountdownWindow()
{
    {
        // Only minutes and message are stored. The seconds are left out so that the 30 entered in
        // the window can be recognised in the settings afterwards.
        sv::Settings st = m_world->settings();
        st.write(s::TimerMin, 7);
        st.write(s::TimerMessage, u"Warm-up"_s);
    }
    auto w = open(kThree);
    QVERIFY(!w->StartupFailed());
    QVERIFY(w->btnTimer->isEnabled());

    bool ran = false;
    whenModal<sv::display::TfrmCountdown>(
        [&w](sv::display::TfrmCountdown &c) {
            QCOMPARE(c.windowTitle(), u"Countdown Timer"_s);
            // Asked again while open: the same window, not a second one.
            w->btnTimerClick();
            QCOMPARE(w->findChildren<sv::display::TfrmCountdown *>().size(), 1);
            QCOMPARE(QApplication::activeModalWidget(), &c);
            QCOMPARE(c.currentSetup().minutes, 7);
            QCOMPARE(c.currentSetup().timerMessage, u"Warm-up"_s);
            c.findChild<QSpinBox *>(u"EditSeconds1"_s)->setValue(30);

            // Start puts the countdown on every display in use, in front of
            // everything else; Stop gives the displays back.
            c.findChild<QPushButton *>(u"btnStart"_s)->click();
            // The list is taken once and used again after Stop, so the displays that are checked
            // for the clock are the same ones that showed the countdown.
            const QList<sv::display::TfrmDisplay *> displays = w->DisplaysInUse();
            QVERIFY(!displays.isEmpty());
            for (sv::display::TfrmDisplay *d : displays) {
                QVERIFY(d->BoardShowing());
                QVERIFY(d->CountdownLayer()->isVisible());
                QVERIFY(!d->ClockLayer()->isVisible());
                QVERIFY(!d->BoardLayer()->isVisible());
                QCOMPARE(d->lblMessage->text(), u"Warm-up"_s);
            }
            c.findChild<QPushButton *>(u"btnStop"_s)->click();
            for (sv::display::TfrmDisplay *d : displays) {
                QVERIFY(!d->BoardShowing());
                QVERIFY(d->ClockLayer()->isVisible());
            }
            c.findChild<QPushButton *>(u"btnClose"_s)->click();
        },
        &ran);
    // Returns only when the countdown window has closed, so ran and the stored values can be
    // checked straight away.
    w->btnTimer->click();
    QVERIFY(ran);
    QVERIFY(!QApplication::activeModalWidget());
    // The seconds come from the spin box, while the minutes were not touched and keep the 7
    // written at the start.
    QCOMPARE(m_world->settings().read(s::TimerSec), 30);
    QCOMPARE(m_world->settings().read(s::TimerMin), 7);

    // Only while the generator is stopped.
    w->btnScoreStart->click();
    QVERIFY(!w->btnTimer->isEnabled());
    QVERIFY(!w->btnSetup->isEnabled());
    w->btnScoreStop->click();
    QVERIFY(w->btnTimer->isEnabled());
    QVERIFY(w->btnSetup->isEnabled());
}

void TestMainSetup::setupReadAgainAfterClosing()
{
    {
        sv::Settings st = m_world->settings();
        st.write(s::UsePrimary, false);
        // Monitor 3 is one too many once the primary is out of use: the window starts with two
        // displays and lowers the value to 2. The settings hold 2 as well after the dialog has
        // closed.
        st.write(s::evMonitor(5), 3);
    }
    auto w = open(kThree);
    QVERIFY(!w->StartupFailed());
    QVERIFY(w->btnSetup->isEnabled());
    QCOMPARE(w->DisplayCount(), 2);
    QCOMPARE(w->EvMonitor(5), 2);
    QCOMPARE(w->feed()->nameFormat(), 2); // absent: "F Last" on the displays

    bool ran = false;
    whenModal<TfrmSetupUnits>(
        [](TfrmSetupUnits &d) {
            QCOMPARE(d.windowTitle(), u"Setup"_s);
            QCOMPARE(d.lblAvailable->text(), u"2"_s);
            // The dialog's fields count from 0 and events from 1, so index 4 is event 5, and index
            // 0 below is event 1.
            QCOMPARE(d.EditEvMonitor[4]->value(), 2);
            d.EditInterval->setValue(33);
            d.EditCycleRate->setValue(9);
            d.chkOpenScoring->setChecked(true);
            // Selecting one event per display is what makes DisplayAll() false after closing.
            d.rdoOneEvent->click();
            d.EditEvMonitor[0]->setValue(2);
            d.btnWhiteResults->click();
            d.btnClose->click();
        },
        &ran);
    w->btnSetup->click();
    QVERIFY(ran);

    // Closing without touching NameFormat wrote 0, which the displays now use.
    QCOMPARE(m_world->settings().read(s::NameFormat), 0);
    QCOMPARE(w->feed()->nameFormat(), 0);
    QCOMPARE(w->feed()->interval(), 33);
    QCOMPARE(w->feed()->cycleRate(), 9);
    QVERIFY(w->OpenScoring());
    QVERIFY(!w->DisplayAll());
    // Event 1 got 2 in the dialog, event 5 was lowered from 3 to 2 at startup, and the others stay
    // on 1.
    QCOMPARE(evMonitors(*w), u"2,1,1,1,2,1"_s);
    QCOMPARE(m_world->settings().read(s::evMonitor(5)), 2);
    for (TfrmDisplay *d : w->DisplaysInUse()) {
        QVERIFY(d->MeetBoard());
        QCOMPARE(d->MeetBoard()->BackgroundColor(), sv::bgr::White); // recoloured
        QVERIFY(d->MeetBoard()->OpenScoring());
    }
}

void TestMainSetup::usePrimaryMonitorOnRunningDisplays()
{
    {
        sv::Settings st = m_world->settings();
        st.write(s::UsePrimary, true);
        // Events 1 to 3 go to monitors 1 to 3 and the rest to 1. Only event 3 is then affected
        // when the number of displays falls to two.
        for (int n = 1; n <= 6; ++n)
            st.write(s::evMonitor(n), n <= 3 ? n : 1);
    }
    auto w = open(kThree);
    QVERIFY(!w->StartupFailed());
    QCOMPARE(displayNumbers(*w), u"1 2 3"_s);
    QCOMPARE(evMonitors(*w), u"1,2,3,1,1,1"_s);

    bool ran = false;
    whenModal<TfrmSetupUnits>(
        [&w](TfrmSetupUnits &d) {
            QVERIFY(d.chkUsePrimary->isEnabled());
            QVERIFY(d.chkUsePrimary->isChecked());
            // The pointer is kept across the clicks: taking the primary out of use hides its
            // window but leaves it in the list at index 0.
            TfrmDisplay *primary = w->Display(0);

            // Out of use: hidden, its cycle stopped, the others renumbered, 3 lowered to 2.
            d.chkUsePrimary->click();
            QCOMPARE(w->DisplayCount(), 2);
            // An index for Display(), not a display number: Display(1) is now the first in use and
            // carries number 1.
            QCOMPARE(w->FirstDisplay(), 1);
            QCOMPARE(displayNumbers(*w), u"hidden 1 2"_s);
            QVERIFY(!primary->IdleRunning());
            QVERIFY(!primary->BoardShowing());
            QCOMPARE(evMonitors(*w), u"1,2,2,1,1,1"_s);
            QCOMPARE(w->DisplaysInUse(), (QList<TfrmDisplay *>{w->Display(1), w->Display(2)}));
            QCOMPARE(w->feed()->boards().size(), 2);
            QCOMPARE(d.lblAvailable->text(), u"2"_s);
            QCOMPARE(d.EditEvMonitor[2]->value(), 2);

            // Back in use: shown over the whole primary monitor, its timers set.
            sv::display::DisplayTestAccess::scoreTimer(*primary)->setInterval(123);
            // While out of use the display is given an interval of 123 ms and a showing board. The
            // checks after the next click pass only if coming back into use resets both.
            primary->SetBoardShowing(true);
            d.chkUsePrimary->click();
            QCOMPARE(displayNumbers(*w), u"1 2 3"_s);
            QVERIFY(primary->isVisible());
            QCOMPARE(svtest::describe(primary->geometry()), u"1920x1080+0+0"_s);
            QVERIFY(primary->IdleRunning());
            QCOMPARE(primary->ScoreIntervalMs(), TfrmDisplay::kScoreTimerMs);
            QVERIFY(!primary->BoardShowing());
            QCOMPARE(evMonitors(*w), u"1,2,2,1,1,1"_s); // lowered values stay lowered
            QCOMPARE(w->feed()->boards().size(), 3);
            QCOMPARE(d.lblAvailable->text(), u"3"_s);

            d.chkUsePrimary->click(); // and out again, as the dialog closes
        },
        &ran);
    w->btnSetup->click();
    QVERIFY(ran);
    // Three clicks starting from true give false, true, false, and the last state is the one
    // stored.
    QCOMPARE(m_world->settings().read(s::UsePrimary), false);
    QCOMPARE(displayNumbers(*w), u"hidden 1 2"_s);
}

void TestMainSetup::oneMonitorKeepsThePrimary()
{
    auto w = open(u"1920x1080+0+0"_s);
    QVERIFY(!w->StartupFailed());
    bool ran = false;
    // This callback does not close the dialog; whenModal does so after it returns, which lets the
    // click on Setup come back.
    whenModal<TfrmSetupUnits>(
        [](TfrmSetupUnits &d) {
            QVERIFY(!d.chkUsePrimary->isEnabled());
            QCOMPARE(d.lblAvailable->text(), u"1"_s);
            QVERIFY(!d.EditEvMonitor[0]->isEnabled());
        },
        &ran);
    w->btnSetup->click();
    QVERIFY(ran);
    QCOMPARE(w->DisplayCount(), 1);
    QCOMPARE(displayNumbers(*w), u"1"_s);
}

void TestMainSetup::colorModeEditsReachTheDisplays()
{
    auto w = open(kThree);
    QVERIFY(!w->StartupFailed());
    // A score of 14.850 for event 1 in colour mode: range 1's blue block.
    sv::display::BoardLine line;
    line.number = u"42"_s;
    line.name = u"D Eve"_s;
    line.score = 14.85;
    QList<QLabel *> blocks;
    for (TfrmDisplay *d : w->DisplaysInUse()) {
        sv::display::DisplayTestAccess::meetBoard(*d)->SetEventLine(1, line);
        sv::display::DisplayTestAccess::meetBoard(*d)->SetColorMode(true);
        // With only the labels kept, the later checks show that the blocks on the running boards
        // are recoloured in place, not replaced.
        blocks << d->MeetBoard()->RowLabels(1).score;
        QCOMPARE(blocks.last()->palette().color(QPalette::Window), QColor(Qt::blue));
    }

    bool ran = false;
    whenModal<TfrmSetupUnits>(
        [&w, &blocks](TfrmSetupUnits &d) {
            QLineEdit *field = d.EditRange[0];
            field->setText(u"15.0"_s);
            // QLineEdit does not emit editingFinished for setText, so the signal is sent by hand
            // to make the dialog take the value. The score of 14.85 is now short of the first
            // bound of 15.0 and falls into the next range, which is red.
            emit field->editingFinished();
            // In the main window's table and on the boards before the dialog closes.
            QCOMPARE(w->ColorMode(1).bounds[0], 15.0);
            for (QLabel *block : blocks)
                QCOMPARE(block->palette().color(QPalette::Window), QColor(Qt::red));
            // The box is picked by position in the colour table, not by colour value. Index 1 is
            // the range the score has just fallen into, so the blocks turn yellow.
            d.cbRangeColor[1]->pickIndex(sv::x11ColorIndex(sv::bgr::Yellow));
            for (QLabel *block : blocks)
                QCOMPARE(block->palette().color(QPalette::Window), QColor(Qt::yellow));

            // The same field now edits event 2's table. Event 1 keeps its own bound of 15.0 and
            // its yellow until the tables are copied.
            d.ChooseEvent(2);
            field->setText(u"15.5"_s);
            emit field->editingFinished();
            QCOMPARE(w->ColorMode(2).bounds[0], 15.5);
            d.btnCopyToAll->click();
            QCOMPARE(w->ColorMode(6).bounds[0], 15.5);
            for (QLabel *block : blocks) // event 1 has event 2's table now: red again
                QCOMPARE(block->palette().color(QPalette::Window), QColor(Qt::red));
        },
        &ran);
    w->btnSetup->click();
    QVERIFY(ran);
    // Event 4 was not edited directly, so 15.5 can only have come from the copy to all events.
    QCOMPARE(m_world->settings().readColorMode(4).bounds[0], 15.5);
}

void TestMainSetup::identifyMonitors()
{
    // What one display looks like while its number is up. A display without a number widget adds
    // an untouched Seen, whose empty number fails the comparison later.
    struct Seen
    {
        QString number;
        int pointSize = 0;
        bool fits = false;
        bool largest = false;
        bool bold = false;
        bool boardShowing = false;
        bool layersHidden = false;
        int whiteAtTop = 0;
    };
    QList<Seen> seen;
    int waited = 0;
    // Filled in after open() has returned. The callback captures it by reference and reads it only
    // when IdentifyMonitors() calls, by which time it is set.
    TfrmSGMain *window = nullptr;
    // Takes the place of the real pause: it notes the requested time, inspects every display in
    // use and returns without waiting.
    auto wait = [&](int ms) {
        waited = ms;
        for (TfrmDisplay *d : window->DisplaysInUse()) {
            auto *number = d->findChild<QWidget *>(u"IdentifyNumber"_s);
            if (!number) {
                seen << Seen{};
                continue;
            }
            Seen s;
            s.number = number->property("number").toString();
            const QFont f = number->font();
            s.pointSize = f.pointSize();
            s.bold = f.bold();
            s.fits = QFontMetrics(f).height() < d->height();
            QFont bigger = f;
            bigger.setPointSize(f.pointSize() + 1);
            // The size counts as largest if one point more would reach the display's height, or if
            // it is already 800 points. Together with fits this pins the font to a single size per
            // monitor below that limit.
            s.largest = f.pointSize() == 800 || QFontMetrics(bigger).height() >= d->height();
            s.boardShowing = d->BoardShowing();
            s.layersHidden = !d->BoardLayer()->isVisible() && !d->ClockLayer()->isVisible();
            const QImage image = number->grab().toImage();
            // Samples every fourth pixel in both directions in the upper half only and adds one
            // for each pure white one. The mask drops the alpha byte before comparing.
            for (int y = 0; y < image.height() / 2; y += 4)
                for (int x = 0; x < image.width(); x += 4)
                    s.whiteAtTop += (image.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF;
            seen << s;
        }
    };
    {
        sv::Settings st = m_world->settings();
        st.write(s::UsePrimary, false);
    }
    auto w = open(kThree, wait);
    QVERIFY(!w->StartupFailed());
    window = w.get();
    w->IdentifyMonitors();

    QCOMPARE(waited, 2000);
    QCOMPARE(seen.size(), 2);
    for (int i = 0; i < seen.size(); ++i) {
        const Seen &s = seen[i];
        QCOMPARE(s.number, QString::number(i + 1));
        QVERIFY(s.bold);
        QVERIFY2(s.fits && s.largest, qPrintable(QString::number(s.pointSize)));
        QVERIFY(s.boardShowing);
        QVERIFY(s.layersHidden);
        QVERIFY(s.whiteAtTop > 0);
    }
    // The 1024-high monitor gets a smaller number than the 1080-high one.
    QVERIFY(seen[1].pointSize < seen[0].pointSize);
    // The number widgets must be gone by the time IdentifyMonitors() returns, since no events are
    // processed between the call and this check.
    for (TfrmDisplay *d : w->DisplaysInUse()) {
        QVERIFY(!d->findChild<QWidget *>(u"IdentifyNumber"_s));
        QVERIFY(!d->BoardShowing());
        QVERIFY(d->ClockLayer()->isVisible());
    }
    QVERIFY(!w->Display(0)->isVisible()); // not in use: left alone
}

SKYVANE_APP_TEST_MAIN(TestMainSetup)
#include "tst_mainsetup.moc"
