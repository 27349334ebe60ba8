// The "Countdown Timer" window: its controls, the enabled rules of the two
// groups, the settings read on creation and written on close, Start with
// its two silent refusals, Stop, and F12.

#include "TextFitCheck.h"
#include "display/countdown/CountdownWindow.h"
#include "settings/Settings.h"

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>

using namespace sv::display;

namespace {

// Records what the countdown asks of a display, with no real window behind it. The fixed client
// height, message width and font give any sizing the same input on each run, and the message text
// is dropped because these tests check the time and the on/off calls instead.
class FakeDisplay final : public CountdownDisplay
{
public:
    // Keeps each call in order, not just the last state, so a test can compare the whole history:
    // {true} after Start, {true, false} after Stop, and an empty list when no call came at all.
    QList<bool> showing;
    QString time;
    int raised = 0;

    void setCountdownShowing(bool on) override { showing << on; }
    int clientHeight() const override { return 768; }
    int messageWidth() const override { return 1280; }
    QFont messageFont() const override { return QFont(QStringLiteral("Liberation Sans")); }
    void setMessage(const QString &, int, int) override {}
    void setTimeText(const QString &text) override { time = text; }
    void bringToFront() override { ++raised; }
};

class CountingChime final : public Chime
{
public:
    int beeps = 0;
    void beep() override { ++beeps; }
};

// Member order matters here: members are destroyed in reverse, so the window goes before the
// displays, chime and clock it was given, and the temporary directory goes last, after the
// settings that were opened on its path.
struct Rig
{
    QTemporaryDir dir;
    sv::Settings settings{dir.path()};
    // The time of day starts at 09:00, which the refusal test relies on when it picks 08:59 as a
    // start time already passed.
    sv::ManualClock clock{1'000'000, QDateTime(QDate(2026, 3, 14), QTime(9, 0))};
    CountingChime chime;
    FakeDisplay d1, d2;
    std::unique_ptr<TfrmCountdown> window;

    // Kept apart from construction so that a test can write settings first; the window reads them
    // when it is created. Call it before get() or tickAfter(), as both use the window without
    // checking it.
    void open()
    {
        window = std::make_unique<TfrmCountdown>(settings, clock, QList<CountdownDisplay *>{&d1, &d2}, &chime);
    }

    // findChild gives null unless both the object name and the class W match. Callers use the
    // result straight away, so a control that is renamed or changes class must be changed here
    // too.
    template <typename W>
    W *get(const char *name) const
    {
        return window->findChild<W *>(QString::fromLatin1(name));
    }
    // Advances the clock before ticking, so the tick sees the new time. One call is exactly one
    // tick however large ms is: a step of 1000 does not stand for ten ticks of 100.
    void tickAfter(qint64 ms)
    {
        clock.advanceMs(ms);
        window->countdown().Tick();
    }
};

// Runs on an opened window: the idle state of the buttons.
void verifyIdleButtons(const Rig &rig)
{
    // isHidden() is used because several tests never show the window. A child of an unshown window
    // is never visible, while isHidden() tells only whether the button itself was hidden. A failed
    // QVERIFY in this helper returns from the helper alone; the calling test is marked failed but
    // runs on.
    QVERIFY(!rig.get<QPushButton>("btnStart")->isHidden());
    QVERIFY(rig.get<QPushButton>("btnStop")->isHidden());
    QVERIFY(rig.get<QPushButton>("btnStart")->isDefault());
    QVERIFY(rig.get<QPushButton>("btnClose")->isEnabled());
}

// The check boxes themselves are left out, since they must stay usable while their group is
// disabled.
const QStringList startAtGroup{"EditStartAt", "lblStartAt", "EditTitleStart"};
const QStringList restartGroup{"lblMin2", "EditMinutes2", "lblSec2", "EditSeconds2", "lblRestart", "EditTitleRestart"};

} // namespace

// Each test function builds its own Rig, so stored settings, clock time and recorded display calls
// do not carry over from one test or data row to the next.
class TestCountdownWindow : public QObject
{
    Q_OBJECT

private slots:
    // Controls.
    void controlsAtTheirPlaces_data();
    void controlsAtTheirPlaces();
    void controlProperties();

