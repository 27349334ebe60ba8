// The results pages' layouts, worked out by hand. A stepped measurer gives
// round figures ("Ay" is 12 pixels high per started ten sizes; a character
// is half a size wide), so every expected value below is reckoned from the
// page rules on paper at 1024 x 768, 1920 x 1080 and 3840 x 2160. The real
// font is checked against the rules measured in the test itself.

#include "display/core/DisplayFonts.h"
#include "display/results/ResultsPagesLayout.h"

#include <QFontMetrics>
#include <QTest>

using namespace sv::display;

namespace {

// Stands in for the font with plain arithmetic, so the expected pixels are the same on every
// machine whatever fonts it has. It measures by size and character count alone: "999.999" and
// "DEFGHIJ" are equally wide. A size of zero or below measures zero. Changing either formula
// changes nearly every expected figure below.
class SteppedMeasurer final : public TextMeasurer
{
public:
    // The product is halved last, and the half pixel is cut: seven characters at size 61 give 427
    // / 2 = 213. Halving the size first would give 7 x 30 = 210 and miss the tables.
    int width(int px, const QString &text) const override { return px <= 0 ? 0 : int(text.size()) * px / 2; }
    // Adding 9 before dividing rounds up to the next step of ten: size 60 gives 69 / 10 = 6 steps,
    // 72 pixels, and size 61 gives 70 / 10 = 7 steps, 84 pixels. The jump of 12 within one size
    // makes an error of one in a size search show up at once.
    int height(int px, const QString &) const override { return px <= 0 ? 0 : 12 * ((px + 9) / 10); }
};

// It holds no state, so one instance serves every test and nothing carries over from one to the
// next.
const SteppedMeasurer kStepped;

// An unknown name gives a rectangle of -1s, which matches none of the expected ones. A renamed or
// missing label therefore shows up as a failed comparison with its values printed, not as a crash
// on a null pointer.
QRect rectOf(const ResultsPageLayout &L, const QString &name)
{
    const PageItem *item = L.find(name);
    return item ? item->rect : QRect(-1, -1, -1, -1);
}

// A missing item answers false, just like a hidden one. Where a test expects something hidden,
// only a rectangle check as well, as in grid(), proves that the item is there.
bool visibleIn(const ResultsPageLayout &L, const QString &name)
{
    const PageItem *item = L.find(name);
    return item && item->visible;
}

// Labels are numbered from 1, so "lblName" and 3 give "lblName3". The rowTops list counts from 0,
// which is why the loops below pair label i with rowTops[i - 1].
QString row(const char *stem, int i)
{
    return QLatin1String(stem) + QString::number(i);
}

// The three pages that share one rule for size, rows and frame. The grid is not among them, as it
// has no frame and reckons its size and pitch in its own way.
enum class Kind { Event, Team, Rotations };

ResultsPageLayout layoutOf(Kind kind, QSize panel)
{
    switch (kind) {
    case Kind::Event:
        // The braces fill the input by position: panel, hide team, delegation, title, event name.
        // The two flags are both bool, so swapping them would still compile.
        return layoutEventResults({panel, false, false, {}, QStringLiteral("VAULT")}, kStepped);
    case Kind::Team:
        return layoutTeamResults({panel}, kStepped);
    case Kind::Rotations:
        return layoutRotations({panel, false}, kStepped);
    }
    // Reached only by a value outside the enum; every named kind returns from the switch.
    return {};
}

} // namespace

// Lets a Kind travel through the test table, where each value is stored by its registered type.
// The macro has to stand at global scope, so it follows the closed namespace, and it must come
// before the first addColumn<Kind>.
Q_DECLARE_METATYPE(Kind)

class TestResultsPagesLayout : public QObject
{
    Q_OBJECT

private slots:
    // --- Font size, row tops and the frame (event, team, rotations) -------

