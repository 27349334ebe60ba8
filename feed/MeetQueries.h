#pragma once

// Questions about the selected meet, competitor names and bonus parameters,
// as the main window answers them for the display windows, the score panels
// and the results pages.

#include "scoring/BonusParams.h"
#include "scoring/CompetitorName.h"

#include <QString>

namespace sv::db {
class TableCursor;
}

namespace sv::feed {

// Reads the current record of the main window's Meets cursor, which follows
// the meet selection. A closed or empty cursor (or none) gives the defaults
// noted on each query.
class MeetQueries
{
public:
    explicit MeetQueries(const sv::db::TableCursor *meets = nullptr)
        : m_meets(meets)
    {}
    void setMeets(const sv::db::TableCursor *meets) { m_meets = meets; }

    int meetId() const;                // MeetID; 0
    bool MeetUsesScoreMethod1() const; // ScoreMethod = 1; false
    bool MeetUsesScoreMethod2() const; // ScoreMethod = 2; false
    int MeetNumJudges() const;         // Num_Judges; -1
    bool MeetUsesDBonus() const;       // UseDBonus; false
    bool MeetUsesJNBonus() const;      // UseJNBonus; false

private:
    bool hasMeet() const;

    const sv::db::TableCursor *m_meets = nullptr;
};

// The name format and the bonus parameters are the scoring rules'; the feed
// answers them under its own names too.
using sv::scoring::DBonusParams;
using sv::scoring::FormatCompetitorName;
using sv::scoring::JNBonusParams;

// Look up the row (eventId, level) of the DBonus / JNBonus cursor, which must
// be in key order "EventID;Level" (it is moved to the row found). No row, or
// a closed cursor, gives all zeros. n is the apparatus number 1 ... 6.
DBonusParams LookupDBonus(sv::db::TableCursor &dbonus, int eventId, const QString &level, int n);
JNBonusParams LookupJNBonus(sv::db::TableCursor &jnbonus, int eventId, const QString &level, int n);

} // namespace sv::feed