    // Enabled rules.
    void groupFollowsItsCheckBox_data();
    void groupFollowsItsCheckBox();

    // Stored settings.
    void defaultsOnFirstOpen();
    void storedValuesOnOpen();
    void everyValueWrittenOnClose();

    // Start and Stop.
    void startRefusedSilently_data();
    void startRefusedSilently();
    void startRunsUntilStop();
    void countdownEndingRestoresButtons();
    void restartShownToOperator();
    void f12RaisesDisplays();
    void closeButtonEndsModalRun();

    void captionsFit();
};

void TestCountdownWindow::controlsAtTheirPlaces_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<QString>("text"); // empty: a control without a caption
    // The control's name doubles as the row's tag, so a failure report says which control is
    // wrong. Leaving out the text skips the caption check for that row.
    const auto row = [](const char *name, int x, int y, const char *text = "") {
        QTest::newRow(name) << QString::fromLatin1(name) << QPoint(x, y) << QString::fromLatin1(text);
    };
    row("chkStartAt", 16, 81, "Start timer at:");
    row("EditStartAt", 110, 79);
    row("lblStartAt", 180, 63, "Start at Message:");
    row("EditTitleStart", 180, 79);
    row("lblMin1", 16, 113, "Min");
    row("EditMinutes1", 16, 129);
    row("lblSec1", 63, 113, "Sec");
    row("EditSeconds1", 63, 129);
    row("chkChime", 112, 131, "Chime?");
    row("lblTimer", 180, 113, "Timer Message:");
    row("EditTitleTimer", 180, 129);
    row("chkRestart", 16, 168, "Restart when finished?");
    row("lblMin2", 16, 190, "Min");
    row("EditMinutes2", 16, 206);
    row("lblSec2", 62, 190, "Sec");
    row("EditSeconds2", 63, 206);
    row("lblRestart", 180, 190, "Restart Message:");
    row("EditTitleRestart", 180, 206);
    row("grpTime", 16, 243);
    // Start and Stop share one position. This works because one of the two is hidden at any
    // moment, so both must keep the same place if either moves.
    row("btnStart", 247, 265, "Start");
    row("btnStop", 247, 265, "Stop");
}

void TestCountdownWindow::controlsAtTheirPlaces()
{
    QFETCH(QString, name);
    QFETCH(QPoint, pos);
    QFETCH(QString, text);
    Rig rig;
    rig.open();
    // Looked up as a plain QWidget because the rows mix labels, edits, check boxes, buttons and a
    // group box.
    auto *w = rig.window->findChild<QWidget *>(name);
    QVERIFY(w);
    QCOMPARE(w->pos(), pos);
    // QWidget has no text(), so the caption is read as a property, which labels, check boxes and
    // push buttons all provide.
    if (!text.isEmpty())
        QCOMPARE(w->property("text").toString(), text);
}

void TestCountdownWindow::controlProperties()
{
    Rig rig;
    rig.open();
    QCOMPARE(rig.window->windowTitle(), QStringLiteral("Countdown Timer"));
    QCOMPARE(rig.window->size(), QSize(350, 298));
    QVERIFY(!(rig.window->windowFlags() & Qt::WindowCloseButtonHint));
    QCOMPARE(rig.get<QGroupBox>("grpTime")->size(), QSize(138, 47));
    QCOMPARE(rig.get<QGroupBox>("grpTime")->title(), QStringLiteral("Time Remaining"));
    QCOMPARE(rig.get<QPushButton>("btnStart")->size(), QSize(80, 25));
    auto *startAt = rig.get<QTimeEdit>("EditStartAt");
    QCOMPARE(startAt->time(), QTime(12, 0));
    QCOMPARE(startAt->buttonSymbols(), QAbstractSpinBox::NoButtons);
    // "AP" in the format means a 12-hour clock, and the absence of "s" means that seconds are not
    // shown, so a start time is picked to the minute.
    QVERIFY(startAt->displayFormat().contains(QLatin1String("AP")));
    QVERIFY(!startAt->displayFormat().contains(QLatin1Char('s')));
    for (const char *name : {"EditMinutes1", "EditMinutes2"}) {
        QCOMPARE(rig.get<QSpinBox>(name)->minimum(), 0);
        // Together with the limit of 59 seconds, the longest countdown that can be entered is 999
        // * 60 + 59 = 59,999 seconds.
        QCOMPARE(rig.get<QSpinBox>(name)->maximum(), 999);
    }
    for (const char *name : {"EditSeconds1", "EditSeconds2"}) {
        QCOMPARE(rig.get<QSpinBox>(name)->minimum(), 0);
        QCOMPARE(rig.get<QSpinBox>(name)->maximum(), 59);
    }
    verifyIdleButtons(rig);
}

