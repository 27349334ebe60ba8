#pragma once

// The place rule: turns competitors (or teams) in ranked order into places,
// by the meet's tie-break rule letter (the Host row's TieBreak):
//   "1"        ties share the place, the next place skips: 1, 1, 3
//   "3"        ties take consecutive places in ranked order: 1, 2, 3
//   "4"        ties the tie-break values decide are separated, the others
//              share the place: 1, 1, 3 or 1, 2, 3
//   any other  ties share the place, the next place follows: 1, 1, 2

#include <QString>

#include <optional>

namespace sv::results {

class PlaceWalk
{
public:
    enum class Limit {
        OnScoreChange, // events: a tie at the limit is shown in full
        EveryRow,      // teams: the list ends at the first place past the limit
    };

    // limit 0: no limit. foreignCannotPlace: "FA's can't take a place" (a
    // foreign competitor does not push the next one down).
    PlaceWalk(const QString &rule, int limit, bool foreignCannotPlace, Limit limitCheck = Limit::OnScoreChange);

    // The next competitor in ranked order: score at three decimals, tie
    // status and mark (TTieBreakRec), and whether it is foreign. Answers its
    // place, or nothing when the list ends here; once ended it stays ended.
    std::optional<int> next(double score, int status, const QString &mark, bool foreign = false);

    bool ended() const { return m_ended; }

private:
    QChar m_rule;
    int m_limit = 0;
    bool m_foreignCannotPlace = false;
    Limit m_limitCheck = Limit::OnScoreChange;

    int m_count = 0;
    int m_place = 0;
    double m_previousScore = 0;
    bool m_previousCitizen = true;
    bool m_group = false;
    int m_previousStatus = 0;
    bool m_ended = false;
};

} // namespace sv::results
