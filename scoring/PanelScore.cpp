/*
 * Turns the marks of one attempt into a score, and that score into a total with bonuses.
 * attemptTotal is the widest path: it takes a difficulty bonus from the start value, has
 * PanelScore average the judge values, then looks up the bonus tiers, one set of which needs that
 * average. No state is kept between calls. Rounding happens at fixed steps, and moving one can
 * change the last digit.
 */
#include "scoring/PanelScore.h"

#include "common/NumberFormat.h"

#include <algorithm>
#include <cmath>

namespace sv::scoring {

namespace {

double readBack(const QString &text)
{
    return text.toDouble();
}

double orZero(const std::optional<double> &v)
{
    return v.value_or(0.0);
}

} // namespace

ScoreMethod scoreMethodOf(bool usesScoreMethod1, bool usesScoreMethod2)
{
    if (usesScoreMethod1)
        return ScoreMethod::Method1;
    return usesScoreMethod2 ? ScoreMethod::Method2 : ScoreMethod::Other;
}

int countedJudges(const ScoringRules &rules)
{
    // Besides setting the count, this keeps AttemptValues::mark in range: its at() throws for a j
    // above 7.
    return std::clamp(rules.numJudges, 0, 7);
}

double judgeValue(ScoreMethod method, double mark, double start)
{
    switch (method) {
    case ScoreMethod::Method1:
        return 10.0 - mark;
    case ScoreMethod::Method2:
        return start - mark;
    case ScoreMethod::Other:
        break;
    }
    return mark;
}

PanelScoreResult PanelScore(const AttemptValues &attempt, const ScoringRules &rules)
{
    const double start = orZero(attempt.start);
    const int judges = countedJudges(rules);
    int p = 0;
    double sum = 0;
    double lowest = 0;
    double highest = 0;
    for (int j = 1; j <= judges; ++j) {
        if (!attempt.mark(j))
            continue;
        const double v = judgeValue(rules.method, *attempt.mark(j), start);
        // The true extremes: seeding the highest with 0 would keep 0 as the
        // "highest" of a panel of negative values (marks above the start).
        lowest = p == 0 ? v : std::min(lowest, v);
        highest = p == 0 ? v : std::max(highest, v);
        sum += v;
        ++p;
    }

    PanelScoreResult r;
    if (p > 0) {
        // With four or more marks the highest and lowest drop out unless averageAll is set: values
        // 9.0, 8.8, 8.7 and 8.4 give (34.9 - 9.0 - 8.4) / 2 = 8.75. Three or fewer are averaged
        // whole.
        double a = (p > 3 && !rules.averageAll) ? (sum - highest - lowest) / (p - 2) : sum / p;
        // The sum of marks carries binary error; a true half at the fourth
        // decimal must not fall to the digit below before the cut.
        a = sv::roundHalfAwayTolerant(a, 4);
        // Cuts rather than rounds to three decimals: 8.6667 becomes "08.6667", its first six
        // characters are "08.666", hence 8.666.
        a = readBack(sv::cutText(sv::formatNumber(a, u"00.0000"), 6));
        r.total = r.e = a;
        if (rules.method == ScoreMethod::Method1) {
            r.total = readBack(sv::formatNumber(start + a, u"00.000"));
            // Without a start value the marks alone would still give a score, so both results go
            // to 0.
            if (start == 0)
                r.total = r.e = 0;
        }
    }
    if (rules.method == ScoreMethod::Method2) {
        const double limit = rules.highScoreLimit;
        // A start of 10.2 with limit 10 and an average mark of 0.1 gives 10.1, which becomes 9.95;
        // the full limit is kept for marks that are all 0.
        if (start > limit && r.total >= limit) {
            bool allZero = true;
            for (int j = 1; j <= judges; ++j)
                if (attempt.mark(j) && *attempt.mark(j) != 0)
                    allZero = false;
            r.total = allZero ? limit : readBack(sv::formatNumber(limit - 0.05, u"00.0000"));
            r.e = r.total;
        }
    }
    return r;
}

double DifficultyBonus(double max, double min, double d, double curve, double factor, double base)
{
    if (d < min)
        return 0;
    // With Base 3.1, d 4.0 and a Max above that, g is 1.0; Factor 10 and Curve 0 then give
    // exp(0.1), rounded to 1.105. A Factor of 0 is turned away below because g is divided by it.
    const double g = std::min(d, max) - (base - 0.1);
    if (g < 0 || factor == 0)
        return 0;
    return sv::roundHalfAwayTolerant(g * std::exp(g / factor) * (1 - curve), 3);
}

double attemptTotal(const AttemptValues &attempt, const ScoringRules &rules, const BonusRules &bonus)
{
    const bool method1 = rules.method == ScoreMethod::Method1;
    double dbonus = 0;
    double ebonus = 0;
    if (method1 && bonus.dBonus)
        dbonus = DifficultyBonus(bonus.d.Max, bonus.d.Min, sv::round3(orZero(attempt.start)), bonus.d.Curve,
                                 bonus.d.Factor, bonus.d.Base);
    const PanelScoreResult ps = PanelScore(attempt, rules);
    if (method1 && bonus.jnBonus) {
        // Rounded so a sum like 3.3 + 0.8 meets a tier of 4.1 exactly.
        const double s = sv::round3(sv::round3(orZero(attempt.start)) + sv::round3(orZero(attempt.stick)));
        // Runs from the top tier down so the highest one reached wins. Its D value replaces the
        // dbonus computed above; when no tier is reached, that one stays.
        for (int m = 4; m >= 1; --m)
            if (s >= bonus.jn.R[m]) {
                dbonus = bonus.jn.D[m];
                break;
            }
        for (int m = 4; m >= 1; --m)
            if (ps.e >= bonus.jn.ER[m]) {
                ebonus = bonus.jn.E[m];
                break;
            }
    }
    const double total = sv::round3(orZero(attempt.stick) + (ps.total + orZero(attempt.adj)));
    return sv::round3(total + dbonus + ebonus);
}

int shownAttempt(int nStar, int twoScore, const QString &taMethod, const std::function<double(int k)> &totalOf)
{
    // An empty totalOf must stop here, since calling an empty std::function throws.
    if (nStar != twoScore || taMethod != QLatin1String("B") || !totalOf)
        return nStar;
    const double first = totalOf(nStar);
    const double second = totalOf(7);
    return second > first ? 7 : nStar;
}

int ScoredJudgeCount(const AttemptValues &attempt, const ScoringRules &rules)
{
    int n = 0;
    for (int j = 1; j <= countedJudges(rules); ++j)
        if (attempt.mark(j))
            ++n;
    return n;
}

QString JudgeCountry(const std::vector<JudgeSeat> &panel, int j)
{
    const QString asJudge = QStringLiteral("J%1").arg(j);
    const QString asExec = QStringLiteral("E%1").arg(j);
    // The first match in panel order wins, and one duty text naming several seats answers for each
    // of them.
    for (const JudgeSeat &seat : panel)
        if (seat.duty.contains(asJudge) || seat.duty.contains(asExec))
            return seat.country;
    return {};
}

} // namespace sv::scoring