// Each row also names the opposite group, so the test can show that ticking one box leaves the
// other group disabled.
void TestCountdownWindow::groupFollowsItsCheckBox_data()
{
    QTest::addColumn<QString>("checkBox");
    QTest::addColumn<QStringList>("group");
    QTest::addColumn<QStringList>("other");
    QTest::newRow("Start timer at") << "chkStartAt" << startAtGroup << restartGroup;
    QTest::newRow("Restart when finished") << "chkRestart" << restartGroup << startAtGroup;
}

void TestCountdownWindow::groupFollowsItsCheckBox()
{
    QFETCH(QString, checkBox);
    QFETCH(QStringList, group);
    QFETCH(QStringList, other);
    Rig rig;
    rig.open();
    auto *box = rig.window->findChild<QCheckBox *>(checkBox);
    const auto enabled = [&](const QStringList &names) {
        QList<bool> states;
        for (const QString &n : names)
            states << rig.window->findChild<QWidget *>(n)->isEnabled();
        return states;
    };
    // The expected lists take their length from the group, three entries for the start time and
    // six for the restart, so adding a control to a name list needs no change here.
    const QList<bool> off(group.size(), false), on(group.size(), true), otherOff(other.size(), false);
    QCOMPARE(enabled(group), off);
    // Clicks 5 pixels in from the left edge, on the indicator. The middle of the widget could lie
    // beyond the caption, where a click need not toggle the box.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
    QVERIFY(box->isChecked());
    QCOMPARE(enabled(group), on);
    QCOMPARE(enabled(other), otherOff);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
    QCOMPARE(enabled(group), off);
}

// The temporary directory holds no stored settings yet, so each value seen here is a default.
void TestCountdownWindow::defaultsOnFirstOpen()
{
    Rig rig;
    rig.open();
    QCOMPARE(rig.get<QLineEdit>("EditTitleStart")->text(), QStringLiteral("Time will start in"));
    QCOMPARE(rig.get<QLineEdit>("EditTitleTimer")->text(), QStringLiteral("Time Remaining"));
    QCOMPARE(rig.get<QLineEdit>("EditTitleRestart")->text(), QStringLiteral("Please go to your next event"));
    QVERIFY(rig.get<QCheckBox>("chkChime")->isChecked());
    QCOMPARE(rig.get<QSpinBox>("EditMinutes1")->value(), 1);
    QCOMPARE(rig.get<QSpinBox>("EditSeconds1")->value(), 0);
    QCOMPARE(rig.get<QSpinBox>("EditMinutes2")->value(), 0);
    QCOMPARE(rig.get<QSpinBox>("EditSeconds2")->value(), 0);
    QVERIFY(!rig.get<QCheckBox>("chkRestart")->isChecked());
    QVERIFY(!rig.get<QCheckBox>("chkStartAt")->isChecked());
}

