/*
 * Makes up judges' marks that repeat for the same seed, totals them, and puts the routines of a
 * session in order. A quality between 0 and 1, from skill, level and a little noise, steers the
 * marks of an attempt; the attempt is then totalled under the given rules, and the better of two
 * counts where two are performed. No state is kept apart from the random generator passed along,
 * so the order of its draws is part of the result.
 */
#include "tools/MeetSimModel.h"

#include "common/NumberFormat.h"
#include "scoring/PanelScore.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <tuple>

namespace sv::meetsim::detail {

Rng::Rng(std::initializer_list<quint32> seeds)
{
    std::seed_seq seq(seeds.begin(), seeds.end());
    m_engine.seed(seq);
}

double Rng::uniform()
{
    // 53 random bits, as generate_canonical would take them.
    const quint64 a = m_engine() >> 5;
    // The first draw supplies the upper 27 bits and this one the lower 26. The result is at least
    // 0 and below 1, which range() and normal() rely on.
    const quint64 b = m_engine() >> 6;
    return double(a * 67108864ull + b) / 9007199254740992.0;
}

double Rng::uniform(double lo, double hi)
{
    return lo + (hi - lo) * uniform();
}

int Rng::range(int lo, int hi)
{
    // Both ends can come up: range(1, 6) with 0.99 drawn gives 1 + int(5.94) = 6. An empty range
    // returns lo without using a draw.
    if (hi <= lo)
        return lo;
    return lo + int(uniform() * double(hi - lo + 1));
}

bool Rng::chance(double p)
{
    return uniform() < p;
}

// Box-Muller with two fresh draws per call; the sine partner is not kept, so a call leaves nothing
// behind but the generator's position.
double Rng::normal(double mean, double sd)
{
    const double u1 = 1.0 - uniform(); // (0, 1]
    const double u2 = uniform();
    return mean + sd * std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * std::numbers::pi * u2);
}

namespace {

double clampTo(double v, double lo, double hi)
{
    return std::min(hi, std::max(lo, v));
}

double roundStep(double v, double step)
{
    // 9.43 in steps of 0.05 is 188.6 steps, rounded to 189 and so 9.45; roundTo then removes what
    // the binary multiplication leaves.
    return sv::roundTo(std::round(v / step) * step, 3);
}

// What the consumer reads back from a 4-byte column.
double stored(double v)
{
    return double(float(v));
}

// "00.0000" cut to six characters: four decimals rounded, the fourth dropped.
double panelAverage(double v)
{
    // An average of 9.36667 becomes "09.3667", is cut to "09.366" and counts as 9.366.
    return sv::formatNumber(v, u"00.0000").left(6).toDouble();
}

double judgeValue(const ScoringRules &rules, double mark, double start)
{
    return sv::scoring::judgeValue(sv::scoring::scoreMethodOf(rules.scoreMethod == 1, rules.scoreMethod == 2), mark,
                                   start);
}

// Marks are deductions under methods 1 and 2 and scores otherwise. The judges vary around one
// shared value, so a panel stays close together. Adding or moving a draw changes the later ones
// from the same generator.
Attempt makeAttempt(const ScoringRules &rules, Rng &rng, double quality, int apparatus)
{
    Attempt a;
    // The chance of a fall goes from 7 % at quality 0 to 2 % at quality 1.
    const bool fell = rng.chance(0.07 - 0.05 * quality);
    switch (rules.scoreMethod) {
    case 1: {
        a.start = roundStep(clampTo(2.0 + 4.2 * quality + rng.normal(0, 0.25), 1.0, 7.0), 0.1);
        const double deduction = clampTo(2.7 - 1.7 * quality + rng.normal(0, 0.2), 0.3, 4.5) + (fell ? 1.0 : 0.0);
        for (int j = 1; j <= rules.numJudges; ++j)
            a.marks[size_t(j - 1)] = roundStep(clampTo(deduction + rng.normal(0, 0.12), 0.0, 10.0), 0.1);
        if (rules.usesStick())
            a.stick = rng.chance(0.3 * quality) ? 0.1 : 0.0;
        break;
    }
    case 2: {
        a.start = apparatus == 1 ? (rng.chance(0.5) ? 9.95 : 10.0) : (rng.chance(0.1) ? 9.9 : 10.0);
        const double deduction = clampTo(0.55 - 0.45 * quality + rng.normal(0, 0.08), 0.0, 2.0) + (fell ? 0.5 : 0.0);
        for (int j = 1; j <= rules.numJudges; ++j)
            a.marks[size_t(j - 1)] = roundStep(clampTo(deduction + rng.normal(0, 0.05), 0.0, a.start), 0.05);
        break;
    }
    default: {
        a.start = rng.chance(0.12) ? 9.9 : 10.0;
        const double score =
            a.start - clampTo(1.8 - 1.3 * quality + rng.normal(0, 0.2), 0.05, 4.0) - (fell ? 0.5 : 0.0);
        for (int j = 1; j <= rules.numJudges; ++j)
            a.marks[size_t(j - 1)] = roundStep(clampTo(score + rng.normal(0, 0.08), 5.0, a.start), 0.05);
        break;
    }
    }
    // One draw decides: 3 % lose 0.3, the next 8 % lose 0.1, the rest nothing.
    const double nd = rng.uniform();
    a.adjust = nd < 0.03 ? -0.3 : nd < 0.11 ? -0.1 : 0.0;
    return a;
}

} // namespace

