/*
 * Hands out places one row at a time, comparing each score with the row before, so rows must come
 * in ranked order and one walk serves one list.
 */
#include "results/PlaceRule.h"

#include "results/TieBreak.h"

namespace sv::results {

PlaceWalk::PlaceWalk(const QString &rule, int limit, bool foreignCannotPlace, Limit limitCheck)
    : m_rule(rule.isEmpty() ? QChar() : rule.at(0))
    , m_limit(limit)
    , m_foreignCannotPlace(foreignCannotPlace)
    , m_limitCheck(limitCheck)
{}

std::optional<int> PlaceWalk::next(double score, int status, const QString &mark, bool foreign)
{
    if (m_ended)
        return std::nullopt;
    const bool countsPlace = m_rule == QLatin1Char('1') || m_rule == QLatin1Char('3') || m_rule == QLatin1Char('4');
    // A foreign row does not raise the count for the row after it: under rule 1, a foreign leader
    // and the citizen behind both get place 1.
    if (m_previousCitizen || !m_foreignCannotPlace)
        ++m_count;
    if (!SameScore(score, m_previousScore)) {
        if (countsPlace)
            m_place = m_count;
        else if (m_previousCitizen || m_group || !m_foreignCannotPlace)
            ++m_place;
        if (m_limit > 0 && m_place > m_limit) {
            m_ended = true;
            return std::nullopt;
        }
        m_group = false;
    } else if (m_rule == QLatin1Char('3')) {
        m_place = m_count;
    } else if (m_rule == QLatin1Char('4')) {
        // An unbroken tie keeps the shared place.
        if (!(mark == QLatin1String("*") && m_previousStatus == 2))
            m_place = m_count;
    }
    // Rule 3 moves the place within a tie, so with limit 2 and three equal scores EveryRow stops
    // at the third.
    if (m_limitCheck == Limit::EveryRow && m_limit > 0 && m_place > m_limit) {
        m_ended = true;
        return std::nullopt;
    }
    m_previousStatus = status;
    if (status != 0 && !foreign)
        m_group = true;
    m_previousScore = score;
    m_previousCitizen = !foreign;
    return m_place;
}

} // namespace sv::results
