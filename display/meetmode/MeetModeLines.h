#pragma once

// What a row of the meet-mode board shows for an event line: the detail
// captions and values by the meet's scoring, and the colour-mode block
// colour. No widgets.

#include "scoring/BoardLine.h"
#include "settings/SettingsTable.h"

#include <QString>

#include <array>

namespace sv::display {

inline constexpr int kBoardRows = 6;    // event rows
inline constexpr int kBoardDetails = 6; // detail values under a row

// Which detail set the meet shows. ScoreMethod 1 meets show D and E parts;
// with a D or JN bonus also the bonus parts; other meets the judges' marks.
enum class DetailStyle {
    ScoreMethod1Bonus, // "D:" "E:" "D+:" "E+:" "S+:" "ND:"
    ScoreMethod1,      // "D:" "E:" "S+:" "ND:"
    Judges,            // "J1:" "J2:" "J3:" "J4:" "ND:"
};

// MeetUsesScoreMethod1, MeetUsesDBonus, MeetUsesJNBonus of the main window.
DetailStyle detailStyleFor(bool scoreMethod1, bool dBonus, bool jnBonus);

// The line the feed sends; the default line is the blank line.
using sv::scoring::BoardLine;
using sv::scoring::isPresent; // value != -99
using sv::scoring::scoreLabelText;

enum class DetailSource { None, Judge1, Judge2, Judge3, Judge4, Start, BScore, Adjust, DBonus, EBonus, Stick };

// Detail k of a style: its caption, where its value comes from, the value's
// number pattern, and the widest value the layout makes room for.
struct DetailField
{
    QString caption; // also the text the layout measures the caption by
    DetailSource source = DetailSource::None;
    QString pattern;     // "#0.000" or "#0.0"
    QString widthSample; // "9.999", "9.9", "99.9"
};

const std::array<DetailField, kBoardDetails> &detailFields(DetailStyle style);

double detailSourceValue(const BoardLine &line, DetailSource source); // kAbsent for None

// A detail value as shown: the pattern's text cut to its first 5 characters
// (12.345 -> "12.34").
QString detailValueText(double value, const QString &pattern);

struct DetailText
{
    QString caption;
    QString value;
};

// The six details of a line; a detail whose value is absent (or that the
// style does not have) is empty, caption and value.
std::array<DetailText, kBoardDetails> detailTexts(const BoardLine &line, DetailStyle style);

// Colour mode: the colour of the first range, 1 to 6, whose bound the score
// reaches, compared at three decimals (round3: the database's 4-byte floats
// read back slightly off). The background colour for an absent score and for
// a score below every bound.
BgrColor colorModeBlockColor(double score, const ColorModeTable &table, BgrColor background);

} // namespace sv::display