    void rowsAndFrame_data()
    {
        // QFETCH finds a column by its name at run time, so each name here must be spelled like
        // the variable fetched in rowsAndFrame(). The values of a row are matched by order and
        // type.
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QSize>("panel");
        QTest::addColumn<int>("s");
        QTest::addColumn<int>("h");
        QTest::addColumn<int>("pitch");
        // 768: (768 - 32) div 10 = 73; size 60 is 72 high, 61 is 84.
        // T = 2 x 84 + 28 = 196; room 768 - 196 - 8 = 564; 564 div 8 = 70,
        // 7 x 70 + 84 = 574 > 564, 7 x 69 + 84 = 567 > 564, 7 x 68 + 84 = 560.
        // 1080: limit 104; size 81 is 108 high. T = 244; room 828; 103 and
        // 7 x 103 + 108 = 829 > 828, so 102.
        // 2160: limit 212; size 171 is 216 high. T = 460; room 1692; 211 and
        // 7 x 211 + 216 = 1693 > 1692, so 210.
        for (Kind kind : {Kind::Event, Kind::Team, Kind::Rotations}) {
            const char *name = kind == Kind::Event ? "event" : kind == Kind::Team ? "team" : "rotations";
            // addRow formats its name as printf does, so each of the nine rows gets its own label,
            // such as "team 1024x768". The expected figures do not depend on the kind: at these
            // panels the height alone settles size and pitch on all three pages.
            QTest::addRow("%s 1024x768", name) << kind << QSize(1024, 768) << 61 << 84 << 68;
            QTest::addRow("%s 1920x1080", name) << kind << QSize(1920, 1080) << 81 << 108 << 102;
            QTest::addRow("%s 3840x2160", name) << kind << QSize(3840, 2160) << 171 << 216 << 210;
        }
    }
    void rowsAndFrame()
    {
        QFETCH(Kind, kind);
        QFETCH(QSize, panel);
        QFETCH(int, s);
        QFETCH(int, h);
        QFETCH(int, pitch);
        const ResultsPageLayout L = layoutOf(kind, panel);
        const int W = panel.width();
        const int H = panel.height();
        QCOMPARE(L.rows.fontPx, s);
        QCOMPARE(L.rows.textHeight, h);
        QCOMPARE(L.rows.TitleTop, 8);
        QCOMPARE(L.rows.HeaderTop, h + 18);
        // The header adds the same again below HeaderTop, namely h, a gap of 2 and the second line
        // of 8. For h = 84 that is 102 + 84 + 10 = 196.
        QCOMPARE(L.rows.FirstRowTop, 2 * h + 28);
        QCOMPARE(L.rows.RowPitch, pitch);
        // The eighth row ends above the bottom strip.
        QVERIFY(L.rows.FirstRowTop + 7 * pitch + h <= H - 8);

        // The four strips are each 8 thick and run the full length of their side, so they overlap
        // in the corners. The rectangles are written as left, top, width, height.
        QCOMPARE(rectOf(L, "shpTop"), QRect(0, 0, W, 8));
        QCOMPARE(rectOf(L, "shpBottom"), QRect(0, H - 8, W, 8));
        QCOMPARE(rectOf(L, "shpLeft"), QRect(0, 0, 8, H));
        QCOMPARE(rectOf(L, "shpRight"), QRect(W - 8, 0, 8, H));
        // Both dividing lines start 2 pixels below the text above them and end exactly where the
        // next text begins: 8 + h + 2 + 8 is HeaderTop, and the same step from there gives
        // FirstRowTop.
        QCOMPARE(rectOf(L, "shpLine1"), QRect(0, 8 + h + 2, W, 8));
        QCOMPARE(rectOf(L, "shpLine2"), QRect(0, h + 18 + h + 2, W, 8));

        // The team page has no name column, so its rows are followed through the team labels
        // instead.
        const char *stem = kind == Kind::Team ? "lblTeam" : "lblName";
        for (int i = 1; i <= 8; ++i) {
            const QRect r = rectOf(L, row(stem, i));
            QCOMPARE(r.top(), 2 * h + 28 + (i - 1) * pitch);
            QCOMPARE(r.height(), h);
        }
        // Items without a font size are passed over. The rest must all carry the one size of the
        // page, so that no label is shrunk on its own to make its text fit.
        for (const PageItem &item : L.items)
            if (item.fontPx > 0)
                QVERIFY2(item.fontPx == s, qPrintable(item.name));
    }

    // --- Event page columns ------------------------------------------------

