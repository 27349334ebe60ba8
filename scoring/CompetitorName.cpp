/*
 * Picks the word order and separator by number and joins the two names as given, without trimming
 * them or testing for empty ones.
 */
#include "scoring/CompetitorName.h"

namespace sv::scoring {

QString FormatCompetitorName(const QString &firstName, const QString &lastName, int nameFormat)
{
    switch (nameFormat) {
    case 1:
        return lastName + QStringLiteral(", ") + firstName;
    case 2:
        return firstName.left(1) + QLatin1Char(' ') + lastName;
    case 3:
        return lastName;
    default:
        return firstName + QLatin1Char(' ') + lastName;
    }
}

} // namespace sv::scoring
