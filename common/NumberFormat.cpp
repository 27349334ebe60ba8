#include "common/NumberFormat.h"

#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string>

namespace sv {

namespace {

struct Picture
{
    int minIntDigits = 1;
    int decimals = 0;
};

// Grammar: '#'* '0'+ ( '.' '0'+ )?
bool parsePicture(QStringView pattern, Picture &out)
{
    qsizetype i = 0;
    const qsizetype n = pattern.size();
    while (i < n && pattern[i] == u'#')
        ++i;
    int zeros = 0;
    while (i < n && pattern[i] == u'0') {
        ++i;
        ++zeros;
    }
    if (zeros == 0)
        return false;
    int decimals = 0;
    if (i < n && pattern[i] == u'.') {
        ++i;
        while (i < n && pattern[i] == u'0') {
            ++i;
            ++decimals;
        }
        if (decimals == 0)
            return false;
    }
    if (i != n || decimals > kMaxDecimals)
        return false;
    out.minIntDigits = zeros;
    out.decimals = decimals;
    return true;
}

void checkDecimals(int decimals)
{
    if (decimals < 0 || decimals > kMaxDecimals)
        throw std::invalid_argument("decimals out of range: " + std::to_string(decimals));
}

// |value| * 10^decimals rounded half away from zero, as a digit string without
// leading zeros ("0" for zero). Works on the shortest decimal digits of value,
// so no binary representation error leaks into the rounding decision.
std::string scaledDigits(double value, int decimals)
{
    if (value == 0.0)
        return "0";

    // Scientific shortest form: d[.ddd]e(+|-)xx
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific);
    const char *p = buf;
    std::string digits;
    for (; p != res.ptr && *p != 'e'; ++p) {
        if (*p != '.')
            digits.push_back(*p);
    }
    // p at 'e'; from_chars does not take a leading '+'.
    ++p;
    bool expNegative = false;
    if (*p == '+' || *p == '-') {
        expNegative = (*p == '-');
        ++p;
    }
    int exp10 = 0;
    std::from_chars(p, res.ptr, exp10);
    if (expNegative)
        exp10 = -exp10;

    // digits[i] has place value 10^(exp10 - i); the last kept place is
    // 10^-decimals, so digits[cut] is the first dropped digit.
    const long cut = long(exp10) + decimals + 1;
    std::string kept;
    bool roundUp = false;
    if (cut < 0) {
        // Everything lies below half of the last kept place.
    } else if (cut >= long(digits.size())) {
        kept = digits;
        kept.append(std::size_t(cut) - digits.size(), '0');
    } else {
        kept = digits.substr(0, std::size_t(cut));
        // Shortest digits have no noise after them: a 5 here means at least
        // a half, which goes away from zero.
        roundUp = digits[std::size_t(cut)] >= '5';
    }

    if (roundUp) {
        long i = long(kept.size()) - 1;
        for (; i >= 0 && kept[std::size_t(i)] == '9'; --i)
            kept[std::size_t(i)] = '0';
        if (i >= 0)
            ++kept[std::size_t(i)];
        else
            kept.insert(kept.begin(), '1');
    }

    const auto firstNonZero = kept.find_first_not_of('0');
    if (firstNonZero == std::string::npos)
        return "0";
    return kept.substr(firstNonZero);
}

std::string formatFixed(double value, int minIntDigits, int decimals)
{
    if (!std::isfinite(value))
        value = 0.0;

    std::string text = scaledDigits(value, decimals);
    const bool negative = std::signbit(value) && text != "0";

    const std::size_t width = std::size_t(minIntDigits) + std::size_t(decimals);
    if (text.size() < width)
        text.insert(0, width - text.size(), '0');
    if (decimals > 0)
        text.insert(text.size() - std::size_t(decimals), 1, '.');
    if (negative)
        text.insert(text.begin(), '-');
    return text;
}

} // namespace

QString formatNumber(double value, QStringView pattern)
{
    Picture picture;
    if (!parsePicture(pattern, picture))
        throw std::invalid_argument("unknown number pattern: " + pattern.toString().toStdString());
    return QString::fromStdString(formatFixed(value, picture.minIntDigits, picture.decimals));
}

QString formatScore(double value)
{
    return formatNumber(value, u"#0.000");
}

double roundTo(double value, int decimals)
{
    checkDecimals(decimals);
    const std::string text = formatFixed(value, 1, decimals);
    double result = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), result);
    return result;
}

double round3(double value)
{
    return roundTo(value, 3);
}

QString cutText(const QString &text, int maxChars)
{
    if (maxChars <= 0)
        return QString();
    return text.left(maxChars);
}

QString scoreText6(double value)
{
    return cutText(formatScore(value), 6);
}

QString detailText5(double value)
{
    return cutText(formatScore(value), 5);
}

double roundHalfAwayTolerant(double value, int decimals)
{
    checkDecimals(decimals);
    if (!std::isfinite(value))
        return 0.0;

    double scale = 1.0; // powers of ten stay exact up to 10^22
    for (int i = 0; i < decimals; ++i)
        scale *= 10.0;
    const double scaled = std::fabs(value) * scale;
    // From 2^52 up every double is a whole number: nothing left to round.
    if (!std::isfinite(scaled) || scaled >= 4503599627370496.0)
        return value;

    const double whole = std::floor(scaled);
    const double frac = scaled - whole; // exact
    const double rounded = frac >= 0.5 - 5.5e-16 * scaled ? whole + 1.0 : whole;
    if (rounded == 0.0)
        return 0.0;
    return std::copysign(rounded / scale, value);
}

} // namespace sv
