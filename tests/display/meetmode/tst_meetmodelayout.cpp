// The meet-mode board's layout arithmetic. A stepped measurer gives round
// figures that can be worked out by hand (an "Ay" height of 96 on a 768
// panel, as in the board's worked example); the real font checks the fitting
// rules as drawn.

#include "display/meetmode/MeetModeLayout.h"

#include <QSet>
#include <QTest>

using namespace sv::display;

// Checks the positions, sizes and fonts that layoutMeetBoard returns for a panel size, event
// count, open-scoring flag and detail style. Only the first test measures with the real board
// font; the fixed pixel figures elsewhere rest on a stepped measurer reached through stepped().
// The figures build on one another: the heading size comes from the panel height, the column
// widths and header tops from the heading size, and the row pitch from the height left below the
// headings. A slot with a _data partner runs once for each row of that table and fetches its
// columns by name and type, which is why DetailStyle must be a metatype.
Q_DECLARE_METATYPE(sv::display::DetailStyle)

namespace {

// Heights step by 12 every 10 sizes (sizes 71 ... 80 are 96 high); a text is
// half a size wide per character.
class SteppedMeasurer final : public TextMeasurer
{
public:
    // Multiplying before halving matters at odd sizes: four characters at size 71 give 4 * 71 / 2
    // = 142, where halving first would give 140.
    int width(int px, const QString &text) const override { return px <= 0 ? 0 : int(text.size()) * px / 2; }
    // The integer division rounds px / 10 up, so size 70 is 84 high and 71 jumps to 96. Fitted
    // sizes therefore land one past a multiple of ten, such as 51, 71 or 151, unless the minimum
    // of 10 applies. The text plays no part in the height.
    int height(int px, const QString &) const override { return px <= 0 ? 0 : 12 * ((px + 9) / 10); }
};

const SteppedMeasurer kStepped;

MeetBoardLayout stepped(QSize panel, int count, bool open, DetailStyle style = DetailStyle::ScoreMethod1)
{
    return layoutMeetBoard({panel, count, open, style}, kStepped);
}

int rightOf(const QRect &r)
{
    // QRect::right() is left + width - 1 for integer rectangles, one pixel short of the edge that
    // the gap sums in detailPlacement need.
    return r.left() + r.width();
}

} // namespace

// Qt Test runs each private slot as a case of its own. The class holds no state, and a failing
// QVERIFY or QCOMPARE returns from its slot at once, so the rest of a loop is then not checked.
class TestMeetModeLayout : public QObject
{
    Q_OBJECT

private slots:
    // --- Row font --------------------------------------------------------

    void rowFontIsFirstSizeTallerThanLimit_data()
    {
        QTest::addColumn<int>("panelHeight");
        QTest::newRow("design 768") << 768;
        QTest::newRow("1080") << 1080;
        QTest::newRow("2160") << 2160;
        QTest::newRow("600") << 600;
    }
    void rowFontIsFirstSizeTallerThanLimit()
    {
        QFETCH(int, panelHeight);
        const BoardFontMeasurer real;
        // The four panel heights give limits of 92, 131, 266 and 71 pixels. A new height must
        // leave the fitted size above the minimum of 10, or the check of s - 1 below could fail on
        // a correct result.
        const int limit = (panelHeight - 32) / 8;
        const int s = fitRowFontPx(real, limit);
        QVERIFY(real.height(s, "Ay") > limit);
        QVERIFY(real.height(s - 1, "Ay") <= limit);

        // Open scoring is off here, so the rows keep the heading size and the score label can be
        // compared with s. With it on, the rows may be smaller, as openScoringRefit shows.
        const MeetBoardLayout L = layoutMeetBoard({{1024, panelHeight}, 6, false, DetailStyle::Judges}, real);
        QCOMPARE(L.headingFontPx, s);
        QCOMPARE(L.RowTextHeight, real.height(s, "Ay"));
        QCOMPARE(L.lblTitle.fontPx, s);
        QCOMPARE(L.rows[0].score.fontPx, s);
    }

    void rowFontStartsAtTen()
    {
        // A panel too low for any text still gets size 10, not less.
        QCOMPARE(fitRowFontPx(kStepped, -4), 10);
        // Size 10 is 12 high, already taller than 11. At a limit of 12 an equal height is not
        // enough, so the next size, 24 high, is taken.
        QCOMPARE(fitRowFontPx(kStepped, 11), 10);
        QCOMPARE(fitRowFontPx(kStepped, 12), 11);
        // The limit is (40 - 32) / 8 = 1, which size 10 passes. Two text lines of 12 and the bars
        // take up more than the 40 pixels, so the space left for rows is negative and must not
        // become a negative pitch.
        const MeetBoardLayout L = stepped({300, 40}, 6, false);
        QCOMPARE(L.headingFontPx, 10);
        QVERIFY(L.RowPitch >= 0);
    }

