/*
 * Checks a score display's layout code with Qt Test: which labels each layout table holds, which
 * layout a screen gets, and how colours, judge columns, fonts and rectangles are worked out. A
 * slot ending in _data fills a table of named rows, and the slot of the same name then runs once
 * per row, reading the columns back by name. Many expected values are literals worked by hand from
 * the design numbers, so a changed table entry or rounding rule fails as a named row. The tests
 * keep no state in the class; the one global they replace, the font family lookup, is put back
 * when its test ends.
 */
#include "display/core/DisplayFonts.h"
#include "display/core/LayoutResizer.h"
#include "display/core/ScoreLayouts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QScopeGuard>
#include <QSet>
#include <QTest>

using namespace sv::display;

// Test data columns carry their values by meta-type, so both enums need a declaration before
// addColumn and QFETCH name them. The macro specialises a Qt template and therefore has to stand
// at global scope, outside the anonymous namespace below.
Q_DECLARE_METATYPE(sv::display::LayoutId)
Q_DECLARE_METATYPE(sv::display::ColorRole)

namespace {

// Screen sizes crossed with the layouts in resizeProperties_data. By aspect ratio they are 1.67,
// 1.78, 1.33, 1.25 and 1.78, so both sides of the 1.5 limit between wide and narrow layouts are
// covered.
const QSize kSizes[] = {{1280, 768}, {1920, 1080}, {1024, 768}, {1280, 1024}, {3840, 2160}};

// Expected colours, written as literal components rather than taken from the code under test, so a
// wrong colour in a table cannot also change the expectation.
const QColor kWhite(255, 255, 255);
const QColor kYellow(255, 255, 0);
const QColor kAqua(0, 255, 255);
const QColor kSilver(192, 192, 192);
const QColor kRed(255, 0, 0);

// Looks a label up in the unscaled design table. A missing name aborts the whole run through
// qFatal instead of failing one row, which spares callers a null check. The reference points at
// the table's own entry, not at a copy.
const LabelSpec &designOf(LayoutId id, const QString &name)
{
    const LabelSpec *s = layoutTable(id).find(name);
    if (!s)
        qFatal("layout %s has no label %s", qPrintable(layoutTable(id).className), qPrintable(name));
    return *s;
}

// Finds a label in the output of resizeLayout by a linear search; the first match wins, which
// relies on names being unique within a table. It returns a copy, so a caller can pass a temporary
// vector and keep the label after the vector is gone. No return follows qFatal because qFatal does
// not come back.
PlacedLabel placed(const std::vector<PlacedLabel> &all, const QString &name)
{
    for (const PlacedLabel &p : all)
        if (p.name == name)
            return p;
    qFatal("no placed label %s", qPrintable(name));
}

// Row tags use the class name stored in the table, so a failure names its layout in the same form
// as the hand-written tags such as TfrmPlasma43.
QString layoutTag(LayoutId id)
{
    return layoutTable(id).className;
}

} // namespace

// Qt Test finds the private slots through the meta-object and calls them in the order they are
// declared. A failed QCOMPARE or QVERIFY returns from the slot at once, so later checks for that
// row do not run, but the next row still does.
class TestScoreLayouts : public QObject
{
    Q_OBJECT

private slots:
    // --- The tables -----------------------------------------------------------

    void tablesAreWellFormed_data()
    {
        QTest::addColumn<LayoutId>("id");
        // One row per layout lets a broken table fail under its own name while the others are
        // still checked.
        for (LayoutId id : kAllLayouts)
            QTest::newRow(qPrintable(layoutTag(id))) << id;
    }

    // Checks the rules the other tests and the resizer lean on: unique names, positive sizes, a
    // usable font and colour for text labels, and the icon and judge labels in place.
    void tablesAreWellFormed()
    {
        QFETCH(LayoutId, id);
        const LayoutTable &t = layoutTable(id);
        QCOMPARE(t.id, id);
        // The design size is the divisor for the later scaling, so it has to fit the family of
        // layouts: 1280x768 for the wide ones, 1024x768 for the rest. A wrong value here would
        // shift each scaled rectangle.
        QCOMPARE(t.designSize, isWideLayout(id) ? QSize(1280, 768) : QSize(1024, 768));
        QCOMPARE(t.background, QColor(Qt::black));
        // Names are the key for find, for the colour lists and for the judge columns, so a second
        // label with the same name could not be reached by a search that stops at the first match.
        QSet<QString> names;
        for (const LabelSpec &s : t.labels) {
            QVERIFY2(!names.contains(s.name), qPrintable("duplicate " + s.name));
            names.insert(s.name);
            QVERIFY(s.rect.width() > 0 && s.rect.height() > 0);
            // Pictures draw no text, so the font and colour rules below do not apply to them; the
            // size rule above does.
            if (s.picture)
                continue;
            QVERIFY2(!s.family.isEmpty() && s.fontPx > 0, qPrintable(s.name));
            QVERIFY2(s.color.isValid(), qPrintable(s.name));
        }
        // Every layout has a score and a hidden icon, and all six judge columns.
        QVERIFY(t.has(QStringLiteral("lblScore")));
        // The icon starts hidden in the design, and it must be flagged as a picture so that the
        // resizer makes it square and gives it no font size.
        QVERIFY(!designOf(id, QStringLiteral("imgEventIcon")).visible);
        QVERIFY(designOf(id, QStringLiteral("imgEventIcon")).picture);
        // The caption letter follows the scoring method: judge 3 reads "E3" in a method 1 layout
        // and "J3" in the others.
        const QChar letter = isScoreMethod1Layout(id) ? u'E' : u'J';
        for (int j = 1; j <= 6; ++j) {
            QCOMPARE(designOf(id, judgeCaptionName(j)).caption, QString(letter) + QString::number(j));
            QVERIFY(designOf(id, judgeCaptionName(j)).underline);
            QVERIFY(t.has(judgeValueName(j)));
            // The second value label is a shorter box, 48 high in each layout, while the single
            // value label is 81 high in the rows sampled by designLabels_data.
            QCOMPARE(designOf(id, judgeValue2Name(j)).rect.height(), 48);
            // Country labels belong to the method 1 layouts alone, and the comparison works both
            // ways: a country label in one of the other layouts fails just as a missing one does.
            QCOMPARE(t.has(judgeCountryName(j)), isScoreMethod1Layout(id));
        }
    }

