#pragma once

// Pieces shared by building a meet database and posting into it: repeatable
// random numbers, the scoring rules of the four kinds of meet, and the
// running order that follows a session's rotation plan.

#include <QString>
#include <QVariant>
#include <QStringList>
#include <QVariantMap>

#include <array>
#include <initializer_list>
#include <map>
#include <optional>
#include <random>
#include <vector>

namespace sv::meetsim::detail {

// std::mt19937 from a seed sequence, with distributions written out here so a
// seed gives the same numbers with every standard library.
class Rng
{
public:
    Rng(std::initializer_list<quint32> seeds);

    double uniform();                     // [0, 1)
    double uniform(double lo, double hi); // [lo, hi)
    int range(int lo, int hi);            // lo..hi inclusive
    bool chance(double p);
    double normal(double mean, double sd); // Box-Muller

    template <typename T>
    const T &pick(const std::vector<T> &v)
    {
        return v[size_t(range(0, int(v.size()) - 1))];
    }

    template <typename T>
    void shuffle(std::vector<T> &v)
    {
        for (int i = int(v.size()) - 1; i > 0; --i)
            std::swap(v[size_t(i)], v[size_t(range(0, i))]);
    }

private:
    std::mt19937 m_engine;
};

// DBonus and JNBonus parameters of one level, as the display reads them.
struct BonusTable
{
    bool hasD = false;
    std::array<double, 7> base{}, factor{}, curve{}, min{}, max{}; // [1..6]
    bool hasJN = false;
    std::array<double, 5> er{}, e{};               // [1..4]
    std::array<std::array<double, 5>, 7> r{}, d{}; // [apparatus 1..6][1..4]
};

// What decides how one competitor's apparatus score is made up.
struct ScoringRules
{
    int scoreMethod = 0; // 1: D + E from deductions; 2: start value minus deductions; else judges' scores
    int numJudges = 0;
    bool averageAll = false;
    bool meetDBonus = false;
    bool meetJNBonus = false;
    int twoScore = 0; // apparatus with two attempts, 0 for none
    double highScoreLimit = 0;
    QString taMethod; // "B": the better of two attempts counts
    bool levelDBonus = false;
    bool levelJNBonus = false;
    BonusTable bonus;

    bool usesStick() const { return meetDBonus || meetJNBonus; }
    bool twoAttempts(int apparatus) const { return apparatus == twoScore && taMethod == QLatin1String("B"); }
};

struct Attempt
{
    std::array<std::optional<double>, 7> marks{}; // panel places 1..numJudges
    double start = 0;
    std::optional<double> bscore;
    double adjust = 0;
    std::optional<double> stick;
    std::optional<double> dbonus;
    std::optional<double> ebonus;
    double total = 0;
};

struct ApparatusScore
{
    Attempt first;
    std::optional<Attempt> second; // the twoScore apparatus of a "B" level
    bool secondCounts = false;
    double final = 0;
    // The two-attempt apparatus's all-around value (E7AAFinal) when it is not
    // the final: a level that shows both vaults counts the first for the AA.
    std::optional<double> aaFinal;

    const Attempt &counted() const { return secondCounts && second ? *second : first; }
};

// 0 (lowest level) .. 1 (top level), from the level code.
double levelTier(const QString &level);

// The competitor's score on an apparatus: the same seed, meet, number and
// apparatus always give the same marks.
ApparatusScore scoreApparatus(const ScoringRules &rules, quint32 seed, int meetId, int num, const QString &level,
                              int apparatus);

// The same drawn from a running source, with the competitor's skill (0..1)
// given: for large meets, where seeding a source for every score would take
// most of the time.
ApparatusScore scoreApparatusFrom(const ScoringRules &rules, Rng &rng, double skill, const QString &level,
                                  int apparatus);

// The attempt's score from its panel total: neutral deduction, stick and the
// bonuses the level uses; never below zero.
Attempt finishAttempt(const ScoringRules &rules, Attempt attempt, int apparatus);

// The attempt's panel total from its marks (before neutral deduction, stick
// and bonuses); sets the E score of ScoreMethod 1 attempts.
double attemptTotal(const ScoringRules &rules, Attempt &attempt);

// Gymnasts columns that carry the apparatus score (E{n}…, and E7… for a
// second attempt or the two-attempt apparatus's all-around value).
QVariantMap gymnastScoreColumns(const ScoringRules &rules, int apparatus, const ApparatusScore &score);

// AA from the finals by apparatus [1..6] and E7AAFinal; empty when nothing is scored.
std::optional<double> allAround(const std::array<std::optional<double>, 7> &finals, std::optional<double> e7aaFinal,
                                int twoScore, int numEvents);

// A float column's stored value: the nearest 4-byte float, or null.
QVariant f32(std::optional<double> v);

// --- running order

struct Competitor
{
    int num = 0;
    QString firstName;
    QString lastName;
    QString level;
    QString squad;
    int order = 0;
    std::array<int, 7> eventOrder{}; // [1..6], 0: does not compete there
    bool scratched = false;
    std::array<bool, 7> scored{}; // [1..6]: has a final score
};

struct Turn
{
    int competitor = 0; // index into the list given
    int apparatus = 0;
    int rotation = 0; // 1-based
};

// Who competes when: rotation by rotation; in a rotation every squad works
// its apparatus at the same time, so turns alternate between squads; within
// a squad by apparatus order, then running order. Squad i's apparatus in
// rotation r is digit r of squads[i-1]; 0 or a digit past numEvents is a bye.
std::vector<Turn> rotationTurns(const std::vector<Competitor> &competitors, const QStringList &squads, int numEvents);

// --- the meets the results are tested and measured on

// Rows of a meet database by table, in insertion order.
using TableRows = std::map<QString, std::vector<QVariantMap>>;

struct AddedCounts
{
    int meets = 0;
    int eventGroups = 0;
    int sessions = 0;
    int gymnasts = 0;
    int judges = 0;
    int gyms = 0;
    int postedScores = 0;
};

// Adds the small hand-made meets where each results rule has a case (see
// MeetSimResults.cpp for which meet holds what). Gym and judge numbers carry
// on after those already in `rows`.
AddedCounts addResultsMeets(TableRows &rows, quint32 seed);

// Adds four one-day meets of `gymnasts` competitors each, with the same
// competitor numbers, for measuring the results builds.
AddedCounts addLargeMeets(TableRows &rows, quint32 seed, int gymnasts);

} // namespace sv::meetsim::detail
