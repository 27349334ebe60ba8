// Every page a display shows fits its screen: real windows with the fonts
// the program draws, real content (long names, six events, open scoring
// with bonus values, a four-digit number, 12:59:59 PM, a 60-character
// countdown message, eight results rows of long names and teams), on
// portrait, 4:3, 16:9, ultra-wide and ribbon shapes.
// No visible text may be cut by its label or the screen, and none may be
// drawn over another.

#include "common/Clock.h"
#include "display/Display.h"
#include "display/PageTexts.h"
#include "display/ScoreLayoutForm.h"
#include "display/clock/DxfClock.h"
#include "display/countdown/Countdown.h"
#include "display/meetmode/MeetMode.h"
#include "display/results/EventResults.h"
#include "display/results/Rotations.h"
#include "display/results/TeamResults.h"
#include "display/results/TeamResultsNCAA.h"

#include <QLabel>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace sv::display;

namespace {

// First and last name joined by a space make 39 characters. The hyphens matter less than the
// length: these texts are there to push labels to their limits.
const QString kLongFirst = QStringLiteral("Anastasia-Marguerite");
const QString kLongLast = QStringLiteral("Vanderbilt-Okonkwo");
const QString kLongGym = QStringLiteral("Northern Lights Gymnastics Academy");
// The length is asserted in the countdown case, so an edit that shortens the message fails there
// instead of quietly weakening the test.
const QString kMessage60 = QStringLiteral("Warm-up ends soon: judges to the panel, gymnasts to the line");
// Wednesday and September are the longest English day and month names, and 12:59:59 PM has two
// digits in each part, so this moment gives the clock pages their widest texts.
const QDateTime kWall(QDate(2026, 9, 30), QTime(12, 59, 59)); // a Wednesday in September

// Answers what a display window asks of the program around it. A case sets meet, settings and
// analog before it builds the window, so the window finds the final values from its first question
// on. It must outlive the windows, which are given it by reference.
class Host final : public DisplayHost
{
public:
    void BringControlWindowsToFront() override {}
    // The 12-hour format adds AM or PM and so gives the longer clock text, the one the text clock
    // case expects.
    bool Hour24Checked() const override { return false; }
    int EventCount(int) const override { return 6; }
    // Events count from 1, the list from 0. QStringList::value() returns an empty string for a
    // number outside the list instead of failing.
    QString EventName(int n, int) const override { return kEvents.value(n - 1); }
    QString SessionGroupTitle(int) const override { return {}; }
    const sv::Settings *DisplaySettings() const override { return nullptr; }
    bool OpenScoring() const override { return settings.openScoring; }
    bool ColorModeChecked() const override { return false; }
    MeetValues ScoreMeetValues() const override { return meet; }
    PanelSettings ScorePanelSettings() const override { return settings; }
    bool AnalogChosen() const override { return analog; }

