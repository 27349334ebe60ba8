#pragma once

// The statements behind the results window's level and team ID choices,
// run on the meet database. Every value goes in quoted (db::sqlQuote).

#include <QString>
#include <QStringList>

namespace sv::db {
class Connection;
}

namespace sv::results {

// Levels of the event group's competitors in the meet (restricted to the
// chosen sessions when the list is not empty), in LevelSort order; columns
// Events, Level, LevelSort.
QString ReloadLevels(int meetId, int eventId, const QStringList &sessions);

// The distinct codes of team column Team<teamColumn> (1..3) among the
// competitors of the meet and event group, restricted to the chosen
// sessions and levels when their lists are not empty.
QString ReloadTeamIDs(int teamColumn, int meetId, int eventId, const QStringList &sessions,
                      const QStringList &levels);

// The Host row's TieBreak letter, read afresh (empty when there is no row).
QString ReadTieBreakRule(db::Connection &meetDatabase);

} // namespace sv::results
