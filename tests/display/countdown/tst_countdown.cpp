// The countdown's phases run on a manual clock: what the displays and the
// operator's window show at each tick, the chime, the restart loop, the
// wait for a start time, the refusals, and the message fitting.

#include "display/countdown/Countdown.h"

#include <QFontMetrics>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace sv::display;

namespace {

// Drives the countdown through its wait, main and restart phases with fake displays, a counting
// chime and a manual clock, then checks the search for the largest message font that fits. A Rig
// ties the pieces together: a test fills in its setup, calls Start, and moves time by advancing
// the clock and calling Tick itself. No event loop runs inside a test, so the countdown's timers
// never fire and are only inspected for their state and interval. The fakes record what they are
// told, which lets a test compare whole sequences of texts. The font search is tried on a measurer
// with predictable sizes first, and on a real font after that.
class FakeDisplay final : public CountdownDisplay
{
public:
    int height = 768;
    int width = 1280;
    QList<bool> showing; // every setCountdownShowing call
    QString message;
    // -1 means no message was ever set, which is how startRefusals sees that a refused start left
    // the display alone.
    int messageHeight = -1;
    int messagePixelSize = -1;
    // A text no test expects, so finding it empty after Start proves that the countdown cleared
    // it.
    QString time = QStringLiteral("99:99");
    QStringList times; // every non-empty time text
    int raised = 0;

    void setCountdownShowing(bool on) override { showing << on; }
    int clientHeight() const override { return height; }
    int messageWidth() const override { return width; }
    QFont messageFont() const override { return QFont(QStringLiteral("Liberation Sans")); }
    void setMessage(const QString &text, int h, int pixelSize) override
    {
        message = text;
        messageHeight = h;
        messagePixelSize = pixelSize;
    }
    void setTimeText(const QString &text) override
    {
        time = text;
        // Blanking is left out of the list but still lands in time, so times holds just the run of
        // values shown.
        if (!text.isEmpty())
            times << text;
    }
    void bringToFront() override { ++raised; }
};

class CountingChime final : public Chime
{
public:
    int beeps = 0;
    void beep() override { ++beeps; }
};

// One countdown with two displays on a manual clock.
struct Rig
{
    // The clock, chime, displays and setup are declared before cd because it uses them: members
    // are built in this order and destroyed in reverse, so all of them outlive it.
    sv::ManualClock clock{1'000'000, QDateTime(QDate(2026, 3, 14), QTime(9, 0))};
    CountingChime chime;
    FakeDisplay d1;
    FakeDisplay d2;
    CountdownSetup setup;
    Countdown cd{clock, chime};

    Rig()
    {
        // A second size shows that each display gets its own height: half of 768 is 384, half of
        // 1080 is 540.
        d2.height = 1080;
        d2.width = 1920;
        // The setup is handed over through a callback, so a test can still change rig.setup after
        // the Rig is built, as long as it does so before Start.
        cd.setSetupSource([this] { return setup; });
        cd.setDisplays({&d1, &d2});
    }

    void tickAfter(qint64 ms)
    {
        // The clock moves first, so that Tick sees the new time.
        clock.advanceMs(ms);
        cd.Tick();
    }
};

// The texts a countdown of `total` seconds shows, first to last.
QStringList expectedCount(int total)
{
    QStringList texts;
    // Both ends are included, so the list has total + 1 texts: a total of 3 gives 00:03, 00:02,
    // 00:01, 00:00. A total of -1 gives an empty list, which the silent chime row relies on.
    for (int s = total; s >= 0; --s)
        texts << QString::asprintf("%.2d:%.2d", s / 60, s % 60);
    return texts;
}

// A measurer for a font whose characters are all size/2 (rounded up) wide and whose
// lines are size high, wrapping at spaces like the real one.
QSize blockMeasure(const QString &text, int size, int width)
{
    const QStringList words = text.split(QLatin1Char(' '));
    // Rounding up makes the width grow in steps: sizes 29 and 30 are both 15 wide, size 31 is 16.
    const int charW = (size + 1) / 2;
    int lines = 1, line = 0, widest = 0;
    for (const QString &w : words) {
        const int ww = int(w.size()) * charW;
        // The first word on a line has no space before it; a later one costs one more character
        // for the space.
        const int withSpace = line == 0 ? ww : line + charW + ww;
        // A word wider than the label is not broken. It stays whole on its line, and the widest
        // line then exceeds the width, which tells the caller that the size does not fit.
        if (line > 0 && withSpace > width) {
            ++lines;
            line = ww;
        } else {
            line = withSpace;
        }
        widest = qMax(widest, line);
    }
    // "AAAA BBBB" at size 50 in a width of 100: each word is 4 * 25 = 100 wide and both together
    // 225, so they take two lines and the result is 100 by 100.
    return QSize(widest, lines * size);
}

bool fits(const QString &text, const QFont &font, int size, QSize label)
{
    QFont f = font;
    f.setPixelSize(size);
    // The rectangle is far taller than any label, so only the width shapes the wrapping and the
    // height that comes back is what the text really needs.
    const QRect r = QFontMetrics(f).boundingRect(QRect(0, 0, label.width(), 100000), Qt::TextWordWrap, text);
    return r.width() <= label.width() && r.height() <= label.height();
}

} // namespace