    MeetValues meet;
    PanelSettings settings;
    bool analog = false;
    const QStringList kEvents{"Floor", "Pommel", "Rings", "Vault", "PBars", "HBar"};
};

// Countdown needs a Chime to be built; this one keeps the test run silent.
class QuietChime final : public Chime
{
public:
    void beep() override {}
};

// The meets the pages are drawn for.
enum class Meet {
    International, // ScoreMethod 1, international style, open scoring
    Bonus,         // ScoreMethod 1 with D bonus, open scoring
    Plain,         // ScoreMethod 1, no bonus, open scoring
    PlainClosed,   // ScoreMethod 1, no bonus, without open scoring (place shown)
    Other,         // another score method, open scoring
};

// Plain and PlainClosed yield the same values here. What separates them is open scoring, which
// panelSettings() sets, so a case needs both functions called with the same Meet.
MeetValues meetValues(Meet m)
{
    MeetValues v;
    v.scoreMethod1 = m != Meet::Other;
    v.numJudges = 6;
    v.usesDBonus = m == Meet::Bonus;
    v.internationalStyle = m == Meet::International;
    v.sanctionOrg = QStringLiteral("USAG");
    return v;
}

PanelSettings panelSettings(Meet m)
{
    PanelSettings s;
    s.openScoring = m != Meet::PlainClosed;
    return s;
}

// Six judges, every value present; on bars (event 2) or, for the two
// attempts, on vault (event 4).
PanelFillInputs gymnastInputs(LayoutId layout, Meet m, QSize content, bool vault)
{
    PanelFillInputs in;
    in.layout = layout;
    in.clientSize = content;
    // The event number also selects the attempt filled below: 2 for the single mark, 4 for the
    // first vault, with the second vault kept under 7.
    in.event = vault ? 4 : 2;
    in.twoScore = 4;
    in.highScoreLimit = 10.0;
    in.eventShort = vault ? QStringLiteral("VT") : QStringLiteral("PH");
    in.meet = meetValues(m);
    in.settings = panelSettings(m);
    in.level.TAMethod = QStringLiteral("A");
    in.level.UseDBonus = m == Meet::Bonus;
    GymnastRow &g = in.gymnast;
    g.exists = true;
    g.num = QStringLiteral("1234");
    g.firstName = kLongFirst;
    g.lastName = kLongLast;
    g.country = QStringLiteral("USA");
    g.gym = 7;
    g.level = QStringLiteral("10");
    const bool method1 = m != Meet::Other;
    // With ScoreMethod 1 the judges' marks are small deductions such as 0.6; otherwise the same
    // table is turned into scores, 10.0 - 0.6 = 9.4. Bonuses, stick and adjustment are all
    // non-zero, so that no value is missing from the row.
    auto fillAttempt = [method1](AttemptValues &a, double start) {
        const double marks[] = {0.6, 0.55, 0.7, 0.65, 0.5, 0.6};
        for (int j = 0; j < 6; ++j)
            a.marks[size_t(j)] = method1 ? marks[j] : 10.0 - marks[j];
        a.start = start;
        a.bscore = 9.425;
        a.stick = 0.1;
        a.adj = -0.3;
        a.dbonus = 0.123;
        a.ebonus = 0.2;
    };
    fillAttempt(g.attempt(in.event), 6.5);
    // The final score is set on the first attempt alone; the second vault carries marks and a
    // start value but no final of its own.
    g.attempt(in.event).final = 16.423;
    if (vault)
        fillAttempt(g.attempt(7), 5.8);
    // Six judges, to match numJudges and the six marks of each attempt.
    for (int j = 1; j <= 6; ++j)
        in.judgePanel.push_back({QStringLiteral("E%1").arg(j), QStringLiteral("GBR")});
    // The lookup ignores the gym number and returns the long name for whatever it is asked.
    in.lookups.gymShortName = [](int) { return kLongGym; };
    return in;
}

// Puts each fault on its own line, so one failed check names all the texts that do not fit on that
// page and screen.
QString describe(const std::vector<FitFault> &faults)
{
    QStringList lines;
    for (const FitFault &f : faults)
        lines << f.describe();
    return lines.join(QLatin1Char('\n'));
}

} // namespace

Q_DECLARE_METATYPE(Meet)

class TestPageFit : public QObject
{
    Q_OBJECT

    enum class Page {
        Score,       // a score layout filled from a competitor's row
        VaultPairs,  // the same with both vault attempts
        TestPicture, // "Show Event Test" on the display window
        Board,       // the meet board, six events
        TextClock,
        AnalogClock,
        Countdown,
        CountdownWait, // waiting for a start time: hours shown
        // The results pages, eight rows of long texts, on a display window.
        EventResults,
        EventResultsHideTeam,
        EventResultsDelegation,
        TeamResults,
        TeamGrid,
        TeamGridOneEvent,
        Rotations,
        StartList,
    };

