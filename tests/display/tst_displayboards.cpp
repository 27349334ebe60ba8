// The meet-mode board on every display in use, driven by the main window in
// "All events at once": titles of the session groups, their alternation and
// "Color Mode?".

#include "AppWorld.h"

#include "app/SVMain.h"
#include "app/ui/MessageBox.h"
#include "display/Display.h"
#include "display/meetmode/MeetMode.h"
#include "feed/ScoreFeed.h"
#include "tools/MeetSim.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using sv::app::TfrmSGMain;
using sv::display::TfrmDisplay;
using svtest::AppWorld;

namespace {

// Picks an entry as a user would, by its text. The checks return from this helper only: the test
// is marked as failed, but the caller carries on with its next line. They also require the helper
// to return void.
void choose(TfrmSGMain &w, const QString &name, const QString &text)
{
    auto *box = w.findChild<QComboBox *>(name);
    QVERIFY2(box, qPrintable(name));
    const int i = box->findText(text);
    QVERIFY2(i >= 0, qPrintable(text));
    // A changed index sends the box's signal, so the window reacts just as it does to a choice
    // made by hand.
    box->setCurrentIndex(i);
}

// For a missing label the result is "<no lblTitle>" or the like, so the failed comparison names
// the label instead of crashing.
QString boardText(const TfrmDisplay *d, const QString &label)
{
    const auto *l = d->MeetBoard()->findChild<QLabel *>(label);
    return l ? l->text() : QStringLiteral("<no %1>").arg(label);
}

} // namespace

class TestDisplayBoards : public QObject
{
    Q_OBJECT

private slots:
    // QTest runs this once before the first test, so the setting holds for both tests below.
    void initTestCase() { sv::ui::MessageBox::setAutoAnswer(true); }

