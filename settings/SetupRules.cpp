/*
 * Decides what a typed score means, whether the colour-mode ranges descend, and which colours and
 * colour names are on offer, all without touching a widget or the settings store. A typed bound
 * goes through checkScoreField, which returns either a rounded value with its text or a message;
 * checkRangeOrder then judges whole tables of such bounds. The copy and restore functions change
 * the caller's tables in place. Colour names come from one list, built at first use, which both
 * the index search and colorText rely on.
 */
#include "settings/SetupRules.h"

#include "common/NumberFormat.h"

#include <QRegularExpression>

namespace sv {

using namespace Qt::StringLiterals;

namespace {

const QString kUnableToDetermine = u"Unable to determine score!"_s;

// Leaves accepted false, value 0 and text empty, so a caller must look at accepted before using
// the value: 0 is also a valid score.
ScoreFieldCheck refuse(const QString &message)
{
    ScoreFieldCheck c;
    c.message = message;
    return c;
}

// The text is made from the rounded value, not from the raw one, so what the field shows and what
// is kept are the same number.
ScoreFieldCheck accept(double value)
{
    ScoreFieldCheck c;
    c.accepted = true;
    c.value = round3(value);
    c.text = formatScore(c.value);
    return c;
}

} // namespace

ScoreFieldCheck checkScoreField(const QString &input)
{
    // An empty or blank field becomes "0.0". That text has a point, so it skips the size rule
    // below and is accepted as 0.
    QString text = input.trimmed();
    if (text.isEmpty())
        text = u"0.0"_s;

    // Static, so the pattern is compiled once and not each time a field is left.
    static const QRegularExpression onlyMarks(u"^[.\\-]+$"_s);
    if (onlyMarks.match(text).hasMatch())
        return refuse(kUnableToDetermine);

    bool ok = false;
    const double v = text.toDouble(&ok); // the C locale: the field's mark is a point
    if (!ok)
        return refuse(kUnableToDetermine);

    // The point is looked for in the text because the number can't tell: "95" and "95.0" both
    // parse to 95, yet the first becomes 9.500 and the second stays 95.000.
    if (!text.contains(u'.')) {
        // Typed without a point: the size says where the point belongs.
        const double size = qAbs(v);
        // The value decides, not the count of typed characters: "0095" is 95 and gives 9.500. The
        // sign is left out of the size but kept in the result, so "-95" gives -9.500.
        if (size < 10)
            return accept(v);
        if (size < 100)
            return accept(v / 10);
        if (size < 1000)
            return accept(v / 100);
        // Four and five digits share one divisor: 9500 gives 9.500 and 14800 gives 14.800. The
        // largest input let through, 99999, gives 99.999, which is exactly kHighestScore, so this
        // branch needs no limit check of its own.
        if (size < 100000)
            return accept(v / 1000);
        return refuse(kUnableToDetermine);
    }
    // The limit is compared before rounding: 99.9994 is refused although it would round to 99.999.
    if (v > kHighestScore)
        return refuse(u"Scores greater than "_s + formatScore(kHighestScore) + u" are not allowed!"_s);
    return accept(v);
}

// Works upward from the lowest range and stops at the first failure, so the operator hears of one
// problem at a time. With several faults in one event, the one with the highest range number is
// reported.
std::optional<RangeOrderFailure> checkRangeOrder(const ColorModeTables &tables)
{
    for (int n = 1; n <= setting::kEventCount; ++n) {
        const auto &bounds = tables[size_t(n - 1)].bounds;
        for (int k = setting::kRangeCount; k >= 2; --k) {
            // Both sides are rounded to the three decimals that are stored and shown, so two
            // bounds that differ just beyond them count as equal, and equal bounds fail.
            const double bound = round3(bounds[size_t(k - 1)]);
            const double above = round3(bounds[size_t(k - 2)]);
            // A bound of 0 is skipped as the lower partner but still counts as the upper one: with
            // range 3 at 13.0 and range 2 at 0, range 2 passes, but range 3 fails because 13.0 is
            // not below 0.
            if (bound > 0 && !(bound < above)) {
                RangeOrderFailure f;
                f.event = n;
                f.range = k;
                f.message =
                    u"The Range %1 value must be less than the Range %2 value for Event %3."_s.arg(k).arg(k - 1).arg(n);
                return f;
            }
        }
    }
    return std::nullopt;
}

// Overwrites bounds and colours in the caller's tables; edits made there are lost, while stored
// settings stay as they are.
void restoreColorModeDefaults(ColorModeTables &tables)
{
    for (int n = 1; n <= setting::kEventCount; ++n)
        tables[size_t(n - 1)] = ColorModeTable::defaults(n);
}

void copyColorMode(ColorModeTables &tables, int from, int to)
{
    // Unlike operator[], at() checks the index. An event of 0 turns into a huge size_t and throws
    // std::out_of_range, as 7 does, before anything is assigned.
    tables.at(size_t(to - 1)) = tables.at(size_t(from - 1));
}

void copyColorModeToAll(ColorModeTables &tables, int from)
{
    // Taken as a copy because fill() receives its argument by reference and writes over the whole
    // array, the source's own slot included.
    const ColorModeTable source = tables.at(size_t(from - 1));
    tables.fill(source);
}

// The Black preset repeats the defaults of the five settings it covers in SettingsTable.h, and the
// two have to be changed together to stay alike. White is handled by the final return, where a new
// enum value would also end up.
ColorPreset resultsColorPreset(PresetBackground background)
{
    if (background == PresetBackground::Black)
        return {bgr::Black, bgr::Lime, bgr::Yellow, bgr::White, bgr::White};
    if (background == PresetBackground::HighContrast)
        return {bgr::Black, bgr::White, bgr::Yellow, bgr::White, bgr::Yellow};
    return {bgr::White, bgr::Blue, bgr::Red, bgr::Black, bgr::Black};
}

ColorPreset scorePanelColorPreset(PresetBackground background)
{
    if (background == PresetBackground::Black)
        return {bgr::Black, bgr::White, bgr::Yellow, bgr::Aqua, bgr::Silver};
    if (background == PresetBackground::HighContrast)
        return {bgr::Black, bgr::White, bgr::Yellow, bgr::White, bgr::White};
    // The two numbers have no name in bgr. Read as 0x00BBGGRR, 8388608 is 0x800000, blue 128
    // alone, and 32768 is 0x008000, green 128 alone.
    return {bgr::White, bgr::Black, bgr::Red, BgrColor{8388608} /* navy */, BgrColor{32768} /* green */};
}

// The list is filled on the first call and lives until the program ends, so the returned reference
// may be kept. Initialization of a local static is thread-safe in C++.
const QList<NamedColor> &x11Colors()
{
    // Rows are written red, green, blue; fromRgb turns them into the BgrColor that the settings
    // use.
    struct Row
    {
        QString name;
        int r, g, b;
    };
    // Row order matters beyond display: some colours appear under two names, and the search
    // returns the earlier one. Navy comes before NavyBlue, Cyan before Aqua, Magenta before
    // Fuchsia and Green before Lime, so moving a row can change the name shown for a colour.
    static const QList<NamedColor> colors = [] {
        const Row rows[] = {
            {u"Snow"_s, 255, 250, 250},
            {u"GhostWhite"_s, 248, 248, 255},
            {u"WhiteSmoke"_s, 245, 245, 245},
            {u"Gainsboro"_s, 220, 220, 220},
            {u"FloralWhite"_s, 255, 250, 240},
            {u"OldLace"_s, 253, 245, 230},
            {u"Linen"_s, 250, 240, 230},
            {u"AntiqueWhite"_s, 250, 235, 215},
            {u"PapayaWhip"_s, 255, 239, 213},
            {u"BlanchedAlmond"_s, 255, 235, 205},
            {u"Bisque"_s, 255, 228, 196},
            {u"PeachPuff"_s, 255, 218, 185},
            {u"NavajoWhite"_s, 255, 222, 173},
            {u"Moccasin"_s, 255, 228, 181},
            {u"Cornsilk"_s, 255, 248, 220},
            {u"Ivory"_s, 255, 255, 240},
            {u"LemonChiffon"_s, 255, 250, 205},
            {u"Seashell"_s, 255, 245, 238},
            {u"Honeydew"_s, 240, 255, 240},
            {u"MintCream"_s, 245, 255, 250},
            {u"Azure"_s, 240, 255, 255},
            {u"AliceBlue"_s, 240, 248, 255},
            {u"Lavender"_s, 230, 230, 250},
            {u"LavenderBlush"_s, 255, 240, 245},
            {u"MistyRose"_s, 255, 228, 225},
            {u"White"_s, 255, 255, 255},
            {u"Black"_s, 0, 0, 0},
            {u"DarkSlateGray"_s, 47, 79, 79},
            {u"DimGray"_s, 105, 105, 105},
            {u"SlateGray"_s, 112, 128, 144},
            {u"LightSlateGray"_s, 119, 136, 153},
            {u"Gray"_s, 190, 190, 190},
            {u"LightGray"_s, 211, 211, 211},
            {u"MidnightBlue"_s, 25, 25, 112},
            {u"Navy"_s, 0, 0, 128},
            {u"NavyBlue"_s, 0, 0, 128},
            {u"CornflowerBlue"_s, 100, 149, 237},
            {u"DarkSlateBlue"_s, 72, 61, 139},
            {u"SlateBlue"_s, 106, 90, 205},
            {u"MediumSlateBlue"_s, 123, 104, 238},
            {u"LightSlateBlue"_s, 132, 112, 255},
            {u"MediumBlue"_s, 0, 0, 205},
            {u"RoyalBlue"_s, 65, 105, 225},
            {u"Blue"_s, 0, 0, 255},
            {u"DodgerBlue"_s, 30, 144, 255},
            {u"DeepSkyBlue"_s, 0, 191, 255},
            {u"SkyBlue"_s, 135, 206, 235},
            {u"LightSkyBlue"_s, 135, 206, 250},
            {u"SteelBlue"_s, 70, 130, 180},
            {u"LightSteelBlue"_s, 176, 196, 222},
            {u"LightBlue"_s, 173, 216, 230},
            {u"PowderBlue"_s, 176, 224, 230},
            {u"PaleTurquoise"_s, 175, 238, 238},
            {u"DarkTurquoise"_s, 0, 206, 209},
            {u"MediumTurquoise"_s, 72, 209, 204},
            {u"Turquoise"_s, 64, 224, 208},
            {u"Cyan"_s, 0, 255, 255},
            {u"LightCyan"_s, 224, 255, 255},
            {u"CadetBlue"_s, 95, 158, 160},
            {u"MediumAquamarine"_s, 102, 205, 170},
            {u"Aquamarine"_s, 127, 255, 212},
            {u"DarkGreen"_s, 0, 100, 0},
            {u"DarkOliveGreen"_s, 85, 107, 47},
            {u"DarkSeaGreen"_s, 143, 188, 143},
            {u"SeaGreen"_s, 46, 139, 87},
            {u"MediumSeaGreen"_s, 60, 179, 113},
            {u"LightSeaGreen"_s, 32, 178, 170},
            {u"PaleGreen"_s, 152, 251, 152},
            {u"SpringGreen"_s, 0, 255, 127},
            {u"LawnGreen"_s, 124, 252, 0},
            {u"Green"_s, 0, 255, 0},
            {u"Chartreuse"_s, 127, 255, 0},
            {u"MediumSpringGreen"_s, 0, 250, 154},
            {u"GreenYellow"_s, 173, 255, 47},
            {u"LimeGreen"_s, 50, 205, 50},
            {u"YellowGreen"_s, 154, 205, 50},
            {u"ForestGreen"_s, 34, 139, 34},
            {u"OliveDrab"_s, 107, 142, 35},
            {u"DarkKhaki"_s, 189, 183, 107},
            {u"Khaki"_s, 240, 230, 140},
            {u"PaleGoldenrod"_s, 238, 232, 170},
            {u"LightGoldenrodYellow"_s, 250, 250, 210},
            {u"LightYellow"_s, 255, 255, 224},
            {u"Yellow"_s, 255, 255, 0},
            {u"Gold"_s, 255, 215, 0},
            {u"LightGoldenrod"_s, 238, 221, 130},
            {u"Goldenrod"_s, 218, 165, 32},
            {u"DarkGoldenrod"_s, 184, 134, 11},
            {u"RosyBrown"_s, 188, 143, 143},
            {u"IndianRed"_s, 205, 92, 92},
            {u"SaddleBrown"_s, 139, 69, 19},
            {u"Sienna"_s, 160, 82, 45},
            {u"Peru"_s, 205, 133, 63},
            {u"Burlywood"_s, 222, 184, 135},
            {u"Beige"_s, 245, 245, 220},
            {u"Wheat"_s, 245, 222, 179},
            {u"SandyBrown"_s, 244, 164, 96},
            {u"Tan"_s, 210, 180, 140},
            {u"Chocolate"_s, 210, 105, 30},
            {u"Firebrick"_s, 178, 34, 34},
            {u"Brown"_s, 165, 42, 42},
            {u"DarkSalmon"_s, 233, 150, 122},
            {u"Salmon"_s, 250, 128, 114},
            {u"LightSalmon"_s, 255, 160, 122},
            {u"Orange"_s, 255, 165, 0},
            {u"DarkOrange"_s, 255, 140, 0},
            {u"Coral"_s, 255, 127, 80},
            {u"LightCoral"_s, 240, 128, 128},
            {u"Tomato"_s, 255, 99, 71},
            {u"OrangeRed"_s, 255, 69, 0},
            {u"Red"_s, 255, 0, 0},
            {u"HotPink"_s, 255, 105, 180},
            {u"DeepPink"_s, 255, 20, 147},
            {u"Pink"_s, 255, 192, 203},
            {u"LightPink"_s, 255, 182, 193},
            {u"PaleVioletRed"_s, 219, 112, 147},
            {u"Maroon"_s, 176, 48, 96},
            {u"MediumVioletRed"_s, 199, 21, 133},
            {u"VioletRed"_s, 208, 32, 144},
            {u"Magenta"_s, 255, 0, 255},
            {u"Violet"_s, 238, 130, 238},
            {u"Plum"_s, 221, 160, 221},
            {u"Orchid"_s, 218, 112, 214},
            {u"MediumOrchid"_s, 186, 85, 211},
            {u"DarkOrchid"_s, 153, 50, 204},
            {u"DarkViolet"_s, 148, 0, 211},
            {u"BlueViolet"_s, 138, 43, 226},
            {u"Purple"_s, 160, 32, 240},
            {u"MediumPurple"_s, 147, 112, 219},
            {u"Thistle"_s, 216, 191, 216},
            {u"DarkGray"_s, 169, 169, 169},
            {u"DarkBlue"_s, 0, 0, 139},
            {u"DarkCyan"_s, 0, 139, 139},
            {u"DarkMagenta"_s, 139, 0, 139},
            {u"DarkRed"_s, 139, 0, 0},
            {u"LightGreen"_s, 144, 238, 144},
            {u"Aqua"_s, 0, 255, 255},
            {u"Crimson"_s, 220, 20, 60},
            {u"Fuchsia"_s, 255, 0, 255},
            {u"Indigo"_s, 75, 0, 130},
            {u"Lime"_s, 0, 255, 0},
            {u"Olive"_s, 128, 128, 0},
            {u"RebeccaPurple"_s, 102, 51, 153},
            {u"Silver"_s, 192, 192, 192},
            {u"Teal"_s, 0, 128, 128},
            {u"WebGray"_s, 128, 128, 128},
            {u"WebGreen"_s, 0, 128, 0},
            {u"WebMaroon"_s, 128, 0, 0},
            {u"WebPurple"_s, 128, 0, 128},
        };
        QList<NamedColor> list;
        for (const Row &row : rows)
            list.append(NamedColor{row.name, BgrColor::fromRgb(row.r, row.g, row.b)});
        return list;
    }();
    return colors;
}

// The index fits the list as x11Colors() returns it, and -1 must be ruled out before using it.
// bgr::Lime is red 0, green 255, blue 0, so it finds the row "Green", not "Lime".
int x11ColorIndex(BgrColor color)
{
    const QList<NamedColor> &colors = x11Colors();
    for (qsizetype i = 0; i < colors.size(); ++i) {
        if (colors[i].color == color)
            return int(i);
    }
    return -1;
}

// A missing colour and black are different things here: an empty optional gives "No Color", while
// BgrColor{0} gives "Black".
QString colorText(std::optional<BgrColor> color)
{
    if (!color)
        return u"No Color"_s;
    const int i = x11ColorIndex(*color);
    if (i >= 0)
        return x11Colors()[i].name;
    // Each part is padded to two hex digits, or the parts could not be told apart: red 10, green
    // 0, blue 171 gives "#0A00AB". The hex digits come out in lower case, hence toUpper at the
    // end.
    return u"#%1%2%3"_s.arg(color->red(), 2, 16, QLatin1Char('0'))
        .arg(color->green(), 2, 16, QLatin1Char('0'))
        .arg(color->blue(), 2, 16, QLatin1Char('0'))
        .toUpper();
}

} // namespace sv