    // Relies on the order of the enum: the results pages come last, starting with EventResults. A
    // page of another kind must be added before that value, or it gets the extra screen size meant
    // for results.
    static bool isResultsPage(Page p) { return p >= Page::EventResults; }

    // One line of the page table. Pages other than Score and VaultPairs leave layout at its
    // default, and their cases do not read it.
    struct PageCase
    {
        const char *name;
        Page page;
        Meet meet;
        LayoutId layout; // Score and VaultPairs
    };

    // The table is built once and kept, so the index stored in a data row finds the same case
    // again when the test body runs.
    static const std::vector<PageCase> &pages()
    {
        static const std::vector<PageCase> cases{
            {"TfrmPlasmaDisplay", Page::Score, Meet::International, LayoutId::PlasmaDisplay},
            {"TfrmPlasma43", Page::Score, Meet::International, LayoutId::Plasma43},
            {"TfrmPlasma43, closed scoring", Page::Score, Meet::PlainClosed, LayoutId::Plasma43},
            {"TfrmPlasmaDisplayJO", Page::Score, Meet::Other, LayoutId::PlasmaDisplayJO},
            {"TfrmPlasma43JO", Page::Score, Meet::Other, LayoutId::Plasma43JO},
            {"TfrmPlasmaDisplayAlt", Page::Score, Meet::Plain, LayoutId::PlasmaDisplayAlt},
            {"TfrmPlasmaDisplayAlt, closed scoring", Page::Score, Meet::PlainClosed, LayoutId::PlasmaDisplayAlt},
            {"TfrmPlasmaDisplayBonus", Page::Score, Meet::Bonus, LayoutId::PlasmaDisplayBonus},
            {"TfrmPlasmaDisplayBonus, vault pairs", Page::VaultPairs, Meet::Bonus, LayoutId::PlasmaDisplayBonus},
            {"TfrmPlasmaDisplayAlt, vault pairs", Page::VaultPairs, Meet::Plain, LayoutId::PlasmaDisplayAlt},
            {"TfrmPlasma43, vault pairs", Page::VaultPairs, Meet::International, LayoutId::Plasma43},
            {"test picture, international", Page::TestPicture, Meet::International, {}},
            {"test picture, bonus", Page::TestPicture, Meet::Bonus, {}},
            {"test picture, other method", Page::TestPicture, Meet::Other, {}},
            {"meet board, open scoring with bonuses", Page::Board, Meet::Bonus, {}},
            {"meet board, open scoring with judges", Page::Board, Meet::Other, {}},
            {"meet board, closed scoring", Page::Board, Meet::PlainClosed, {}},
            {"text clock and date", Page::TextClock, Meet::Plain, {}},
            {"analog clock and date", Page::AnalogClock, Meet::Plain, {}},
            {"countdown", Page::Countdown, Meet::Plain, {}},
            {"countdown waiting for its start", Page::CountdownWait, Meet::Plain, {}},
            {"event results", Page::EventResults, Meet::Plain, {}},
            {"event results, team hidden", Page::EventResultsHideTeam, Meet::Plain, {}},
            {"event results, delegations", Page::EventResultsDelegation, Meet::Plain, {}},
            {"team results", Page::TeamResults, Meet::Plain, {}},
            {"team grid", Page::TeamGrid, Meet::Plain, {}},
            {"team grid, one event", Page::TeamGridOneEvent, Meet::Plain, {}},
            {"rotations", Page::Rotations, Meet::Plain, {}},
            {"start list", Page::StartList, Meet::Plain, {}},
        };
        return cases;
    }