    // --- Title, headings, columns, bars ------------------------------------

    void headingsAndColumns()
    {
        // Size 71, "Ay" 96 high, 35.5 pixels a character.
        const MeetBoardLayout L = stepped({1024, 768}, 6, false);
        // The limit is (768 - 32) / 8 = 92: size 70 is 84 high and too low, size 71 is the first
        // above it.
        QCOMPARE(L.headingFontPx, 71);
        QCOMPARE(L.SessionTop, 8);
        // Each header line takes its text, 2 free pixels and a bar of 8: 8 + 96 + 2 + 8 = 114, and
        // the same step again gives 220.
        QCOMPARE(L.HeaderTop, 114);
        QCOMPARE(L.FirstRowTop, 220);
        QCOMPARE(L.TitleLeft, 284 + 40);
        // The widths are whole characters at 35.5 pixels: 4 for the event and number columns, 6
        // for the score, 8 for the session label's 284.
        QCOMPARE(L.EventColumnWidth, 142);
        QCOMPARE(L.NumberWidth, 142);
        QCOMPARE(L.ScoreWidth, 213);
        // Columns are 32 pixels apart: 16 + 142 + 32 = 190, then 190 + 142 + 32 = 364. The
        // vertical bar stands in the first of these gaps, from 166 to 174.
        QCOMPARE(L.NumberLeft, 190);
        QCOMPARE(L.NameLeft, 364);

        QCOMPARE(L.lblSession.rect, QRect(16, 8, 284, 96));
        QCOMPARE(L.lblTitle.rect, QRect(324, 8, 1024 - 324 - 15, 96));
        QCOMPARE(L.lblEvent.rect, QRect(16, 114, 142, 96));
        QCOMPARE(L.lblNum.rect, QRect(190, 114, 142, 96));
        // The name takes what the fixed columns leave, 417 pixels. It ends at 781, 15 before the
        // score at 796, which itself ends 15 before the panel edge.
        QCOMPARE(L.lblName.rect, QRect(364, 114, 1024 - 213 - 364 - 30, 96));
        QCOMPARE(L.lblScore.rect, QRect(1024 - 213 - 15, 114, 213, 96));

        QCOMPARE(L.shpTop.rect, QRect(0, 0, 1024, 8));
        QCOMPARE(L.shpBottom.rect, QRect(0, 759, 1024, 9));
        QCOMPARE(L.shpLeft.rect, QRect(0, 0, 8, 768));
        QCOMPARE(L.shpRight.rect, QRect(1016, 0, 8, 768));
        QCOMPARE(L.shpLine1.rect, QRect(0, 106, 1024, 8));
        QCOMPARE(L.shpLine2.rect, QRect(0, 212, 1024, 8));
        // This bar starts at the top of the second line, not below it, so the two meet without a
        // gap.
        QCOMPARE(L.shpLine3.rect, QRect(166, 212, 8, 768 - 212));
    }

    void narrowPanelGivesNoNegativeSizes()
    {
        // The font follows the panel height alone, so the session label still wants 284 pixels on
        // a panel 200 wide. The title would get 200 - 324 - 15 = -139 and has to be held at 0.
        const MeetBoardLayout L = stepped({200, 768}, 6, true);
        for (const PlacedLabel &p : L.all()) {
            QVERIFY2(p.rect.width() >= 0 && p.rect.height() >= 0, qPrintable(p.name));
        }
        QCOMPARE(L.lblTitle.rect.width(), 0);
    }

    // --- Row pitch and tops ------------------------------------------------