    // Which roles each layout has: a fill skips labels a layout lacks, so a
    // label in the wrong table would show or hide the wrong thing.
    void labelSets_data()
    {
        QTest::addColumn<LayoutId>("id");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        // Labels shared by the method 1 layouts. The rows below build on this list with +, which
        // binds tighter than <<, so each sum of lists arrives as one column value.
        const QStringList method1 = {"lblName",  "lblCountry", "lblNumber", "lblA",   "lblAVal",   "lblAVal1",
                                     "lblAVal2", "lblB",       "lblBVal",   "lblAdj", "lblAdjVal2"};
        // The other layouts use two name lines, a gym and an event label in place of the single
        // name and country.
        const QStringList other = {"lblName1", "lblName2", "lblNumber", "lblGym", "lblEvent"};
        const QStringList bonus = {"lblDBonus", "lblDBonusVal", "lblDBonusVal1", "lblEBonus", "lblEBonusVal2"};
        const QStringList stick = {"lblStick", "lblStickVal", "lblStickVal1", "lblStickVal2"};
        QTest::newRow("TfrmPlasmaDisplay")
            << LayoutId::PlasmaDisplay << method1 << QStringList{"lblEvent", "lblGym", "lblName1"} + stick + bonus;
        QTest::newRow("TfrmPlasma43") << LayoutId::Plasma43 << method1
                                      << QStringList{"lblEvent", "lblGym", "lblName1"} + stick + bonus;
        // This layout has the stick labels but no bonus labels; the bonus layout below has both. A
        // label has to appear in one of the two lists to be tested at all, so a new label kind
        // needs adding here.
        QTest::newRow("TfrmPlasmaDisplayAlt")
            << LayoutId::PlasmaDisplayAlt << method1 + stick + QStringList{"lblEvent"} << bonus;
        QTest::newRow("TfrmPlasmaDisplayBonus")
            << LayoutId::PlasmaDisplayBonus << method1 + stick + bonus + QStringList{"lblEvent"}
            << QStringList{"lblGym", "lblName1"};
        QTest::newRow("TfrmPlasmaDisplayJO")
            << LayoutId::PlasmaDisplayJO << other << QStringList{"lblName", "lblCountry", "lblA", "lblAVal"};
        QTest::newRow("TfrmPlasma43JO") << LayoutId::Plasma43JO << other
                                        << QStringList{"lblName", "lblCountry", "lblBVal", "lblStick"};
    }

    // Tests presence and absence separately, with the label name as the failure message, because
    // the row tag gives only the layout.
    void labelSets()
    {
        QFETCH(LayoutId, id);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        for (const QString &name : present)
            QVERIFY2(layoutTable(id).has(name), qPrintable(name));
        for (const QString &name : absent)
            QVERIFY2(!layoutTable(id).has(name), qPrintable(name));
    }