    void dualAlternationAndLinesOnEveryDisplay()
    {
        AppWorld world;
        world.createDatabase();
        world.registerServer({}, world.sqlitePath());
        auto w = world.open(QStringLiteral("1920x1080+0+0,1280x1024+1920+0,1024x768+3200+0"));
        QVERIFY(!w->StartupFailed());
        // Three screens are listed above, but only two carry a display.
        QCOMPARE(w->DisplaysInUse().size(), 2);

        w->chkDual->click();
        choose(*w, "cboSession1", "1");
        choose(*w, "cboSession2", "2");
        // The titles come from the window, and the two prefixes below prove that they differ. With
        // equal titles the alternation checks would pass even if nothing changed.
        const QString title1 = w->SessionGroupTitle(1);
        const QString title2 = w->SessionGroupTitle(2);
        QVERIFY(title1.startsWith(QStringLiteral("1 - ")));
        QVERIFY(title2.startsWith(QStringLiteral("2 - ")));

        w->chkColorMode->setChecked(true);
        w->btnScoreStart->click();
        QVERIFY(w->Running());
        for (TfrmDisplay *d : w->DisplaysInUse()) {
            QVERIFY(d->MeetBoard()->isVisible());
            // The board has to fill its layer on each display, although the screens differ in
            // size.
            QCOMPARE(d->MeetBoard()->size(), d->BoardLayer()->size());
            QCOMPARE(boardText(d, "lblTitle"), title1);
            QCOMPARE(d->MeetBoard()->EventCount(), w->EventCount(1));
            QCOMPARE(boardText(d, "lblEvent1"), w->EventName(1, 1));
            QVERIFY(d->MeetBoard()->ColorMode());
        }

        // The tick is called directly, so the test waits for no timer. The first call shows group
        // 2 on both displays, the second returns to group 1.
        w->feed()->groupTick();
        for (TfrmDisplay *d : w->DisplaysInUse())
            QCOMPARE(boardText(d, "lblTitle"), title2);
        w->feed()->groupTick();
        for (TfrmDisplay *d : w->DisplaysInUse())
            QCOMPARE(boardText(d, "lblTitle"), title1);

        // "Color Mode?" acts on every board at once.
        w->chkColorMode->setChecked(false);
        for (TfrmDisplay *d : w->DisplaysInUse())
            QVERIFY(!d->MeetBoard()->ColorMode());
        w->btnScoreStop->click();
    }
    // A session box emptied between two runs leaves the board's title as it
    // was; colour mode paints fed scores by the event's default ranges.
    void emptySessionKeepsTitleAndColourModePaintsFedScores()
    {
        AppWorld world;
        world.createDatabase();
        world.registerServer({}, world.sqlitePath());
        auto w = world.open();
        QVERIFY(!w->StartupFailed());
        // value(0) gives a null pointer for an empty list, which the next line turns into a failed
        // check.
        TfrmDisplay *d = w->DisplaysInUse().value(0);
        QVERIFY(d);

        choose(*w, "cboSession1", "1");
        const QString title = w->SessionGroupTitle(1);
        QVERIFY(title.startsWith(QStringLiteral("1 - ")));
        w->btnScoreStart->click();
        QCOMPARE(boardText(d, "lblTitle"), title);
        w->btnScoreStop->click();

        // Index -1 means no choice. The next start then has no session to build a title from.
        w->findChild<QComboBox *>("cboSession1")->setCurrentIndex(-1);
        QVERIFY(w->sessions(1).primary.isEmpty());
        w->chkColorMode->setChecked(true);
        w->btnScoreStart->click();
        QCOMPARE(boardText(d, "lblTitle"), title);

        // Older than anything the simulator queued, so these two come first.
        auto db = world.connect();
        const QDateTime past(QDate(2001, 1, 1), QTime(9, 0));
        // One score per event: 14.85 should be painted with a range colour, while 0.5 should leave
        // the background.
        for (const auto &[event, score] : {std::pair{1, 14.85}, std::pair{2, 0.5}}) {
            sv::meetsim::QueueScore q;
            q.meetId = w->meetId();
            q.eventId = w->eventGroup(1).eventId;
            q.event = event;
            q.session = QStringLiteral("1");
            // The numbers become 901 and 902, so the checks below can tell which score reached
            // which event.
            q.num = 900 + event;
            q.firstName = QStringLiteral("Ann");
            q.lastName = QStringLiteral("Lee");
            q.score = score;
            q.start = 5.0;
            // The event number is added in seconds, so event 1 is queued one second before event
            // 2.
            sv::meetsim::appendQueueScore(*db, q, past.addSecs(event));
        }
        // The tick's database half runs on the feed worker: wait for it.
        QSignalSpy finished(w->feed(), &sv::feed::ScoreFeed::tickFinished);
        w->feed()->feedTick();
        // This keeps the event loop running while it waits, so the worker's signal can be
        // delivered. The spy was set up before the tick and cannot miss it.
        QTRY_COMPARE(finished.count(), 1);
        const auto *s1 = d->MeetBoard()->findChild<QLabel *>("lblScore1");
        const auto *s2 = d->MeetBoard()->findChild<QLabel *>("lblScore2");
        QCOMPARE(boardText(d, "lblNum1"), QStringLiteral("901"));
        // In colour mode the label shows no figure, and the colour alone stands for the score.
        QVERIFY(s1->text().isEmpty());
        // Without this flag the label would not paint its Window colour, and the palette check
        // below would prove nothing about the screen.
        QVERIFY(s1->autoFillBackground());
        const sv::BgrColor c1 = w->ColorMode(1).colors[0];
        QCOMPARE(s1->palette().color(QPalette::Window), QColor(c1.red(), c1.green(), c1.blue()));
        QCOMPARE(boardText(d, "lblNum2"), QStringLiteral("902"));
        const sv::BgrColor bg = d->MeetBoard()->BackgroundColor();
        QCOMPARE(s2->palette().color(QPalette::Window), QColor(bg.red(), bg.green(), bg.blue()));
        w->btnScoreStop->click();
    }
};

SKYVANE_APP_TEST_MAIN(TestDisplayBoards)
#include "tst_displayboards.moc"