void TestCountdownWindow::storedValuesOnOpen()
{
    Rig rig;
    using namespace sv::setting;
    rig.settings.write(StartMessage, QStringLiteral("Doors open in"));
    rig.settings.write(TimerMessage, QStringLiteral("Warm-up"));
    rig.settings.write(RestartMessage, QStringLiteral("Rotate"));
    // Needs its full name: the using-directive at the top of the file also brings in the display
    // Chime class, and a bare Chime would be ambiguous.
    rig.settings.write(sv::setting::Chime, false);
    rig.settings.write(TimerMin, 7);
    rig.settings.write(TimerSec, 30);
    rig.settings.write(RestartMin, 2);
    rig.settings.write(RestartSec, 15);
    rig.settings.write(Restart, true);
    rig.open();
    QCOMPARE(rig.get<QLineEdit>("EditTitleStart")->text(), QStringLiteral("Doors open in"));
    QCOMPARE(rig.get<QLineEdit>("EditTitleTimer")->text(), QStringLiteral("Warm-up"));
    QCOMPARE(rig.get<QLineEdit>("EditTitleRestart")->text(), QStringLiteral("Rotate"));
    QVERIFY(!rig.get<QCheckBox>("chkChime")->isChecked());
    QCOMPARE(rig.get<QSpinBox>("EditMinutes1")->value(), 7);
    QCOMPARE(rig.get<QSpinBox>("EditSeconds1")->value(), 30);
    QCOMPARE(rig.get<QSpinBox>("EditMinutes2")->value(), 2);
    QCOMPARE(rig.get<QSpinBox>("EditSeconds2")->value(), 15);
    QVERIFY(rig.get<QCheckBox>("chkRestart")->isChecked());
    // A stored "Restart" enables its group as a click would.
    for (const QString &n : restartGroup)
        QVERIFY2(rig.window->findChild<QWidget *>(n)->isEnabled(), qPrintable(n));
}

void TestCountdownWindow::everyValueWrittenOnClose()
{
    Rig rig;
    rig.open();
    // The three titles cover trimming: "  Doors open in " loses its outer spaces, "Rotate\t" its
    // tab, and a title of spaces alone becomes empty.
    rig.get<QLineEdit>("EditTitleStart")->setText(QStringLiteral("  Doors open in "));
    rig.get<QLineEdit>("EditTitleTimer")->setText(QStringLiteral("   "));
    rig.get<QLineEdit>("EditTitleRestart")->setText(QStringLiteral("Rotate\t"));
    rig.get<QCheckBox>("chkChime")->setChecked(false);
    // Zero differs from the default of 1, so reading 0 back shows that it was stored and not taken
    // for "nothing entered".
    rig.get<QSpinBox>("EditMinutes1")->setValue(0);
    rig.get<QSpinBox>("EditSeconds1")->setValue(45);
    rig.get<QSpinBox>("EditMinutes2")->setValue(3);
    rig.get<QSpinBox>("EditSeconds2")->setValue(5);
    rig.get<QCheckBox>("chkRestart")->setChecked(true);
    rig.get<QCheckBox>("chkStartAt")->setChecked(true);
    rig.get<QTimeEdit>("EditStartAt")->setTime(QTime(14, 30));
    QVERIFY(rig.window->close());

    // A second Settings object on the same directory, so the values are read back independently of
    // the one the window was given.
    const sv::Settings reread(rig.dir.path());
    using namespace sv::setting;
    QCOMPARE(reread.read(StartMessage), QStringLiteral("Doors open in"));
    // With the default replaced by "absent", a missing entry would read as "absent". Getting an
    // empty string therefore proves that the blank title was itself stored.
    QCOMPARE(reread.read(TimerMessage.withDefault(QStringLiteral("absent"))), QString());
    QCOMPARE(reread.read(RestartMessage), QStringLiteral("Rotate"));
    QCOMPARE(reread.read(sv::setting::Chime), false);
    QCOMPARE(reread.read(TimerMin), 0);
    QCOMPARE(reread.read(TimerSec), 45);
    QCOMPARE(reread.read(RestartMin), 3);
    QCOMPARE(reread.read(RestartSec), 5);
    QCOMPARE(reread.read(Restart), true);

    // The start time and "Start timer at:" are not kept: opened again, the
    // window is back at 12:00 and unchecked.
    TfrmCountdown second(rig.settings, rig.clock, {});
    QCOMPARE(second.findChild<QTimeEdit *>(QStringLiteral("EditStartAt"))->time(), QTime(12, 0));
    QVERIFY(!second.findChild<QCheckBox *>(QStringLiteral("chkStartAt"))->isChecked());
    // EditSeconds1 does come back as 45, which shows that the second window read the stored
    // settings and that the two resets above are deliberate exceptions.
    QCOMPARE(second.findChild<QSpinBox *>(QStringLiteral("EditSeconds1"))->value(), 45);
}

