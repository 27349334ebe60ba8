/*
 * Builds the number list, date and age fragments that the results queries put into their where
 * clauses.
 */
#include "results/SqlLists.h"

#include "db/Dialect.h"

namespace sv::results {

// An empty list gives empty text, so RankingQuery tests for that before it writes "in (".
QString sqlNumberList(const QList<int> &values)
{
    QStringList parts;
    for (int v : values)
        parts << QString::number(v);
    return parts.join(QLatin1Char(','));
}

QString sqlDate(const QDate &date)
{
    return QStringLiteral("date ") + db::sqlQuote(date.toString(QStringLiteral("yyyy-MM-dd")));
}

void appendAgeLines(QStringList &lines, const QList<AgeRange> &ages, const QString &birthdayColumn)
{
    // Without this return an empty list would leave "and (" and ")" with nothing between.
    if (ages.isEmpty())
        return;
    lines << QStringLiteral("and (");
    for (qsizetype i = 0; i < ages.size(); ++i) {
        if (i > 0)
            lines << QStringLiteral("or");
        lines << QStringLiteral("(%1 between %2 and %3)")
                     .arg(birthdayColumn, sqlDate(ages[i].earliest), sqlDate(ages[i].latest));
    }
    lines << QStringLiteral(")");
}

} // namespace sv::results