class TestCountdown : public QObject
{
    Q_OBJECT

private slots:
    // Main phase.
    void mainCountsDownFromFirstTick_data();
    void mainCountsDownFromFirstTick();
    void chimeInLastTenSeconds_data();
    void chimeInLastTenSeconds();
    void stopEndsAtOnce();

    // Restart phase.
    void restartZeroLoopsUntilStop();
    void restartTwoMinutesCoversWholeHeight();

    // Start and the wait phase.
    void startRefusals_data();
    void startRefusals();
    void waitOfTwentyHours();
    void waitEndsAtStartTimeWithinSameMinute();

    // Messages and texts.
    void emptyMessagesFallBack_data();
    void emptyMessagesFallBack();
    void timeTexts_data();
    void timeTexts();

    // FitFontSize.
    void fitFontSizeSearch_data();
    void fitFontSizeSearch();
    void fitFontSizeMeasuresAtFullWidth();
    void fitFontSizeRealFont_data();
    void fitFontSizeRealFont();
};

void TestCountdown::mainCountsDownFromFirstTick_data()
{
    QTest::addColumn<int>("minutes");
    QTest::addColumn<int>("seconds");
    QTest::newRow("1:00") << 1 << 0;
    QTest::newRow("0:05") << 0 << 5;
    QTest::newRow("2:30") << 2 << 30;
}

// Follows one whole count on both displays, from Start through the first short tick to the end.
void TestCountdown::mainCountsDownFromFirstTick()
{
    QFETCH(int, minutes);
    QFETCH(int, seconds);
    Rig rig;
    rig.setup.minutes = minutes;
    rig.setup.seconds = seconds;
    QSignalSpy running(&rig.cd, &Countdown::runningChanged);

    QVERIFY(rig.cd.Start());
    QCOMPARE(rig.cd.phase(), CountdownPhase::Main);
    QCOMPARE(rig.d1.showing, QList<bool>{true});
    QCOMPARE(running.count(), 1);
    QCOMPARE(rig.cd.caption(), QStringLiteral("Time Remaining"));
    QCOMPARE(rig.d1.message, QStringLiteral("Time Remaining"));
    QCOMPARE(rig.d1.messageHeight, 384);
    QCOMPARE(rig.d2.messageHeight, 540);
    QCOMPARE(rig.d1.time, QString());
    const QTimer *t1 = rig.cd.timer(CountdownPhase::Main);
    QVERIFY(t1->isActive());
    // The first tick comes after a tenth of a second, and the timer then settles to one a second,
    // as checked below.
    QCOMPARE(t1->interval(), 100);

    rig.tickAfter(100);
    QCOMPARE(t1->interval(), 1000);
    const int total = minutes * 60 + seconds;
    // The first tick has already shown the full time, so total more ticks reach zero: 0:05 gives
    // six texts, 00:05 to 00:00.
    for (int i = 0; i < total; ++i)
        rig.tickAfter(1000);
    QCOMPARE(rig.d1.times, expectedCount(total));
    QCOMPARE(rig.d2.times, expectedCount(total));
    QCOMPARE(rig.cd.remainText(), QStringLiteral("00:00"));
    // 00:00 stays up for its own second with the phase still running; the tick after it ends the
    // count.
    QCOMPARE(rig.cd.phase(), CountdownPhase::Main);

    rig.tickAfter(1000);
    QCOMPARE(rig.cd.phase(), CountdownPhase::Stopped);
    QVERIFY(!t1->isActive());
    QCOMPARE(rig.cd.remainText(), QString());
    // One show and one hide, with no repeats in between.
    QCOMPARE(rig.d1.showing, (QList<bool>{true, false}));
    QCOMPARE(rig.d2.showing, (QList<bool>{true, false}));
    QCOMPARE(running.count(), 2);
    QCOMPARE(running.last().first().toBool(), false);
}

