// What a meet-mode row shows for a line: the three detail sets, absent
// values, the 5-character cut, the score label's text, and the colour-mode
// block colour, decided on the score as a number.

#include "display/meetmode/MeetModeLines.h"

#include <QTest>

#include <limits>

using namespace sv::display;

// Checks how a board line turns into the texts and the block colour of a meet-mode row. The meet's
// scoring flags choose a detail style, detailTexts uses that style to pick and format six caption
// and value pairs, and scoreLabelText and colorModeBlockColor each work from the score alone.
// These are free functions called with plain values, so the tests share no state and can run in
// any order. The metatype declarations let the data tables carry styles, whole lines and colours
// as columns.
Q_DECLARE_METATYPE(sv::display::DetailStyle)
Q_DECLARE_METATYPE(sv::display::BoardLine)
Q_DECLARE_METATYPE(sv::BgrColor)

namespace {

// Marks a missing value inside an ordinary double, so code must test for it before it formats or
// compares a number.
constexpr double kAbsent = BoardLine::kAbsent;

// Every value present and distinct, so a detail reading the wrong field shows.
BoardLine fullLine()
{
    BoardLine l;
    l.number = "123";
    l.name = "J Smith";
    l.score = 14.85;
    l.judge1 = 9.1;
    l.judge2 = 9.2;
    l.judge3 = 9.3;
    l.judge4 = 9.4;
    // The captions do not follow the field names: start is shown as "D:", bscore as "E:", stick as
    // "S+:" and adjust as "ND:".
    l.start = 5.8;
    l.bscore = 8.95;
    l.adjust = 0.3;
    // Shown with three decimals, as "0.250". At one decimal it would round to 0.3 and look the
    // same as adjust.
    l.dbonus = 0.25;
    l.ebonus = 0.2;
    l.stick = 0.1;
    return l;
}

} // namespace

class TestMeetModeLines : public QObject
{
    Q_OBJECT

private slots:
    void styleOfMeet_data()
    {
        QTest::addColumn<bool>("scoreMethod1");
        QTest::addColumn<bool>("dBonus");
        QTest::addColumn<bool>("jnBonus");
        QTest::addColumn<DetailStyle>("style");
        // Either bonus flag is enough for the bonus style, but only together with scoreMethod1;
        // without that the result is Judges whatever the flags say.
        QTest::newRow("SM1 + D bonus") << true << true << false << DetailStyle::ScoreMethod1Bonus;
        QTest::newRow("SM1 + JN bonus") << true << false << true << DetailStyle::ScoreMethod1Bonus;
        QTest::newRow("SM1") << true << false << false << DetailStyle::ScoreMethod1;
        QTest::newRow("other, bonus flags ignored") << false << true << true << DetailStyle::Judges;
    }
    void styleOfMeet()
    {
        QFETCH(bool, scoreMethod1);
        QFETCH(bool, dBonus);
        QFETCH(bool, jnBonus);
        QFETCH(DetailStyle, style);
        QCOMPARE(detailStyleFor(scoreMethod1, dBonus, jnBonus), style);
    }

    void details_data()
    {
        QTest::addColumn<DetailStyle>("style");
        QTest::addColumn<BoardLine>("line");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QStringList>("values");

        const BoardLine full = fullLine();
        // D, E, D+ and the judges' scores have three decimals; E+, S+ and ND have one.
        QTest::newRow("SM1 + bonus") << DetailStyle::ScoreMethod1Bonus << full
                                     << QStringList{"D:", "E:", "D+:", "E+:", "S+:", "ND:"}
                                     << QStringList{"5.800", "8.950", "0.250", "0.2", "0.1", "0.3"};
        // Without the bonus pair the later details move up: S+ goes from the fifth place to the
        // third and ND from the sixth to the fourth. The places left over are empty.
        QTest::newRow("SM1") << DetailStyle::ScoreMethod1 << full << QStringList{"D:", "E:", "S+:", "ND:", "", ""}
                             << QStringList{"5.800", "8.950", "0.1", "0.3", "", ""};
        QTest::newRow("judges") << DetailStyle::Judges << full << QStringList{"J1:", "J2:", "J3:", "J4:", "ND:", ""}
                                << QStringList{"9.100", "9.200", "9.300", "9.400", "0.3", ""};

        // An absent value empties its detail, caption included; the others
        // keep their places.
        BoardLine gaps = full;
        gaps.bscore = kAbsent;
        gaps.stick = kAbsent;
        QTest::newRow("SM1 + bonus, E and S+ absent")
            << DetailStyle::ScoreMethod1Bonus << gaps << QStringList{"D:", "", "D+:", "E+:", "", "ND:"}
            << QStringList{"5.800", "", "0.250", "0.2", "", "0.3"};
        // Only a missing value leaves a hole in the middle: J4 stays in the fourth place and does
        // not move up into J3's.
        BoardLine noJ3 = full;
        noJ3.judge3 = kAbsent;
        QTest::newRow("judges, J3 absent")
            << DetailStyle::Judges << noJ3 << QStringList{"J1:", "J2:", "", "J4:", "ND:", ""}
            << QStringList{"9.100", "9.200", "", "9.400", "0.3", ""};
        // Zero is a value, not an absence.
        BoardLine zero = full;
        zero.adjust = 0;
        QTest::newRow("ND 0 shows") << DetailStyle::ScoreMethod1 << zero
                                    << QStringList{"D:", "E:", "S+:", "ND:", "", ""}
                                    << QStringList{"5.800", "8.950", "0.1", "0.0", "", ""};

        const QStringList none{"", "", "", "", "", ""};
        // A default-constructed line counts as having every detail absent, so the captions
        // disappear along with the values.
        QTest::newRow("blank line") << DetailStyle::ScoreMethod1Bonus << BoardLine{} << none << none;
        QTest::newRow("blank line, judges") << DetailStyle::Judges << BoardLine{} << none << none;
    }
    void details()
    {
        QFETCH(DetailStyle, style);
        QFETCH(BoardLine, line);
        QFETCH(QStringList, captions);
        QFETCH(QStringList, values);
        const auto got = detailTexts(line, style);
        for (int k = 0; k < kBoardDetails; ++k) {
            QCOMPARE(got[k].caption, captions[k]);
            QCOMPARE(got[k].value, values[k]);
        }
    }