double levelTier(const QString &level)
{
    const QString l = level.trimmed().toUpper();
    if (l == QLatin1String("SR") || l == QLatin1String("OPN") || l == QLatin1String("NC"))
        return 1.0;
    if (l == QLatin1String("JR"))
        return 0.7;
    bool ok = false;
    const int n = l.toInt(&ok);
    // Level 3 and below give 0, level 6 gives 0.43, level 10 and above 1.
    if (ok)
        return clampTo((n - 3) / 7.0, 0.0, 1.0);
    return 0.5;
}

// Gives the total before adjustment, stick and bonus. Marks and start pass through stored() first,
// so the sum uses the values a 4-byte column would return. Under method 1 it also sets a.bscore,
// which finishAttempt needs for its tiers.
double attemptTotal(const ScoringRules &rules, Attempt &a)
{
    const double start = stored(a.start);
    int p = 0;
    double sum = 0, lowest = 999, highest = 0;
    bool allZero = true;
    for (int j = 1; j <= rules.numJudges; ++j) {
        const std::optional<double> &m = a.marks[size_t(j - 1)];
        if (!m)
            continue;
        allZero = allZero && stored(*m) == 0;
        const double v = judgeValue(rules, stored(*m), start);
        ++p;
        sum += v;
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
    }
    double total = 0;
    double e = 0;
    if (p > 0) {
        // With more than three marks the highest and lowest drop out, unless averageAll is set:
        // 8.5, 8.6, 8.8 and 9.0 give 17.4 / 2 = 8.7.
        const double avg = (p > 3 && !rules.averageAll) ? (sum - highest - lowest) / (p - 2) : sum / p;
        total = e = panelAverage(avg);
    }
    if (rules.scoreMethod == 1 && p > 0) {
        total = sv::formatNumber(start + e, u"00.000").toDouble();
        if (start == 0)
            total = e = 0;
    } else if (rules.scoreMethod == 2) {
        const double limit = rules.highScoreLimit;
        // With a limit of 9.9 and a start of 10, a total of 9.93 becomes 9.85; 9.9 itself is given
        // when the marks are all zero.
        if (limit > 0 && start > limit && total >= limit) {
            total = allZero ? limit : sv::roundTo(limit - 0.05, 4);
            e = total;
        }
    }
    if (rules.scoreMethod == 1)
        a.bscore = e;
    return total;
}