void TestCountdown::chimeInLastTenSeconds_data()
{
    QTest::addColumn<int>("minutes");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<bool>("chime");
    QTest::addColumn<int>("beeps");
    // Eleven beeps, not ten, because both 00:10 and 00:00 sound. A count shorter than ten seconds
    // beeps at every text, so 0:05 gives six.
    QTest::newRow("1:00 chime") << 1 << 0 << true << 11;
    QTest::newRow("1:00 silent") << 1 << 0 << false << 0;
    QTest::newRow("0:05 chime") << 0 << 5 << true << 6;
    // A longer count must pass through texts such as 09:10 to 09:00 in silence; only the final ten
    // seconds sound.
    QTest::newRow("10:00 chime") << 10 << 0 << true << 11;
}

void TestCountdown::chimeInLastTenSeconds()
{
    QFETCH(int, minutes);
    QFETCH(int, seconds);
    QFETCH(bool, chime);
    QFETCH(int, beeps);
    Rig rig;
    rig.setup.minutes = minutes;
    rig.setup.seconds = seconds;
    rig.setup.chime = chime;
    QVERIFY(rig.cd.Start());
    QStringList atBeep; // the time shown at each beep
    const auto step = [&](qint64 ms) {
        const int before = rig.chime.beeps;
        rig.tickAfter(ms);
        // Two beeps in one tick would add only one text here, so the two comparisons at the end
        // would then disagree.
        if (rig.chime.beeps != before)
            atBeep << rig.cd.remainText();
    };
    step(100);
    // The tick that stops the count must not beep: the remaining time is empty by then and would
    // show up as an extra entry.
    while (rig.cd.running())
        step(1000);
    QCOMPARE(rig.chime.beeps, beeps);
    // A list of beeps texts ending in 00:00; for the silent row the argument is -1 and the list is
    // empty.
    QCOMPARE(atBeep, expectedCount(beeps - 1));
}

void TestCountdown::stopEndsAtOnce()
{
    Rig rig;
    // With restart on, Stop also has to break the loop, not just end the current count.
    rig.setup.restart = true;
    QVERIFY(rig.cd.Start());
    rig.tickAfter(100);
    rig.tickAfter(1000);
    rig.cd.Stop();
    QCOMPARE(rig.cd.phase(), CountdownPhase::Stopped);
    for (CountdownPhase p : {CountdownPhase::Main, CountdownPhase::Restart, CountdownPhase::Wait})
        QVERIFY(!rig.cd.timer(p)->isActive());
    QCOMPARE(rig.cd.remainText(), QString());
    QCOMPARE(rig.d1.showing, (QList<bool>{true, false}));
    // A late tick changes nothing.
    rig.tickAfter(1000);
    // The length was left at the setup's default, which these texts show to be one minute. The
    // tick after Stop must add nothing.
    QCOMPARE(rig.d1.times, (QStringList{"01:00", "00:59"}));
}

// Without a restart time the main count follows itself directly, and the restart phase is never
// seen between rounds.
void TestCountdown::restartZeroLoopsUntilStop()
{
    Rig rig;
    rig.setup.minutes = 0;
    rig.setup.seconds = 3;
    rig.setup.restart = true;
    QVERIFY(rig.cd.Start());
    const QTimer *t1 = rig.cd.timer(CountdownPhase::Main);
    for (int round = 0; round < 5; ++round) {
        // Cleared on each round, so every pass is compared on its own with the full count from
        // 00:03.
        rig.d1.times.clear();
        rig.tickAfter(100);
        for (int i = 0; i < 3; ++i)
            rig.tickAfter(1000);
        QCOMPARE(rig.d1.times, expectedCount(3));
        rig.tickAfter(1000); // past the deadline: the countdown starts again at once
        QCOMPARE(rig.cd.phase(), CountdownPhase::Main);
        QVERIFY(t1->isActive());
        QCOMPARE(t1->interval(), 100);
        // The old 00:00 is blanked at once; the new count first appears on the tick 100 ms later.
        QCOMPARE(rig.d1.time, QString());
        QVERIFY(!rig.cd.timer(CountdownPhase::Restart)->isActive());
    }
    // Five rounds and still a single show: the displays are not hidden and shown again between
    // counts.
    QCOMPARE(rig.d1.showing, QList<bool>{true});
    rig.cd.Stop();
    QCOMPARE(rig.cd.phase(), CountdownPhase::Stopped);
    QVERIFY(!t1->isActive());
    QCOMPARE(rig.d1.showing, (QList<bool>{true, false}));
}

