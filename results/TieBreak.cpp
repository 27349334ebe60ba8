/*
 * Ranks gymnasts for event and all-around results and supplies the rounding, comparison and tie
 * status helpers that the team ranking uses too. For one meet, Rank builds the query, turns each
 * row into a record with a main score and tie values, then sorts and marks the records. Combined
 * meets arrive as finished records and go through the same sort and status walk. Sorting has to
 * come before marking, because the walk compares neighbours only.
 */
#include "results/TieBreak.h"

#include "common/NumberFormat.h"
#include "db/Connection.h"
#include "db/Dialect.h"
#include "db/Query.h"
#include "results/SqlLists.h"

#include <QtMath>

#include <algorithm>
#include <vector>

namespace sv::results {

namespace {

// A column read as a score: null is 0, the rest rounded to three decimals.
double score(const db::RowReader &row, const QString &column)
{
    return round3(row.asDouble(column));
}

QString col(const char *pattern, int n)
{
    return QString::fromLatin1(pattern).arg(n);
}

// Highest first by a list of keys, compared at three decimals; the first
// difference decides, then the lower competitor number comes first.
template<typename Rec>
void sortByKeys(QList<Rec> &records, const std::function<void(const Rec &, QList<qint64> &)> &keys)
{
    // Keys are worked out once per record instead of in every comparison. The original index is
    // the last key, so the result does not depend on std::sort being stable.
    struct Keyed
    {
        QList<qint64> keys;
        qint32 num = 0;
        qsizetype index = 0;
    };
    std::vector<Keyed> keyed(size_t(records.size()));
    for (qsizetype i = 0; i < records.size(); ++i) {
        keys(records[i], keyed[size_t(i)].keys);
        keyed[size_t(i)].num = records[i].Num;
        keyed[size_t(i)].index = i;
    }
    std::sort(keyed.begin(), keyed.end(), [](const Keyed &a, const Keyed &b) {
        // The loop runs over a's keys and indexes b's with them, so the callback must append the
        // same number of keys for every record.
        for (qsizetype i = 0; i < a.keys.size(); ++i)
            if (a.keys[i] != b.keys[i])
                return a.keys[i] > b.keys[i];
        return a.num != b.num ? a.num < b.num : a.index < b.index;
    });
    QList<Rec> sorted;
    sorted.reserve(records.size());
    for (const Keyed &k : keyed)
        sorted << records[k.index];
    records = sorted;
}

qint64 milli(double v)
{
    return qRound64(v * 1000.0);
}

} // namespace

TieValues8 SortDescending(TieValues8 values)
{
    std::sort(values.begin(), values.end(), std::greater<double>());
    return values;
}

double AddScores(double a, double b)
{
    // Rounding after each addition stops binary errors from building up over a long sum.
    return round3(a + b);
}

bool SameScore(double a, double b)
{
    return milli(a) == milli(b);
}

bool SameValues(const TieValues8 &a, const TieValues8 &b)
{
    for (size_t i = 0; i < a.size(); ++i)
        if (!SameScore(a[i], b[i]))
            return false;
    return true;
}

// Walks sorted records, carrying the previous status in p. 1 means the score equals the next one
// but the tie values differ, 2 means both are equal, and 3 means a full tie with the record before
// and a score tie with the next. The negative closes the run. Three equal scores, the first two
// also equal in values, then a lower one, give 2, 3, -3, 0.
QList<int> TieStatuses(int n, const std::function<bool(int)> &sameScoreAsNext,
                       const std::function<bool(int)> &sameValuesAsNext)
{
    QList<int> statuses;
    statuses.reserve(n);
    int p = 0;
    for (int i = 0; i < n; ++i) {
        // A positive status of the previous record turns into its negative here.
        if (p > 0)
            p = -p;
        else if (p < 0)
            p = 0;
        // The range test comes first, so the callbacks may read record i + 1 without a check of
        // their own.
        if (i + 1 < n && sameScoreAsNext(i)) {
            p = p == -2 ? 3 : 1;
            if (sameValuesAsNext(i))
                p = 2;
        }
        statuses << p;
    }
    return statuses;
}

QString TieMark(int status)
{
    // "*" marks a record that fully ties a neighbour, "T" one whose tie the values break. So 3
    // gets "*" for the record before it, while -3 gets "T".
    switch (status) {
    case 1:
    case -1:
    case -3:
        return QStringLiteral("T");
    case 2:
    case -2:
    case 3:
        return QStringLiteral("*");
    default:
        return QStringLiteral(" ");
    }
}

QStringList TEventTieBreak::RankingQuery(const EventRankRequest &r) const
{
    const bool allAround = r.kind == RankKind::AllAround;
    const int n = r.eventNumber;
    QStringList q;
    q << QStringLiteral("select * from ") + TableName;
    q << QStringLiteral("where meetid = %1").arg(r.meetId);
    q << QStringLiteral("and events = %1").arg(r.eventId);
    q << QStringLiteral("and scratched = FALSE");
    if (!r.gyms.isEmpty())
        q << QStringLiteral("and Gym in (") + sqlNumberList(r.gyms) + QLatin1Char(')');
    if (!r.sessions.isEmpty())
        q << QStringLiteral("and Session in (") + db::sqlQuoteList(r.sessions) + QLatin1Char(')');
    if (!r.levels.isEmpty())
        q << QStringLiteral("and Level in (") + db::sqlQuoteList(r.levels) + QLatin1Char(')');
    // When the ranked event is the two-attempt one, rows without an E7S1 value are left out.
    if (r.twoAttempts && r.twoScore == n)
        q << QStringLiteral("and E7S1 is not null");
    appendAgeLines(q, r.ages, QStringLiteral("Birthday"));
    if (!SODivision.isEmpty()) {
        if (allAround)
            q << QStringLiteral("and E7Status = ") + db::sqlQuote(SODivision);
        else
            q << col("and E%1Status = ", n) + db::sqlQuote(SODivision);
    }
    // NCAA ranking needs the event's flag or the all-around flag; with exhibition on, a place in
    // the event's order is enough too.
    if (r.ncaa) {
        if (allAround)
            q << QStringLiteral("and AAFlag = TRUE");
        else if (n > 0 && r.exhibition)
            q << QStringLiteral("and ((E%1Flag = TRUE) or (AAFlag = TRUE) or (E%1Order is not null))").arg(n);
        else if (n > 0)
            q << QStringLiteral("and ((E%1Flag = TRUE) or (AAFlag = TRUE))").arg(n);
    }
    // This order does not settle the ranking: SortAndMark sorts again by keys and then Num.
    q << QStringLiteral("order by");
    if (allAround)
        q << QStringLiteral("AA DESC");
    else if (r.scoreMethod)
        q << col("E%1Final DESC", n);
    else
        q << col("E%1Final DESC, AA DESC", n);
    return q;
}

TTieBreakRec TEventTieBreak::RecordFor(const db::RowReader &row, const EventRankRequest &r) const
{
    TTieBreakRec rec;
    rec.Num = qint32(row.asInt(QStringLiteral("Num")));
    rec.AA = score(row, QStringLiteral("AA"));
    if (r.kind == RankKind::Event) {
        const int n = r.eventNumber;
        rec.EventScore = score(row, col("E%1Final", n));
        // The tie values stay 0 here, since without the score method SortAndMark breaks event ties
        // by AA.
        if (!r.scoreMethod)
            return rec;
        const double start = score(row, col("E%1Start", n));
        // Adding the start value once more makes D count twice: a final of 14.2 with a start of
        // 5.0 ranks as 19.2.
        if (TwoDPlusE)
            rec.EventScore = AddScores(rec.EventScore, start);
        const double dWeight = TwoDPlusE ? 2.0 : 1.0;
        if (r.twoAttempts && n == r.twoScore) {
            // Vault with two attempts: each attempt's own total; an attempt
            // without a D score did not happen.
            auto attempt = [&](int m) {
                const double d = score(row, col("E%1Start", m));
                if (d == 0)
                    return 0.0;
                double total = 0;
                for (const char *part : {"E%1BScore", "E%1Start", "E%1Adj", "E%1Stick", "E%1DBonus", "E%1EBonus"})
                    total = AddScores(total, score(row, col(part, m)));
                if (TwoDPlusE)
                    total = AddScores(total, d);
                return total;
            };
            auto eScore = [&](int m) {
                return score(row, col("E%1Start", m)) == 0 ? 0.0 : score(row, col("E%1BScore", m));
            };
            // Each value takes the better of the two attempts on its own, so the total, the E
            // score and the D score may come from different attempts. Columns numbered 7 hold the
            // other attempt.
            rec.TieValues[0] = std::max(attempt(n), attempt(7));
            rec.TieValues[1] = std::max(eScore(n), eScore(7));
            rec.TieValues[2] =
                std::max(round3(start * dWeight), round3(score(row, QStringLiteral("E7Start")) * dWeight));
        } else {
            rec.TieValues[0] = score(row, col("E%1BScore", n));
            rec.TieValues[1] = round3(start * dWeight);
        }
        return rec;
    }

    TieValues8 v{};
    for (int e = 1; e <= 6; ++e) {
        double value = e == r.twoScore ? score(row, QStringLiteral("E7AAFinal")) : score(row, col("E%1Final", e));
        if (r.scoreMethod && TwoDPlusE)
            value = AddScores(value, score(row, col("E%1Start", e)));
        v[size_t(e - 1)] = value;
    }
    // All eight places are sorted, but the last two are 0, so with no negative scores the first
    // six hold the events, best first.
    const TieValues8 h = SortDescending(v);
    // The stored AA does not fit event scores that count D twice, so it is rebuilt from them plus
    // AAAdj.
    if (r.scoreMethod && TwoDPlusE) {
        double aa = 0;
        for (int i = 0; i < 6; ++i)
            aa = AddScores(aa, h[size_t(i)]);
        rec.AA = AddScores(aa, score(row, QStringLiteral("AAAdj")));
    }
    if (!r.scoreMethod) {
        rec.TieValues = h;
        return rec;
    }
    // Best six, best five, ... best one; then the E and D totals.
    double running = 0;
    std::array<double, 6> partial{};
    for (int i = 0; i < 6; ++i) {
        running = AddScores(running, h[size_t(i)]);
        partial[size_t(i)] = running;
    }
    // Reversing puts the largest sum first: 15, 14, 13, 12, 11, 10 add up to 15, 29, 42, 54, 65,
    // 75 and are stored as 75, 65, 54, 42, 29, 15.
    for (int i = 0; i < 6; ++i)
        rec.TieValues[size_t(i)] = partial[size_t(5 - i)];
    double eTotal = 0;
    double dTotal = 0;
    for (int e = 1; e <= 6; ++e) {
        eTotal = AddScores(eTotal, score(row, col("E%1BScore", e)));
        dTotal = AddScores(dTotal, round3(score(row, col("E%1Start", e)) * (TwoDPlusE ? 2.0 : 1.0)));
    }
    // The E total and then the D total come last, so they decide only when all six sums are equal.
    rec.TieValues[6] = eTotal;
    rec.TieValues[7] = dTotal;
    return rec;
}

void TEventTieBreak::SortAndMark(QList<TTieBreakRec> &records, RankKind kind, bool scoreMethod)
{
    // This one flag picks the tie keys for both the sort and the status test. If the two used
    // different keys, equal records might not be neighbours and their tie would be missed.
    const bool byTieValues = kind == RankKind::AllAround || scoreMethod;
    auto main = [kind](const TTieBreakRec &r) { return kind == RankKind::AllAround ? r.AA : r.EventScore; };
    sortByKeys<TTieBreakRec>(records, [&](const TTieBreakRec &r, QList<qint64> &k) {
        k << milli(main(r));
        if (byTieValues)
            for (double v : r.TieValues)
                k << milli(v);
        else
            k << milli(r.AA);
    });
    const QList<int> statuses = TieStatuses(
        int(records.size()), [&](int i) { return SameScore(main(records[i]), main(records[i + 1])); },
        [&](int i) {
            return byTieValues ? SameValues(records[i].TieValues, records[i + 1].TieValues)
                               : SameScore(records[i].AA, records[i + 1].AA);
        });
    for (qsizetype i = 0; i < records.size(); ++i) {
        records[i].Status = statuses[i];
        records[i].Mark = TieMark(statuses[i]);
    }
}

void TEventTieBreak::Rank(const EventRankRequest &request)
{
    // Clearing first means a failed call cannot leave the ranking of an earlier request in place.
    m_results.clear();
    if (!m_database)
        throw std::logic_error("TEventTieBreak::Rank without a database");
    db::Query query(*m_database);
    query.setLines(RankingQuery(request));
    query.open();
    for (query.first(); !query.eof(); query.next())
        m_results << RecordFor(query, request);
    query.close();
    SortAndMark(m_results, request.kind, request.scoreMethod);
}

void SortAndMarkCombined(QList<TCombinedRec> &records, bool scoreMethod)
{
    sortByKeys<TCombinedRec>(records, [&](const TCombinedRec &r, QList<qint64> &k) {
        k << milli(r.Score);
        if (scoreMethod)
            for (double v : r.TieValues)
                k << milli(v);
        else
            k << milli(r.ScoreAA);
    });
    // Records on 0 take no part in the walk.
    QList<qsizetype> walked;
    // Without this filter all gymnasts on 0 would be marked as tied with one another. They keep
    // the Status and Mark they came with. The list maps each step of the walk back to its record.
    for (qsizetype i = 0; i < records.size(); ++i)
        if (!SameScore(records[i].Score, 0))
            walked << i;
    const QList<int> statuses = TieStatuses(
        int(walked.size()),
        [&](int i) { return SameScore(records[walked[i]].Score, records[walked[i + 1]].Score); },
        [&](int i) {
            const TCombinedRec &a = records[walked[i]];
            const TCombinedRec &b = records[walked[i + 1]];
            return scoreMethod ? SameValues(a.TieValues, b.TieValues) : SameScore(a.ScoreAA, b.ScoreAA);
        });
    for (qsizetype i = 0; i < walked.size(); ++i) {
        records[walked[i]].Status = statuses[i];
        records[walked[i]].Mark = TieMark(statuses[i]);
    }
}

// Builds the same falling sums as the single-meet all-around, from event scores already summed
// over the meets. The last two places stay 0, as no E or D totals are passed in, so they never
// separate two records.
TieValues8 CombinedAllAroundTieValues(const std::array<double, 6> &eventSums)
{
    TieValues8 v{};
    std::copy(eventSums.begin(), eventSums.end(), v.begin());
    const TieValues8 h = SortDescending(v);
    TieValues8 out{};
    double running = 0;
    std::array<double, 6> partial{};
    for (int i = 0; i < 6; ++i) {
        running = AddScores(running, h[size_t(i)]);
        partial[size_t(i)] = running;
    }
    for (int i = 0; i < 6; ++i)
        out[size_t(i)] = partial[size_t(5 - i)];
    return out;
}

} // namespace sv::results