    void eventColumns_data()
    {
        // The columns pw and sw hold the widths of the place and score columns, which the other
        // figures are built from. In the rows with the team hidden, -1 only fills the two team
        // columns, and eventColumns() does not compare them.
        QTest::addColumn<QSize>("panel");
        QTest::addColumn<bool>("hideTeam");
        QTest::addColumn<int>("pw");
        QTest::addColumn<int>("sw");
        QTest::addColumn<int>("nameWidth");
        QTest::addColumn<int>("teamLeft");
        QTest::addColumn<int>("teamWidth");
        // 1024: pw "99" = 61, sw "999.999" = 213; name left 109; the room
        // 1024 - 109 - 213 - 80 = 622, 60 % = 373.2 -> 373; score left
        // 1024 - 213 - 15 = 796; team left 109 + 373 + 32 = 514, width
        // 796 - 514 - 30 = 252.
        QTest::newRow("1024x768") << QSize(1024, 768) << false << 61 << 213 << 373 << 514 << 252;
        // Without a team column the name takes the whole room of 622 instead of 60 % of it; place
        // and score do not move.
        QTest::newRow("1024x768, hide team") << QSize(1024, 768) << true << 61 << 213 << 622 << -1 << -1;
        // 1920: pw 81, sw 283; name left 129; room 1428, 60 % = 856.8 -> 857;
        // score left 1622; team left 1018, width 574.
        QTest::newRow("1920x1080") << QSize(1920, 1080) << false << 81 << 283 << 857 << 1018 << 574;
        QTest::newRow("1920x1080, hide team") << QSize(1920, 1080) << true << 81 << 283 << 1428 << -1 << -1;
        // 3840: pw 171, sw 598; name left 219; room 2943, 60 % = 1765.8 ->
        // 1766; score left 3227; team left 2017, width 1180.
        QTest::newRow("3840x2160") << QSize(3840, 2160) << false << 171 << 598 << 1766 << 2017 << 1180;
        QTest::newRow("3840x2160, hide team") << QSize(3840, 2160) << true << 171 << 598 << 2943 << -1 << -1;
    }
    void eventColumns()
    {
        QFETCH(QSize, panel);
        QFETCH(bool, hideTeam);
        QFETCH(int, pw);
        QFETCH(int, sw);
        QFETCH(int, nameWidth);
        QFETCH(int, teamLeft);
        QFETCH(int, teamWidth);
        const int W = panel.width();
        // Title and event name stay empty here, since only the columns are compared. The titles
        // have their own test below.
        const ResultsPageLayout L = layoutEventResults({panel, hideTeam, false, {}, {}}, kStepped);
        const int h = L.rows.textHeight;
        const int scoreLeft = W - sw - 15;
        QCOMPARE(L.PlaceWidth, pw);
        QCOMPARE(L.ScoreWidth, sw);
        // The place column starts at 16 and a gap of 32 follows it, so the name begins at 16 + pw
        // + 32: for pw = 61 that is 109.
        QCOMPARE(L.NameLeft, pw + 48);
        QCOMPARE(L.ScoreLeft, scoreLeft);
        // Hide team: the name column runs to 80 pixels before the scores.
        if (hideTeam)
            QCOMPARE(pw + 48 + nameWidth, W - sw - 80);

        // The headings use the same left edges and widths as the rows under them, only at
        // HeaderTop, so a column must line up from its heading down to row 8.
        QCOMPARE(rectOf(L, "lblPlace"), QRect(16, h + 18, pw, h));
        QCOMPARE(rectOf(L, "lblName"), QRect(pw + 48, h + 18, nameWidth, h));
        QCOMPARE(rectOf(L, "lblScore"), QRect(scoreLeft, h + 18, sw, h));
        QCOMPARE(visibleIn(L, "lblTeam"), !hideTeam);
        // The team rectangle counts only while the column is shown. It starts 32 after the name
        // and stops 30 before the score: 514 + 252 + 30 = 796 at 1024 wide.
        if (!hideTeam)
            QCOMPARE(rectOf(L, "lblTeam"), QRect(teamLeft, h + 18, teamWidth, h));
        for (int i = 1; i <= 8; ++i) {
            const int top = L.rows.rowTops[i - 1];
            QCOMPARE(rectOf(L, row("lblPlace", i)), QRect(16, top, pw, h));
            QCOMPARE(rectOf(L, row("lblName", i)), QRect(pw + 48, top, nameWidth, h));
            QCOMPARE(rectOf(L, row("lblScore", i)), QRect(scoreLeft, top, sw, h));
            QCOMPARE(visibleIn(L, row("lblTeam", i)), !hideTeam);
            if (!hideTeam)
                QCOMPARE(rectOf(L, row("lblTeam", i)), QRect(teamLeft, top, teamWidth, h));
        }
        // The heading text depends on the delegation flag alone, so it reads "Team" even in the
        // rows where the column is hidden.
        QCOMPARE(L.teamHeading, QStringLiteral("Team"));
    }

    // The delegation flag swaps the heading text and hides the heading over the places. The places
    // in the eight rows and the team column have to stay visible.
    void eventDelegationHidesOnlyTheHeading()
    {
        const ResultsPageLayout L = layoutEventResults({{1920, 1080}, false, true, {}, {}}, kStepped);
        QCOMPARE(L.teamHeading, QStringLiteral("Delegation"));
        QVERIFY(!visibleIn(L, "lblPlace"));
        for (int i = 1; i <= 8; ++i)
            QVERIFY(visibleIn(L, row("lblPlace", i)));
        QVERIFY(visibleIn(L, "lblTeam"));
    }