// Runs one full cycle: a one-second count, two minutes of restart message, then the main count
// again.
void TestCountdown::restartTwoMinutesCoversWholeHeight()
{
    Rig rig;
    rig.setup.minutes = 0;
    rig.setup.seconds = 1;
    rig.setup.restart = true;
    rig.setup.restartMinutes = 2;
    // Set up before Start so that the first caption is counted as well.
    QSignalSpy captions(&rig.cd, &Countdown::captionChanged);
    QVERIFY(rig.cd.Start());
    rig.tickAfter(100);
    rig.tickAfter(1000);
    QCOMPARE(rig.d1.time, QStringLiteral("00:00"));
    rig.tickAfter(1000);

    QCOMPARE(rig.cd.phase(), CountdownPhase::Restart);
    QCOMPARE(rig.cd.caption(), QStringLiteral("Time Until Restart"));
    QCOMPARE(rig.d1.message, QStringLiteral("Please go to your next event"));
    // No time is shown to the audience in this phase, so the message takes the whole height
    // instead of half.
    QCOMPARE(rig.d1.messageHeight, 768);
    QCOMPARE(rig.d2.messageHeight, 1080);
    QCOMPARE(rig.d1.time, QString());
    const QTimer *t2 = rig.cd.timer(CountdownPhase::Restart);
    QVERIFY(t2->isActive());
    QVERIFY(!rig.cd.timer(CountdownPhase::Main)->isActive());

    rig.d1.times.clear();
    QStringList operatorTexts;
    rig.tickAfter(100);
    QCOMPARE(t2->interval(), 1000);
    // The operator's text is collected at every tick, the first included, which makes 121 texts
    // from 02:00 to 00:00.
    operatorTexts << rig.cd.remainText();
    for (int i = 0; i < 120; ++i) {
        rig.tickAfter(1000);
        operatorTexts << rig.cd.remainText();
    }
    QCOMPARE(operatorTexts, expectedCount(120));
    QCOMPARE(rig.d1.times, QStringList()); // the displays show only the message
    QCOMPARE(rig.cd.phase(), CountdownPhase::Restart);

    rig.tickAfter(1000);
    QCOMPARE(rig.cd.phase(), CountdownPhase::Main);
    QCOMPARE(rig.cd.caption(), QStringLiteral("Time Remaining"));
    // Back in the main phase the message has to give up half of the height to the time again.
    QCOMPARE(rig.d1.messageHeight, 384);
    QVERIFY(!t2->isActive());
    rig.tickAfter(100);
    // The list was cleared when the restart phase began, so this one entry comes from the new main
    // count.
    QCOMPARE(rig.d1.times, QStringList{"00:01"});
    // Main, restart and main again, one change for each.
    QCOMPARE(captions.count(), 3);
}

void TestCountdown::startRefusals_data()
{
    QTest::addColumn<QTime>("now");
    QTest::addColumn<bool>("startAt");
    QTest::addColumn<QTime>("startTime");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<bool>("starts");
    QTest::newRow("start time passed") << QTime(9, 0) << true << QTime(8, 59) << 1 << 0 << false;
    // Seconds count: at 09:00:30 a start time of 09:00 has passed, although the minute is the
    // same.
    QTest::newRow("start time passed seconds ago") << QTime(9, 0, 30) << true << QTime(9, 0) << 1 << 0 << false;
    QTest::newRow("start time passed, unchecked") << QTime(9, 0) << false << QTime(8, 59) << 1 << 0 << true;
    // A start time equal to the present is accepted, so the refusal begins strictly after it.
    QTest::newRow("start time now") << QTime(9, 0) << true << QTime(9, 0) << 1 << 0 << true;
    QTest::newRow("countdown 0:00") << QTime(9, 0) << false << QTime(12, 0) << 0 << 0 << false;
    // A countdown of no length is refused even when its start time still lies ahead.
    QTest::newRow("countdown 0:00 with start time") << QTime(9, 0) << true << QTime(12, 0) << 0 << 0 << false;
    QTest::newRow("countdown 0:01") << QTime(9, 0) << false << QTime(12, 0) << 0 << 1 << true;
}

