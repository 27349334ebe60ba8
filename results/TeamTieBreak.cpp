/*
 * Turns gymnast rows into ranked teams: rows become candidates, candidates are counted event by
 * event into teams, and the teams are then sorted and given a tie status. Rank drives all of it
 * and reads gymnasts through one connection and neutral deductions through another, so both must
 * be set before it runs. Scores are rounded to three decimals as they are read and compared as
 * whole thousandths, which keeps equal scores equal. Gymnasts and teams get their tie values from
 * the same helper.
 */
#include "results/TeamTieBreak.h"

#include "common/NumberFormat.h"
#include "db/Connection.h"
#include "db/Dialect.h"
#include "db/Query.h"
#include "results/SqlLists.h"

#include <QtMath>

#include <algorithm>
#include <tuple>

namespace sv::results {

namespace {

// Whole thousandths hide binary noise in comparisons: 9.45 and 9.4500001 both become 9450.
qint64 milli(double v)
{
    return qRound64(v * 1000.0);
}

// Six values highest first, then [v1+..+v5, v1+..+v4, v1+v2+v3, v1+v2, v1, 0]
// (ScoreMethod) or the six values themselves.
std::array<double, 6> sixTieValues(std::array<double, 6> v, bool scoreMethod)
{
    std::sort(v.begin(), v.end(), std::greater<double>());
    if (!scoreMethod)
        return v;
    // Only the best five enter the sums and the last place stays 0. For 10, 9, 8, 7, 6, 5 the
    // running sums are 10, 19, 27, 34, 40, which reversed give 40, 34, 27, 19, 10, 0.
    std::array<double, 6> out{};
    double running = 0;
    std::array<double, 5> partial{};
    for (int i = 0; i < 5; ++i) {
        running = AddScores(running, v[size_t(i)]);
        partial[size_t(i)] = running;
    }
    for (int i = 0; i < 5; ++i)
        out[size_t(i)] = partial[size_t(4 - i)];
    return out;
}

// Highest first, value by value at three decimals; 0 when all are equal.
int compareDescending(const std::array<double, 6> &a, const std::array<double, 6> &b)
{
    for (size_t i = 0; i < a.size(); ++i) {
        const qint64 x = milli(a[i]);
        const qint64 y = milli(b[i]);
        if (x != y)
            return x > y ? -1 : 1;
    }
    return 0;
}

} // namespace

QStringList TTeamTieBreak::GymnastQuery(const TeamRankRequest &r) const
{
    QStringList q;
    q << QStringLiteral("select Num, First_Name, Last_Name, Level, Events, Gym, coalesce(Team1, '') as T1, Team1, "
                        "Team2, Team3,");
    q << QStringLiteral("E1Flag, E2Flag, E3Flag, E4Flag, E5Flag, E6Flag, E1Final, E2Final, E3Final, E4Final, "
                        "E5Final, E6Final, E7AAFinal, AA");
    q << QStringLiteral("from ") + TableName;
    q << QStringLiteral("where MeetID = %1").arg(r.meetId);
    q << QStringLiteral("and Scratched = FALSE");
    q << QStringLiteral("and Events = %1").arg(r.eventId);
    if (!r.sessions.isEmpty())
        q << QStringLiteral("and Session in (") + db::sqlQuoteList(r.sessions) + QLatin1Char(')');
    if (!r.levels.isEmpty())
        q << QStringLiteral("and Level in (") + db::sqlQuoteList(r.levels) + QLatin1Char(')');
    // With a team column, a gymnast needs one of the wanted codes or, when no codes are listed, a
    // code that is neither null nor blank.
    if (r.teamColumn != -1) {
        if (!r.teamIds.isEmpty())
            q << QStringLiteral("and Team%1 in (").arg(r.teamColumn) + db::sqlQuoteList(r.teamIds) + QLatin1Char(')');
        else
            q << QStringLiteral("and coalesce(Team%1, '') <> ''").arg(r.teamColumn);
    }
    appendAgeLines(q, r.ages, QStringLiteral("Birthday"));
    // Rank depends on this order: it spots a new gym by the change of Gym and makes its first cut
    // on falling AA.
    q << QStringLiteral("order by Gym, AA DESC");
    return q;
}

double TTeamTieBreak::teamNeutralDeduction(int meetId, int gym) const
{
    db::Query q(*m_attendDatabase);
    q.addLine(QStringLiteral("select coalesce(TeamND, 0.0) as TeamND from ") + AttendTable);
    q.addLine(QStringLiteral("where MeetID = %1").arg(meetId));
    q.addLine(QStringLiteral("and GymID = %1").arg(gym));
    q.open();
    // A gym without an attendance row gets 0, the same as one with a null TeamND.
    const double nd = q.eof() ? 0.0 : round3(q.asDouble(QStringLiteral("TeamND")));
    q.close();
    return nd;
}

void TTeamTieBreak::Rank(const TeamRankRequest &r)
{
    // Both lists are cleared before the check, so a call that throws leaves no teams of an earlier
    // request behind.
    m_teams.clear();
    m_candidates.clear();
    if (!m_database || !m_attendDatabase)
        throw std::logic_error("TTeamTieBreak::Rank without its databases");
    const bool byAA = r.designation == TeamDesignation::ByAA;
    const bool byId = r.designation == TeamDesignation::ById;

    // Candidates: with "by AA", rows past the gym's first A are left out
    // unless they tie the row before them (the cut below decides those).
    db::Query query(*m_database);
    query.setLines(GymnastQuery(r));
    query.open();
    int k = 0;
    bool first = true;
    qint32 gym = 0;
    double previousAA = 0;
    for (query.first(); !query.eof(); query.next()) {
        const qint32 rowGym = qint32(query.asInt(QStringLiteral("Gym")));
        const double aa = round3(query.asDouble(QStringLiteral("AA")));
        if (first || rowGym != gym)
            k = 0;
        // With two all-arounders and AA 38, 37, 37, 36, the third row stays because it ties the
        // second, and 36 is skipped. previousAA also moves on over skipped rows, so two equal rows
        // past the cut can let the second one in; the exact cut after the sort removes it.
        const bool skip = byAA && r.allArounders > 0 && k >= r.allArounders && !first && milli(aa) != milli(previousAA);
        first = false;
        gym = rowGym;
        previousAA = aa;
        if (skip)
            continue;
        ++k;
        TTeamGymnasts c;
        c.Num = qint32(query.asInt(QStringLiteral("Num")));
        c.Gym = rowGym;
        for (int t = 1; t <= 3; ++t)
            c.TeamCodes[size_t(t - 1)] = query.asText(QStringLiteral("Team%1").arg(t));
        c.Scores[0] = aa;
        std::array<double, 6> events{};
        for (int e = 1; e <= 6; ++e) {
            // The event named by twoScore takes its score from E7AAFinal, while its flag still
            // comes from the event's own column.
            const QString column = e == r.twoScore ? QStringLiteral("E7AAFinal") : QStringLiteral("E%1Final").arg(e);
            c.Scores[size_t(e)] = round3(query.asDouble(column));
            c.Flags[size_t(e - 1)] = query.asBool(QStringLiteral("E%1Flag").arg(e));
            events[size_t(e - 1)] = c.Scores[size_t(e)];
        }
        c.TieValues = sixTieValues(events, r.scoreMethod);
        m_candidates << c;
    }
    query.close();

    // "by AA": each gym's best A all-arounders, ties decided by their values.
    if (byAA) {
        std::stable_sort(m_candidates.begin(), m_candidates.end(), [](const TTeamGymnasts &a, const TTeamGymnasts &b) {
            if (a.Gym != b.Gym)
                return a.Gym < b.Gym;
            if (milli(a.Scores[0]) != milli(b.Scores[0]))
                return milli(a.Scores[0]) > milli(b.Scores[0]);
            if (const int c = compareDescending(a.TieValues, b.TieValues))
                return c < 0;
            return a.Num < b.Num;
        });
        // After the sort the rows of a gym stand together, best first, so a plain count per gym
        // makes the cut. A tie at the limit has been settled by the tie values, then by the lower
        // Num, so no gym keeps more than the limit.
        if (r.allArounders > 0) {
            QList<TTeamGymnasts> kept;
            int inGym = 0;
            for (qsizetype i = 0; i < m_candidates.size(); ++i) {
                if (i == 0 || m_candidates[i].Gym != m_candidates[i - 1].Gym)
                    inGym = 0;
                if (++inGym <= r.allArounders)
                    kept << m_candidates[i];
            }
            m_candidates = kept;
        }
    }

    const bool withCode = r.teamColumn >= 1 && r.teamColumn <= 3;
    auto codeOf = [&](const TTeamGymnasts &c) { return withCode ? c.TeamCodes[size_t(r.teamColumn - 1)] : QString(); };
    // The group a candidate counts in: its team code ("by ID"), or its gym
    // and, with a team ID column, its code within the gym.
    auto groupOf = [&](const TTeamGymnasts &c) { return std::make_tuple(byId ? 0 : c.Gym, codeOf(c)); };

    for (int e = 1; e <= r.numEvents && e <= 6; ++e) {
        // Each event sorts its own copy, because a gymnast may count for the team on one event and
        // not on another.
        QList<TTeamGymnasts> order = m_candidates;
        std::stable_sort(order.begin(), order.end(), [&](const TTeamGymnasts &a, const TTeamGymnasts &b) {
            const auto ga = groupOf(a);
            const auto gb = groupOf(b);
            // Groups must stand together here, since the loop below restarts its count whenever
            // the group changes.
            if (ga != gb)
                return ga < gb;
            if (milli(a.Scores[size_t(e)]) != milli(b.Scores[size_t(e)]))
                return milli(a.Scores[size_t(e)]) > milli(b.Scores[size_t(e)]);
            if (milli(a.Scores[0]) != milli(b.Scores[0]))
                return milli(a.Scores[0]) > milli(b.Scores[0]);
            return a.Num < b.Num;
        });
        int position = 0;
        bool any = false;
        std::tuple<int, QString> group;
        for (const TTeamGymnasts &c : order) {
            // Without the event's flag in NCAA mode a gymnast neither counts
            // nor takes one of the counting places.
            if (r.ncaa && !c.Flags[size_t(e - 1)])
                continue;
            const auto g = groupOf(c);
            position = (!any || g != group) ? 1 : position + 1;
            any = true;
            group = g;
            const double s = c.Scores[size_t(e)];
            // With a count of 3 and scores 9.5, 9.4, 9.3, 9.2, the last is at position 4 and is
            // left out, giving 28.2. Scores of 0 or less add nothing and create no team, so a
            // group without a positive counted score does not appear in the result.
            if ((r.count != 0 && position > r.count) || milli(s) <= 0)
                continue;
            // This pair matches the grouping above but uses the stored forms, -1 for no gym and
            // "*" for no team column.
            const qint32 teamGym = byId ? -1 : c.Gym;
            const QString teamCode = withCode ? codeOf(c) : QStringLiteral("*");
            auto team = std::find_if(m_teams.begin(), m_teams.end(), [&](const TTeamTotalRec &t) {
                return t.Gym == teamGym && t.TeamCode == teamCode;
            });
            if (team == m_teams.end()) {
                TTeamTotalRec t;
                t.Gym = teamGym;
                t.TeamCode = teamCode;
                // The deduction is read once, when the team's first counting score creates it, and
                // is added to the total as stored. Teams by ID may mix gyms and start from 0. When
                // a gym has several team codes, each of its teams gets the gym's value.
                t.Total = byId ? 0.0 : teamNeutralDeduction(r.meetId, c.Gym);
                m_teams << t;
                // Appending may move the list's storage, so the iterator has to be taken again.
                team = m_teams.end() - 1;
            }
            team->EventTotals[size_t(e - 1)] = AddScores(team->EventTotals[size_t(e - 1)], s);
            team->Total = AddScores(team->Total, s);
        }
    }

    // Tie values need the finished event totals, so they wait until the event loop is done.
    for (TTeamTotalRec &t : m_teams)
        t.TieValues = sixTieValues(t.EventTotals, r.scoreMethod);
    std::stable_sort(m_teams.begin(), m_teams.end(), [](const TTeamTotalRec &a, const TTeamTotalRec &b) {
        if (milli(a.Total) != milli(b.Total))
            return milli(a.Total) > milli(b.Total);
        if (const int c = compareDescending(a.TieValues, b.TieValues))
            return c < 0;
        // Gym and code only make the order repeatable. The statuses below ignore them, so teams
        // separated by this step alone still show as tied.
        return std::make_tuple(a.Gym, a.TeamCode) < std::make_tuple(b.Gym, b.TeamCode);
    });
    const QList<int> statuses = TieStatuses(
        int(m_teams.size()), [&](int i) { return SameScore(m_teams[i].Total, m_teams[i + 1].Total); },
        [&](int i) { return compareDescending(m_teams[i].TieValues, m_teams[i + 1].TieValues) == 0; });
    for (qsizetype i = 0; i < m_teams.size(); ++i) {
        m_teams[i].Status = statuses[i];
        m_teams[i].Mark = TieMark(statuses[i]);
    }
}

} // namespace sv::results