    void eventTitles_data()
    {
        QTest::addColumn<QString>("title");
        // "  VAULT " is padded with blanks to show that the name is trimmed before it is measured:
        // 5 x 61 / 2 = 152, where all eight characters would take 244.
        QTest::addColumn<QString>("eventName");
        QTest::addColumn<QRect>("title1");
        // With the title "Finals" the event name gets what is left, 969 - 183 = 786 of the 915 it
        // would like. Its left edge is 1024 - 15 - 786 = 223, which is 24 after the first title
        // ends at 16 + 183 = 199.
        QTest::addColumn<QRect>("title2");
        // "Event Results for:" is 18 characters: 549 at size 61; "VAULT" 152,
        // ending 15 from the edge: 1024 - 152 - 15 = 857.
        QTest::newRow("default title") << QString() << QStringLiteral("  VAULT ") << QRect(16, 8, 549, 84)
                                       << QRect(857, 8, 152, 84);
        // 30 characters: 915. Both do not fit into 1024 - 16 - 15 - 24 = 969:
        // the first keeps max(969 div 2, 969 - 915) = 484, the second the
        // other 485 (left 1024 - 485 - 15 = 524), 24 pixels after the first.
        QTest::newRow("long event name") << QString() << QStringLiteral("ALL AROUND - LEVEL 10 - SENIOR")
                                         << QRect(16, 8, 484, 84) << QRect(524, 8, 485, 84);
        // A short title keeps its own width; "Finals" = 6 x 30 = 183.
        QTest::newRow("short title, long name")
            << QStringLiteral("Finals") << QStringLiteral("ALL AROUND - LEVEL 10 - SENIOR") << QRect(16, 8, 183, 84)
            << QRect(1024 - 15 - 786, 8, 786, 84);
    }
    void eventTitles()
    {
        QFETCH(QString, title);
        QFETCH(QString, eventName);
        QFETCH(QRect, title1);
        QFETCH(QRect, title2);
        // All cases use the 1024 x 768 panel, whose size is 61, so the widths differ only through
        // the texts.
        const ResultsPageLayout L = layoutEventResults({{1024, 768}, false, false, title, eventName}, kStepped);
        QCOMPARE(rectOf(L, "lblTitle1"), title1);
        QCOMPARE(rectOf(L, "lblTitle2"), title2);
    }

    // Covers the one case here in which the width, not the height, settles the size of the event
    // page: the size falls one at a time until the name column is at least as wide as the score
    // column.
    void portraitStepsTheSizeDownUntilNamesFit()
    {
        // 768 x 1024: the height rule gives 81 (limit 99), where the name
        // column (60 % of 768 - 129 - 283 - 80 = 276: 166) is narrower than
        // the score column (283). At 63 it is 214 < 220; at 62 the room is
        // 768 - 110 - 217 - 80 = 361, 60 % = 216.6 -> 217 = sw: it fits.
        const ResultsPageLayout L = layoutEventResults({{768, 1024}, false, false, {}, {}}, kStepped);
        QCOMPARE(L.rows.fontPx, 62);
        QCOMPARE(L.ScoreWidth, 217);
        // Equal widths are enough to stop. Had the rule asked for a wider name column, the size
        // would have dropped further.
        QCOMPARE(L.NameWidth, 217);
        // The rows keep the height rule's tops for this size.
        QCOMPARE(L.rows.textHeight, 84);
        // Size 62 still measures 84 high, as do all sizes from 61 to 70, so this is the same 2 x
        // 84 + 28 as at 1024 x 768.
        QCOMPARE(L.rows.FirstRowTop, 196);
    }

    void tinyPanelHasNoNegativeSizes()
    {
        // At a height of 40 the text limit is (40 - 32) / 10 = 0, and at 0 it is below zero, so no
        // size can satisfy the height rule. The narrow 40 x 400 panel strains the columns instead.
        for (const QSize panel : {QSize(120, 40), QSize(40, 400), QSize(0, 0)}) {
            // The list holds the four finished layouts until the loop ends, so the reference stays
            // valid in the body.
            for (const ResultsPageLayout &L :
                 {layoutEventResults({panel, false, false, QStringLiteral("A title"), QStringLiteral("FLOOR")},
                                     kStepped),
                  layoutTeamResults({panel}, kStepped), layoutRotations({panel, true}, kStepped),
                  layoutTeamGrid({panel, 6}, kStepped)}) {
                // The size stops at 10 even when nothing fits, so text may run off a tiny panel
                // but is not reduced to nothing.
                QVERIFY(L.rows.fontPx >= 10);
                QVERIFY(L.rows.RowPitch >= 0);
                // At 40 wide, size 10 leaves the name column 40 - 58 - 35 - 80 = -133, so the
                // layout has to hold such widths at zero instead of passing them on.
                for (const PageItem &item : L.items)
                    QVERIFY2(item.rect.width() >= 0 && item.rect.height() >= 0, qPrintable(item.name));
            }
        }
    }

    // --- Team page columns ---------------------------------------------------