    // Labels whose design values are irregular in the drawings (a label off
    // its row, a family differing from the rest of its layout, the judge
    // column formula) and one of each kind per layout.
    void designLabels_data()
    {
        // The column names and types must match the QFETCH calls in designLabels exactly; a
        // mismatch stops the test at run time rather than at compile time.
        QTest::addColumn<LayoutId>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("px");
        QTest::addColumn<QString>("style"); // b bold, u underlined
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QString>("flags"); // a autosize, h hidden
        QTest::addColumn<QString>("caption");

        using L = LayoutId;
        // Fixes the order of the columns in one place so the rows below can stay short. The
        // caption defaults to an empty string for labels that get their text at run time. The
        // rectangle is x, y, width, height, and a negative y is allowed: several large fonts start
        // above the screen edge.
        auto row = [](const char *tag, L id, const char *name, QRect r, const char *family, int px, const char *style,
                      QColor c, const char *flags, const char *caption = "") {
            QTest::newRow(tag) << id << QString::fromLatin1(name) << r << QString::fromLatin1(family) << px
                               << QString::fromLatin1(style) << c << QString::fromLatin1(flags)
                               << QString::fromLatin1(caption);
        };
        row("wide name", L::PlasmaDisplay, "lblName", {16, -8, 1241, 129}, "Tahoma", 107, "", kWhite, "");
        row("wide country", L::PlasmaDisplay, "lblCountry", {16, 136, 181, 121}, "Arial Narrow", 107, "", kWhite, "a");
        row("wide score", L::PlasmaDisplay, "lblScore", {636, 128, 630, 173}, "Lucida Console", 173, "b", kYellow, "a");
        row("wide D caption", L::PlasmaDisplay, "lblA", {40, 288, 358, 112}, "Tahoma", 93, "u", kAqua, "a",
            "Difficulty");
        row("wide E value", L::PlasmaDisplay, "lblBVal", {504, 376, 409, 160}, "Tahoma", 133, "", kAqua, "");
        row("wide E second", L::PlasmaDisplay, "lblBVal2", {608, 464, 205, 81}, "Tahoma", 67, "", kAqua, "");
        // Judge columns in this layout start at 40 and step by 208, so judge 3 is at 40 + 2 x 208
        // = 456 and judge 6, in the next row, at 40 + 5 x 208 = 1080.
        row("wide judge 3 pair", L::PlasmaDisplay, "lblB3Val2", {456, 632, 171, 48}, "Tahoma", 40, "", kSilver, "");
        row("wide judge 6 country", L::PlasmaDisplay, "lblB6Cntry", {1080, 680, 170, 81}, "Tahoma", 67, "", kSilver,
            "");
        row("4:3 name", L::Plasma43, "lblName", {16, -8, 985, 129}, "Tahoma", 107, "", kWhite, "");
        row("4:3 score", L::Plasma43, "lblScore", {582, 96, 434, 195}, "Arial Narrow", 173, "b", kYellow, "a");
        row("4:3 ND caption", L::Plasma43, "lblAdj", {848, 288, 152, 105}, "Arial Narrow", 93, "u", kAqua, "a", "N.D.");
        row("4:3 D first", L::Plasma43, "lblAVal1", {88, 392, 139, 81}, "Arial Narrow", 67, "", kAqua, "");
        // On the narrow layouts the step is 160: judge 2 starts at 40 + 160 = 200, and judge 4 in
        // the narrow JO rows further down at 40 + 3 x 160 = 520.
        row("4:3 judge 2 caption", L::Plasma43, "lblB2", {200, 544, 146, 81}, "Tahoma", 67, "u", kSilver, "", "E2");
        row("4:3 judge 2 value", L::Plasma43, "lblB2Val", {200, 616, 146, 81}, "Arial Narrow", 67, "", kSilver, "");
        row("4:3 judge 2 pair", L::Plasma43, "lblB2Val2", {200, 632, 146, 48}, "Arial Narrow", 40, "", kSilver, "");
        // Same rectangle and font as the JO event row below, but hidden here and shown there, so
        // the flag is what tells the two apart.
        row("alt event", L::PlasmaDisplayAlt, "lblEvent", {16, -29, 345, 243}, "Arial Narrow", 240, "b", kRed, "h");
        row("alt number", L::PlasmaDisplayAlt, "lblNumber", {256, 152, 168, 88}, "Tahoma", 73, "", kWhite, "h");
        row("alt country", L::PlasmaDisplayAlt, "lblCountry", {16, 336, 1540, 160}, "Tahoma", 133, "", kWhite, "a");
        row("alt E caption lower", L::PlasmaDisplayAlt, "lblB", {373, 493, 190, 112}, "Tahoma", 93, "u", kAqua, "a",
            "Exec");
        row("alt stick caption fixed", L::PlasmaDisplayAlt, "lblStick", {779, 488, 120, 112}, "Tahoma", 93, "u", kAqua,
            "", "S+");
        row("alt stick value", L::PlasmaDisplayAlt, "lblStickVal", {738, 570, 205, 177}, "Tahoma", 147, "", kAqua, "");
        row("alt E first lower", L::PlasmaDisplayAlt, "lblBVal1", {370, 596, 205, 81}, "Tahoma", 67, "", kAqua, "");
        row("alt ND second", L::PlasmaDisplayAlt, "lblAdjVal2", {1091, 664, 118, 81}, "Tahoma", 67, "", kAqua, "");
        // This caption sits off its column: the step of 208 from 48 would give 48 + 5 x 208 =
        // 1088, but the design has 1102. The bonus layout has the same caption at 1088, so the two
        // rows keep anyone from evening them out.
        row("alt judge 6 caption", L::PlasmaDisplayAlt, "lblB6", {1102, 612, 170, 81}, "Tahoma", 67, "u", kSilver, "h",
            "E6");
        row("alt judge 5 value", L::PlasmaDisplayAlt, "lblB5Val", {880, 680, 170, 81}, "Tahoma", 67, "", kSilver, "h");
        row("alt judge 1 country", L::PlasmaDisplayAlt, "lblB1Cntry", {48, 744, 170, 81}, "Tahoma", 67, "", kSilver,
            "h");
        row("bonus score", L::PlasmaDisplayBonus, "lblScore", {388, 8, 876, 240}, "Lucida Console", 240, "b", kYellow,
            "a");
        row("bonus D+ caption", L::PlasmaDisplayBonus, "lblDBonus", {475, 488, 131, 112}, "Tahoma", 93, "u", kAqua, "",
            "D+");
        row("bonus D caption fixed", L::PlasmaDisplayBonus, "lblA", {16, 488, 144, 112}, "Tahoma", 93, "u", kAqua, "",
            "Diff");
        row("bonus D+ value", L::PlasmaDisplayBonus, "lblDBonusVal", {475, 585, 240, 112}, "Tahoma", 93, "", kAqua, "");
        row("bonus D first", L::PlasmaDisplayBonus, "lblAVal1", {16, 592, 148, 81}, "Tahoma", 67, "", kAqua, "");
        row("bonus E+ second", L::PlasmaDisplayBonus, "lblEBonusVal2", {746, 664, 120, 81}, "Tahoma", 67, "", kAqua,
            "");
        row("bonus judge 6 caption on grid", L::PlasmaDisplayBonus, "lblB6", {1088, 608, 170, 81}, "Tahoma", 67, "u",
            kSilver, "h", "E6");
        row("JO event shown", L::PlasmaDisplayJO, "lblEvent", {16, -29, 345, 243}, "Arial Narrow", 240, "b", kRed, "");
        row("JO score", L::PlasmaDisplayJO, "lblScore", {388, 8, 876, 240}, "Lucida Console", 240, "b", kYellow, "a");
        row("JO gym", L::PlasmaDisplayJO, "lblGym", {424, 552, 841, 213}, "Arial Narrow", 187, "", kAqua, "");
        row("JO number", L::PlasmaDisplayJO, "lblNumber", {16, 552, 353, 217}, "Arial Narrow", 187, "", kWhite, "");
        row("JO judge 1 caption", L::PlasmaDisplayJO, "lblB1", {40, 600, 170, 81}, "Tahoma", 67, "u", kSilver, "",
            "J1");
        row("JO judge 2 pair", L::PlasmaDisplayJO, "lblB2Val2", {248, 688, 171, 48}, "Tahoma", 40, "", kSilver, "");
        row("4:3 JO event", L::Plasma43JO, "lblEvent", {16, -32, 345, 243}, "Arial Narrow", 240, "b", kRed, "");
        row("4:3 JO score", L::Plasma43JO, "lblScore", {376, -40, 633, 287}, "Arial Narrow", 253, "b", kYellow, "a");
        row("4:3 JO second name", L::Plasma43JO, "lblName2", {16, 368, 993, 213}, "Arial Narrow", 187, "", kWhite, "");
        row("4:3 JO judge 4 pair", L::Plasma43JO, "lblB4Val2", {520, 688, 146, 48}, "Arial Narrow", 40, "", kSilver,
            "");
        row("4:3 JO judge 4 value", L::Plasma43JO, "lblB4Val", {520, 672, 146, 81}, "Arial Narrow", 67, "", kSilver,
            "");
    }

    // Compares a table entry field by field with its row. Style and flags are letter codes, so "u"
    // with "a" means underlined, not bold, autosizing and visible; an absent letter is checked as
    // false, not ignored.
    void designLabels()
    {
        QFETCH(LayoutId, id);
        QFETCH(QString, name);
        QFETCH(QRect, rect);
        QFETCH(QString, family);
        QFETCH(int, px);
        QFETCH(QString, style);
        QFETCH(QColor, color);
        QFETCH(QString, flags);
        QFETCH(QString, caption);
        const LabelSpec &s = designOf(id, name);
        QCOMPARE(s.rect, rect);
        QCOMPARE(s.family, family);
        QCOMPARE(s.fontPx, px);
        QCOMPARE(s.bold, style.contains(u'b'));
        QCOMPARE(s.underline, style.contains(u'u'));
        QCOMPARE(s.color, color);
        QCOMPARE(s.autoSize, flags.contains(u'a'));
        // Visibility is stored the opposite way round from its letter: "h" marks a hidden label,
        // so a row without it expects a visible one.
        QCOMPARE(s.visible, !flags.contains(u'h'));
        QCOMPARE(s.caption, caption);
        // Word wrap has no column because no sampled label uses it; a long text must stay on its
        // one line.
        QVERIFY(!s.wordWrap);
    }

