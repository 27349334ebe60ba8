/*
 * Answers questions from the row the Meets cursor stands on, and looks up bonus parameters by
 * event and level. The meet queries test for a current row first and fall back to a fixed default.
 * The bonus look-ups move the cursor they are given and return the values as a copy.
 */
#include "feed/MeetQueries.h"

#include "common/NumberFormat.h"
#include "db/TableCursor.h"

namespace sv::feed {

bool MeetQueries::hasMeet() const
{
    return m_meets && !m_meets->eof(); // eof() is also true when closed
}

int MeetQueries::meetId() const
{
    return hasMeet() ? int(m_meets->asInt(QStringLiteral("MeetID"))) : 0;
}

bool MeetQueries::MeetUsesScoreMethod1() const
{
    return hasMeet() && m_meets->asInt(QStringLiteral("ScoreMethod")) == 1;
}

bool MeetQueries::MeetUsesScoreMethod2() const
{
    return hasMeet() && m_meets->asInt(QStringLiteral("ScoreMethod")) == 2;
}

// -1 tells a missing meet from one whose Num_Judges is 0.
int MeetQueries::MeetNumJudges() const
{
    return hasMeet() ? int(m_meets->asInt(QStringLiteral("Num_Judges"))) : -1;
}

bool MeetQueries::MeetUsesDBonus() const
{
    return hasMeet() && m_meets->asBool(QStringLiteral("UseDBonus"));
}

bool MeetQueries::MeetUsesJNBonus() const
{
    return hasMeet() && m_meets->asBool(QStringLiteral("UseJNBonus"));
}

namespace {

// The values follow the order of the key, EventID then Level. A closed cursor counts as no row and
// is not searched.
bool findBonusRow(sv::db::TableCursor &cursor, int eventId, const QString &level)
{
    return cursor.isOpen() && cursor.findKey({eventId, level});
}

// Bonus columns are 4-byte floats: rounded to their display precision before
// anyone compares or adds them.
double rounded(const sv::db::TableCursor &row, const QString &column, int decimals)
{
    // For example, 0.1 stored in four bytes reads back as about 0.1000000015; rounding to one
    // decimal gives 0.1 again.
    return sv::roundTo(row.asDouble(column), decimals);
}

} // namespace

DBonusParams LookupDBonus(sv::db::TableCursor &dbonus, int eventId, const QString &level, int n)
{
    DBonusParams p;
    if (!findBonusRow(dbonus, eventId, level))
        return p;
    // The apparatus number is the column suffix: n = 3 reads Base3, Factor3, Curve3, Min3 and
    // Max3.
    const QString s = QString::number(n);
    p.Base = rounded(dbonus, QStringLiteral("Base") + s, 3);
    p.Factor = rounded(dbonus, QStringLiteral("Factor") + s, 3);
    p.Curve = rounded(dbonus, QStringLiteral("Curve") + s, 3);
    p.Min = rounded(dbonus, QStringLiteral("Min") + s, 3);
    p.Max = rounded(dbonus, QStringLiteral("Max") + s, 3);
    return p;
}

JNBonusParams LookupJNBonus(sv::db::TableCursor &jnbonus, int eventId, const QString &level, int n)
{
    JNBonusParams p;
    if (!findBonusRow(jnbonus, eventId, level))
        return p;
    // Index 0 is not filled. ER and E are shared by all apparatus, R and D depend on n: n = 2, m =
    // 3 reads ER3, E3, E2R3 and E2D3.
    for (int m = 1; m <= 4; ++m) {
        p.ER[m] = rounded(jnbonus, QStringLiteral("ER%1").arg(m), 1);
        p.E[m] = rounded(jnbonus, QStringLiteral("E%1").arg(m), 1);
        p.R[m] = rounded(jnbonus, QStringLiteral("E%1R%2").arg(n).arg(m), 1);
        p.D[m] = rounded(jnbonus, QStringLiteral("E%1D%2").arg(n).arg(m), 1);
    }
    return p;
}

} // namespace sv::feed