    void teamColumns_data()
    {
        QTest::addColumn<QSize>("panel");
        QTest::addColumn<int>("pw");
        QTest::addColumn<int>("sw");
        // The differences are left unworked so that their parts can be recognised: score left,
        // team left and the gap of 30, the first two being the event page's score left and name
        // left for the same panel. They come to 657, 1463 and 2978.
        QTest::addColumn<int>("teamWidth");
        // Team left pw + 48; width = (W - sw - 15) - team left - 30.
        QTest::newRow("1024x768") << QSize(1024, 768) << 61 << 213 << 796 - 109 - 30;
        QTest::newRow("1920x1080") << QSize(1920, 1080) << 81 << 283 << 1622 - 129 - 30;
        QTest::newRow("3840x2160") << QSize(3840, 2160) << 171 << 598 << 3227 - 219 - 30;
    }
    void teamColumns()
    {
        QFETCH(QSize, panel);
        QFETCH(int, pw);
        QFETCH(int, sw);
        QFETCH(int, teamWidth);
        const int W = panel.width();
        const ResultsPageLayout L = layoutTeamResults({panel}, kStepped);
        const int h = L.rows.textHeight;
        // This page has a single title, which gets the full line with no second one to share it.
        QCOMPARE(rectOf(L, "lblTitle"), QRect(16, 8, W - 30, h));
        QCOMPARE(rectOf(L, "lblPlace"), QRect(16, h + 18, pw, h));
        // The team stands where the event page has the name, at pw + 48, and takes all the room up
        // to 30 before the scores.
        QCOMPARE(rectOf(L, "lblTeam"), QRect(pw + 48, h + 18, teamWidth, h));
        QCOMPARE(rectOf(L, "lblScore"), QRect(W - sw - 15, h + 18, sw, h));
        for (int i = 1; i <= 8; ++i) {
            const int top = L.rows.rowTops[i - 1];
            QCOMPARE(rectOf(L, row("lblPlace", i)), QRect(16, top, pw, h));
            QCOMPARE(rectOf(L, row("lblTeam", i)), QRect(pw + 48, top, teamWidth, h));
            QCOMPARE(rectOf(L, row("lblScore", i)), QRect(W - sw - 15, top, sw, h));
        }
    }

    // --- Rotations page columns -----------------------------------------------

    void rotationsColumns_data()
    {
        QTest::addColumn<QSize>("panel");
        QTest::addColumn<bool>("startList");
        // The caption's width is again cut to whole pixels: "Start List:" at size 61 is 11 x 61 /
        // 2 = 335.5, so 335, and at size 171 it is 940.5, so 940.
        QTest::addColumn<int>("sessionWidth");
        // The 56 taken off the panel width is 16 at the left edge, 24 between the two columns and
        // 16 at the right edge. At 1024 the columns share 968, and 532 + 436 uses it up exactly.
        QTest::addColumn<int>("nameWidth");
        QTest::addColumn<int>("teamWidth");
        // "Rotations:" 10 characters, "Start List:" 11. Name (W - 56) x 0.55,
        // team x 0.45, each rounded: 968 -> 532.4 and 435.6.
        QTest::newRow("1024x768") << QSize(1024, 768) << false << 305 << 532 << 436;
        // The start list changes only the caption's width; the columns below are the same as in
        // the row above.
        QTest::newRow("1024x768, start list") << QSize(1024, 768) << true << 335 << 532 << 436;
        // 1864 -> 1025.2 and 838.8.
        QTest::newRow("1920x1080") << QSize(1920, 1080) << false << 405 << 1025 << 839;
        // 3784 -> 2081.2 and 1702.8.
        QTest::newRow("3840x2160, start list") << QSize(3840, 2160) << true << 940 << 2081 << 1703;
        // 990 -> 544.5 and 445.5: halves to the even side, 544 + 446 = 990,
        // so the team column still ends 16 pixels from the edge.
        QTest::newRow("1046x768, halves") << QSize(1046, 768) << false << 305 << 544 << 446;
    }
    void rotationsColumns()
    {
        QFETCH(QSize, panel);
        QFETCH(bool, startList);
        QFETCH(int, sessionWidth);
        QFETCH(int, nameWidth);
        QFETCH(int, teamWidth);
        const int W = panel.width();
        const ResultsPageLayout L = layoutRotations({panel, startList}, kStepped);
        const int h = L.rows.textHeight;
        QCOMPARE(L.sessionCaption, startList ? QStringLiteral("Start List:") : QStringLiteral("Rotations:"));
        // The start list flag changes both captions together: "Start List:" goes with
        // "Delegation", and "Rotations:" with "Team".
        QCOMPARE(L.teamHeading, startList ? QStringLiteral("Delegation") : QStringLiteral("Team"));
        QCOMPARE(rectOf(L, "lblSession"), QRect(16, 8, sessionWidth, h));
        // The title begins 24 after the caption, at 16 + sessionWidth + 24, and ends 15 from the
        // right edge. A longer caption therefore shortens the title and does not push it off the
        // panel.
        QCOMPARE(rectOf(L, "lblTitle"), QRect(sessionWidth + 40, 8, W - sessionWidth - 40 - 15, h));
        QCOMPARE(rectOf(L, "lblName"), QRect(16, h + 18, nameWidth, h));
        // With the widths for 1024 the column ends at 16 + 532 + 24 + 436 = 1008, which is 16 from
        // the edge.
        QCOMPARE(rectOf(L, "lblTeam"), QRect(16 + nameWidth + 24, h + 18, teamWidth, h));
        for (int i = 1; i <= 8; ++i) {
            const int top = L.rows.rowTops[i - 1];
            QCOMPARE(rectOf(L, row("lblName", i)), QRect(16, top, nameWidth, h));
            QCOMPARE(rectOf(L, row("lblTeam", i)), QRect(16 + nameWidth + 24, top, teamWidth, h));
        }
    }