Attempt finishAttempt(const ScoringRules &rules, Attempt a, int apparatus)
{
    double total = attemptTotal(rules, a);
    const bool bonuses = rules.scoreMethod == 1 && (rules.meetDBonus || rules.meetJNBonus);
    double dbonus = 0, ebonus = 0;
    const BonusTable &b = rules.bonus;
    const size_t n = size_t(apparatus);
    if (rules.scoreMethod == 1 && rules.meetDBonus && rules.levelDBonus && b.hasD)
        dbonus = sv::scoring::DifficultyBonus(b.max[n], b.min[n], sv::round3(stored(a.start)), b.curve[n], b.factor[n],
                                              b.base[n]);
    // A tier reached here replaces the D bonus worked out above; if none is reached, that one
    // stays.
    if (rules.scoreMethod == 1 && rules.meetJNBonus && rules.levelJNBonus && b.hasJN) {
        const double e = a.bscore.value_or(0);
        const double s = sv::round3(stored(a.start)) + sv::round3(stored(a.stick.value_or(0)));
        // From the top tier down, so the first threshold met is the highest; the thresholds have
        // to rise with the tier number.
        for (int m = 4; m >= 1; --m)
            if (s >= b.r[n][size_t(m)]) {
                dbonus = b.d[n][size_t(m)];
                break;
            }
        for (int m = 4; m >= 1; --m)
            if (e >= b.er[size_t(m)]) {
                ebonus = b.e[size_t(m)];
                break;
            }
    }
    total = sv::round3(a.stick.value_or(0) + (total + a.adjust));
    total = sv::round3(total + dbonus + ebonus);
    a.total = std::max(0.0, total);
    // A meet that uses bonuses gets a 0 where none was earned; otherwise the fields are left as
    // they came.
    if (bonuses) {
        a.dbonus = dbonus;
        a.ebonus = ebonus;
    }
    return a;
}

namespace {

ApparatusScore scoreWith(const ScoringRules &rules, Rng &rng, double quality, int apparatus)
{
    auto finish = [&](Attempt a) { return finishAttempt(rules, std::move(a), apparatus); };
    ApparatusScore s;
    s.first = finish(makeAttempt(rules, rng, quality, apparatus));
    if (rules.twoAttempts(apparatus)) {
        s.second = finish(makeAttempt(rules, rng, quality, apparatus));
        // A tie keeps the first attempt.
        s.secondCounts = s.second->total > s.first.total;
    }
    s.final = s.counted().total;
    return s;
}

} // namespace

ApparatusScore scoreApparatus(const ScoringRules &rules, quint32 seed, int meetId, int num, const QString &level,
                              int apparatus)
{
    // Three generators with different seeds. Skill leaves out the apparatus and is the same
    // wherever the gymnast competes, the others include it. A score thus depends on its arguments
    // alone and not on which routines were scored before.
    Rng person({seed, quint32(meetId), quint32(num), 0x5A11u});
    const double skill = person.uniform();
    Rng affinity({seed, quint32(meetId), quint32(num), quint32(apparatus), 0xAFu});
    const double quality = clampTo(0.55 * skill + 0.45 * levelTier(level) + affinity.normal(0, 0.08), 0.0, 1.0);

    Rng rng({seed, quint32(meetId), quint32(num), quint32(apparatus), 1u});
    return scoreWith(rules, rng, quality, apparatus);
}

// Draws from the caller's generator, so unlike scoreApparatus the result depends on what was drawn
// before.
ApparatusScore scoreApparatusFrom(const ScoringRules &rules, Rng &rng, double skill, const QString &level,
                                  int apparatus)
{
    const double quality = clampTo(0.55 * skill + 0.45 * levelTier(level) + rng.normal(0, 0.08), 0.0, 1.0);
    return scoreWith(rules, rng, quality, apparatus);
}

QVariant f32(std::optional<double> v)
{
    return v ? QVariant(stored(*v)) : QVariant();
}