    // Returned by value, so a caller may append a size to its own list without changing what
    // others get.
    static QList<QSize> sizes()
    {
        return {{1080, 1920}, {768, 1024}, {1024, 768}, {1920, 1080}, {2560, 1080}, {3840, 1080}, {1920, 360}};
    }

private slots:
    void everyPageFits_data()
    {
        QTest::addColumn<int>("pageIndex");
        QTest::addColumn<QSize>("screen");
        // Results pages are also tried at 3840x2160. With 21 other pages at 7 sizes and 8 results
        // pages at 8, this makes 147 + 64 = 211 rows. The conditional yields a list of its own,
        // which lives as long as the inner loop.
        for (size_t i = 0; i < pages().size(); ++i)
            for (const QSize &s : isResultsPage(pages()[i].page) ? sizes() << QSize(3840, 2160) : sizes())
                QTest::newRow(qPrintable(
                    QStringLiteral("%1 at %2x%3").arg(QLatin1String(pages()[i].name)).arg(s.width()).arg(s.height())))
                    << int(i) << s;
    }

    void everyPageFits()
    {
        QFETCH(int, pageIndex);
        QFETCH(QSize, screen);
        const PageCase &pc = pages()[size_t(pageIndex)];
        // The clock stands still at 12:59:59. With a running one, the wide text could turn into
        // the shorter 1:00:00 PM before the check.
        sv::ManualClock clock(1'000'000, kWall);
        Host host;
        host.meet = meetValues(pc.meet);
        host.settings = panelSettings(pc.meet);

        switch (pc.page) {
        case Page::Score:
        case Page::VaultPairs: {
            // The parent is declared before the form, so the form is destroyed first. The other
            // way round, the parent's destructor would try to delete a child that lives on the
            // stack.
            QWidget panel;
            panel.resize(screen);
            TScoreLayoutForm form(pc.layout, &panel);
            panel.show();
            // The fill needs the size the form really got on this screen, so the form is built and
            // the panel shown before the inputs are put together.
            const QSize content = form.ContentRect().size();
            PanelFillInputs in = gymnastInputs(pc.layout, pc.meet, content, pc.page == Page::VaultPairs);
            // The saved row tops are taken from the PlasmaDisplayAlt table for this screen,
            // whichever layout the case shows.
            in.rowTops = captureSavedRowTops(layoutArea(layoutTable(LayoutId::PlasmaDisplayAlt), screen).size());
            form.ApplyFill(fillScorePanel(in));
            QVERIFY(QRect(QPoint(0, 0), screen).contains(form.ContentRect()));
            // A page that shows nothing could have no faults, so a visible score label is required
            // before an empty fault list counts as a pass. The other cases make similar checks
            // first.
            QVERIFY(form.Label("lblScore")->isVisible());
            const auto faults = pageFitFaults(&form);
            QVERIFY2(faults.empty(), qPrintable(describe(faults)));
            break;
        }
        case Page::TestPicture: {
            // The window is placed at the screen's size and shown before its child forms are
            // created; the clock and countdown cases keep the same order.
            TfrmDisplay d(host, clock);
            d.PlaceOnMonitor(QRect(QPoint(0, 0), screen), false);
            d.show();
            d.CreateChildForms();
            d.ShowTestPattern();
            // The layout is fetched as a pointer and tested for null first, so a missing one fails
            // the check instead of crashing the run.
            QVERIFY(d.ShownScoreLayout() && d.ShownScoreLayout()->isVisible());
            const auto faults = pageFitFaults(d.BoardLayer());
            QVERIFY2(faults.empty(), qPrintable(describe(faults)));
            break;
        }
        case Page::Board: {
            QWidget panel;
            panel.resize(screen);
            TfrmMeetMode board(&panel);
            // The two conditions are those meetValues() uses for scoreMethod1 and usesDBonus, so
            // the board's style fits the same meet as the score pages.
            board.SetDetailStyle(detailStyleFor(pc.meet != Meet::Other, pc.meet == Meet::Bonus, false));
            board.SetOpenScoring(pc.meet != Meet::PlainClosed);
            board.ShowSessionGroup({QStringLiteral("12 - Saturday Evening Women Level 10 Senior"), 6, host.kEvents});
            // All six lines get the same long competitor and a value in each field, so no row has
            // spare room that could hide an overlap with its neighbour.
            for (int n = 1; n <= 6; ++n)
                board.SetEventLine(n, BoardLine{QStringLiteral("1234"), kLongFirst + QLatin1Char(' ') + kLongLast,
                                                16.423, 9.425, 9.55, 9.4, 9.35, 6.5, 9.425, -0.3, 0.123, 0.2, 0.1});
            panel.show();
            // The sixth row is the last one, the first to be lost if the rows did not fit.
            QVERIFY(board.RowLabels(6).name->isVisible());
            const auto faults = pageFitFaults(&board);
            QVERIFY2(faults.empty(), qPrintable(describe(faults)));
            break;
        }
        case Page::TextClock:
        case Page::AnalogClock: {
            // Set before the window exists, so it cannot start with the other kind of clock.
            host.analog = pc.page == Page::AnalogClock;
            TfrmDisplay d(host, clock);
            d.PlaceOnMonitor(QRect(QPoint(0, 0), screen), false);
            d.show();
            d.CreateChildForms();
            // Called by hand instead of waiting for the timer to fire.
            d.Timer2Timer(); // no pictures: the clock
            QVERIFY(d.ClockLayer()->isVisible());
            if (host.analog) {
                QVERIFY(d.lblDOW->isVisible());
                // The display decides for itself whether names are shortened, and either form is
                // accepted, as long as the label agrees with that decision.
                QCOMPARE(d.lblMonth->text(), d.ShortDateNames() ? QStringLiteral("Sep") : QStringLiteral("September"));
            } else {
                QCOMPARE(d.dxfClock2->text(), QStringLiteral("12:59:59 PM"));
                QVERIFY(d.lblDate->isVisible());
            }
            const auto faults = pageFitFaults(d.ClockLayer());
            QVERIFY2(faults.empty(), qPrintable(describe(faults)));
            break;
        }
        case Page::Countdown:
        case Page::CountdownWait: {
            TfrmDisplay d(host, clock);
            d.PlaceOnMonitor(QRect(QPoint(0, 0), screen), false);
            d.show();
            d.CreateChildForms();
            QuietChime chime;
            // Declared after the display and the chime, so it is destroyed before them and its
            // pointer to the display stays valid for its whole life.
            Countdown cd(clock, chime);
            CountdownSetup setup;
            setup.minutes = 10;
            setup.timerMessage = kMessage60;
            setup.startMessage = kMessage60;
            if (pc.page == Page::CountdownWait) {
                setup.startAt = true;
                // From 12:59:59 to 23:59 is 10:59:01, enough for a text with hours, longer than
                // the 10:00 of a running countdown.
                setup.startTime = QTime(23, 59); // eleven hours on
            }
            // The lambda copies the setup, so all fields have to be set by now; a later change
            // would not reach the countdown.
            cd.setSetupSource([setup] { return setup; });
            cd.setDisplays({&d});
            QVERIFY(cd.Start());
            // A tenth of a second leaves 10:59:00.9 of the wait, expected as 10:59:00, while the
            // ten-minute countdown must still read 10:00.
            clock.advanceMs(100);
            cd.Tick();
            QCOMPARE(kMessage60.size(), 60);
            QCOMPARE(d.lblMessage->text(), kMessage60);
            QCOMPARE(d.lblTimeRemain->text(),
                     pc.page == Page::CountdownWait ? QStringLiteral("10:59:00") : QStringLiteral("10:00"));
            // The countdown takes the window over, so the clock layer has to be gone; otherwise
            // the two would be drawn over each other.
            QVERIFY(d.CountdownLayer()->isVisible() && !d.ClockLayer()->isVisible());
            const auto faults = pageFitFaults(d.CountdownLayer());
            QVERIFY2(faults.empty(), qPrintable(describe(faults)));
            cd.Stop();
            break;
        }
        case Page::EventResults:
        case Page::EventResultsHideTeam:
        case Page::EventResultsDelegation:
        case Page::TeamResults:
        case Page::TeamGrid:
        case Page::TeamGridOneEvent:
        case Page::Rotations:
        case Page::StartList: {
            // The page on a panel of the screen's size, as a display holds it.
            QWidget panel;
            panel.resize(screen);
            const QString name = kLongFirst + QLatin1Char(' ') + kLongLast;
            // Owned here although the panel is its parent. Declared after the panel, the page is
            // deleted first and takes itself off the panel's list of children, so it is not
            // deleted twice.
            std::unique_ptr<TRptChildForm> page;
            QStringList rowTexts;
            // This inner switch picks the class and its texts; from then on the pages are handled
            // alike through TRptChildForm.
            switch (pc.page) {
            case Page::EventResults:
            case Page::EventResultsHideTeam:
            case Page::EventResultsDelegation:
                page = std::make_unique<TfrmEventResults>(&panel);
                page->SetTitle(QStringLiteral("Saturday Evening Level 10 Senior Women"));
                page->SetEventName(QStringLiteral("ALL AROUND"));
                page->SetHideTeam(pc.page == Page::EventResultsHideTeam);
                page->SetDelegationMode(pc.page == Page::EventResultsDelegation);
                // The gym name is passed even when the team is hidden, so the row has the same
                // four texts in all three variants.
                rowTexts = {QStringLiteral("99"), name, kLongGym, QStringLiteral("119.850")};
                break;
            case Page::TeamResults:
                page = std::make_unique<TfrmTeamResults>(&panel);
                page->SetTitle(QStringLiteral("Saturday Evening Level 10 Senior Women"));
                rowTexts = {QStringLiteral("99"), kLongGym, QStringLiteral("359.550")};
                break;
            case Page::TeamGrid:
            case Page::TeamGridOneEvent: {
                page = std::make_unique<TfrmTeamResultsNCAA>(&panel);
                // The headings and scores below are still given for six events when the grid is
                // set to one, so the page itself has to cope with the surplus.
                page->SetEventCount(pc.page == Page::TeamGrid ? 6 : 1);
                const QStringList heads{"FX", "PH", "SR", "VT", "PB", "HB"};
                for (int k = 1; k <= 6; ++k)
                    page->SetEventHeading(k, heads[k - 1]);
                // A grid row holds eight texts: the team, its total and then six event scores.
                rowTexts = {kLongGym, QStringLiteral("359.550")};
                for (int k = 1; k <= 6; ++k)
                    rowTexts << QStringLiteral("59.875");
                break;
            }
            default:
                // Rotations and the start list share this page; delegation mode is what tells them
                // apart.
                page = std::make_unique<TfrmRotations>(&panel);
                page->SetTitle(QStringLiteral("Session 12 - Saturday Evening - Rotation 4"));
                page->SetDelegationMode(pc.page == Page::StartList);
                rowTexts = {name, kLongGym};
                break;
            }
            for (int j = 1; j <= 8; ++j)
                page->SetRow(j, rowTexts);
            page->show();
            panel.show();
            const auto faults = pageFitFaults(page.get());
            QVERIFY2(faults.empty(), qPrintable(describe(faults)));
            // Every row's texts are on the screen.
            const std::vector<ShownText> shown = visibleTexts(page.get());
            // The fit check alone would not notice a row that is missing. The second text of a row
            // is therefore counted: the competitor's name, the gym or, in the grid, the total. It
            // must appear at least eight times, once for each row.
            QVERIFY(std::count_if(shown.begin(), shown.end(),
                                  [&](const ShownText &t) { return t.text == rowTexts.value(1); }) >= 8);
            break;
        }
        }
    }
};

QTEST_MAIN(TestPageFit)
#include "tst_pagefit.moc"
