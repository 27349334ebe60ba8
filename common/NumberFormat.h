#pragma once

#include <QString>
#include <QStringView>

namespace sv {

// Number text for screens, exports and stored results. Every place that turns
// a score into text goes through here so the same value never shows two ways.
//
// Rounding is half away from zero on the value's shortest decimal form (the
// shortest digits that read back to the same double), so 2.675 rounds like
// the "2.675" an operator typed, to 2.68, not like its binary neighbour
// 2.67499999... The decimal point is always '.', whatever the locale.
//
// NaN and infinities are treated as zero: they format as the pattern's zero
// ("0.000", "00.0000") and the rounding functions return 0.0. A score screen
// must never show "nan" or "inf".
//
// A result that rounds to zero never carries a minus sign, and the rounding
// functions return +0.0 for it.

// Largest number of decimals the functions below accept.
inline constexpr int kMaxDecimals = 20;

// Formats with a picture pattern: any number of '#', at least one '0' (the
// minimum count of integer digits), then optionally '.' and one '0' per
// decimal, e.g. "#0.000", "0.000", "00.0000", "#0". No thousands separator.
// Throws std::invalid_argument for any other pattern.
QString formatNumber(double value, QStringView pattern);

// "#0.000", the usual score text.
QString formatScore(double value);

// The value formatted with `decimals` decimals and read back as a number.
// Throws std::invalid_argument unless 0 <= decimals <= kMaxDecimals.
double roundTo(double value, int decimals);

// roundTo(value, 3): the score as it is shown and stored.
double round3(double value);

// The first maxChars characters of text (empty when maxChars <= 0).
QString cutText(const QString &text, int maxChars);

// Score text for six-character fields: "#0.000" cut to 6 characters, so
// 10.5 shows "10.500" but 123.456 shows "123.45" (cut, not rounded).
QString scoreText6(double value);

// Detail text for five-character fields: "#0.000" cut to 5 characters,
// 12.345 shows "12.34" and 9.8756 shows "9.876".
QString detailText5(double value);

// For doubles produced by arithmetic (averages, sums of deductions), where
// the true result was a half but binary error left it just below one:
// (8.1 + 8.2) / 2 is 8.149999999999999, which this rounds to 8.2 with one
// decimal. A scaled value within a relative 5.5e-16 (about two ulps) of a
// half counts as the half and goes away from zero; everything else rounds to
// nearest. Throws std::invalid_argument unless 0 <= decimals <= kMaxDecimals.
double roundHalfAwayTolerant(double value, int decimals);

} // namespace sv