    // --- The grid ---------------------------------------------------------------

    void grid_data()
    {
        QTest::addColumn<QSize>("panel");
        // The number of events alters the spacing and which columns are visible, but not the size:
        // the rows for 1, 4 and 6 events at 1024 all expect 35.
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("s");
        // The gaps grow with the panel's width, 20 and 25 at 1024, and are rounded to whole
        // pixels: 1920 / 1024 x 20 = 37.5 becomes 38.
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("b");
        QTest::addColumn<int>("pitch");
        QTest::addColumn<int>("spacing");
        // There are always six left edges, also for columns that are hidden. With four events the
        // fifth is 916 + 209 = 1125, beyond the 1024 panel, which does no harm because the column
        // is not shown.
        QTest::addColumn<QList<int>>("lefts");
        // 1024: a 20, b 25. Across at size t: 2 x w1 + 6 x w2 + 6a + b with
        // w1 = 3.5t cut, w2 = 3t. t = 35: 244 + 630 + 145 = 1019 fits; 36:
        // 252 + 648 + 145 = 1045 does not. s = 35, h 48, w1 122, w2 105.
        // Pitch 768 div 8 = 96 down to 90 (8 x 90 + 48 = 768). Total at
        // 25 + 122 = 147; cells from 25 + 244 + 20 = 289; spacing
        // (1024 - 105 - 25 - 244 - 20 - 1) div 5 = 629 div 5 = 125.
        QTest::newRow("1024x768, 6 events")
            << QSize(1024, 768) << 6 << 35 << 20 << 25 << 90 << 125 << QList<int>{289, 414, 539, 664, 789, 914};
        // Four events: 629 div 3 = 209; columns 5 and 6 hidden.
        QTest::newRow("1024x768, 4 events")
            << QSize(1024, 768) << 4 << 35 << 20 << 25 << 90 << 209 << QList<int>{289, 498, 707, 916, 1125, 1334};
        // One event: no (n - 1) to divide by; spaced as for two events, the
        // column stays first after the total.
        QTest::newRow("1024x768, 1 event")
            << QSize(1024, 768) << 1 << 35 << 20 << 25 << 90 << 629 << QList<int>{289, 918, 1547, 2176, 2805, 3434};
        // 1920: a = 37.5 -> 38, b = 46.875 -> 47; 6a + b = 275. t = 65:
        // 454 + 1170 + 275 = 1899 fits; 66: 462 + 1188 + 275 = 1925 does not.
        // h 84, w1 227, w2 195. Pitch 135 down to 124 (992 + 84 = 1076).
        // Total at 274; cells from 47 + 454 + 38 = 539; spacing
        // (1920 - 195 - 47 - 454 - 38 - 1) div 5 = 1185 div 5 = 237.
        QTest::newRow("1920x1080, 6 events")
            << QSize(1920, 1080) << 6 << 65 << 38 << 47 << 124 << 237 << QList<int>{539, 776, 1013, 1250, 1487, 1724};
        // 3840: a 75, b = 93.75 -> 94; 6a + b = 544. t = 131: 916 + 2358 +
        // 544 = 3818 fits; 132: 924 + 2376 + 544 = 3844 does not. h 168,
        // w1 458, w2 393. Pitch 270 down to 249 (1992 + 168 = 2160). Total
        // at 552; cells from 94 + 916 + 75 = 1085; spacing 2361 div 5 = 472.
        QTest::newRow("3840x2160, 6 events") << QSize(3840, 2160) << 6 << 131 << 75 << 94 << 249 << 472
                                             << QList<int>{1085, 1557, 2029, 2501, 2973, 3445};
    }
    void grid()
    {
        QFETCH(QSize, panel);
        QFETCH(int, n);
        QFETCH(int, s);
        QFETCH(int, a);
        QFETCH(int, b);
        QFETCH(int, pitch);
        QFETCH(int, spacing);
        QFETCH(QList<int>, lefts);
        const ResultsPageLayout L = layoutTeamGrid({panel, n}, kStepped);
        // Height and widths are worked out again from s with the stepped measurer's formulas, so
        // the table only needs to give the size.
        const int h = 12 * ((s + 9) / 10);
        // The width of "999.999", seven characters, with the half pixel cut: 7 x 35 / 2 = 122.
        // Both the team and the total column use it.
        const int w1 = 7 * s / 2;
        // The width of "99.999" is six half sizes, so here nothing is ever cut.
        const int w2 = 3 * s;
        QCOMPARE(L.GapA, a);
        QCOMPARE(L.GapB, b);
        QCOMPARE(L.rows.fontPx, s);
        QCOMPARE(L.rows.textHeight, h);
        QCOMPARE(L.TotalWidth, w1);
        QCOMPARE(L.CellWidth, w2);
        QCOMPARE(L.rows.RowPitch, pitch);
        // One pixel and the remainder of the division by 5, at most 4, are given up. With six
        // events the last column therefore ends just short of the edge: 914 + 105 = 1019 of 1024.
        QCOMPARE(L.ColumnSpacing, spacing);
        QVERIFY(8 * pitch + h <= panel.height());

        // The team column starts at 0 and is w1 wide; the gap b separates it from the total.
        QCOMPARE(rectOf(L, "lblTotal"), QRect(b + w1, 0, w1, h));
        // All six headings are checked whatever n is: those past n must still exist at their place
        // and merely be invisible.
        for (int k = 1; k <= 6; ++k) {
            const QString heading = QStringLiteral("lblEv%1").arg(k);
            QCOMPARE(rectOf(L, heading), QRect(lefts[k - 1], 0, w2, h));
            QCOMPARE(visibleIn(L, heading), k <= n);
        }
        for (int j = 1; j <= 8; ++j) {
            // No title or frame stands above the grid, so a row's top is simply its number times
            // the pitch, with the headings at 0.
            QCOMPARE(rectOf(L, row("lblTeam", j)), QRect(0, j * pitch, w1, h));
            QCOMPARE(rectOf(L, row("lblScore", j)), QRect(b + w1, j * pitch, w1, h));
            for (int k = 1; k <= 6; ++k) {
                // The first number is the team's row and the second the event's column: row 3,
                // event 2 is "lblT3E2".
                const QString cell = QStringLiteral("lblT%1E%2").arg(j).arg(k);
                QCOMPARE(rectOf(L, cell), QRect(lefts[k - 1], j * pitch, w2, h));
                QCOMPARE(visibleIn(L, cell), k <= n);
            }
        }
        // No frame on the grid.
        QVERIFY(!L.find("shpTop"));
        // With every event shown the last column ends at the right edge.
        if (n == 6)
            QVERIFY(lefts[5] + w2 <= panel.width() && lefts[5] + w2 >= panel.width() - 6);
    }