    void iconRectangles_data()
    {
        QTest::addColumn<LayoutId>("id");
        QTest::addColumn<QRect>("rect");
        QTest::newRow("TfrmPlasmaDisplay") << LayoutId::PlasmaDisplay << QRect(472, 144, 105, 105);
        QTest::newRow("TfrmPlasma43") << LayoutId::Plasma43 << QRect(432, 144, 105, 105);
        // These larger icons are 183x185 in the design, not quite square. The table keeps them as
        // drawn, and squaring is left to resizeLayout.
        QTest::newRow("TfrmPlasmaDisplayAlt") << LayoutId::PlasmaDisplayAlt << QRect(34, 16, 183, 185);
        QTest::newRow("TfrmPlasmaDisplayBonus") << LayoutId::PlasmaDisplayBonus << QRect(34, 16, 183, 185);
        QTest::newRow("TfrmPlasmaDisplayJO") << LayoutId::PlasmaDisplayJO << QRect(34, 16, 183, 185);
        QTest::newRow("TfrmPlasma43JO") << LayoutId::Plasma43JO << QRect(34, 14, 183, 185);
    }

    void iconRectangles()
    {
        QFETCH(LayoutId, id);
        QFETCH(QRect, rect);
        QCOMPARE(designOf(id, QStringLiteral("imgEventIcon")).rect, rect);
    }

    // --- Layout choice -----------------------------------------------------------

    void chooseLayout_data()
    {
        // The five flags fill LayoutChoice. The rows pin both the 1.5 ratio limit and the order in
        // which the flags are considered.
        QTest::addColumn<QSize>("client");
        QTest::addColumn<bool>("method1");
        QTest::addColumn<bool>("international");
        QTest::addColumn<bool>("open");
        QTest::addColumn<bool>("dBonus");
        QTest::addColumn<bool>("jnBonus");
        QTest::addColumn<LayoutId>("expected");

        const QSize hd(1920, 1080);
        QTest::newRow("wide, intl open") << hd << true << true << true << false << false << LayoutId::PlasmaDisplay;
        // International together with open wins over both bonus flags. The two rows after it show
        // that either flag alone is not enough and falls through to the Alt layout.
        QTest::newRow("wide, intl open beats bonus")
            << hd << true << true << true << true << true << LayoutId::PlasmaDisplay;
        QTest::newRow("wide, intl closed")
            << hd << true << true << false << false << false << LayoutId::PlasmaDisplayAlt;
        QTest::newRow("wide, open not intl")
            << hd << true << false << true << false << false << LayoutId::PlasmaDisplayAlt;
        QTest::newRow("wide, D bonus") << hd << true << false << false << true << false << LayoutId::PlasmaDisplayBonus;
        QTest::newRow("wide, JN bonus") << hd << true << true << false << false << true << LayoutId::PlasmaDisplayBonus;
        // Without method 1 the remaining flags do not matter: international, open and D bonus are
        // all set here and the JO layout is still chosen.
        QTest::newRow("wide, other method")
            << hd << false << true << true << true << false << LayoutId::PlasmaDisplayJO;
        QTest::newRow("1366x768 is wide")
            << QSize(1366, 768) << true << false << false << false << false << LayoutId::PlasmaDisplayAlt;
        QTest::newRow("1280x768 is wide")
            << QSize(1280, 768) << false << false << false << false << false << LayoutId::PlasmaDisplayJO;
        // The limit is inclusive: 1152 / 768 is exactly 1.5, which a double holds without
        // rounding, and counts as wide. One pixel less gives about 1.4987 and a narrow layout.
        QTest::newRow("exactly 1.5 is wide")
            << QSize(1152, 768) << true << false << false << false << false << LayoutId::PlasmaDisplayAlt;
        QTest::newRow("just under 1.5") << QSize(1151, 768) << true << false << false << false << false
                                        << LayoutId::Plasma43;
        QTest::newRow("4:3, method 1 intl open")
            << QSize(1024, 768) << true << true << true << false << false << LayoutId::Plasma43;
        // Narrow screens have one method 1 layout and one for the rest, so the bonus flags change
        // nothing here. At 1280 / 1024 = 1.25 this is also the lowest ratio in the table.
        QTest::newRow("5:4, method 1 bonus")
            << QSize(1280, 1024) << true << false << false << true << true << LayoutId::Plasma43;
        QTest::newRow("4:3, other method")
            << QSize(1024, 768) << false << false << false << false << false << LayoutId::Plasma43JO;
    }

    void chooseLayout()
    {
        QFETCH(QSize, client);
        QFETCH(bool, method1);
        QFETCH(bool, international);
        QFETCH(bool, open);
        QFETCH(bool, dBonus);
        QFETCH(bool, jnBonus);
        QFETCH(LayoutId, expected);
        // LayoutChoice is filled by position with five values of type bool, so swapping two of
        // them would still compile. Keep this order in step with the struct.
        QCOMPARE(chooseScoreLayout(aspectRatio(client), LayoutChoice{method1, international, open, dBonus, jnBonus}),
                 expected);
    }

    // A window without height must not lead to a division by zero. The ratio becomes 0.0, which is
    // under 1.5, so the narrow layouts are used.
    void aspectRatioOfEmptySize()
    {
        QCOMPARE(aspectRatio(QSize(1280, 0)), 0.0);
        QVERIFY(!usesWideLayouts(aspectRatio(QSize(1280, 0))));
    }

    // --- Colours -------------------------------------------------------------------

    void colorFromSettings_data()
    {
        // The settings hold a colour with red in the low byte and blue in the high one. 0xFFFF00
        // is therefore blue and green, or aqua, where an RGB reading would give yellow. The mixed
        // row has three different bytes, so any swap shows.
        QTest::addColumn<quint32>("bgr");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("Score2 default yellow") << quint32(0x00FFFF) << kYellow;
        QTest::newRow("DiffExec default aqua") << quint32(0xFFFF00) << kAqua;
        QTest::newRow("Judge default silver") << quint32(0xC0C0C0) << kSilver;
        QTest::newRow("red in the low byte") << quint32(0x0000FF) << kRed;
        QTest::newRow("mixed") << quint32(0x123456) << QColor(0x56, 0x34, 0x12);
    }

    void colorFromSettings()
    {
        QFETCH(quint32, bgr);
        QFETCH(QColor, expected);
        QCOMPARE(colorFromBgr(bgr), expected);
    }

