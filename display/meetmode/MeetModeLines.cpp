/*
 * Turns one event line of the meet-mode board into its caption and value texts, and picks the
 * colour of its score block. detailStyleFor reduces the meet's scoring flags to a style and
 * detailFields holds the fixed table for that style. detailTexts walks the table, fetching each
 * number through detailSourceValue and formatting it with detailValueText. colorModeBlockColor
 * stands apart and needs only the score and the colour table.
 */
#include "display/meetmode/MeetModeLines.h"

#include "common/NumberFormat.h"

namespace sv::display {

namespace {

constexpr int kDetailChars = 5;

const QString k3 = QStringLiteral("#0.000");
const QString k1 = QStringLiteral("#0.0");
const QString kWide3 = QStringLiteral("9.999");
const QString kWide1 = QStringLiteral("9.9");
const QString kWideND = QStringLiteral("99.9");

} // namespace

// The bonus flags count only under score method 1; otherwise the judges' set is chosen even when
// dBonus or jnBonus is true.
DetailStyle detailStyleFor(bool scoreMethod1, bool dBonus, bool jnBonus)
{
    if (!scoreMethod1)
        return DetailStyle::Judges;
    return dBonus || jnBonus ? DetailStyle::ScoreMethod1Bonus : DetailStyle::ScoreMethod1;
}

const std::array<DetailField, kBoardDetails> &detailFields(DetailStyle style)
{
    using S = DetailSource;
    // The tables are built on the first call and live until the program ends, so the returned
    // reference stays valid.
    static const std::array<DetailField, kBoardDetails> bonus{{
        {QStringLiteral("D:"), S::Start, k3, kWide3},
        {QStringLiteral("E:"), S::BScore, k3, kWide3},
        {QStringLiteral("D+:"), S::DBonus, k3, kWide3},
        {QStringLiteral("E+:"), S::EBonus, k1, kWide1},
        {QStringLiteral("S+:"), S::Stick, k1, kWide1},
        {QStringLiteral("ND:"), S::Adjust, k1, kWideND},
    }};
    // Details 5 and 6 never show here; their value room is kept all the same
    // so the line is placed as on the other boards.
    static const std::array<DetailField, kBoardDetails> plain{{
        {QStringLiteral("D:"), S::Start, k3, kWide3},
        {QStringLiteral("E:"), S::BScore, k3, kWide3},
        {QStringLiteral("S+:"), S::Stick, k1, kWide1},
        {QStringLiteral("ND:"), S::Adjust, k1, kWideND},
        {QString(), S::None, QString(), kWide3},
        {QString(), S::None, QString(), kWide3},
    }};
    static const std::array<DetailField, kBoardDetails> judges{{
        {QStringLiteral("J1:"), S::Judge1, k3, kWide3},
        {QStringLiteral("J2:"), S::Judge2, k3, kWide3},
        {QStringLiteral("J3:"), S::Judge3, k3, kWide3},
        {QStringLiteral("J4:"), S::Judge4, k3, kWide3},
        {QStringLiteral("ND:"), S::Adjust, k1, kWideND},
        {QString(), S::None, QString(), kWide3},
    }};
    switch (style) {
    case DetailStyle::ScoreMethod1Bonus:
        return bonus;
    case DetailStyle::ScoreMethod1:
        return plain;
    case DetailStyle::Judges:
        break;
    }
    return judges;
}

// None and a value outside the enum both end at kAbsent, which detailTexts filters out before
// formatting.
double detailSourceValue(const BoardLine &line, DetailSource source)
{
    switch (source) {
    case DetailSource::None:
        break;
    case DetailSource::Judge1:
        return line.judge1;
    case DetailSource::Judge2:
        return line.judge2;
    case DetailSource::Judge3:
        return line.judge3;
    case DetailSource::Judge4:
        return line.judge4;
    case DetailSource::Start:
        return line.start;
    case DetailSource::BScore:
        return line.bscore;
    case DetailSource::Adjust:
        return line.adjust;
    case DetailSource::DBonus:
        return line.dbonus;
    case DetailSource::EBonus:
        return line.ebonus;
    case DetailSource::Stick:
        return line.stick;
    }
    return BoardLine::kAbsent;
}

// Cuts after formatting, so characters past the limit are dropped, not rounded; the decimal point
// counts as one.
QString detailValueText(double value, const QString &pattern)
{
    return sv::cutText(sv::formatNumber(value, pattern), kDetailChars);
}

std::array<DetailText, kBoardDetails> detailTexts(const BoardLine &line, DetailStyle style)
{
    // Starts with empty strings, so a skipped detail stays blank at its own index and the later
    // ones do not move up.
    std::array<DetailText, kBoardDetails> out{};
    const auto &fields = detailFields(style);
    for (int k = 0; k < kBoardDetails; ++k) {
        const DetailField &field = fields[k];
        const double v = detailSourceValue(line, field.source);
        if (field.source == DetailSource::None || !isPresent(v))
            continue;
        out[k] = {field.caption, detailValueText(v, field.pattern)};
    }
    return out;
}

BgrColor colorModeBlockColor(double score, const ColorModeTable &table, BgrColor background)
{
    // Must come first: the marker -99 would otherwise be compared as a real score.
    if (!isPresent(score))
        return background;
    const double v = sv::round3(score);
    // The first bound reached wins, so bounds must fall: with 9.5 then 9.0, a 9.2 takes the second
    // colour.
    for (int k = 0; k < setting::kRangeCount; ++k)
        if (v >= table.bounds[k])
            return table.colors[k];
    return background;
}

} // namespace sv::display