    // On a wide, low panel the height has to limit the size as well; fitting the width alone would
    // make the rows overlap.
    void gridOnARibbonKeepsEveryRowOnItsOwnLine()
    {
        // 3840 x 360: the width alone would allow size 131 (168 high). Nine
        // lines of "Ay" must fit 360: 36 high (sizes 21 ... 30), so 30; pitch
        // 360 div 8 = 45 down to 40 (320 + 36 = 356), not below the text.
        const ResultsPageLayout L = layoutTeamGrid({{3840, 360}, 6}, kStepped);
        // Nine lines at 30 take 9 x 36 = 324. Size 31 jumps to 48 high and would need 432 of the
        // 360.
        QCOMPARE(L.rows.fontPx, 30);
        QCOMPARE(L.rows.textHeight, 36);
        // A pitch of 41 would need 8 x 41 + 36 = 364, four more than the panel has.
        QCOMPARE(L.rows.RowPitch, 40);
    }

    // --- The real font ----------------------------------------------------------

    void realFontFollowsTheRules_data()
    {
        // No figures stand in this table because they depend on the font installed. The test works
        // them out itself and then compares the layout with them.
        QTest::addColumn<QSize>("panel");
        QTest::newRow("1024x768") << QSize(1024, 768);
        QTest::newRow("1920x1080") << QSize(1920, 1080);
        QTest::newRow("3840x2160") << QSize(3840, 2160);
    }
    void realFontFollowsTheRules()
    {
        QFETCH(QSize, panel);
        const int W = panel.width();
        const int H = panel.height();
        // The rules, measured here with the font the pages draw.
        const auto metrics = [](int px) { return QFontMetrics(displayFont(QStringLiteral("Arial Narrow"), px, true)); };
        // Takes the larger of the font's own line height and the box drawn around "Ay", so neither
        // a tall capital nor a descender is cut off.
        const auto ayHeight = [&](int px) {
            const QFontMetrics fm = metrics(px);
            return std::max(fm.height(), fm.boundingRect(QStringLiteral("Ay")).height());
        };
        // The loop ends on the first size that is too tall, not on the last one that fits. The
        // stepped figures follow the same rule: with a limit of 73 the size is 61, whose height is
        // 84, and not 60 at 72.
        int s = 10;
        while (ayHeight(s) <= (H - 32) / 10)
            ++s;
        const int h = ayHeight(s);
        const int pw = metrics(s).horizontalAdvance(QStringLiteral("99"));
        const int sw = metrics(s).horizontalAdvance(QStringLiteral("999.999"));
        const int room = W - (pw + 48) - sw - 80;
        // The 60 % is rounded to the nearest pixel, not cut, just as 856.8 became 857 in the table
        // for the stepped font.
        const int nameWidth = int(std::lround(room * 0.6));
        // An eighth of the room is the starting point, and the pitch then steps down until seven
        // pitches and one text height fit. For the stepped font at 768 it starts at 564 / 8 = 70
        // and stops at 68.
        int pitch = (H - (2 * h + 28) - 8) / 8;
        while (H - (2 * h + 28) - 8 < 7 * pitch + h)
            --pitch;

        const BoardFontMeasurer real;
        const ResultsPageLayout L = layoutEventResults({panel, false, false, {}, {}}, real);
        QCOMPARE(L.rows.fontPx, s);
        QCOMPARE(L.rows.textHeight, h);
        QCOMPARE(L.rows.RowPitch, pitch);
        // Row 8 is checked because its top contains seven pitches: an error of one pixel in the
        // pitch moves it by seven.
        QCOMPARE(rectOf(L, "lblName8"), QRect(pw + 48, 2 * h + 28 + 7 * pitch, nameWidth, h));
        QCOMPARE(rectOf(L, "lblScore8"), QRect(W - sw - 15, 2 * h + 28 + 7 * pitch, sw, h));
        const int teamLeft = pw + 48 + nameWidth + 32;
        QCOMPARE(rectOf(L, "lblTeam8"), QRect(teamLeft, 2 * h + 28 + 7 * pitch, W - sw - 15 - teamLeft - 30, h));

        // The grid: the largest size whose row fits across.
        const int a = int(std::lround(W / 1024.0 * 20));
        const int b = int(std::lround(W / 1024.0 * 25));
        // Unlike the search for s above, this one tries g + 1 before stepping, so it ends on the
        // last size that fits. A grid one size larger would be wider than the panel.
        int g = 10;
        while (W >= 2 * metrics(g + 1).horizontalAdvance(QStringLiteral("999.999")) +
                        6 * metrics(g + 1).horizontalAdvance(QStringLiteral("99.999")) + 6 * a + b)
            ++g;
        const ResultsPageLayout G = layoutTeamGrid({panel, 6}, real);
        QCOMPARE(G.rows.fontPx, g);
        QCOMPARE(G.TotalWidth, metrics(g).horizontalAdvance(QStringLiteral("999.999")));
        // A pitch below the text height would let one row run into the next.
        QVERIFY(G.rows.RowPitch >= G.rows.textHeight);
    }

