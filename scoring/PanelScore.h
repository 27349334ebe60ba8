#pragma once

// The score arithmetic behind a score panel: a judge's value from the mark,
// the panel's average (PanelScore), the difficulty bonus, an attempt's total
// and which of two vault attempts is shown. Free functions over plain values.

#include "scoring/BonusParams.h"

#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace sv::scoring {

enum class ScoreMethod { Method1, Method2, Other };

// MeetUsesScoreMethod1 wins over MeetUsesScoreMethod2.
ScoreMethod scoreMethodOf(bool usesScoreMethod1, bool usesScoreMethod2);

// One attempt's columns of a Gymnasts row: E<k>S1 ... E<k>S7, E<k>Adj, ...
// Empty columns are nullopt. Values are at three decimals already (the
// columns are 4-byte floats; see sv::feed::readGymnastRow).
struct AttemptValues
{
    std::array<std::optional<double>, 7> marks; // S1 ... S7 at [0] ... [6]
    std::optional<double> adj;
    std::optional<double> start;
    std::optional<double> bscore;
    std::optional<double> stick;
    std::optional<double> dbonus;
    std::optional<double> ebonus;
    std::optional<double> final; // attempts 1 ... 6 only

    const std::optional<double> &mark(int j) const { return marks.at(std::size_t(j - 1)); }
};

// What the panel arithmetic needs of the meet and the event group.
struct ScoringRules
{
    ScoreMethod method = ScoreMethod::Other;
    int numJudges = 0;         // MeetNumJudges; marks beyond it are not counted
    bool averageAll = false;   // the host's AverageAll
    double highScoreLimit = 0; // the event group's HighScoreLimit (ScoreMethod 2)
};

// The judges counted: MeetNumJudges held within 0 ... 7 (there are 7 mark
// columns; a meet without a row reads -1).
int countedJudges(const ScoringRules &rules);

// Judge value of mark m: ScoreMethod 1: 10 - m; ScoreMethod 2: start - m;
// otherwise m.
double judgeValue(ScoreMethod method, double mark, double start);

struct PanelScoreResult
{
    double total = 0;
    double e = 0;
};

// PanelScore(k) of one attempt.
PanelScoreResult PanelScore(const AttemptValues &attempt, const ScoringRules &rules);

// DifficultyBonus(Max, Min, d, Curve, Factor, Base).
double DifficultyBonus(double max, double min, double d, double curve, double factor, double base);

// The bonuses that count for a competitor: each needs the meet's and the
// level's flag (and ScoreMethod 1).
struct BonusRules
{
    bool dBonus = false;  // MeetUsesDBonus and the level's UseDBonus
    bool jnBonus = false; // MeetUsesJNBonus and the level's UseJNBonus
    DBonusParams d;
    JNBonusParams jn;
};

// An attempt's total with its bonuses, for choosing the better vault.
double attemptTotal(const AttemptValues &attempt, const ScoringRules &rules, const BonusRules &bonus);

// The attempt shown for event nStar: nStar, or 7 when nStar is the event
// group's TwoScore, TAMethod is "B" and the second attempt's total is greater
// (equal totals keep the first). totalOf is asked only when needed.
int shownAttempt(int nStar, int twoScore, const QString &taMethod, const std::function<double(int k)> &totalOf);

// ScoredJudgeCount(k): marks present among judges 1 ... MeetNumJudges.
int ScoredJudgeCount(const AttemptValues &attempt, const ScoringRules &rules);

// One row of the JudgePanels rows of the meet, session and event, in Duty
// order, with its judge's Country ("" when the judge has no Judges row).
struct JudgeSeat
{
    QString duty;
    QString country;
};

// Judge country(j): the country of the first seat whose Duty contains "J<j>"
// or "E<j>"; "" when there is none.
QString JudgeCountry(const std::vector<JudgeSeat> &panel, int j);

} // namespace sv::scoring