    void colorTargets_data()
    {
        QTest::addColumn<LayoutId>("id");
        QTest::addColumn<ColorRole>("role");
        QTest::addColumn<QStringList>("expected");

        // Expands each stem to a caption and three value labels: "A" gives lblA, lblAVal, lblAVal1
        // and lblAVal2.
        auto parts = [](QStringList stems) {
            QStringList out;
            for (const QString &stem : stems)
                for (const char *suffix : {"", "Val", "Val1", "Val2"})
                    out << QStringLiteral("lbl") + stem + QLatin1String(suffix);
            return out;
        };
        // Builds the judge labels for six columns: 24 names with countries, 18 without.
        auto judges = [](bool countries) {
            QStringList out;
            for (int j = 1; j <= 6; ++j) {
                out << judgeCaptionName(j) << judgeValueName(j) << judgeValue2Name(j);
                if (countries)
                    out << judgeCountryName(j);
            }
            return out;
        };
        const QStringList method1Names = {"lblName", "lblCountry", "lblNumber"};
        const QStringList otherNames = {"lblName1", "lblName2", "lblNumber"};
        for (LayoutId id : {LayoutId::PlasmaDisplay, LayoutId::Plasma43}) {
            const QByteArray tag = layoutTag(id).toLatin1();
            QTest::newRow(tag + " name") << id << ColorRole::Name << method1Names;
            QTest::newRow(tag + " detail") << id << ColorRole::Detail << parts({"A", "B", "Adj"});
            QTest::newRow(tag + " judges") << id << ColorRole::Judge << judges(true);
        }
        QTest::newRow("Alt name") << LayoutId::PlasmaDisplayAlt << ColorRole::Name << method1Names;
        QTest::newRow("Alt detail") << LayoutId::PlasmaDisplayAlt << ColorRole::Detail
                                    << parts({"A", "B", "Adj", "Stick"});
        QTest::newRow("Bonus detail") << LayoutId::PlasmaDisplayBonus << ColorRole::Detail
                                      << parts({"A", "B", "Adj", "Stick", "DBonus", "EBonus"});
        QTest::newRow("Bonus judges") << LayoutId::PlasmaDisplayBonus << ColorRole::Judge << judges(true);
        for (LayoutId id : {LayoutId::PlasmaDisplayJO, LayoutId::Plasma43JO}) {
            const QByteArray tag = layoutTag(id).toLatin1();
            QTest::newRow(tag + " name") << id << ColorRole::Name << otherNames;
            // The gym label takes the detail colour in the JO layouts, which have no difficulty or
            // execution labels to paint.
            QTest::newRow(tag + " detail is the gym") << id << ColorRole::Detail << QStringList{"lblGym"};
            QTest::newRow(tag + " judges") << id << ColorRole::Judge << judges(false);
        }
        for (LayoutId id : kAllLayouts) {
            const QByteArray tag = layoutTag(id).toLatin1();
            QTest::newRow(tag + " score") << id << ColorRole::Score << QStringList{"lblScore"};
            // The background belongs to no label, so its list is empty; the change is reported by
            // the bool that SetBackgroundColor returns.
            QTest::newRow(tag + " background") << id << ColorRole::Background << QStringList{};
        }
    }

    void colorTargets()
    {
        QFETCH(LayoutId, id);
        QFETCH(ColorRole, role);
        QFETCH(QStringList, expected);
        // The qualified name is needed because this slot has the same name and would hide the free
        // function inside the class. The same holds for shortenToWidth, scaleLength and
        // autoSizedRect below.
        QStringList got = sv::display::colorTargets(id, role);
        QVERIFY(!got.contains(QStringLiteral("lblEvent"))); // stays red
        // The order of the names is not part of the contract, so both lists are sorted first.
        // Comparing whole lists still catches a missing, extra or repeated name.
        got.sort();
        expected.sort();
        QCOMPARE(got, expected);
    }

    // Creation's own colours, then the settings: each setter repaints only
    // when its colour changes.
    void colorSetters()
    {
        // The steps build on one another, because each setter compares its argument with the
        // colour stored by the call before. Moving or removing one changes what the later ones
        // return.
        LayoutColors colors(LayoutId::PlasmaDisplayJO);
        const std::vector<QColor> &creation = LayoutColors::creationColors();
        QCOMPARE(creation.size(), std::size_t(5));
        QVERIFY(!colors.SetBackgroundColor(creation[0])); // black is already stored
        QCOMPARE(colors.SetNameColor(creation[1]),
                 sv::display::colorTargets(LayoutId::PlasmaDisplayJO, ColorRole::Name));
        QCOMPARE(colors.SetScoreColor(creation[2]), QStringList{"lblScore"});
        QCOMPARE(colors.SetDetailColor(creation[3]), QStringList{"lblGym"});
        // Six judges with caption, value and second value make 18 labels; this layout has no
        // country labels.
        QCOMPARE(colors.SetJudgeColor(creation[4]).size(), 18);

        // The name colour set at creation is already white, so this call must ask for no repaint.
        QVERIFY(colors.SetNameColor(kWhite).isEmpty());
        // The yellow is given first as a settings value and then as a QColor two lines down. The
        // second call must find no change, which shows that both forms compare equal.
        QCOMPARE(colors.SetScoreColor(colorFromBgr(0x00FFFF)), QStringList{"lblScore"});
        QCOMPARE(colors.color(ColorRole::Score), kYellow);
        QVERIFY(colors.SetScoreColor(kYellow).isEmpty());
        // The first call stores the new colour and returns true; the identical second call returns
        // false.
        QVERIFY(colors.SetBackgroundColor(QColor(0, 255, 0)));
        QVERIFY(!colors.SetBackgroundColor(QColor(0, 255, 0)));
        QCOMPARE(colors.color(ColorRole::Background), QColor(0, 255, 0));
    }

    // --- Judge columns ---------------------------------------------------------------

    void arrangeJudgeColumns_data()
    {
        // A column is the client width divided by the number of judges, rounded down, with the
        // count held at six. A column has four labels where the layout has countries and three
        // where it has not.
        QTest::addColumn<LayoutId>("id");
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("clientWidth");
        QTest::addColumn<int>("columnWidth");
        QTest::addColumn<int>("labelsPerColumn");

        // 1280 / 3 is 426.67 and is cut to 426, so the columns end at 1278 and the last two pixels
        // stay unused.
        QTest::newRow("three judges take thirds") << LayoutId::PlasmaDisplay << 3 << 1280 << 426 << 4;
        QTest::newRow("one judge takes the width") << LayoutId::PlasmaDisplayAlt << 1 << 1920 << 1920 << 4;
        QTest::newRow("six on 4:3") << LayoutId::Plasma43 << 6 << 1024 << 170 << 4;
        QTest::newRow("five, no countries") << LayoutId::PlasmaDisplayJO << 5 << 1920 << 384 << 3;
        QTest::newRow("two on 5:4") << LayoutId::Plasma43JO << 2 << 1280 << 640 << 3;
        // Seven judges are treated as six: 1280 / 6 gives 213, where dividing by seven would give
        // 182.
        QTest::newRow("more than six columns") << LayoutId::PlasmaDisplayBonus << 7 << 1280 << 213 << 4;
    }

