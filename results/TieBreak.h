#pragma once

// The event tie-break: ranks the competitors of one event, or of the
// all-around, of one meet, with their tie-break values and tie status; and
// the same values and status for results that combine several meets.
//
// Every value read from the database is rounded to three decimals as it is
// read, and every sum after each addition (sv::round3), so a 4-byte 14.65
// ties with another 14.65 on either engine.

#include "results/Entry.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

namespace sv::db {
class Connection;
class RowReader;
} // namespace sv::db

namespace sv::results {

// Tie-break values, compared in index order (index 0 is the first value).
using TieValues8 = std::array<double, 8>;

// One ranked competitor.
struct TTieBreakRec
{
    qint32 Num = 0;          // Gymnasts.Num
    double AA = 0;           // all-around score
    double EventScore = 0;   // score on the ranked event; 0 for the all-around
    TieValues8 TieValues{};  // tie-break values; unused ones 0
    QString Mark = QStringLiteral(" "); // " ", "T" or "*"
    qint32 Status = 0;       // tie status -3..3
};

// One competitor of a combined-meets result.
struct TCombinedRec
{
    qint32 Num = 0;
    double ScoreAA = 0;
    double Score = 0;
    TieValues8 TieValues{};
    QString Mark = QStringLiteral(" ");
    qint32 Status = 0;
};

// The values sorted highest first.
TieValues8 SortDescending(TieValues8 values);

// Sums at three decimals: round3 after each addition.
double AddScores(double a, double b);
// Two scores equal at three decimals.
bool SameScore(double a, double b);
bool SameValues(const TieValues8 &a, const TieValues8 &b);

// The tie status of each of n records in ranked order (-3..3).
// sameScoreAsNext(i): record i's main score equals record i+1's;
// sameValuesAsNext(i): their tie-break comparison finds them equal.
QList<int> TieStatuses(int n, const std::function<bool(int)> &sameScoreAsNext,
                       const std::function<bool(int)> &sameValuesAsNext);
// " " for 0, "T" for 1, -1 and -3, "*" for 2, -2 and 3.
QString TieMark(int status);

enum class RankKind { AllAround, Event }; // "A", "E"

// What to rank; the lists are those of the playlist entry (empty = no
// restriction).
struct EventRankRequest
{
    RankKind kind = RankKind::Event;
    int meetId = 0;
    int eventId = 0;
    int eventNumber = -1; // 1..6 for an event
    int twoScore = 0;     // the event group's event scored twice
    QList<int> gyms;
    QStringList sessions;
    QStringList levels;
    QList<AgeRange> ages;
    bool ncaa = false;
    bool scoreMethod = false; // the meet's ScoreMethod is 1
    bool twoAttempts = false; // rank the better of two vaults
    bool exhibition = false;  // NCAA: exhibition competitors too
};

// Ranks on one table of competitor rows (the snapshot "SVMRGymnasts" in the
// local database; any table with the Gymnasts columns serves).
class TEventTieBreak
{
public:
    QString TableName = QStringLiteral("SVMRGymnasts");
    QString SODivision; // when not empty, only competitors of that division
    bool TwoDPlusE = false; // finals count the D score once more

    void SetDatabase(db::Connection *database) { m_database = database; }

    // The ranking statement, line by line.
    QStringList RankingQuery(const EventRankRequest &request) const;
    // Runs the ranking: afterwards Results() holds every selected
    // competitor in ranked order with values, mark and status. Records equal
    // in every sort key come in competitor number order. Throws DbError.
    void Rank(const EventRankRequest &request);
    const QList<TTieBreakRec> &Results() const { return m_results; }

    // The record of one row of the ranking statement.
    TTieBreakRec RecordFor(const db::RowReader &row, const EventRankRequest &request) const;
    // Sorts and marks ranked records (the steps after reading).
    static void SortAndMark(QList<TTieBreakRec> &records, RankKind kind, bool scoreMethod);

private:
    db::Connection *m_database = nullptr;
    QList<TTieBreakRec> m_results;
};

// Combined meets: sorts highest first (ScoreMethod: Score, then TieValues;
// otherwise Score, then ScoreAA; then competitor number) and works out the
// tie status, leaving out records whose Score is 0 (they stay, unmarked,
// at their place in the order).
void SortAndMarkCombined(QList<TCombinedRec> &records, bool scoreMethod);

// The tie values of a combined all-around with ScoreMethod: per event the
// sum over the meets (the caller adds the D scores for "2D+E"), sorted
// with two zeros: [h1+..+h6, h1+..+h5, h1+..+h4, h1+h2+h3, h1+h2, h1, 0, 0].
TieValues8 CombinedAllAroundTieValues(const std::array<double, 6> &eventSums);

} // namespace sv::results
