// The safe area: the inset rectangle as a pure function, and real display
// windows whose every layout lies inside it while the background still
// reaches the window's edges.

#include "common/Clock.h"
#include "display/Display.h"
#include "display/ScoreLayoutForm.h"
#include "display/clock/DxfClock.h"
#include "display/core/SafeArea.h"
#include "display/meetmode/MeetMode.h"
#include "settings/Settings.h"
#include "settings/SettingsTable.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

using namespace sv::display;

namespace {

// Stands in for the program around the display window, answering each query with a fixed value.
// Only settings and analog vary: a test sets them to choose the stored margins and colours and the
// kind of clock.
class Host final : public DisplayHost
{
public:
    void BringControlWindowsToFront() override {}
    bool Hour24Checked() const override { return false; }
    int EventCount(int) const override { return 4; }
    QString EventName(int n, int) const override { return QStringLiteral("Event %1").arg(n); }
    QString SessionGroupTitle(int) const override { return QStringLiteral("Session 1"); }
    const sv::Settings *DisplaySettings() const override { return settings; }
    bool OpenScoring() const override { return false; }
    bool ColorModeChecked() const override { return false; }
    MeetValues ScoreMeetValues() const override { return {}; }
    PanelSettings ScorePanelSettings() const override { return {}; }
    bool AnalogChosen() const override { return analog; }

    // Not owned. The tests declare the Settings object before the host and the host before the
    // window, so each outlives its user. Null is allowed and means no margin.
    const sv::Settings *settings = nullptr;
    bool analog = false;
};

// One value per state of the window that everyLayoutInsideTheSafeArea puts on screen; its switch
// must handle each of them.
enum class Shows { ScorePanel, MeetBoard, EventResults, TeamGrid, Rotations, TextClock, AnalogClock, Countdown };

// The two colours differ from each other and from black, so a margin painted in the wrong
// background shows up as stray pixels.
const sv::BgrColor kPanelColour = sv::BgrColor::fromRgb(0x80, 0, 0);  // maroon
const sv::BgrColor kBoardColour = sv::BgrColor::fromRgb(0, 0, 0x80);  // navy

QColor qcolor(sv::BgrColor c)
{
    return QColor(c.red(), c.green(), c.blue());
}

} // namespace

// Qt Test stores data columns as QVariant, so both types must be declared as metatypes. The macro
// has to stand at global scope, hence after the unnamed namespace is closed.
Q_DECLARE_METATYPE(SafeArea)
Q_DECLARE_METATYPE(Shows)

class TestSafeArea : public QObject
{
    Q_OBJECT

    sv::ManualClock m_clock{1'000'000, QDateTime(QDate(2027, 3, 6), QTime(19, 0))};

private slots:
    void rect_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<SafeArea>("margins");
        QTest::addColumn<QRect>("expected");