    void arrangeJudgeColumns()
    {
        QFETCH(LayoutId, id);
        QFETCH(int, n);
        QFETCH(int, clientWidth);
        QFETCH(int, columnWidth);
        QFETCH(int, labelsPerColumn);
        // The result is a map from label name to left edge and width only; tops and heights are
        // not part of it.
        const auto columns = ArrangeJudgeColumns(id, n, clientWidth);
        const int arranged = std::min(n, 6);
        QCOMPARE(int(columns.size()), arranged * labelsPerColumn);
        // Runs over all six columns even when fewer are arranged, because the labels of the unused
        // ones must be missing from the map rather than present with stale positions.
        for (int k = 1; k <= 6; ++k) {
            for (const QString &name :
                 {judgeCaptionName(k), judgeValueName(k), judgeValue2Name(k), judgeCountryName(k)}) {
                const auto it = columns.find(name);
                if (k > arranged || !layoutTable(id).has(name)) {
                    QVERIFY2(it == columns.end(), qPrintable(name));
                    continue;
                }
                QVERIFY2(it != columns.end(), qPrintable(name));
                // Columns touch without a gap, counted from zero: with three judges on 1280 the
                // lefts are 0, 426 and 852.
                QCOMPARE(it->second.left, (k - 1) * columnWidth);
                QCOMPARE(it->second.width, columnWidth);
            }
        }
    }

    // The count divides the width, so zero has no column width to offer. Zero and negative counts
    // both have to give an empty map.
    void arrangeNoJudges()
    {
        QVERIFY(ArrangeJudgeColumns(LayoutId::PlasmaDisplay, 0, 1280).empty());
        QVERIFY(ArrangeJudgeColumns(LayoutId::PlasmaDisplay, -1, 1280).empty());
    }

    // --- Fonts -----------------------------------------------------------------------

    void fontMapping_data()
    {
        QTest::addColumn<QString>("design");
        QTest::addColumn<QString>("installed");
        QTest::newRow("Tahoma") << "Tahoma"
                                << "Liberation Sans";
        QTest::newRow("Arial Narrow") << "Arial Narrow"
                                      << "Liberation Sans Narrow";
        QTest::newRow("Lucida Console") << "Lucida Console"
                                        << "Liberation Mono";
    }

    void fontMapping()
    {
        QFETCH(QString, design);
        QFETCH(QString, installed);
        // The stand-ins, as on a machine without the design fonts.
        sv::display::setFamilyLookup([](const QString &) { return false; });
        // The lookup is global, so it has to be reset on every way out. QCOMPARE, QVERIFY and
        // QSKIP may all return early, and without the guard the later font tests would go on
        // seeing no design fonts.
        const auto restore = qScopeGuard([] { sv::display::setFamilyLookup({}); });
        QCOMPARE(installedFamily(design), installed);
        const QFont f = displayFont(design, 107, true, true);
        QCOMPARE(f.pixelSize(), 107);
        QVERIFY(f.bold());
        QVERIFY(f.underline());
        // The name mapping and the font's attributes are already checked by now, so they are
        // tested on any machine. Only the check below needs the real font, since QFontInfo reports
        // the family the system actually picked.
        if (!QFontDatabase::families().contains(installed))
            QSKIP("stand-in font not installed here");
        QCOMPARE(QFontInfo(f).family(), installed);
    }

    // The stand-ins keep the width classes apart: the narrow face is narrower
    // than the regular one at the same size, the mono one gives every digit
    // and the point the same advance (scores line up).
    void fontWidthClasses()
    {
        const QString text = QStringLiteral("Execution 9.875");
        QVERIFY(textWidth(displayFont("Arial Narrow", 100, false), text) <
                textWidth(displayFont("Tahoma", 100, false), text));
        const QFont mono = displayFont("Lucida Console", 100, true);
        QCOMPARE(textWidth(mono, "1.111"), textWidth(mono, "8.888"));
        // The text is four digits and a point. Matching five zeros shows that the point is as wide
        // as a digit, which the comparison of "1.111" with "8.888" cannot show.
        QCOMPARE(textWidth(mono, "1.111"), 5 * textWidth(mono, "0"));
    }

    void shortenToWidth_data()
    {
        // No expected text is given, because where a name is cut depends on the font installed.
        // The test checks properties of the result instead.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::newRow("empty stays empty") << "" << 100;
        QTest::newRow("fits as is") << "Ana" << 2000;
        QTest::newRow("too long") << "1234 - Anastasia Maximiliana Lindqvist-Oberhausen" << 900;
        // With no room at all the result must be empty, not a single clipped character.
        QTest::newRow("nothing fits") << "Ana" << 0;
    }