void TestCountdownWindow::startRefusedSilently_data()
{
    QTest::addColumn<bool>("startAt");
    QTest::addColumn<QTime>("startTime");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<int>("seconds");
    // Each row has a single ground for refusal. Here the length of 1:00 is valid but 08:59 lies
    // before the clock's 09:00; in the next row "Start timer at:" is off, so only the length of
    // 0:00 counts.
    QTest::newRow("start time passed") << true << QTime(8, 59) << 1 << 0;
    QTest::newRow("countdown 0:00") << false << QTime(12, 0) << 0 << 0;
}

void TestCountdownWindow::startRefusedSilently()
{
    QFETCH(bool, startAt);
    QFETCH(QTime, startTime);
    QFETCH(int, minutes);
    QFETCH(int, seconds);
    Rig rig;
    rig.open();
    rig.get<QCheckBox>("chkStartAt")->setChecked(startAt);
    rig.get<QTimeEdit>("EditStartAt")->setTime(startTime);
    rig.get<QSpinBox>("EditMinutes1")->setValue(minutes);
    rig.get<QSpinBox>("EditSeconds1")->setValue(seconds);
    QTest::mouseClick(rig.get<QPushButton>("btnStart"), Qt::LeftButton);
    QVERIFY(!rig.window->countdown().running());
    verifyIdleButtons(rig);
    // An empty list, not {false}: a refused start must not touch the displays even to switch them
    // off.
    QCOMPARE(rig.d1.showing, QList<bool>());
    QCOMPARE(rig.get<QLabel>("lblRemain")->text(), QString());
}

void TestCountdownWindow::startRunsUntilStop()
{
    Rig rig;
    rig.open();
    // Shown for real because the test later checks that the window is still visible after a
    // refused close.
    rig.window->show();
    rig.get<QSpinBox>("EditMinutes1")->setValue(0);
    rig.get<QSpinBox>("EditSeconds1")->setValue(30);
    QTest::mouseClick(rig.get<QPushButton>("btnStart"), Qt::LeftButton);
    QVERIFY(rig.window->countdown().running());
    QVERIFY(rig.get<QPushButton>("btnStart")->isHidden());
    QVERIFY(!rig.get<QPushButton>("btnStop")->isHidden());
    QVERIFY(rig.get<QPushButton>("btnStop")->isDefault());
    QVERIFY(!rig.get<QPushButton>("btnClose")->isEnabled());
    QCOMPARE(rig.d1.showing, QList<bool>{true});
    QCOMPARE(rig.d2.showing, QList<bool>{true});

    rig.tickAfter(100);
    // The first tick, 100 ms after Start, still shows the full 00:30. The next comes 1100 ms after
    // Start and shows 00:29. Operator label and displays carry the same text.
    QCOMPARE(rig.get<QLabel>("lblRemain")->text(), QStringLiteral("00:30"));
    QCOMPARE(rig.d1.time, QStringLiteral("00:30"));
    rig.tickAfter(1000);
    QCOMPARE(rig.get<QLabel>("lblRemain")->text(), QStringLiteral("00:29"));

    // Running, the window stays open.
    QVERIFY(!rig.window->close());
    QVERIFY(rig.window->isVisible());

    QTest::mouseClick(rig.get<QPushButton>("btnStop"), Qt::LeftButton);
    QVERIFY(!rig.window->countdown().running());
    verifyIdleButtons(rig);
    QCOMPARE(rig.get<QLabel>("lblRemain")->text(), QString());
    // The extra parentheses are needed: QCOMPARE is a macro, and without them the comma inside the
    // braces would split the list into two arguments.
    QCOMPARE(rig.d1.showing, (QList<bool>{true, false}));
    // The same call that was refused while running now succeeds, so the refusal depends on the run
    // alone.
    QVERIFY(rig.window->close());
}

void TestCountdownWindow::countdownEndingRestoresButtons()
{
    Rig rig;
    rig.open();
    rig.get<QSpinBox>("EditMinutes1")->setValue(0);
    rig.get<QSpinBox>("EditSeconds1")->setValue(2);
    rig.get<QCheckBox>("chkChime")->setChecked(false);
    rig.window->btnStartClick();
    rig.tickAfter(100);
    // With the 100 ms tick before it, this reaches 3100 ms, past the end of a two-second
    // countdown, so the end is reached by ticks and not by Stop.
    for (int i = 0; i < 3; ++i)
        rig.tickAfter(1000);
    QVERIFY(!rig.window->countdown().running());
    verifyIdleButtons(rig);
    QCOMPARE(rig.chime.beeps, 0); // "Chime?" unchecked
    // A countdown that runs out must switch the displays off just as Stop does, with one call each
    // way.
    QCOMPARE(rig.d2.showing, (QList<bool>{true, false}));
}

