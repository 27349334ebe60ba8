#pragma once

// Team scores and the team tie-break: forms teams (by gym, by team ID or by
// the best all-arounders of each gym), counts each team's best scores on
// each event, adds them into event totals and a team total (with the gym's
// team neutral deduction), and ranks the teams with a tie status.

#include "results/Entry.h"
#include "results/TieBreak.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

namespace sv::db {
class Connection;
}

namespace sv::results {

// One candidate gymnast.
struct TTeamGymnasts
{
    qint32 Num = 0;
    qint32 Gym = 0;
    std::array<QString, 3> TeamCodes; // Team1..Team3
    std::array<double, 7> Scores{};   // [0] AA, [1..6] event scores
    std::array<bool, 6> Flags{};      // E1Flag..E6Flag
    std::array<double, 6> TieValues{};
};

// One team.
struct TTeamTotalRec
{
    qint32 Gym = -1;                        // -1 for teams designated by ID
    QString TeamCode = QStringLiteral("*"); // "*" when no team ID column is used
    double Total = 0;
    std::array<double, 6> EventTotals{};    // apparatus 1..6
    std::array<double, 6> TieValues{};
    QString Mark = QStringLiteral(" ");
    qint32 Status = 0;
};

struct TeamRankRequest
{
    int meetId = 0;
    int eventId = 0;
    int twoScore = 0;
    int numEvents = 0;
    int teamColumn = -1;   // 1..3, -1 for none
    QStringList teamIds;   // empty = every team ID
    QStringList sessions;
    QStringList levels;
    QList<AgeRange> ages;
    int count = 0;         // scores to count per team and event, 0 = all
    TeamDesignation designation = TeamDesignation::ByGym;
    int allArounders = 0;  // per gym for "by AA", 0 = all
    bool ncaa = false;
    bool scoreMethod = false;
};

class TTeamTieBreak
{
public:
    QString TableName = QStringLiteral("SVMRGymnasts"); // gymnast rows (local snapshot)
    QString AttendTable = QStringLiteral("Attend");     // TeamND (meet database)

    void SetDatabase(db::Connection *database) { m_database = database; }
    void SetAttendDatabase(db::Connection *database) { m_attendDatabase = database; }

    QStringList GymnastQuery(const TeamRankRequest &request) const;
    // Fills Teams() in ranked order (teams equal in every key by gym, then
    // team code). Throws DbError.
    void Rank(const TeamRankRequest &request);

    const QList<TTeamTotalRec> &Teams() const { return m_teams; }
    const QList<TTeamGymnasts> &Candidates() const { return m_candidates; }

private:
    double teamNeutralDeduction(int meetId, int gym) const;

    db::Connection *m_database = nullptr;
    db::Connection *m_attendDatabase = nullptr;
    QList<TTeamTotalRec> m_teams;
    QList<TTeamGymnasts> m_candidates;
};

} // namespace sv::results
