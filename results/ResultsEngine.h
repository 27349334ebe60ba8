#pragma once

// Turns one playlist entry into the rows of its results page: event and
// all-around results of one meet (ranked on a snapshot in the local
// database) or of two to four meets combined (one statement on the meet
// database), team results, and the squads of a rotation. Every build reads
// the database afresh; nothing is kept between builds.

#include "results/Entry.h"
#include "results/ResultRow.h"
#include "results/TeamTieBreak.h"
#include "results/TieBreak.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace sv::db {
class Connection;
}

namespace sv::results {

// The names of the snapshot tables in the local database.
inline constexpr const char *kSnapshotGymnasts = "SVMRGymnasts";
inline constexpr const char *kSnapshotGyms = "SVMRGyms";

// The Gymnasts rows of one meet (all columns) and the Gyms table copied
// into the local database for the life of this object; dropped again when
// it goes, however the build ends.
class MeetSnapshot
{
public:
    MeetSnapshot(db::Connection &meetDatabase, db::Connection &local, int meetId);
    ~MeetSnapshot();
    MeetSnapshot(const MeetSnapshot &) = delete;
    MeetSnapshot &operator=(const MeetSnapshot &) = delete;

private:
    void drop() noexcept;
    db::Connection &m_local;
};

// The weighted sum of three-decimal scores with weights in percent, worked
// in whole numbers so a half in the fourth decimal goes away from zero
// exactly: 9.45 at 25 % is 2.363, not the 2.362 of its 4-byte neighbour.
double WeightedScore(const QList<double> &scores, const QList<int> &weightPercent);

// The combined-meets statement, line by line.
QStringList CombinedMeetsQuery(const EventEntry &entry);

class ResultsEngine
{
public:
    // meetDatabase: the meet database (either engine); local: the
    // in-process working database that holds the snapshots.
    ResultsEngine(db::Connection &meetDatabase, db::Connection &local);

    // The Host row's TieBreak letter (ReadTieBreakRule), taken at Start.
    void setTieBreakRule(const QString &rule) { m_rule = rule; }
    QString tieBreakRule() const { return m_rule; }
    // The results window's name format (event rows) and the main window's
    // (rotation rows): 0 "First Last", 1 "Last, First", 2 "F Last", 3 "Last".
    void setNameFormat(int nameFormat) { m_nameFormat = nameFormat; }
    void setMainNameFormat(int nameFormat) { m_mainNameFormat = nameFormat; }

    // The rows of one entry. Throws EntryError for malformed text and
    // db::DbError for any database failure (the snapshot is dropped on the
    // way out).
    QList<TResData> Build(const QString &entryText);
    QList<TResData> Build(const Entry &entry);

    // Single meet when Meet #2 is not used, else combined.
    QList<TResData> BuildEventResults(const EventEntry &entry);
    QList<TResData> RankSingleMeet(const EventEntry &entry);
    QList<TResData> RankCombinedMeets(const EventEntry &entry);
    QList<TResData> BuildTeamResults(const TeamEntry &entry);
    QList<TResData> BuildRotationResults(const RotationEntry &entry);

    // The ranking objects of the last build (their lists stay until the next).
    const TEventTieBreak &eventTieBreak() const { return m_eventTieBreak; }
    const TTeamTieBreak &teamTieBreak() const { return m_teamTieBreak; }

private:
    db::Connection &m_meet;
    db::Connection &m_local;
    QString m_rule;
    int m_nameFormat = 0;
    int m_mainNameFormat = 2;
    TEventTieBreak m_eventTieBreak;
    TTeamTieBreak m_teamTieBreak;
};

} // namespace sv::results