        QTest::newRow("none: the whole window") << QSize(1920, 1080) << SafeArea{} << QRect(0, 0, 1920, 1080);
        // 5 % of 1920 is 96 and 10 % of 1080 is 108; taking each off twice leaves 1728 by 864.
        QTest::newRow("5 % sides, 10 % top and bottom") << QSize(1920, 1080) << SafeArea{5, 10}
                                                        << QRect(96, 108, 1728, 864);
        QTest::newRow("width only") << QSize(1280, 720) << SafeArea{10, 0} << QRect(128, 0, 1024, 720);
        // 2.5 px and 1.5 px sides round the same way on both sides: centred.
        QTest::newRow("rounded, centred") << QSize(50, 30) << SafeArea{5, 5} << QRect(3, 2, 44, 26);
        // Both percentages are cut to 20 before use: 200 px of 1000 and 100 px of 500 on each
        // side, leaving 600 by 300.
        QTest::newRow("above the limit: 20 %") << QSize(1000, 500) << SafeArea{35, 90} << QRect(200, 100, 600, 300);
        QTest::newRow("negative: none") << QSize(1000, 500) << SafeArea{-5, -1} << QRect(0, 0, 1000, 500);
        QTest::newRow("empty window") << QSize(0, 0) << SafeArea{10, 10} << QRect();
    }

    void rect()
    {
        QFETCH(QSize, window);
        QFETCH(SafeArea, margins);
        QFETCH(QRect, expected);
        const QRect r = safeAreaRect(window, margins);
        QCOMPARE(r, expected);
        // An empty window yields a null rectangle, for which containment and equal margins mean
        // nothing.
        if (!window.isEmpty()) {
            QVERIFY(QRect(QPoint(0, 0), window).contains(r));
            // QRect::right() is left + width - 1, hence the extra 1. With the 5 % case, right() is
            // 1823 and 1920 - 1 - 1823 = 96, the same as left().
            QCOMPARE(r.left(), window.width() - 1 - r.right()); // same margin both sides
            QCOMPARE(r.top(), window.height() - 1 - r.bottom());
        }
    }

    // Display 2's margins from the store; each state of the window drawn
    // inside them, the margin painted in the state's background.
    void everyLayoutInsideTheSafeArea_data()
    {
        QTest::addColumn<Shows>("shows");
        QTest::newRow("score panel") << Shows::ScorePanel;
        QTest::newRow("meet board") << Shows::MeetBoard;
        QTest::newRow("event results") << Shows::EventResults;
        QTest::newRow("team grid") << Shows::TeamGrid;
        QTest::newRow("rotations") << Shows::Rotations;
        QTest::newRow("text clock") << Shows::TextClock;
        QTest::newRow("analog clock") << Shows::AnalogClock;
        QTest::newRow("countdown") << Shows::Countdown;
    }

    void everyLayoutInsideTheSafeArea()
    {
        QFETCH(Shows, shows);
        QTemporaryDir dir;
        sv::Settings settings(dir.path());
        settings.write(sv::setting::safeAreaWidth(2), 8);
        settings.write(sv::setting::safeAreaHeight(2), 6);
        // If the window read display 1's width instead of its own, the margin would be 1 % and the
        // ContentRect check below would fail.
        settings.write(sv::setting::safeAreaWidth(1), 1); // another display's
        settings.write(sv::setting::Background2, kPanelColour);
        settings.write(sv::setting::Background1, kBoardColour);
        Host host;
        host.settings = &settings;
        // Has to be set before the clock is started, because the host's answer decides which of
        // the two clocks appears.
        host.analog = shows == Shows::AnalogClock;

        TfrmDisplay d(host, m_clock);
        // The margins are looked up by this number, so it is set before the window is placed and
        // its child forms are created.
        d.DisplayNumber = 2;
        d.PlaceOnMonitor(QRect(0, 0, 1280, 720), false);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        d.CreateChildForms();
        // The margins round to 102 and 43, so the size is 1280 - 204 = 1076 by 720 - 86 = 634.
        const QRect safe(102, 43, 1076, 634); // 8 % of 1280 = 102.4, 6 % of 720 = 43.2
        QCOMPARE(d.ContentRect(), safe);

        const QWidget *owner = nullptr;
        // Black stays the expected background for both clocks and the countdown, whose cases don't
        // set another.
        QColor background = Qt::black;
        switch (shows) {
        case Shows::ScorePanel:
            d.ShowTestPattern();
            owner = d.ShownScoreLayout();
            background = qcolor(kPanelColour);
            break;
        case Shows::MeetBoard:
            d.StartScores(true);
            owner = d.MeetBoard();
            // The board and the results pages are expected in Background1 even though this is
            // display 2; only the score panel takes Background2.
            background = qcolor(kBoardColour);
            break;
        case Shows::EventResults:
            d.ShowEventResults(QStringLiteral("Level 10"), QStringLiteral("VAULT"), false, false);
            d.SetResultsRow(ResultsPageKind::EventResults, 1, {"1", "Avery Lindqvist", "Northside", "9.875"});
            owner = d.Page(ResultsPageKind::EventResults)->Widget();
            background = qcolor(kBoardColour);
            break;
        case Shows::TeamGrid:
            d.ShowTeamGrid(4, {"VT", "UB", "BB", "FX", "", ""});
            owner = d.Page(ResultsPageKind::TeamResultsNCAA)->Widget();
            background = qcolor(kBoardColour);
            break;
        case Shows::Rotations:
            d.ShowRotations(QStringLiteral("Session 1 - Rotation 2"), false);
            owner = d.Page(ResultsPageKind::Rotations)->Widget();
            background = qcolor(kBoardColour);
            break;
        case Shows::TextClock:
        case Shows::AnalogClock:
            // The clock comes up from the timer handler, so the handler is called directly instead
            // of waiting for real time. Five calls are the limit; if no clock is visible by then,
            // the next check fails.
            for (int i = 0; i < 5 && !(d.dxfClock1->isVisible() || d.dxfClock2->isVisible()); ++i)
                d.Timer2Timer();
            QVERIFY(shows == Shows::TextClock ? d.dxfClock2->isVisible() : d.dxfClock1->isVisible());
            owner = d.ClockLayer();
            break;
        case Shows::Countdown:
            d.setCountdownShowing(true);
            // The countdown measures itself through these two values, so they must give the safe
            // area's size and not the window's.
            QCOMPARE(d.clientHeight(), safe.height());
            QCOMPARE(d.messageWidth(), safe.width());
            owner = d.CountdownLayer();
            break;
        }
        QVERIFY(owner && owner->isVisible());
        // Lets pending layout and paint events run before positions are read and the window is
        // grabbed.
        QCoreApplication::processEvents();

        // The owner lies on the safe area (Qt clips its labels to it); the
        // score layout and the pages fill it, not a corner of it.
        const QRect ownerRect(owner->mapTo(&d, QPoint(0, 0)), owner->size());
        // mapTo() turns the owner's corner into window coordinates, the same system as safe,
        // however deep the widget is nested.
        QVERIFY(safe.contains(ownerRect));
        // The clocks are exempt from the exact match: their layer only has to lie within the safe
        // area.
        if (shows != Shows::TextClock && shows != Shows::AnalogClock)
            QCOMPARE(ownerRect, safe);

        // What is drawn: the margin all background up to every edge of the
        // window, something other than background inside.
        const QImage shot = d.grab().toImage();
        // The loop compares image pixels with window coordinates, which works only if the image
        // has one pixel per window unit.
        QCOMPARE(shot.size(), d.size());
        int strayInMargin = 0;
        int drawnInside = 0;
        QPoint firstStray;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                // Each pixel falls in one of two groups. Inside the safe area, those unlike the
                // background are counted as drawing; outside, they are strays, and the first one's
                // position is kept for the failure message.
                const bool same = shot.pixelColor(x, y) == background;
                if (safe.contains(x, y))
                    drawnInside += !same;
                else if (!same && strayInMargin++ == 0)
                    firstStray = QPoint(x, y);
            }
        QVERIFY2(strayInMargin == 0, qPrintable(QStringLiteral("%1 pixels, first at %2,%3")
                                                    .arg(strayInMargin)
                                                    .arg(firstStray.x())
                                                    .arg(firstStray.y())));
        // Without this, a window that painted nothing but background would pass.
        QVERIFY(drawnInside > 0);
    }

    // The margin goes with the display number and the stored values, read
    // anew; everything is laid out again at once.
    void marginFollowsNumberAndSettings()
    {
        QTemporaryDir dir;
        sv::Settings settings(dir.path());
        settings.write(sv::setting::safeAreaWidth(1), 10);
        Host host;
        host.settings = &settings;
        TfrmDisplay d(host, m_clock);
        d.DisplayNumber = 1;
        d.PlaceOnMonitor(QRect(0, 0, 1000, 500), false);
        d.show();
        d.CreateChildForms();
        d.StartScores(true);
        // The board's position is relative to the content panel, so it starts at 0,0 while the
        // panel itself carries the offset: 10 % of 1000 is 100, leaving 800.
        QCOMPARE(d.MeetBoard()->geometry(), QRect(0, 0, 800, 500));
        QCOMPARE(d.ContentPanel()->geometry(), QRect(100, 0, 800, 500));

        // Renumbered (primary monitor taken into use): display 2's margin, none.
        d.DisplayNumber = 2;
        // Changing the number alone is not enough for the new margin to be checked; this call
        // reads the stored values again and lays everything out. Nothing is stored for display 2
        // yet, so the full window is expected.
        d.ApplySafeArea();
        QCOMPARE(d.ContentRect(), d.rect());
        QCOMPARE(d.MeetBoard()->size(), QSize(1000, 500));

        // Stored after the setup dialog closed: re-read. A stored value out
        // of range keeps to the limit.
        settings.write(sv::setting::safeAreaHeight(2), 50);
        // The stored 50 is cut to 20 %: 100 px of 500 at top and bottom, leaving 300. The width
        // was never stored for display 2 and stays at no margin.
        d.ApplySafeArea();
        QCOMPARE(d.ContentRect(), QRect(0, 100, 1000, 300));
        QCOMPARE(d.MeetBoard()->size(), QSize(1000, 300));
        QCOMPARE(d.ClockLayer()->geometry(), QRect(0, 100, 1000, 300));
        // Computed from the 1000 by 300 area, about 3.33, not from the window's 1000 by 500, which
        // would be 2.
        QCOMPARE(d.AspectRatio, 1000.0 / 300.0); // the score layout chosen for what is seen

        // A window without settings has no margin.
        host.settings = nullptr;
        // The window asks the host for its settings on each call, so a pointer that has become
        // null takes effect here and the margin just applied must go.
        d.ApplySafeArea();
        QCOMPARE(d.ContentRect(), d.rect());
    }
};

QTEST_MAIN(TestSafeArea)
#include "tst_safearea.moc"
