// What a meet-mode row shows for a line: the three detail sets, absent
// values, the 5-character cut, and the colour-mode block colour.

#include "display/meetmode/MeetModeLines.h"

#include <QTest>

using namespace sv::display;

Q_DECLARE_METATYPE(sv::display::DetailStyle)
Q_DECLARE_METATYPE(sv::display::MeetModeLine)
Q_DECLARE_METATYPE(sv::BgrColor)

namespace {

constexpr double kAbsent = MeetModeLine::kAbsent;

// Every value present and distinct, so a detail reading the wrong field shows.
MeetModeLine fullLine()
{
    MeetModeLine l;
    l.number = "123";
    l.name = "J Smith";
    l.score = "14.850";
    l.judge1 = 9.1;
    l.judge2 = 9.2;
    l.judge3 = 9.3;
    l.judge4 = 9.4;
    l.start = 5.8;
    l.bscore = 8.95;
    l.adjust = 0.3;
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
        QTest::addColumn<MeetModeLine>("line");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QStringList>("values");

        const MeetModeLine full = fullLine();
        QTest::newRow("SM1 + bonus") << DetailStyle::ScoreMethod1Bonus << full
                                     << QStringList{"D:", "E:", "D+:", "E+:", "S+:", "ND:"}
                                     << QStringList{"5.800", "8.950", "0.250", "0.2", "0.1", "0.3"};
        QTest::newRow("SM1") << DetailStyle::ScoreMethod1 << full << QStringList{"D:", "E:", "S+:", "ND:", "", ""}
                             << QStringList{"5.800", "8.950", "0.1", "0.3", "", ""};
        QTest::newRow("judges") << DetailStyle::Judges << full << QStringList{"J1:", "J2:", "J3:", "J4:", "ND:", ""}
                                << QStringList{"9.100", "9.200", "9.300", "9.400", "0.3", ""};

        // An absent value empties its detail, caption included; the others
        // keep their places.
        MeetModeLine gaps = full;
        gaps.bscore = kAbsent;
        gaps.stick = kAbsent;
        QTest::newRow("SM1 + bonus, E and S+ absent")
            << DetailStyle::ScoreMethod1Bonus << gaps << QStringList{"D:", "", "D+:", "E+:", "", "ND:"}
            << QStringList{"5.800", "", "0.250", "0.2", "", "0.3"};
        MeetModeLine noJ3 = full;
        noJ3.judge3 = kAbsent;
        QTest::newRow("judges, J3 absent") << DetailStyle::Judges << noJ3
                                           << QStringList{"J1:", "J2:", "", "J4:", "ND:", ""}
                                           << QStringList{"9.100", "9.200", "", "9.400", "0.3", ""};
        // Zero is a value, not an absence.
        MeetModeLine zero = full;
        zero.adjust = 0;
        QTest::newRow("ND 0 shows") << DetailStyle::ScoreMethod1 << zero << QStringList{"D:", "E:", "S+:", "ND:", "", ""}
                                    << QStringList{"5.800", "8.950", "0.1", "0.0", "", ""};

        const QStringList none{"", "", "", "", "", ""};
        QTest::newRow("blank line") << DetailStyle::ScoreMethod1Bonus << MeetModeLine{} << none << none;
        QTest::newRow("blank line, judges") << DetailStyle::Judges << MeetModeLine{} << none << none;
    }
    void details()
    {
        QFETCH(DetailStyle, style);
        QFETCH(MeetModeLine, line);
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
        QTest::newRow("9.8756 rounds") << 9.8756 << "#0.000" << "9.876";
        QTest::newRow("12.345 is cut to 5") << 12.345 << "#0.000" << "12.34";
        QTest::newRow("10.0 fits") << 10.0 << "#0.000" << "10.00";
        QTest::newRow("one decimal") << 0.25 << "#0.0" << "0.3";
        QTest::newRow("ND of 10") << 10.0 << "#0.0" << "10.0";
        QTest::newRow("123.45 cut") << 123.45 << "#0.0" << "123.5";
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
        MeetModeLine l = fullLine();
        l.start = 12.345;
        l.bscore = 9.8756;
        const auto got = detailTexts(l, DetailStyle::ScoreMethod1);
        QCOMPARE(got[0].value, QStringLiteral("12.34"));
        QCOMPARE(got[1].value, QStringLiteral("9.876"));
    }

    void colourMode_data()
    {
        QTest::addColumn<int>("event");
        QTest::addColumn<QString>("score");
        QTest::addColumn<sv::BgrColor>("colour");
        const sv::BgrColor bg = sv::BgrColor::fromRgb(1, 2, 3);
        // Default ranges of event 1: 14.8, 14.0, 13.0, 11.5, 10.0, 1.0.
        QTest::newRow("14.85 -> Color1") << 1 << "14.850" << sv::bgr::Blue;
        QTest::newRow("14.0 on the bound -> Color2") << 1 << "14.000" << sv::bgr::Red;
        QTest::newRow("13.999 -> Color3") << 1 << "13.999" << sv::bgr::White;
        QTest::newRow("1.0 -> Color6") << 1 << "1.000" << sv::bgr::Purple;
        QTest::newRow("0.5 below all -> background") << 1 << "0.500" << bg;
        QTest::newRow("blank -> background") << 1 << "" << bg;
        QTest::newRow("not a number -> background") << 1 << "DNS" << bg;
        // Event 4 has its own bounds: 15.0, 14.3, ...
        QTest::newRow("event 4: 14.85 -> Color2") << 4 << "14.850" << sv::bgr::Red;
        QTest::newRow("event 4: 15.0 -> Color1") << 4 << "15.000" << sv::bgr::Blue;
    }
    void colourMode()
    {
        QFETCH(int, event);
        QFETCH(QString, score);
        QFETCH(sv::BgrColor, colour);
        const sv::BgrColor bg = sv::BgrColor::fromRgb(1, 2, 3);
        QCOMPARE(colorModeBlockColor(score, sv::ColorModeTable::defaults(event), bg), colour);
    }

    void colourModeTakesTheFirstRangeReached()
    {
        // Bounds out of order: the first one reached wins, not the highest.
        sv::ColorModeTable t = sv::ColorModeTable::defaults(1);
        t.bounds = {14.8, 9.0, 13.0, 11.5, 10.0, 1.0};
        QCOMPARE(colorModeBlockColor("13.500", t, sv::bgr::Black), sv::bgr::Red);
    }
};

QTEST_MAIN(TestMeetModeLines)
#include "tst_meetmodelines.moc"