QVariantMap gymnastScoreColumns(const ScoringRules &rules, int apparatus, const ApparatusScore &score)
{
    QVariantMap c;
    auto put = [&](int k, const Attempt &a) {
        for (int j = 1; j <= rules.numJudges; ++j)
            c.insert(QStringLiteral("E%1S%2").arg(k).arg(j), f32(a.marks[size_t(j - 1)]));
        c.insert(QStringLiteral("E%1Adj").arg(k), f32(a.adjust));
        c.insert(QStringLiteral("E%1Start").arg(k), f32(a.start));
        c.insert(QStringLiteral("E%1BScore").arg(k), f32(a.bscore));
        c.insert(QStringLiteral("E%1DBonus").arg(k), f32(a.dbonus));
        c.insert(QStringLiteral("E%1EBonus").arg(k), f32(a.ebonus));
        c.insert(QStringLiteral("E%1Stick").arg(k), f32(a.stick));
    };
    put(apparatus, score.first);
    c.insert(QStringLiteral("E%1Final").arg(apparatus), f32(score.final));
    // A second attempt goes into the E7 columns, while the final stays under the apparatus itself.
    if (score.second)
        put(7, *score.second);
    if (apparatus == rules.twoScore)
        c.insert(QStringLiteral("E7AAFinal"), f32(score.aaFinal.value_or(score.final)));
    return c;
}

std::optional<double> allAround(const std::array<std::optional<double>, 7> &finals, std::optional<double> e7aaFinal,
                                int twoScore, int numEvents)
{
    double sum = 0;
    bool any = false;
    for (int e = 1; e <= std::min(6, numEvents); ++e) {
        std::optional<double> v = finals[size_t(e)];
        if (e == twoScore && e7aaFinal)
            v = e7aaFinal;
        if (v) {
            sum += sv::round3(*v);
            any = true;
        }
    }
    // Without a final the all-around is null, which keeps it apart from a real total of 0.
    if (!any)
        return std::nullopt;
    return sv::round3(sum);
}

// Character r of a squad's plan names its apparatus in rotation r, and the squad's letter follows
// from its place in the list. A squad whose plan is shorter than the longest sits out the
// remaining rotations.
std::vector<Turn> rotationTurns(const std::vector<Competitor> &competitors, const QStringList &squads, int numEvents)
{
    std::vector<Turn> turns;
    qsizetype rotations = 0;
    for (const QString &s : squads)
        rotations = std::max(rotations, s.size());
    for (qsizetype r = 0; r < rotations; ++r) {
        std::vector<std::vector<Turn>> lists;
        for (qsizetype i = 0; i < squads.size(); ++i) {
            if (r >= squads[i].size() || !squads[i][r].isDigit())
                continue;
            const int apparatus = squads[i][r].digitValue();
            if (apparatus < 1 || apparatus > numEvents)
                continue; // a bye
            const QString letter(QChar(char16_t(u'A' + i)));
            std::vector<int> members;
            for (int c = 0; c < int(competitors.size()); ++c) {
                const Competitor &g = competitors[size_t(c)];
                if (!g.scratched && g.eventOrder[size_t(apparatus)] > 0 &&
                    g.squad.compare(letter, Qt::CaseInsensitive) == 0)
                    members.push_back(c);
            }
            // The gymnast's number settles equal orders, which std::sort alone would leave in no
            // particular order.
            std::sort(members.begin(), members.end(), [&](int a, int b) {
                const Competitor &x = competitors[size_t(a)];
                const Competitor &y = competitors[size_t(b)];
                return std::tuple(x.eventOrder[size_t(apparatus)], x.order, x.num) <
                       std::tuple(y.eventOrder[size_t(apparatus)], y.order, y.num);
            });
            std::vector<Turn> list;
            for (int c : members)
                list.push_back({c, apparatus, int(r + 1)});
            lists.push_back(std::move(list));
        }
        // Squads take turns within a rotation: lists of a1, a2 and b1 give a1, b1, a2. Ends on the
        // first pass that finds no list long enough, at once when there are none.
        for (size_t k = 0;; ++k) {
            bool any = false;
            for (const auto &list : lists)
                if (k < list.size()) {
                    turns.push_back(list[k]);
                    any = true;
                }
            if (!any)
                break;
        }
    }
    return turns;
}

} // namespace sv::meetsim::detail
