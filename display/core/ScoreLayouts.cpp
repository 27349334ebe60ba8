/*
 * Holds the design geometry, fonts and colours of the six score layouts as tables, and answers
 * questions about them. Small builders turn rows of numbers into LabelSpec entries, and the tables
 * are built once, on the first lookup, then shared read-only through layoutTable(). Labels are
 * tied together by name alone: colour targets and judge column placement both generate candidate
 * names and keep those the chosen table contains, so a name changed in a table must be changed in
 * those lists too. The remaining functions are plain calculations that choose a layout from screen
 * shape and meet settings, while LayoutColors remembers the last colour set for each role.
 */
#include "display/core/ScoreLayouts.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <optional>

namespace sv::display {

namespace {

// Design colours.
const QColor kWhite(255, 255, 255);
const QColor kYellow(255, 255, 0);
const QColor kAqua(0, 255, 255);
const QColor kSilver(192, 192, 192);
const QColor kRed(255, 0, 0);

const QString kTahoma = QStringLiteral("Tahoma");
const QString kNarrow = QStringLiteral("Arial Narrow");
const QString kLucida = QStringLiteral("Lucida Console");

// Carries the four font properties that text() copies into a LabelSpec, so that a table entry can
// pass a font as one argument.
struct Font
{
    QString family;
    int px = 0;
    bool bold = false;
    bool underline = false;
};

Font font(const QString &family, int px)
{
    return {family, px, false, false};
}
Font boldFont(const QString &family, int px)
{
    return {family, px, true, false};
}
Font underlined(const QString &family, int px)
{
    return {family, px, false, true};
}

// Bits that may be combined with |. The enum is unscoped on purpose of use: the combined value
// converts to the plain unsigned that text() and row() take.
enum Flags : unsigned { kNone = 0, kAuto = 1, kHidden = 2 };

// Builds one text label. Alignment and word wrap are not parameters, so these labels keep the
// LabelSpec defaults of left, top and no wrapping. Without a caption the label starts empty, as
// the value labels do.
LabelSpec text(const char *name, int x, int y, int w, int h, const Font &f, const QColor &c, unsigned flags = kNone,
               const char *caption = "")
{
    LabelSpec s;
    s.name = QString::fromLatin1(name);
    s.rect = QRect(x, y, w, h);
    s.family = f.family;
    s.fontPx = f.px;
    s.bold = f.bold;
    s.underline = f.underline;
    s.color = c;
    s.autoSize = flags & kAuto;
    // The flag states the exception, so kNone yields a visible label of fixed size.
    s.visible = !(flags & kHidden);
    s.caption = QString::fromLatin1(caption);
    return s;
}

// Every icon gets the same name, so a layout can hold only one that find() will reach. It starts
// hidden in each layout, whatever the flags of the labels around it.
LabelSpec icon(int x, int y, int w, int h)
{
    LabelSpec s;
    s.name = QStringLiteral("imgEventIcon");
    s.picture = true;
    s.rect = QRect(x, y, w, h);
    s.alignment = Qt::AlignCenter;
    s.visible = false;
    return s;
}

// One row of the design tables: several labels sharing a top, a height, a
// font and a colour, with their own lefts and widths.
struct Cell
{
    const char *name;
    int left;
    int width;
    const char *caption = "";
    std::optional<int> top = {}; // where one label of the row sits lower
    // Added to the row's flags in row(). A cell can switch a flag on but cannot switch off one set
    // for the whole row, which is why rows with mixed sizing pass kNone and mark single cells
    // kAuto.
    unsigned flags = kNone;
};

void row(std::vector<LabelSpec> &out, int top, int height, const Font &f, const QColor &c, unsigned flags,
         std::initializer_list<Cell> cells)
{
    // Labels are appended in cell order. A cell's own top replaces the row's: in the Alt layout
    // lblB sits at 493 while the rest of its row is at 488.
    for (const Cell &cell : cells)
        out.push_back(text(cell.name, cell.left, cell.top.value_or(top), cell.width, height, f, c, flags | cell.flags,
                           cell.caption));
}

// The judge-column table: six columns of caption, value, two-attempt value
// and (ScoreMethod 1 layouts) country, all silver, fixed-size.
struct JudgeColumns
{
    // Column j starts at left0 + step * (j - 1). With 40 and 208, column 6 starts at 1080 and, 170
    // wide, ends at 1250 inside a 1280 page.
    int left0;
    int step;
    int width;
    char letter; // 'E' or 'J' in the captions
    int captionTop;
    Font captionFont;
    int valueTop;
    Font valueFont;
    int value2Top;
    int value2Width;
    Font value2Font;
    std::optional<int> countryTop; // none in the layouts for other score methods
    Font countryFont;
    bool hidden;
    std::optional<QPoint> caption6; // a column-6 caption placed off the grid
};

// Appends three labels for each column, or four when countryTop is set. Names come from the same
// judge...Name functions that colorTargets() and ArrangeJudgeColumns() use, so the tables and
// those lookups cannot drift apart.
void judgeColumns(std::vector<LabelSpec> &out, const JudgeColumns &jc)
{
    constexpr int kHeight = 81;
    // Lower than the other labels so that the two-attempt value ends where the country begins: 632
    // + 48 = 680 in PlasmaDisplay, 696 + 48 = 744 in the Alt and Bonus layouts.
    constexpr int kValue2Height = 48;
    const unsigned flags = jc.hidden ? kHidden : kNone;
    for (int j = 1; j <= 6; ++j) {
        const int left = jc.left0 + jc.step * (j - 1);
        const QByteArray caption = QByteArray(1, jc.letter) + QByteArray::number(j);
        LabelSpec cap = text("", left, jc.captionTop, jc.width, kHeight, jc.captionFont, kSilver, flags);
        // text() takes a C string for the name, so the generated QString name is put in
        // afterwards, replacing the empty one. The same is done for the three labels below.
        cap.name = judgeCaptionName(j);
        cap.caption = QString::fromLatin1(caption);
        // Moves the caption only and keeps its size. The values and country of column 6 stay on
        // the grid.
        if (j == 6 && jc.caption6)
            cap.rect.moveTopLeft(*jc.caption6);
        out.push_back(cap);

        LabelSpec val = text("", left, jc.valueTop, jc.width, kHeight, jc.valueFont, kSilver, flags);
        val.name = judgeValueName(j);
        out.push_back(val);

        LabelSpec val2 = text("", left, jc.value2Top, jc.value2Width, kValue2Height, jc.value2Font, kSilver, flags);
        val2.name = judgeValue2Name(j);
        out.push_back(val2);

        if (jc.countryTop) {
            LabelSpec cntry = text("", left, *jc.countryTop, jc.width, kHeight, jc.countryFont, kSilver, flags);
            cntry.name = judgeCountryName(j);
            out.push_back(cntry);
        }
    }
}

LayoutTable makePlasmaDisplay()
{
    LayoutTable t{LayoutId::PlasmaDisplay, QStringLiteral("TfrmPlasmaDisplay"), {1280, 768}, Qt::black, {}};
    auto &l = t.labels;
    l.push_back(text("lblName", 16, -8, 1241, 129, font(kTahoma, 107), kWhite));
    l.push_back(text("lblCountry", 16, 136, 181, 121, font(kNarrow, 107), kWhite, kAuto));
    l.push_back(text("lblNumber", 256, 152, 168, 88, font(kTahoma, 73), kWhite));
    l.push_back(icon(472, 144, 105, 105));
    l.push_back(text("lblScore", 636, 128, 630, 173, boldFont(kLucida, 173), kYellow, kAuto));
    row(l, 288, 112, underlined(kTahoma, 93), kAqua, kAuto,
        {{"lblA", 40, 358, "Difficulty"}, {"lblB", 512, 396, "Execution"}, {"lblAdj", 1048, 181, "N.D."}});
    row(l, 376, 160, font(kTahoma, 133), kAqua, kNone,
        {{"lblAVal", 40, 358}, {"lblBVal", 504, 409}, {"lblAdjVal", 1000, 241}});
    // The Val1 and Val2 labels lie one above the other within the area of the large Val label:
    // lblAVal covers 376 to 536, the pair 392 to 545. Text in both sets at once would be drawn on
    // top of each other.
    row(l, 392, 81, font(kTahoma, 67), kAqua, kNone,
        {{"lblAVal1", 136, 168}, {"lblBVal1", 608, 205}, {"lblAdjVal1", 1072, 118}});
    row(l, 464, 81, font(kTahoma, 67), kAqua, kNone,
        {{"lblAVal2", 136, 168}, {"lblBVal2", 608, 205}, {"lblAdjVal2", 1072, 118}});
    judgeColumns(l, {40,
                     208,
                     170,
                     'E',
                     544,
                     underlined(kTahoma, 67),
                     616,
                     font(kTahoma, 67),
                     632,
                     171,
                     font(kTahoma, 40),
                     680,
                     font(kTahoma, 67),
                     false,
                     {}});
    return t;
}

// Same arrangement as makePlasmaDisplay() on a page 256 pixels narrower. Tops mostly match, while
// lefts and widths shrink and many labels change to the narrow family. Judge columns step by 160,
// so column 6 runs from 840 to 986 within 1024.
LayoutTable makePlasma43()
{
    LayoutTable t{LayoutId::Plasma43, QStringLiteral("TfrmPlasma43"), {1024, 768}, Qt::black, {}};
    auto &l = t.labels;
    l.push_back(text("lblName", 16, -8, 985, 129, font(kTahoma, 107), kWhite));
    l.push_back(text("lblCountry", 16, 136, 181, 121, font(kNarrow, 107), kWhite, kAuto));
    l.push_back(text("lblNumber", 232, 152, 168, 88, font(kTahoma, 73), kWhite));
    l.push_back(icon(432, 144, 105, 105));
    l.push_back(text("lblScore", 582, 96, 434, 195, boldFont(kNarrow, 173), kYellow, kAuto));
    row(l, 288, 105, underlined(kNarrow, 93), kAqua, kAuto,
        {{"lblA", 24, 287, "Difficulty"}, {"lblB", 400, 333, "Execution"}, {"lblAdj", 848, 152, "N.D."}});
    row(l, 376, 160, font(kNarrow, 133), kAqua, kNone,
        {{"lblAVal", 19, 297}, {"lblBVal", 392, 353}, {"lblAdjVal", 815, 188}});
    row(l, 392, 81, font(kNarrow, 67), kAqua, kNone,
        {{"lblAVal1", 88, 139}, {"lblBVal1", 480, 170}, {"lblAdjVal1", 860, 103}});
    row(l, 464, 81, font(kNarrow, 67), kAqua, kNone,
        {{"lblAVal2", 88, 139}, {"lblBVal2", 480, 170}, {"lblAdjVal2", 860, 103}});
    judgeColumns(l, {40,
                     160,
                     146,
                     'E',
                     544,
                     underlined(kTahoma, 67),
                     616,
                     font(kNarrow, 67),
                     632,
                     146,
                     font(kNarrow, 40),
                     680,
                     font(kTahoma, 67),
                     false,
                     {}});
    return t;
}

// The top block shared by the Alt and Bonus layouts.
void altHeader(std::vector<LabelSpec> &l)
{
    // The event text and the icon occupy the same corner and both start hidden. lblNumber is
    // hidden here as well, but all three exist in the table, so find() and the colour lookups
    // still return them.
    l.push_back(text("lblEvent", 16, -29, 345, 243, boldFont(kNarrow, 240), kRed, kHidden));
    l.push_back(icon(34, 16, 183, 185));
    l.push_back(text("lblScore", 388, 8, 876, 240, boldFont(kLucida, 240), kYellow, kAuto));
    l.push_back(text("lblNumber", 256, 152, 168, 88, font(kTahoma, 73), kWhite, kHidden));
    l.push_back(text("lblName", 16, 184, 1241, 164, font(kTahoma, 133), kWhite));
    // The design width is larger than the 1280 page; the label is auto-sized, so its width follows
    // the text.
    l.push_back(text("lblCountry", 16, 336, 1540, 160, font(kTahoma, 133), kWhite, kAuto));
}

// Judge columns common to the Alt and Bonus layouts, hidden at first. The initialiser reads
// kTahoma, and constants in one source file are initialised from top to bottom, so this must stay
// below the font family names.
const JudgeColumns kAltJudges{48,
                              208,
                              170,
                              'E',
                              608,
                              underlined(kTahoma, 67),
                              680,
                              font(kTahoma, 67),
                              696,
                              171,
                              font(kTahoma, 40),
                              744,
                              font(kTahoma, 67),
                              true,
                              {}};

LayoutTable makePlasmaDisplayAlt()
{
    LayoutTable t{LayoutId::PlasmaDisplayAlt, QStringLiteral("TfrmPlasmaDisplayAlt"), {1280, 768}, Qt::black, {}};
    auto &l = t.labels;
    altHeader(l);
    row(l, 488, 112, underlined(kTahoma, 93), kAqua, kNone,
        {{"lblA", 48, 144, "Diff", {}, kAuto},
         {"lblB", 373, 190, "Exec", 493, kAuto},
         {"lblStick", 779, 120, "S+"},
         {"lblAdj", 1083, 181, "N.D.", {}, kAuto}});
    row(l, 570, 177, font(kTahoma, 147), kAqua, kNone,
        {{"lblAVal", 16, 205}, {"lblBVal", 295, 365}, {"lblStickVal", 738, 205}, {"lblAdjVal", 1006, 258}});
    row(l, 592, 81, font(kTahoma, 67), kAqua, kNone,
        {{"lblAVal1", 38, 168},
         {"lblBVal1", 370, 205, "", 596},
         {"lblStickVal1", 779, 120},
         {"lblAdjVal1", 1091, 118}});
    row(l, 664, 81, font(kTahoma, 67), kAqua, kNone,
        {{"lblAVal2", 38, 168}, {"lblBVal2", 370, 205}, {"lblStickVal2", 779, 120}, {"lblAdjVal2", 1091, 118}});
    // Works on a copy because the Bonus layout uses the same constant unchanged. On the grid the
    // sixth caption would be at 48 + 5 * 208 = 1088, 608; here it goes to 1102, 612.
    JudgeColumns jc = kAltJudges;
    jc.caption6 = QPoint(1102, 612);
    judgeColumns(l, jc);
    return t;
}

LayoutTable makePlasmaDisplayBonus()
{
    LayoutTable t{LayoutId::PlasmaDisplayBonus, QStringLiteral("TfrmPlasmaDisplayBonus"), {1280, 768}, Qt::black, {}};
    auto &l = t.labels;
    altHeader(l);
    // Six captions share the width that Alt gives to four, so the large values below use 93 pixel
    // text instead of 147.
    row(l, 488, 112, underlined(kTahoma, 93), kAqua, kNone,
        {{"lblA", 16, 144, "Diff"},
         {"lblB", 218, 190, "Exec"},
         {"lblDBonus", 475, 131, "D+"},
         {"lblEBonus", 746, 120, "E+"},
         {"lblStick", 918, 120, "S+"},
         {"lblAdj", 1080, 181, "N.D."}});
    row(l, 585, 112, font(kTahoma, 93), kAqua, kNone,
        {{"lblAVal", 16, 144},
         {"lblBVal", 202, 240},
         {"lblDBonusVal", 475, 240},
         {"lblEBonusVal", 746, 144},
         {"lblStickVal", 918, 144},
         {"lblAdjVal", 1080, 181}});
    row(l, 592, 81, font(kTahoma, 67), kAqua, kNone,
        {{"lblAVal1", 16, 148},
         {"lblBVal1", 218, 190},
         {"lblDBonusVal1", 475, 190},
         {"lblEBonusVal1", 746, 120},
         {"lblStickVal1", 918, 120},
         {"lblAdjVal1", 1080, 181}});
    row(l, 664, 81, font(kTahoma, 67), kAqua, kNone,
        {{"lblAVal2", 16, 148},
         {"lblBVal2", 218, 190},
         {"lblDBonusVal2", 475, 190},
         {"lblEBonusVal2", 746, 120},
         {"lblStickVal2", 918, 120},
         {"lblAdjVal2", 1080, 181}});
    judgeColumns(l, kAltJudges);
    return t;
}

// The two layouts for other score methods differ only in a few places.
LayoutTable makeJO(bool wide)
{
    LayoutTable t{wide ? LayoutId::PlasmaDisplayJO : LayoutId::Plasma43JO,
                  wide ? QStringLiteral("TfrmPlasmaDisplayJO") : QStringLiteral("TfrmPlasma43JO"),
                  wide ? QSize(1280, 768) : QSize(1024, 768),
                  Qt::black,
                  {}};
    auto &l = t.labels;
    l.push_back(text("lblEvent", 16, wide ? -29 : -32, 345, 243, boldFont(kNarrow, 240), kRed));
    l.push_back(wide ? icon(34, 16, 183, 185) : icon(34, 14, 183, 185));
    l.push_back(wide ? text("lblScore", 388, 8, 876, 240, boldFont(kLucida, 240), kYellow, kAuto)
                     : text("lblScore", 376, -40, 633, 287, boldFont(kNarrow, 253), kYellow, kAuto));
    const int nameWidth = wide ? 1249 : 993;
    l.push_back(text("lblName1", 16, 184, nameWidth, 213, font(kNarrow, 187), kWhite));
    l.push_back(text("lblName2", 16, 368, nameWidth, 213, font(kNarrow, 187), kWhite));
    l.push_back(text("lblNumber", 16, 552, 353, 217, font(kNarrow, 187), kWhite));
    l.push_back(wide ? text("lblGym", 424, 552, 841, 213, font(kNarrow, 187), kAqua)
                     : text("lblGym", 400, 552, 609, 213, font(kNarrow, 187), kAqua));
    // Captions read J1 to J6 here. The empty country top makes judgeColumns() skip the country
    // labels, so the default Font after it is never read.
    if (wide)
        judgeColumns(l, {40,
                         208,
                         170,
                         'J',
                         600,
                         underlined(kTahoma, 67),
                         672,
                         font(kTahoma, 67),
                         688,
                         171,
                         font(kTahoma, 40),
                         {},
                         {},
                         false,
                         {}});
    else
        judgeColumns(l, {40,
                         160,
                         146,
                         'J',
                         600,
                         underlined(kTahoma, 67),
                         672,
                         font(kNarrow, 67),
                         688,
                         146,
                         font(kNarrow, 40),
                         {},
                         {},
                         false,
                         {}});
    return t;
}

// The position in the array must equal the numeric value of the LayoutId, because layoutTable()
// uses the id as index: PlasmaDisplayAlt is 4 and so comes fifth. Inserting or reordering entries
// needs the same change in the enum. The function-local static is built on the first call and
// lives until the program ends, so references to it can be kept.
const std::array<LayoutTable, 6> &allTables()
{
    static const std::array<LayoutTable, 6> tables{makePlasmaDisplay(),    makePlasma43(),
                                                   makeJO(true),           makeJO(false),
                                                   makePlasmaDisplayAlt(), makePlasmaDisplayBonus()};
    return tables;
}

// Replaces %1 with the column number. Qt reads up to two digits after the percent sign, so a
// format must not put a digit directly behind %1.
QString judgeName(const char *fmt, int j)
{
    return QString::fromLatin1(fmt).arg(j);
}

} // namespace

// Compares names exactly, including case, and returns the first match. The pointer refers into
// labels, so it stays valid only while that vector is not changed.
const LabelSpec *LayoutTable::find(const QString &name) const
{
    const auto it = std::find_if(labels.begin(), labels.end(), [&](const LabelSpec &s) { return s.name == name; });
    return it == labels.end() ? nullptr : &*it;
}

const LayoutTable &layoutTable(LayoutId id)
{
    // at() checks the index, so an id outside the enum throws std::out_of_range instead of reading
    // past the array.
    return allTables().at(std::size_t(id));
}

bool isScoreMethod1Layout(LayoutId id)
{
    return id != LayoutId::PlasmaDisplayJO && id != LayoutId::Plasma43JO;
}

bool isWideLayout(LayoutId id)
{
    return id != LayoutId::Plasma43 && id != LayoutId::Plasma43JO;
}

QString judgeCaptionName(int j)
{
    return judgeName("lblB%1", j);
}
QString judgeValueName(int j)
{
    // The digit comes before Val here, which keeps the judge labels apart from the execution
    // score: lblB1Val belongs to judge column 1, lblBVal1 to the row of large scores.
    return judgeName("lblB%1Val", j);
}
QString judgeValue2Name(int j)
{
    return judgeName("lblB%1Val2", j);
}
QString judgeCountryName(int j)
{
    return judgeName("lblB%1Cntry", j);
}

double aspectRatio(QSize client)
{
    // The height test avoids a division by zero. The resulting 0.0 is below the wide limit, so an
    // empty client area leads to a 1024 x 768 layout.
    return client.height() > 0 ? double(client.width()) / double(client.height()) : 0.0;
}

bool usesWideLayouts(double ratio)
{
    // The limit lies midway between the two design shapes, 1280 / 768 = 1.67 and 1024 / 768 =
    // 1.33. A ratio of exactly 1.5 counts as wide.
    return ratio >= 1.5;
}

// The tests run from the strongest condition to the weakest, and the first that applies decides.
// Screen shape comes first: on a narrow screen only scoreMethod1 matters, and the style, open
// scoring and bonus settings have no effect.
LayoutId chooseScoreLayout(double ratio, const LayoutChoice &meet)
{
    if (!usesWideLayouts(ratio))
        return meet.scoreMethod1 ? LayoutId::Plasma43 : LayoutId::Plasma43JO;
    if (!meet.scoreMethod1)
        return LayoutId::PlasmaDisplayJO;
    // Needs both settings, and wins over the bonus test below. A meet with both of them and dBonus
    // therefore gets PlasmaDisplay, which has no bonus labels.
    if (meet.internationalStyle && meet.openScoring)
        return LayoutId::PlasmaDisplay;
    if (meet.dBonus || meet.jnBonus)
        return LayoutId::PlasmaDisplayBonus;
    return LayoutId::PlasmaDisplayAlt;
}

QColor colorFromBgr(quint32 bgr)
{
    // Takes one byte for each channel and ignores the top byte. 0x00FF8000 gives red 0, green 128
    // and blue 255; 0x0000FFFF gives yellow.
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

// Lists every name a role could have in any layout, then keeps those present in this one. Presence
// is what counts, not visibility, so hidden labels are returned too and have the right colour once
// they are shown.
QStringList colorTargets(LayoutId id, ColorRole role)
{
    QStringList candidates;
    switch (role) {
    case ColorRole::Background:
        return {};
    case ColorRole::Name:
        candidates = {QStringLiteral("lblName"), QStringLiteral("lblName1"), QStringLiteral("lblName2"),
                      QStringLiteral("lblCountry"), QStringLiteral("lblNumber")};
        break;
    case ColorRole::Score:
        candidates = {QStringLiteral("lblScore")};
        break;
    case ColorRole::Detail:
        // D, E, ND, stick and bonus captions and values in the ScoreMethod 1
        // layouts; the gym line in the others (each has only its own kind).
        for (const char *part : {"A", "B", "Adj", "Stick", "DBonus", "EBonus"})
            for (const char *suffix : {"", "Val", "Val1", "Val2"})
                candidates << QStringLiteral("lbl") + QLatin1String(part) + QLatin1String(suffix);
        candidates << QStringLiteral("lblGym");
        break;
    case ColorRole::Judge:
        // Gives 24 candidates. The two JO layouts have no country labels, so 18 remain there.
        for (int j = 1; j <= 6; ++j)
            candidates << judgeCaptionName(j) << judgeValueName(j) << judgeValue2Name(j) << judgeCountryName(j);
        break;
    }
    const LayoutTable &t = layoutTable(id);
    QStringList out;
    for (const QString &name : candidates)
        if (t.has(name))
            out << name;
    return out;
}

bool LayoutColors::SetBackgroundColor(const QColor &c)
{
    // The enum value is the index into the five stored colours, so a new ColorRole needs another
    // element in m_colors and in creationColors().
    QColor &stored = m_colors[int(ColorRole::Background)];
    if (stored == c)
        return false;
    stored = c;
    return true;
}

QStringList LayoutColors::set(ColorRole role, const QColor &c)
{
    // The background is not a label, so a list of names could not report its change. It is left
    // unstored here and goes through SetBackgroundColor(), whose bool carries that answer.
    if (role == ColorRole::Background)
        return {};
    QColor &stored = m_colors[int(role)];
    // Compares with the last colour set through this object, not with the design colour in the
    // table. A new object holds black, so the first white for a role returns that role's labels.
    if (stored == c)
        return {};
    stored = c;
    return colorTargets(m_id, role);
}

const std::vector<QColor> &LayoutColors::creationColors()
{
    // One entry for each ColorRole in enum order, so an entry's index is also its role.
    static const std::vector<QColor> colors{Qt::black, Qt::white, Qt::white, Qt::white, Qt::white};
    return colors;
}

// Returns positions by label name and changes no label itself. Only left and width are given, so
// tops and heights stay with the caller.
std::map<QString, ColumnPlacement> ArrangeJudgeColumns(LayoutId id, int n, int clientWidth)
{
    std::map<QString, ColumnPlacement> out;
    // Must come before the division below, which would fail for zero.
    if (n <= 0)
        return out;
    // Limited before the width is computed, so that a larger count still divides the page by six
    // and the columns fill it.
    n = std::min(n, 6);
    // Whole-number division, so a remainder stays free at the right edge. On 1280 pixels, four
    // columns are 320 wide with the third at 640; six are 213 wide, cover 1278 and leave 2.
    const int w = clientWidth / n;
    const LayoutTable &t = layoutTable(id);
    for (int k = 1; k <= n; ++k) {
        const ColumnPlacement p{(k - 1) * w, w};
        for (const QString &name : {judgeCaptionName(k), judgeValueName(k), judgeValue2Name(k), judgeCountryName(k)})
            if (t.has(name))
                out[name] = p;
    }
    return out;
}

} // namespace sv::display
