/*
 * Builds the SQL text for the level and team choices, leaving the caller to run it, and reads the
 * tie-break rule directly. Conditions are added line by line, and an empty choice list leaves its
 * condition out, because "in ()" is not valid SQL and no choice means no restriction.
 */
#include "results/ChoiceQueries.h"

#include "db/Connection.h"
#include "db/Dialect.h"

namespace sv::results {

QString ReloadLevels(int meetId, int eventId, const QStringList &sessions)
{
    QStringList q;
    q << QStringLiteral("select distinct Events, Gymnasts.Level, LevelSort from Gymnasts, Levels");
    q << QStringLiteral("where MeetID = %1").arg(meetId);
    q << QStringLiteral("and Events = %1").arg(eventId);
    // Levels are matched by event as well as by name; on the name alone, a level that exists for
    // several events would bring in their rows too.
    q << QStringLiteral("and gymnasts.level = levels.level and gymnasts.events = levels.eventid");
    if (!sessions.isEmpty())
        q << QStringLiteral("and Session in (") + db::sqlQuoteList(sessions) + QLatin1Char(')');
    q << QStringLiteral("order by LevelSort");
    return q.join(QLatin1Char('\n'));
}

QString ReloadTeamIDs(int teamColumn, int meetId, int eventId, const QStringList &sessions,
                      const QStringList &levels)
{
    // The number becomes part of a column name, which cannot be quoted like a value, so anything
    // outside 1 to 3 is refused before the text is built.
    if (teamColumn < 1 || teamColumn > 3)
        throw std::invalid_argument("ReloadTeamIDs: team column must be 1, 2 or 3");
    const QString col = QStringLiteral("Team%1").arg(teamColumn);
    QStringList q;
    q << QStringLiteral("select distinct ") + col + QStringLiteral(" from Gymnasts");
    q << QStringLiteral("where MeetID = %1").arg(meetId);
    q << QStringLiteral("and Events = %1").arg(eventId);
    if (!sessions.isEmpty())
        q << QStringLiteral("and Session in (") + db::sqlQuoteList(sessions) + QLatin1Char(')');
    if (!levels.isEmpty())
        q << QStringLiteral("and Gymnasts.\"Level\" in (") + db::sqlQuoteList(levels) + QLatin1Char(')');
    q << QStringLiteral("and ") + col + QStringLiteral(" is not null");
    q << QStringLiteral("order by ") + col;
    return q.join(QLatin1Char('\n'));
}

QString ReadTieBreakRule(db::Connection &meetDatabase)
{
    const db::ResultSet rs = meetDatabase.select(QStringLiteral("select TieBreak from Host"));
    // Only the first row counts.
    if (rs.rows.empty())
        return {};
    return rs.rows.front().value(0).toString().trimmed();
}

} // namespace sv::results