void TestCountdownWindow::restartShownToOperator()
{
    Rig rig;
    rig.open();
    rig.get<QSpinBox>("EditMinutes1")->setValue(0);
    rig.get<QSpinBox>("EditSeconds1")->setValue(1);
    rig.get<QCheckBox>("chkRestart")->setChecked(true);
    rig.get<QSpinBox>("EditMinutes2")->setValue(2);
    rig.window->btnStartClick();
    rig.tickAfter(100);
    rig.tickAfter(1000);
    // The ticks fall at 100, 1100 and 2100 ms for a one-second countdown. The next, at 2200 ms, is
    // the first to show the restart time, still at its full 02:00.
    rig.tickAfter(1000); // main phase over
    rig.tickAfter(100);
    QCOMPARE(rig.get<QGroupBox>("grpTime")->title(), QStringLiteral("Time Until Restart"));
    QCOMPARE(rig.get<QLabel>("lblRemain")->text(), QStringLiteral("02:00"));
    // Only the operator sees the time until restart; the displays get an empty time. Stop stays
    // available because the run is not over in this phase.
    QCOMPARE(rig.d1.time, QString());
    QVERIFY(!rig.get<QPushButton>("btnStop")->isHidden());
    rig.window->btnStopClick();
    verifyIdleButtons(rig);
}

void TestCountdownWindow::f12RaisesDisplays()
{
    Rig rig;
    rig.open();
    // Sent to a child edit first, then to the window itself, since F12 must work wherever the
    // focus is and with no countdown running. The letter A at the end must leave the count at 2.
    QTest::keyClick(rig.get<QLineEdit>("EditTitleTimer"), Qt::Key_F12);
    QCOMPARE(rig.d1.raised, 1);
    QCOMPARE(rig.d2.raised, 1);
    QTest::keyClick(rig.window.get(), Qt::Key_F12);
    QCOMPARE(rig.d1.raised, 2);
    QTest::keyClick(rig.get<QSpinBox>("EditMinutes1"), Qt::Key_A);
    QCOMPARE(rig.d1.raised, 2);
}

void TestCountdownWindow::closeButtonEndsModalRun()
{
    Rig rig;
    rig.open();
    rig.get<QSpinBox>("EditSeconds1")->setValue(12);
    bool escapeKeptOpen = false;
    // exec() blocks in its own event loop, so the steps have to be queued beforehand; the zero
    // timer fires once that loop runs. The result goes into a variable because a failing QVERIFY
    // would leave the lambda before btnClose is clicked, and exec() would then not return.
    QTimer::singleShot(0, rig.window.get(), [&] {
        QTest::keyClick(rig.window.get(), Qt::Key_Escape); // no cancel
        escapeKeptOpen = rig.window->isVisible();
        QTest::mouseClick(rig.get<QPushButton>("btnClose"), Qt::LeftButton);
    });
    rig.window->exec();
    QVERIFY(escapeKeptOpen);
    QVERIFY(!rig.window->isVisible());
    // Leaving through the button has to write the settings too, not only a direct close().
    QCOMPARE(sv::Settings(rig.dir.path()).read(sv::setting::TimerSec), 12);
}

// Every caption shows whole in the fonts in use, stopped and running; the
// design size is the least the window has.
void TestCountdownWindow::captionsFit()
{
    Rig rig;
    rig.open();
    TfrmCountdown &w = *rig.window;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Compared with >= because larger fonts may make the window grow when shown; controlProperties
    // checks the exact 350 x 298 before showing.
    QVERIFY(w.width() >= 350 && w.height() >= 298);
    QStringList faults = svtest::textFitFaults(&w);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    // Starting puts Stop in the place of Start, so the second pass measures a caption that was
    // hidden in the first. The default length of 1:00 lets the start go through.
    rig.get<QPushButton>("btnStart")->click();
    faults = svtest::textFitFaults(&w);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
}

QTEST_MAIN(TestCountdownWindow)
#include "tst_countdownwindow.moc"