void TestCountdown::startRefusals()
{
    QFETCH(QTime, now);
    QFETCH(bool, startAt);
    QFETCH(QTime, startTime);
    QFETCH(int, minutes);
    QFETCH(int, seconds);
    QFETCH(bool, starts);
    Rig rig;
    rig.clock.setWallNow(QDateTime(QDate(2026, 3, 14), now));
    rig.setup.startAt = startAt;
    rig.setup.startTime = startTime;
    rig.setup.minutes = minutes;
    rig.setup.seconds = seconds;
    QSignalSpy running(&rig.cd, &Countdown::runningChanged);

    QCOMPARE(rig.cd.Start(), starts);
    QCOMPARE(rig.cd.running(), starts);
    // A refused start must leave no trace: no signal, no display shown and no message set.
    QCOMPARE(running.count(), starts ? 1 : 0);
    QCOMPARE(rig.d1.showing, starts ? QList<bool>{true} : QList<bool>{});
    QCOMPARE(rig.d1.messageHeight, starts ? 384 : -1);
}

// Waits from 03:00 to 23:00, which is 72,000 seconds, and checks the text at the hour borders and
// the handover to the main count.
void TestCountdown::waitOfTwentyHours()
{
    Rig rig;
    rig.clock.setWallNow(QDateTime(QDate(2026, 3, 14), QTime(3, 0)));
    rig.setup.startAt = true;
    rig.setup.startTime = QTime(23, 0);
    rig.setup.startMessage = QStringLiteral("Warm-up starts in");
    QVERIFY(rig.cd.Start());
    QCOMPARE(rig.cd.phase(), CountdownPhase::Wait);
    QCOMPARE(rig.cd.caption(), QStringLiteral("Time will start in"));
    QCOMPARE(rig.d1.message, QStringLiteral("Warm-up starts in"));
    QCOMPARE(rig.d1.messageHeight, 384);
    const QTimer *t3 = rig.cd.timer(CountdownPhase::Wait);
    QVERIFY(t3->isActive());
    QCOMPARE(t3->interval(), 100);

    rig.tickAfter(100);
    QCOMPARE(t3->interval(), 1000);
    // After 100 ms there are 71,999.9 seconds left, and the wait drops the fraction, so it starts
    // one second below 20 hours.
    QCOMPARE(rig.d1.time, QStringLiteral("19:59:59"));
    QCOMPARE(rig.cd.remainText(), QStringLiteral("19:59:59"));

    int ticks = 0;
    // The wait needs about 72,000 ticks; the limit ends the loop if the phase never changes, and
    // the next check then fails.
    while (rig.cd.phase() == CountdownPhase::Wait && ticks < 80'000) {
        rig.tickAfter(1000);
        ++ticks;
    }
    QCOMPARE(rig.cd.phase(), CountdownPhase::Main);
    const QStringList &seen = rig.d1.times;
    for (const char *t : {"19:00:00", "18:00:00", "01:00:00", "01:00:01", "59:59", "00:01", "00:00"})
        QVERIFY2(seen.contains(QLatin1String(t)), t);
    // Under an hour the hours part is left out: 01:00:00 is followed by 59:59.
    QVERIFY(!seen.contains(QStringLiteral("00:59:59")));
    // From 19:59:59 down to 00:00 is one text per second, so a skipped or repeated second changes
    // the size. The main count has only just begun and has not added a text yet.
    QCOMPARE(seen.size(), 20 * 3600);
    // The wait ends at the start time, give or take the tick.
    const QDateTime startAt(QDate(2026, 3, 14), QTime(23, 0));
    QVERIFY(qAbs(rig.clock.wallNow().msecsTo(startAt)) <= 1000);
    QVERIFY(!t3->isActive());
    QVERIFY(rig.cd.timer(CountdownPhase::Main)->isActive());
    QCOMPARE(rig.cd.caption(), QStringLiteral("Time Remaining"));
    // The displays stay up as the wait passes into the main count.
    QCOMPARE(rig.d1.showing, QList<bool>{true});
}