    void shortenToWidth()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        const QFont f = displayFont("Tahoma", 107, false);
        const QString got = sv::display::shortenToWidth(text, f, width);
        QVERIFY(text.startsWith(got));
        QVERIFY(textWidth(f, got) <= width);
        // Only as many characters dropped as needed.
        if (got.size() < text.size())
            QVERIFY(textWidth(f, text.left(got.size() + 1)) > width);
    }

    // --- Resizer -----------------------------------------------------------------------

    void scaleLength_data()
    {
        // The rule is value x current / design, rounded to the nearest whole number with halves
        // going away from zero. Plain integer division would give 559 for the second row instead
        // of 560.
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("design");
        QTest::addColumn<int>("expected");
        QTest::newRow("unchanged") << 373 << 1280 << 1280 << 373;
        QTest::newRow("half goes up") << 373 << 1920 << 1280 << 560;               // 559.5
        QTest::newRow("below half goes down") << 8 << 1080 << 768 << 11;           // 11.25
        QTest::newRow("negative top") << -29 << 1080 << 768 << -41;                // -40.78
        QTest::newRow("negative half away from zero") << -8 << 2160 << 768 << -23; // -22.5
        QTest::newRow("4:3 width") << 297 << 1280 << 1024 << 371;                  // 371.25
        // A design length of zero cannot be divided by, so the value comes back unscaled.
        QTest::newRow("zero design keeps value") << 50 << 1280 << 0 << 50;
    }

    void scaleLength()
    {
        QFETCH(int, value);
        QFETCH(int, current);
        QFETCH(int, design);
        QFETCH(int, expected);
        QCOMPARE(sv::display::scaleLength(value, current, design), expected);
    }

    void fontScaling_data()
    {
        // Fonts scale by height alone and are then held between 6 and 999. The limits apply to the
        // scaled value, so 240 at height 4000 works out as 1250 before it is cut to 999.
        QTest::addColumn<int>("px");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("designHeight");
        QTest::addColumn<int>("expected");
        QTest::newRow("100 at 1080 is 141") << 100 << 1080 << 768 << 141; // 140.625
        QTest::newRow("4:3 on 1280x1024 by height") << 93 << 1024 << 768 << 124;
        QTest::newRow("67 on 1280x1024") << 67 << 1024 << 768 << 89; // 89.33
        QTest::newRow("240 at 2160") << 240 << 2160 << 768 << 675;
        QTest::newRow("held at 999") << 240 << 4000 << 768 << 999; // 1250
        QTest::newRow("held at 6") << 67 << 40 << 768 << 6;        // 3.49
        QTest::newRow("6 stays 6") << 6 << 768 << 768 << 6;
    }

    void fontScaling()
    {
        QFETCH(int, px);
        QFETCH(int, height);
        QFETCH(int, designHeight);
        QFETCH(int, expected);
        QCOMPARE(scaleFontPx(px, height, designHeight), expected);
    }

    // Hand-worked placements at the five screen sizes: lefts and widths by
    // the width ratio, tops, heights and fonts by the height ratio.
    void resizeAtSizes_data()
    {
        // Each edge and length is rounded by itself from its design value. The right or bottom
        // edge of a scaled label can therefore differ by a pixel from the scaled design edge.
        QTest::addColumn<LayoutId>("id");
        QTest::addColumn<QSize>("client");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<int>("px");

        using L = LayoutId;
        const QSize hd(1920, 1080), uhd(3840, 2160), sxga(1280, 1024);
        QTest::newRow("design size is identity")
            << L::PlasmaDisplayAlt << QSize(1280, 768) << "lblB" << QRect(373, 493, 190, 112) << 93;
        QTest::newRow("4:3 at its design size")
            << L::Plasma43 << QSize(1024, 768) << "lblAVal" << QRect(19, 376, 297, 160) << 133;
        // 1.5 across, 1.40625 down.
        QTest::newRow("1080p score") << L::PlasmaDisplayAlt << hd << "lblScore" << QRect(582, 11, 1314, 338) << 338;
        QTest::newRow("1080p name") << L::PlasmaDisplayAlt << hd << "lblName" << QRect(24, 259, 1862, 231) << 187;
        // Worked from the design 16, -29, 345, 243 with font 240: 24, -40.78, 517.5, 341.7 and
        // 337.5 round to 24, -41, 518, 342 and 338.
        QTest::newRow("1080p negative top")
            << L::PlasmaDisplayAlt << hd << "lblEvent" << QRect(24, -41, 518, 342) << 338;
        // The 183x185 picture becomes a square. Its side matches the scaled height, 185 x 1.40625
        // = 260.16, and not the scaled width of 274.5. The font size is 0 because a picture has no
        // text.
        QTest::newRow("1080p icon square")
            << L::PlasmaDisplayAlt << hd << "imgEventIcon" << QRect(51, 23, 260, 260) << 0;
        // 1.25 across, 1.3333 down: fonts follow the height.
        QTest::newRow("5:4 D value") << L::Plasma43 << sxga << "lblAVal" << QRect(24, 501, 371, 213) << 177;
        QTest::newRow("5:4 judge value") << L::Plasma43 << sxga << "lblB2Val" << QRect(250, 821, 183, 108) << 89;
        QTest::newRow("5:4 JO score") << L::Plasma43JO << sxga << "lblScore" << QRect(470, -53, 791, 383) << 337;
        // 3 across, 2.8125 down.
        QTest::newRow("2160p name") << L::PlasmaDisplay << uhd << "lblName" << QRect(48, -23, 3723, 363) << 301;
        QTest::newRow("2160p icon square")
            << L::PlasmaDisplay << uhd << "imgEventIcon" << QRect(1416, 405, 295, 295) << 0;
        QTest::newRow("2160p judge pair")
            << L::PlasmaDisplay << uhd << "lblB2Val2" << QRect(744, 1778, 513, 135) << 113;
        // A 4:3 layout on a wide panel (all layouts are sized to the panel).
        QTest::newRow("4:3 JO on 1280x768")
            << L::Plasma43JO << QSize(1280, 768) << "lblGym" << QRect(500, 552, 761, 213) << 187;
    }

    void resizeAtSizes()
    {
        QFETCH(LayoutId, id);
        QFETCH(QSize, client);
        QFETCH(QString, name);
        QFETCH(QRect, rect);
        QFETCH(int, px);
        // No text is passed in, so labels marked autosize also keep their scaled design rectangle;
        // lblB and lblScore in the rows above depend on that.
        const PlacedLabel p = placed(resizeLayout(layoutTable(id), client), name);
        QCOMPARE(p.rect, rect);
        QCOMPARE(p.fontPx, px);
    }

    // Properties at every size for every layout: fonts held in bounds, the
    // icon square, the score within the right edge, every label placed.
    void resizeProperties_data()
    {
        QTest::addColumn<LayoutId>("id");
        QTest::addColumn<QSize>("client");
        for (LayoutId id : kAllLayouts)
            for (QSize s : kSizes)
                QTest::newRow(qPrintable(QStringLiteral("%1 %2x%3").arg(layoutTag(id)).arg(s.width()).arg(s.height())))
                    << id << s;
        // At 64x40 the 107 pixel name font would shrink to 5.57 and is held at 6. The score just
        // fits as well: left 31.8 and width 31.5 both round up to 32, which together make exactly
        // 64.
        QTest::newRow("tiny") << LayoutId::PlasmaDisplay << QSize(64, 40);
    }

    void resizeProperties()
    {
        QFETCH(LayoutId, id);
        QFETCH(QSize, client);
        const LayoutTable &t = layoutTable(id);
        const auto all = resizeLayout(t, client);
        // The output has one entry per table label in the same order, which is what allows the
        // loop to pair both by index.
        QCOMPARE(all.size(), t.labels.size());
        for (std::size_t i = 0; i < all.size(); ++i) {
            const PlacedLabel &p = all[i];
            QCOMPARE(p.name, t.labels[i].name);
            // Pictures are skipped before the font check because their font size of 0 lies under
            // the minimum.
            if (t.labels[i].picture) {
                QCOMPARE(p.rect.width(), p.rect.height());
                continue;
            }
            QVERIFY(p.fontPx >= kMinFontPx && p.fontPx <= kMaxFontPx);
        }
        const PlacedLabel score = placed(all, QStringLiteral("lblScore"));
        // The edge is added up from x and width because QRect::right() returns one pixel less, x +
        // width - 1.
        QVERIFY(score.rect.x() + score.rect.width() <= client.width());
    }

    // The score's autosize and right-edge rules, with the font actually drawn.
    void scoreWithinRightEdge_data()
    {
        // The last column says which of the branches in the test applies: pulled back to the
        // screen edge, or kept at the left or right edge that the alignment asks for.
        QTest::addColumn<QSize>("client");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("alignment");
        QTest::addColumn<bool>("pulledBack");
        QTest::newRow("wide text, left-aligned") << QSize(1280, 768) << "888.888" << int(Qt::AlignLeft) << true;
        QTest::newRow("wide text at 1080p") << QSize(1920, 1080) << "888.888" << int(Qt::AlignLeft) << true;
        QTest::newRow("short text, left-aligned") << QSize(1280, 768) << "9.8" << int(Qt::AlignLeft) << false;
        QTest::newRow("right-aligned keeps its right edge")
            << QSize(1280, 768) << "9.875" << int(Qt::AlignRight) << false;
        QTest::newRow("right-aligned at 4K") << QSize(3840, 2160) << "16.423" << int(Qt::AlignRight) << false;
    }

    void scoreWithinRightEdge()
    {
        QFETCH(QSize, client);
        QFETCH(QString, text);
        QFETCH(int, alignment);
        QFETCH(bool, pulledBack);
        const LayoutTable &t = layoutTable(LayoutId::PlasmaDisplayAlt);
        const Qt::Alignment align = Qt::Alignment(alignment) | Qt::AlignTop;
        // Hands a text to the score alone. An empty optional leaves a label at its scaled design
        // size, which the check at the end of this test confirms for lblCountry.
        const auto all = resizeLayout(t, client, [&](const QString &name) -> std::optional<LabelText> {
            if (name == QLatin1String("lblScore"))
                return LabelText{text, align};
            return std::nullopt;
        });
        const LabelSpec &s = designOf(LayoutId::PlasmaDisplayAlt, QStringLiteral("lblScore"));
        // The scaled rectangle before any text is considered; the expectations below are measured
        // against it.
        const PlacedLabel design = placeLabel(s, client, t.designSize);
        const PlacedLabel score = placed(all, QStringLiteral("lblScore"));
        // The expected width is measured with the scaled font size, not the design size, so it
        // follows the font that is drawn on this screen.
        const int width = textWidth(labelFont(s, design.fontPx), text);
        QCOMPARE(score.rect.width(), width);
        QCOMPARE(score.rect.height(), design.rect.height());
        if (pulledBack) {
            // At 1080p the score starts at 582, so a text wider than 1920 - 582 = 1338 runs off
            // the screen. Its right edge is then put at the client width and the left edge moves
            // back.
            QVERIFY(design.rect.x() + width > client.width()); // the case really arises
            QCOMPARE(score.rect.x() + score.rect.width(), client.width());
        } else if (align & Qt::AlignRight) {
            // Right-aligned text grows to the left, so the edge to compare is the right one: 582 +
            // 1314 = 1896 at 1080p.
            QCOMPARE(score.rect.x() + score.rect.width(), design.rect.x() + design.rect.width());
        } else {
            QCOMPARE(score.rect.x(), design.rect.x());
        }
        // Labels without a text keep their scaled design rectangles.
        QCOMPARE(
            placed(all, QStringLiteral("lblCountry")).rect,
            placeLabel(designOf(LayoutId::PlasmaDisplayAlt, QStringLiteral("lblCountry")), client, t.designSize).rect);
    }

    void autoSizedRect_data()
    {
        QTest::addColumn<int>("alignment");
        QTest::addColumn<int>("width");
        QTest::addColumn<QRect>("expected");
        const int right = int(Qt::AlignRight | Qt::AlignTop);
        QTest::newRow("left keeps left") << int(Qt::AlignLeft | Qt::AlignTop) << 300 << QRect(100, 20, 300, 50);
        // Centred text keeps the left edge too; the box is not moved to stay centred on its old
        // middle.
        QTest::newRow("centre keeps left") << int(Qt::AlignHCenter | Qt::AlignTop) << 80 << QRect(100, 20, 80, 50);
        // The base rectangle in the test spans 100 to 300. Right alignment holds the 300, so a
        // width of 300 starts at 0, a width of 50 at 250, and an empty text leaves a box of width
        // 0 at 300.
        QTest::newRow("right grows leftwards") << right << 300 << QRect(0, 20, 300, 50);
        QTest::newRow("right shrinks") << right << 50 << QRect(250, 20, 50, 50);
        QTest::newRow("empty text") << right << 0 << QRect(300, 20, 0, 50);
    }

    void autoSizedRect()
    {
        QFETCH(int, alignment);
        QFETCH(int, width);
        QFETCH(QRect, expected);
        QCOMPARE(sv::display::autoSizedRect(QRect(100, 20, 200, 50), Qt::Alignment(alignment), width), expected);
    }

    void savedRowTops_data()
    {
        QTest::addColumn<QSize>("client");
        QTest::addColumn<QList<int>>("expected"); // JO number, JO name2, Alt five, Bonus five
        // The row tops do not simply follow the execution labels: Alt gives 488 and 592 here,
        // while its lblB and lblBVal1 are drawn at 493 and 596.
        QTest::newRow("design size") << QSize(1280, 768)
                                     << QList<int>{552, 368, 488, 570, 592, 664, 348, 488, 585, 592, 664, 348};
        // 1.40625 down; the name bottom is the scaled top plus the scaled
        // height (259 + 231), not the scaled bottom (489.4).
        QTest::newRow("1080p") << QSize(1920, 1080)
                               << QList<int>{776, 518, 686, 802, 833, 934, 490, 686, 823, 833, 934, 490};
    }

    void savedRowTops()
    {
        QFETCH(QSize, client);
        QFETCH(QList<int>, expected);
        // Takes the screen size only and returns the tops for the JO, Alt and Bonus layouts
        // together, so it does not depend on which layout is in use.
        const SavedRowTops s = captureSavedRowTops(client);
        // Flattened into a list so that one comparison covers the twelve values. The order must
        // match the rows above; a mismatch reports an index, which is counted along this list.
        const QList<int> got{s.joNumberTop, s.joName2Top,   s.alt.caption,    s.alt.value,
                             s.alt.value1,  s.alt.value2,   s.alt.nameBottom, s.bonus.caption,
                             s.bonus.value, s.bonus.value1, s.bonus.value2,   s.bonus.nameBottom};
        QCOMPARE(got, expected);
    }
};

// Creates the application object before running the slots, which the font tests need. The moc
// include after it is required because a class with Q_OBJECT is defined in this source file rather
// than in a header.
QTEST_MAIN(TestScoreLayouts)
#include "tst_scorelayouts.moc"