    // --- Texts ------------------------------------------------------------------

    void texts_data()
    {
        // The first column names the function to call, so one table can cover all four text rules.
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        // Plain literals are enough here, since the table turns a const char * into the QString
        // that the column expects.
        QTest::newRow("event title empty") << "event"
                                           << ""
                                           << "Event Results for:";
        QTest::newRow("event title blanks") << "event"
                                            << "   "
                                            << "Event Results for:";
        QTest::newRow("event title trimmed") << "event"
                                             << " Level 8 Vault "
                                             << "Level 8 Vault";
        QTest::newRow("team title empty") << "team"
                                          << ""
                                          << "Team Results";
        // The name is trimmed first and the fixed words follow after one blank. Without a name
        // only the fixed words remain, with no blank in front.
        QTest::newRow("team title") << "team"
                                    << " Level 8 "
                                    << "Level 8 Team Results";
        // Of eight letters the grid keeps the first four, while the two of "UW" pass unchanged.
        QTest::newRow("grid team of eight letters") << "gridTeam"
                                                    << "Stanford"
                                                    << "Stan";
        QTest::newRow("grid team short") << "gridTeam"
                                         << "UW"
                                         << "UW";
        QTest::newRow("grid cell value") << "gridCell"
                                         << "49.375"
                                         << "49.375";
        QTest::newRow("grid cell zero") << "gridCell"
                                        << "0.000"
                                        << "";
        // Both "0" and "0.000" give a blank cell, so the number decides and not the way it is
        // written.
        QTest::newRow("grid cell zero plain") << "gridCell"
                                              << "0"
                                              << "";
        QTest::newRow("grid cell empty") << "gridCell"
                                         << ""
                                         << "";
        // Text that is no number must come through as it is. Reading it as a failed conversion to
        // 0 would wrongly blank the cell.
        QTest::newRow("grid cell no number") << "gridCell"
                                             << "DNS"
                                             << "DNS";
    }
    void texts()
    {
        QFETCH(QString, rule);
        QFETCH(QString, in);
        QFETCH(QString, out);
        // The last branch takes every name not listed before it, so a new rule needs its own
        // branch as well as its rows in the table.
        if (rule == "event")
            QCOMPARE(eventTitleText(in), out);
        else if (rule == "team")
            QCOMPARE(teamTitleText(in), out);
        else if (rule == "gridTeam")
            QCOMPARE(gridTeamText(in), out);
        else
            QCOMPARE(gridCellText(in), out);
    }
};

// The test needs the application object that this macro creates, because the real font test uses
// QFontMetrics, which cannot work without one.
QTEST_MAIN(TestResultsPagesLayout)
#include "tst_resultspageslayout.moc"
