/*
 * Converts between short date text and QDate without consulting the locale. The parser splits at
 * "/", widens a short year and leaves the range check to QDate; the reference year sits in a
 * process-wide atomic that fixDateHandling sets and the one-argument parser reads.
 */
#include "app/core/DateHandling.h"

#include "common/Clock.h"

#include <QStringList>

#include <atomic>

namespace sv::app {

namespace {
// 0: not fixed yet.
std::atomic<int> g_referenceYear{0};

bool allDigits(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}
} // namespace

void fixDateHandling(const sv::Clock &clock)
{
    g_referenceYear = clock.wallNow().date().year();
}

void fixDateHandling()
{
    fixDateHandling(sv::Clock::system());
}

int dateReferenceYear()
{
    const int fixed = g_referenceYear;
    return fixed != 0 ? fixed : QDate::currentDate().year();
}

int expandTwoDigitYear(int year, int referenceYear)
{
    // For 2026 first is 1976: year 75 becomes 1975, which is before it, and so 2075.
    const int first = referenceYear - kTwoDigitYearWindow;
    int full = (first / 100) * 100 + year;
    if (full < first)
        full += 100;
    return full;
}

QDate parseShortDate(const QString &text, int referenceYear)
{
    const QStringList parts = text.trimmed().split(u'/');
    if (parts.size() != 3)
        return {};
    // toInt alone would also accept signs and blanks; "+3/14/26" is refused here.
    for (const QString &p : parts) {
        if (!allDigits(p) || p.size() > 4)
            return {};
    }
    int year = parts[2].toInt();
    // The number of digits decides, not the value: "0026" stays the year 26.
    if (parts[2].size() <= 2)
        year = expandTwoDigitYear(year, referenceYear);
    // QDate rejects a month or day out of range.
    return QDate(year, parts[0].toInt(), parts[1].toInt());
}

QDate parseShortDate(const QString &text)
{
    return parseShortDate(text, dateReferenceYear());
}

QString formatShortDate(QDate date)
{
    return date.isValid() ? date.toString(kShortDateFormat) : QString();
}

} // namespace sv::app