void TestCountdown::waitEndsAtStartTimeWithinSameMinute()
{
    // Seconds and milliseconds before the start minute: 09:00:00.500 to 09:01
    // is 59 whole seconds.
    Rig rig;
    rig.clock.setWallNow(QDateTime(QDate(2026, 3, 14), QTime(9, 0, 0, 500)));
    rig.setup.startAt = true;
    rig.setup.startTime = QTime(9, 1);
    const qint64 started = rig.clock.monotonicMs();
    QVERIFY(rig.cd.Start());
    // The deadline is kept on the monotonic clock. Of the 59.5 seconds left only the whole 59
    // count, which puts it 59,000 ms after the start.
    QCOMPARE(rig.cd.deadline(), started + 59'000);
    rig.tickAfter(100);
    // 58.9 seconds remain after the first tick, and the fraction is dropped.
    QCOMPARE(rig.d1.time, QStringLiteral("00:58"));
}

// A message that is empty or only white space gives way to the phase's standard text; other
// messages are shown with their ends trimmed.
void TestCountdown::emptyMessagesFallBack_data()
{
    QTest::addColumn<int>("phase");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("shown");
    const int wait = int(CountdownPhase::Wait), main = int(CountdownPhase::Main),
              restart = int(CountdownPhase::Restart);
    QTest::newRow("wait empty") << wait << QString() << QStringLiteral("Time will start in");
    QTest::newRow("wait blanks") << wait << QStringLiteral("   ") << QStringLiteral("Time will start in");
    QTest::newRow("wait own") << wait << QStringLiteral(" Soon ") << QStringLiteral("Soon");
    QTest::newRow("main empty") << main << QString() << QStringLiteral("Time Remaining");
    QTest::newRow("main blanks") << main << QStringLiteral("\t ") << QStringLiteral("Time Remaining");
    QTest::newRow("main own") << main << QStringLiteral("Warm-up  ") << QStringLiteral("Warm-up");
    QTest::newRow("restart empty") << restart << QString() << QStringLiteral("Please go to your next event");
    QTest::newRow("restart own") << restart << QStringLiteral(" Rotate ") << QStringLiteral("Rotate");
}

void TestCountdown::emptyMessagesFallBack()
{
    QFETCH(int, phase);
    QFETCH(QString, field);
    QFETCH(QString, shown);
    Rig rig;
    // One hour ahead of the Rig's clock, so the wait has something to wait for.
    rig.setup.startTime = QTime(10, 0);
    // All three messages start as "other", so a phase that reads the wrong field shows it.
    rig.setup.startMessage = rig.setup.timerMessage = rig.setup.restartMessage = QStringLiteral("other");
    switch (CountdownPhase(phase)) {
    case CountdownPhase::Wait:
        rig.setup.startMessage = field;
        // Each phase is entered directly rather than through Start, so the restart message can be
        // checked without running a count first.
        rig.cd.StartWaitUntil();
        break;
    case CountdownPhase::Main:
        rig.setup.timerMessage = field;
        rig.cd.StartCountdown();
        break;
    default:
        rig.setup.restartMessage = field;
        rig.cd.StartRestartCountdown();
        break;
    }
    QCOMPARE(rig.cd.phase(), CountdownPhase(phase));
    QCOMPARE(rig.d1.message, shown);
    QCOMPARE(rig.d2.message, shown);
    QVERIFY(rig.d1.messagePixelSize > 0);
}

void TestCountdown::timeTexts_data()
{
    QTest::addColumn<int>("h");
    QTest::addColumn<int>("m");
    QTest::addColumn<int>("s");
    QTest::addColumn<QString>("text");
    QTest::newRow("4:07") << 0 << 4 << 7 << "04:07";
    // Minutes above 59 are not carried over into hours; they simply take a third digit.
    QTest::newRow("999:59") << 0 << 999 << 59 << "999:59";
    QTest::newRow("zero") << 0 << 0 << 0 << "00:00";
    // An hours part appears only when it is not zero, and the minutes keep two digits behind it.
    QTest::newRow("hours") << 19 << 0 << 0 << "19:00:00";
    QTest::newRow("one hour") << 1 << 2 << 3 << "01:02:03";
}

void TestCountdown::timeTexts()
{
    QFETCH(int, h);
    QFETCH(int, m);
    QFETCH(int, s);
    QFETCH(QString, text);
    QCOMPARE(countdownText(h, m, s), text);
}

void TestCountdown::fitFontSizeSearch_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QSize>("label");
    QTest::addColumn<int>("size");
    // "AAAA" at size f is 2f wide and f high.
    QTest::newRow("height bound") << "AAAA" << QSize(100, 40) << 40;
    // At size 30 the text is 4 * 15 = 60 wide and just fits; size 31 would need 64.
    QTest::newRow("width bound") << "AAAA" << QSize(60, 40) << 30;
    // The extra pixel does not help, since the next size still needs 64.
    QTest::newRow("odd width") << "AAAA" << QSize(61, 40) << 30;
    // Two words: one line at 2f+... wide, or two lines 2f high.
    QTest::newRow("wraps to two lines") << "AAAA BBBB" << QSize(100, 100) << 50;
    // At size 60 both words and the space are 9 * 30 = 270 wide, so they stay on one line and the
    // height sets the limit.
    QTest::newRow("one line wider") << "AAAA BBBB" << QSize(400, 60) << 60;
    QTest::newRow("height 1") << "A" << QSize(100, 1) << 1;
    // Ten characters need ten pixels even at size 1, and the label has four; 0 stands for no size
    // that fits.
    QTest::newRow("nothing fits") << "AAAAAAAAAA" << QSize(4, 100) << 0;
    QTest::newRow("no height") << "A" << QSize(100, 0) << 0;
}

