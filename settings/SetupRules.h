#pragma once

// What the setup dialog decides without widgets: the score-field check and
// its size rule, the order of the colour-mode ranges, the colour presets,
// the colour-mode copies, and the X11 colour names its pickers offer.
//
//   ScoreFieldCheck c = checkScoreField(u"148"_s);   // c.accepted, 1.480, "1.480"
//   auto failure = checkRangeOrder(tables);           // first range out of order
//   tables[to - 1] = tables[from - 1];                // "Copy Ranges From Event"
//   const auto &names = x11Colors();                  // in X11 order

#include "settings/SettingsTable.h"

#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace sv {

// The six events' colour-mode tables, event n at index n - 1.
using ColorModeTables = std::array<ColorModeTable, setting::kEventCount>;

// ---- Score fields of the colour-mode ranges ---------------------------------

inline constexpr double kHighestScore = 99.999;

struct ScoreFieldCheck
{
    bool accepted = false;
    double value = 0; // rounded to three decimals
    QString text;     // accepted: the value formatted "#0.000"
    QString message;  // refused: what the operator is told
};

// The field's text on leaving it. Without a point the number is read by its
// size (9 -> 9.000, 95 -> 9.500, 950 -> 9.500, 148 -> 1.480, 14800 ->
// 14.800); six digits or more, or a text of only points and minus signs, is
// "Unable to determine score!"; with a point, more than 99.999 is refused.
// An empty field counts as 0.
ScoreFieldCheck checkScoreField(const QString &text);

// ---- Order of the ranges ----------------------------------------------------

struct RangeOrderFailure
{
    int event = 0; // 1 ... 6
    int range = 0; // 2 ... 6: this range is not below range - 1
    QString message;
};

// The first event (1 ... 6) whose range k (6 down to 2) is above 0 and not
// below range k - 1. A range of 0 or less is not checked.
std::optional<RangeOrderFailure> checkRangeOrder(const ColorModeTables &tables);

// ---- Colour-mode copies -----------------------------------------------------

// Every event back to its stored default, not only the chosen one.
void restoreColorModeDefaults(ColorModeTables &tables);
// Bounds and colours of event `from` over those of event `to` (1 ... 6).
void copyColorMode(ColorModeTables &tables, int from, int to);
// Bounds and colours of event `from` to all six events.
void copyColorModeToAll(ColorModeTables &tables, int from);

// ---- Colour presets ---------------------------------------------------------

// The five pickers of a colour tab, in their order on the tab.
using ColorPreset = std::array<BgrColor, 5>;
// HighContrast: black ground, only white and yellow on it (19:1 and more),
// for projectors and LED walls that wash colours out.
enum class PresetBackground { Black, White, HighContrast };

// The pickers of each tab that colour text, judged for contrast against
// the tab's background (picker 0). The border draws lines only.
inline constexpr std::array<int, 3> kResultsTextPickers{2, 3, 4};
inline constexpr std::array<int, 4> kScorePanelTextPickers{1, 2, 3, 4};

// Results/Meet: Background1, Border, Header, Name1, Score1.
ColorPreset resultsColorPreset(PresetBackground background);
// Ind. Event Scores: Background2, Name2, Score2, DiffExec, Judge.
ColorPreset scorePanelColorPreset(PresetBackground background);

// ---- X11 colour names -------------------------------------------------------

struct NamedColor
{
    QString name;
    BgrColor color;
};

// The X11 named colours in the order of X11's colour list (gray and grey
// spellings of one colour listed once, as gray).
const QList<NamedColor> &x11Colors();
// Position in x11Colors() of the first name with this colour; -1 for none.
int x11ColorIndex(BgrColor color);
// The X11 name, "#RRGGBB" for a colour without a name, "No Color" for none.
QString colorText(std::optional<BgrColor> color);

} // namespace sv