    void valueText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("text");
        QTest::newRow("9.8756 rounds") << 9.8756 << "#0.000"
                                       << "9.876";
        // The value is first rounded to three decimals, "12.345", and then loses its last
        // character. Rounding to two decimals instead would show "12.35".
        QTest::newRow("12.345 is cut to 5") << 12.345 << "#0.000"
                                            << "12.34";
        // Formatted as "10.000", six characters, so one zero is cut off.
        QTest::newRow("10.0 fits") << 10.0 << "#0.000"
                                   << "10.00";
        // 0.25 is exact in binary and so a true tie. It goes up to 0.3, where rounding half to
        // even would give 0.2.
        QTest::newRow("one decimal") << 0.25 << "#0.0"
                                     << "0.3";
        QTest::newRow("ND of 10") << 10.0 << "#0.0"
                                  << "10.0";
        // Rounding to one decimal already gives five characters, so the cut has nothing to remove
        // here.
        QTest::newRow("123.45 cut") << 123.45 << "#0.0"
                                    << "123.5";
    }
    void valueText()
    {
        QFETCH(double, value);
        QFETCH(QString, pattern);
        QFETCH(QString, text);
        QCOMPARE(detailValueText(value, pattern), text);
    }

    void cutAppliesToLines()
    {
        BoardLine l = fullLine();
        // Repeats two cases of valueText through a whole line, to show that detailTexts applies
        // the same rounding and cut.
        l.start = 12.345;
        l.bscore = 9.8756;
        const auto got = detailTexts(l, DetailStyle::ScoreMethod1);
        QCOMPARE(got[0].value, QStringLiteral("12.34"));
        QCOMPARE(got[1].value, QStringLiteral("9.876"));
    }

    void scoreLabel_data()
    {
        QTest::addColumn<double>("score");
        QTest::addColumn<QString>("text");
        QTest::newRow("absent: empty label") << kAbsent << "";
        QTest::newRow("three decimals") << 14.85 << "14.850";
        QTest::newRow("zero is a score") << 0.0 << "0.000";
        QTest::newRow("half rounds away from zero") << 9.8755 << "9.876";
        QTest::newRow("half up to the next whole") << 13.9995 << "14.000";
        QTest::newRow("below the half") << 13.9994 << "13.999";
        // The float nearest 14.65 reads back as about 14.6499996, which three decimals bring back
        // to 14.650.
        QTest::newRow("4-byte float of 14.65") << double(14.65f) << "14.650";
        // The text is "123.456" before the cut to six characters; rounding to two decimals would
        // have ended in 46.
        QTest::newRow("100 and up: cut to 6, not rounded") << 123.456 << "123.45";
        // The minus sign counts towards the six characters, and this text just fits.
        QTest::newRow("negative") << -1.5 << "-1.500";
        QTest::newRow("NaN shows zero") << std::numeric_limits<double>::quiet_NaN() << "0.000";
    }
    void scoreLabel()
    {
        QFETCH(double, score);
        QFETCH(QString, text);
        QCOMPARE(scoreLabelText(score), text);
    }

    void colourMode_data()
    {
        QTest::addColumn<int>("event");
        QTest::addColumn<double>("score");
        QTest::addColumn<sv::BgrColor>("colour");
        // A colour chosen to differ from the table colours expected here, so falling back to the
        // background cannot pass for a range. The test slot builds the same value again, and the
        // two must stay equal.
        const sv::BgrColor bg = sv::BgrColor::fromRgb(1, 2, 3);
        // Default ranges of event 1: 14.8, 14.0, 13.0, 11.5, 10.0, 1.0.
        QTest::newRow("14.85 -> Color1") << 1 << 14.85 << sv::bgr::Blue;
        // A bound belongs to its own range: a score equal to it has reached it.
        QTest::newRow("14.0 on the bound -> Color2") << 1 << 14.0 << sv::bgr::Red;
        QTest::newRow("13.999 -> Color3") << 1 << 13.999 << sv::bgr::White;
        QTest::newRow("1.0 -> Color6") << 1 << 1.0 << sv::bgr::Purple;
        QTest::newRow("0.5 below all -> background") << 1 << 0.5 << bg;
        QTest::newRow("blank -> background") << 1 << kAbsent << bg;
        // The queue's text could once be no number; the number that reads as
        // no number is NaN, shown "0.000" and compared as 0.
        QTest::newRow("NaN -> background") << 1 << std::numeric_limits<double>::quiet_NaN() << bg;
        // Event 4 has its own bounds: 15.0, 14.3, ...
        QTest::newRow("event 4: 14.85 -> Color2") << 4 << 14.85 << sv::bgr::Red;
        QTest::newRow("event 4: 15.0 -> Color1") << 4 << 15.0 << sv::bgr::Blue;
        // Compared as shown, at three decimals: a score that shows "14.000"
        // is on the bound, one that shows "13.999" is not.
        QTest::newRow("13.9995 shows 14.000 -> Color2") << 1 << 13.9995 << sv::bgr::Red;
        // Together with the row above this fixes the order of steps: round to three decimals
        // first, then compare. Comparing the raw 13.9995 with 14.0 would give Color3.
        QTest::newRow("13.9994 shows 13.999 -> Color3") << 1 << 13.9994 << sv::bgr::White;
        QTest::newRow("0.9995 shows 1.000 -> Color6") << 1 << 0.9995 << sv::bgr::Purple;
    }
    void colourMode()
    {
        QFETCH(int, event);
        QFETCH(double, score);
        QFETCH(sv::BgrColor, colour);
        const sv::BgrColor bg = sv::BgrColor::fromRgb(1, 2, 3);
        QCOMPARE(colorModeBlockColor(score, sv::ColorModeTable::defaults(event), bg), colour);
    }

    void colourModeOnOwnBounds_data()
    {
        QTest::addColumn<double>("score");
        QTest::addColumn<double>("lastBound");
        QTest::addColumn<sv::BgrColor>("colour");
        // 13.7 as a 4-byte float reads back as 13.69999980926..., just below
        // the bound it equals on screen.
        QTest::newRow("4-byte float of the bound -> Color2") << double(13.7f) << -3.0 << sv::bgr::Red;
        // Zero is compared like any other score and reaches the fifth bound, which the test sets
        // to 0.0.
        QTest::newRow("zero on a bound of 0 -> Color5") << 0.0 << -3.0 << sv::bgr::Lime;
        QTest::newRow("negative on a negative bound -> Color6") << -2.0 << -3.0 << sv::bgr::Purple;
        QTest::newRow("below the negative bound -> background") << -5.0 << -3.0 << sv::bgr::Black;
        // An absent score is no score, even where a bound is below -99.
        QTest::newRow("absent under a bound of -100 -> background") << kAbsent << -100.0 << sv::bgr::Black;
    }
    void colourModeOnOwnBounds()
    {
        QFETCH(double, score);
        QFETCH(double, lastBound);
        QFETCH(sv::BgrColor, colour);
        sv::ColorModeTable t = sv::ColorModeTable::defaults(1);
        // Only the bounds are replaced; the colours stay those of event 1, matched to the bounds
        // by position.
        t.bounds = {14.8, 13.7, 13.0, 11.5, 0.0, lastBound};
        QCOMPARE(colorModeBlockColor(score, t, sv::bgr::Black), colour);
    }

    void colourModeTakesTheFirstRangeReached()
    {
        // Bounds out of order: the first one reached wins, not the highest.
        sv::ColorModeTable t = sv::ColorModeTable::defaults(1);
        t.bounds = {14.8, 9.0, 13.0, 11.5, 10.0, 1.0};
        // 13.5 misses 14.8 and reaches 9.0 in second place, which gives Red. It also reaches 13.0,
        // the higher bound, but that comes third and would give White. The bounds are searched in
        // the order given and not sorted.
        QCOMPARE(colorModeBlockColor(13.5, t, sv::bgr::Black), sv::bgr::Red);
    }
};

// Supplies main() for this test program; the moc output follows because the Q_OBJECT class is
// defined in this .cpp.
QTEST_MAIN(TestMeetModeLines)
#include "tst_meetmodelines.moc"