void TestCountdown::fitFontSizeSearch()
{
    QFETCH(QString, text);
    QFETCH(QSize, label);
    QFETCH(int, size);
    const auto measure = [&](int px, int width) { return blockMeasure(text, px, width); };
    const int got = FitFontSize(text, label, measure);
    QCOMPARE(got, size);
    // The largest that fits: checked against every size.
    int best = 0;
    // Tries every size instead of searching, so it does not depend on how the search halves its
    // range. A line is as high as its size, so nothing above the label's height can fit.
    for (int f = 1; f <= label.height(); ++f) {
        const QSize need = blockMeasure(text, f, label.width());
        if (need.width() <= label.width() && need.height() <= label.height())
            best = f;
    }
    QCOMPARE(got, best);
}

void TestCountdown::fitFontSizeMeasuresAtFullWidth()
{
    QList<int> widths;
    const int got = FitFontSize(QStringLiteral("Time Remaining"), QSize(640, 384), [&](int px, int width) {
        // Records the width of every measurement: the wrapping is only right if the text is
        // measured at the label's full width.
        widths << width;
        return blockMeasure(QStringLiteral("Time Remaining"), px, width);
    });
    QVERIFY(got > 0);
    QVERIFY(!widths.isEmpty());
    // Nine halvings cover 384 sizes, as 2 to the 9th is 512, and the limit leaves room for one
    // more.
    QVERIFY(widths.size() <= 10); // a binary search over 384 sizes
    for (int w : widths)
        QCOMPARE(w, 640);
}

void TestCountdown::fitFontSizeRealFont_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QSize>("label");
    QTest::newRow("main message") << "Time Remaining" << QSize(1280, 384);
    QTest::newRow("restart whole height") << "Please go to your next event" << QSize(1280, 768);
    QTest::newRow("restart half height") << "Please go to your next event" << QSize(1280, 384);
    // The ampersand has to be measured as a character of its own, as fits does, not as the mark of
    // a shortcut key.
    QTest::newRow("ampersand") << "Vault & Beam" << QSize(800, 300);
}

void TestCountdown::fitFontSizeRealFont()
{
    QFETCH(QString, text);
    QFETCH(QSize, label);
    const QFont font(QStringLiteral("Liberation Sans"));
    const int f = FitFontSize(text, font, label);
    QVERIFY(f > 1);
    QVERIFY(fits(text, font, f, label));
    // Fitting at f and failing at f + 1 shows that the search stopped at the edge and not merely
    // at some size that fits.
    QVERIFY(!fits(text, font, f + 1, label));
}

// Fonts and their metrics need a GUI application object, so the guiless main will not do here.
QTEST_MAIN(TestCountdown)
#include "tst_countdown.moc"
