#pragma once

// One date convention for the whole process, fixed at start.
//
//   sv::app::fixDateHandling();                        // once, at start-up
//   QDate d = sv::app::parseShortDate(u"3/14/26"_s);   // 2026-03-14
//   QString t = sv::app::formatShortDate(d);           // "3/14/2026"
//
// Short dates are "M/d/yyyy" whatever the regional settings say, and stay so
// when they change while the program runs. A two-digit year falls in the 100
// years starting 50 years before the year the program started: started in
// 2026 that is 1976 ... 2075, so "26" is 2026, "75" is 2075, "76" is 1976.

#include <QDate>
#include <QString>

namespace sv {
class Clock;
}

namespace sv::app {

inline constexpr auto kShortDateFormat = u"M/d/yyyy";
inline constexpr int kTwoDigitYearWindow = 50;

// Fixes the reference year for two-digit years from the clock's date.
// Calling it again moves the reference to the clock's current year.
void fixDateHandling(const sv::Clock &clock);
void fixDateHandling();
// The reference year in use: the one fixed at start, or the current year
// when fixDateHandling was never called.
int dateReferenceYear();

// "M/d/yyyy" text, also with leading zeros or a one- or two-digit year;
// surrounding blanks are ignored. An invalid QDate when it is not a date.
QDate parseShortDate(const QString &text);
QDate parseShortDate(const QString &text, int referenceYear);
// The full year for a year written with one or two digits.
int expandTwoDigitYear(int year, int referenceYear);
// "M/d/yyyy"; empty text for an invalid date.
QString formatShortDate(QDate date);

} // namespace sv::app