    void rowTops_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("pitch");
        // (768 - 220 - 8) div 4 = 135, and 3 rows of 135 + 96 fit in 540.
        QTest::newRow("4 events") << 4 << 135;
        // 540 div 6 = 90, but 5 x 90 + 96 > 540: down to 88.
        QTest::newRow("6 events, pitch shrinks") << 6 << 88;
        QTest::newRow("1 event") << 1 << 540;
        // An empty event group lays out as one row instead of dividing by 0.
        QTest::newRow("no events") << 0 << 540;
    }
    void rowTops()
    {
        QFETCH(int, count);
        QFETCH(int, pitch);
        const MeetBoardLayout L = stepped({1024, 768}, count, false);
        QCOMPARE(L.RowTextHeight, 96);
        QCOMPARE(L.FirstRowTop, 220);
        QCOMPARE(L.RowPitch, pitch);
        // The count is reported as given: 0 stays 0, although the pitch is worked out as for one
        // event.
        QCOMPARE(L.EventCount, count);
        // Rows beyond the event count are placed at the same pitch too. With one event, row 2
        // starts at 220 + 540 = 760, inside the bottom bar.
        for (int i = 1; i <= kBoardRows; ++i) {
            const MeetBoardRow &row = L.rows[i - 1];
            const int top = 220 + (i - 1) * pitch;
            for (const PlacedLabel *p : {&row.event, &row.number, &row.name, &row.score}) {
                QCOMPARE(p->rect.top(), top);
                QCOMPARE(p->rect.height(), 96);
            }
        }
        if (count == 4) {
            QCOMPARE(L.rows[1].number.rect.top(), 355);
            QCOMPARE(L.rows[2].number.rect.top(), 490);
            QCOMPARE(L.rows[3].number.rect.top(), 625);
        }
    }

    void rowColumnsFollowHeadings()
    {
        const MeetBoardLayout L = stepped({1920, 1080}, 5, false);
        // The expected values are read from the headings of the same layout, so this proves
        // alignment, not position; only the left edge of 16 is a fixed figure. The event column is
        // compared with its computed width.
        for (const MeetBoardRow &row : L.rows) {
            QCOMPARE(row.event.rect.left(), 16);
            QCOMPARE(row.event.rect.width(), L.EventColumnWidth);
            QCOMPARE(row.number.rect.left(), L.lblNum.rect.left());
            QCOMPARE(row.number.rect.width(), L.lblNum.rect.width());
            QCOMPARE(row.name.rect.left(), L.lblName.rect.left());
            QCOMPARE(row.name.rect.width(), L.lblName.rect.width());
            QCOMPARE(row.score.rect.left(), L.lblScore.rect.left());
            QCOMPARE(row.score.rect.width(), L.lblScore.rect.width());
        }
    }

    // --- Open scoring ------------------------------------------------------

    void detailSize_data()
    {
        QTest::addColumn<int>("rowPx");
        QTest::addColumn<int>("detailPx");
        QTest::newRow("10 -> 4") << 10 << 4;
        QTest::newRow("11 -> 4.4 -> 4") << 11 << 4;
        QTest::newRow("12 -> 4.8 -> 5") << 12 << 5;
        QTest::newRow("13 -> 5.2 -> 5") << 13 << 5;
        QTest::newRow("82 -> 32.8 -> 33") << 82 << 33;
        QTest::newRow("176 -> 70.4 -> 70") << 176 << 70;
    }
    void detailSize()
    {
        QFETCH(int, rowPx);
        QFETCH(int, detailPx);
        // The detail size is four tenths of the row size, rounded to the nearest whole pixel size.
        QCOMPARE(detailFontPx(rowPx), detailPx);
    }

    void openScoringRefit_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("rowPx");
        QTest::addColumn<int>("rowHeight");
        QTest::addColumn<int>("detailPx");
        QTest::addColumn<int>("detailHeight");
        QTest::addColumn<int>("pitch");
        // 540 div 8 = 67: size 51 (72 high); details 20 (24 high).
        QTest::newRow("6 events") << 6 << 51 << 72 << 20 << 24 << 90;
        // 540 div 6 = 90: size 71 (96 high), as without open scoring.
        QTest::newRow("4 events") << 4 << 71 << 96 << 28 << 36 << 135;
        // 540 div 3 = 180 would take size 151; the rows stay at the heading
        // size the columns were measured at.
        QTest::newRow("1 event, held at the heading size") << 1 << 71 << 96 << 28 << 36 << 540;
    }
    void openScoringRefit()
    {
        QFETCH(int, count);
        QFETCH(int, rowPx);
        QFETCH(int, rowHeight);
        QFETCH(int, detailPx);
        QFETCH(int, detailHeight);
        QFETCH(int, pitch);
        const MeetBoardLayout L = stepped({1024, 768}, count, true);
        QCOMPARE(L.headingFontPx, 71); // title and headings are not refitted
        QCOMPARE(L.lblTitle.fontPx, 71);
        QCOMPARE(L.FirstRowTop, 220);
        QCOMPARE(L.rowFontPx, rowPx);
        QCOMPARE(L.RowTextHeight, rowHeight);
        QCOMPARE(L.detailFontPx, detailPx);
        QCOMPARE(L.detailTextHeight, detailHeight);
        // With rows 72 high the pitch of 90 can stay: 5 * 90 + 72 = 522 fits in 540. Rows 96 high
        // forced it down to 88 in rowTops.
        QCOMPARE(L.RowPitch, pitch);
        for (const MeetBoardRow &row : L.rows) {
            QCOMPARE(row.name.fontPx, rowPx);
            QCOMPARE(row.name.rect.height(), rowHeight);
            for (int k = 0; k < kBoardDetails; ++k) {
                // For 6 events a detail line runs from 72 - 8 = 64 to 88 below its row's top,
                // which leaves 2 pixels before the next row at 90.
                QCOMPARE(row.value[k].fontPx, detailPx);
                QCOMPARE(row.caption[k].rect.height(), detailHeight);
                // The detail line sits 8 pixels into the bottom of its row.
                QCOMPARE(row.value[k].rect.top(), row.number.rect.top() + rowHeight - 8);
                QCOMPARE(row.caption[k].rect.top(), row.value[k].rect.top());
            }
        }
    }

    void detailPlacement_data()
    {
        QTest::addColumn<DetailStyle>("style");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QStringList>("widest");
        QTest::newRow("ScoreMethod 1, bonus")
            << DetailStyle::ScoreMethod1Bonus << QStringList{"D:", "E:", "D+:", "E+:", "S+:", "ND:"}
            << QStringList{"9.999", "9.999", "9.999", "9.9", "9.9", "99.9"};
        // The two unused places have an empty caption of width 0 but still reserve a "9.999"
        // value, so the running left edge below holds for all six places.
        QTest::newRow("ScoreMethod 1") << DetailStyle::ScoreMethod1 << QStringList{"D:", "E:", "S+:", "ND:", "", ""}
                                       << QStringList{"9.999", "9.999", "9.9", "99.9", "9.999", "9.999"};
        QTest::newRow("other methods") << DetailStyle::Judges << QStringList{"J1:", "J2:", "J3:", "J4:", "ND:", ""}
                                       << QStringList{"9.999", "9.999", "9.999", "9.999", "99.9", "9.999"};
    }
    void detailPlacement()
    {
        QFETCH(DetailStyle, style);
        QFETCH(QStringList, captions);
        QFETCH(QStringList, widest);
        const MeetBoardLayout L = stepped({1920, 1080}, 6, true, style);
        const int t = L.detailFontPx;
        QVERIFY(t > 0);
        for (const MeetBoardRow &row : L.rows) {
            // The details start under the number column, leaving the event column free.
            int left = row.number.rect.left();
            for (int k = 0; k < kBoardDetails; ++k) {
                const QRect cap = row.caption[k].rect;
                const QRect val = row.value[k].rect;
                QCOMPARE(cap.left(), left);
                QCOMPARE(cap.width(), kStepped.width(t, captions[k]));
                // The gap is 6 inside a pair and 24 between pairs. At a detail size of 32, "D:" is
                // 32 wide and "9.999" is 80, so the value starts 38 after its caption and the next
                // caption 142 after this one.
                QCOMPARE(val.left(), rightOf(cap) + 6);
                QCOMPARE(val.width(), kStepped.width(t, widest[k]));
                left = rightOf(val) + 24;
            }
        }
    }

    void openScoringOffTakesNoSpace()
    {
        const MeetBoardLayout L = stepped({1024, 768}, 4, false, DetailStyle::ScoreMethod1Bonus);
        QCOMPARE(L.detailFontPx, 0);
        QCOMPARE(L.detailTextHeight, 0);
        QCOMPARE(L.rowFontPx, L.headingFontPx);
        for (const MeetBoardRow &row : L.rows)
            for (int k = 0; k < kBoardDetails; ++k) {
                QCOMPARE(row.value[k].fontPx, 0);
                QCOMPARE(row.value[k].rect.size(), QSize(0, 0));
                QCOMPARE(row.caption[k].rect.size(), QSize(0, 0));
            }
    }

    // --- Names -------------------------------------------------------------

    void namesPutTheValueFirst()
    {
        QCOMPARE(detailValueName(1, 2), QStringLiteral("lblOS12"));
        QCOMPARE(detailCaptionName(1, 2), QStringLiteral("lblOS12a"));
        const MeetBoardLayout L = stepped({1024, 768}, 6, true);
        // Array indexes count from 0 and names from 1, with the value's number before the row's:
        // rows[1].value[0] is value 1 of row 2.
        QCOMPARE(L.rows[1].value[0].name, QStringLiteral("lblOS12"));
        QCOMPARE(L.rows[5].caption[3].name, QStringLiteral("lblOS46a"));
        QCOMPARE(L.rows[2].score.name, QStringLiteral("lblScore3"));

        // A set drops repeats, so two labels sharing a name would make the count fall short.
        QSet<QString> names;
        for (const PlacedLabel &p : L.all())
            names.insert(p.name);
        // 6 title and heading labels, 7 bars, then for each row 4 labels plus a value and a
        // caption for every detail.
        QCOMPARE(names.size(), 6 + 7 + kBoardRows * (4 + 2 * kBoardDetails));
    }
};

// The Q_OBJECT class is defined in this .cpp, so the moc output has to be included after it.
// QTEST_MAIN supplies main(), which makes this test a program of its own.
QTEST_MAIN(TestMeetModeLayout)
#include "tst_meetmodelayout.moc"
