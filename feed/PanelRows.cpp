/*
 * Copies a competitor's row and a level's row into plain values for the scoring rules. A missing
 * row gives a default object, and an empty score column stays unset instead of becoming zero.
 */
#include "feed/PanelRows.h"

#include "common/NumberFormat.h"
#include "db/ResultSet.h"

#include <optional>

namespace sv::feed {

using sv::scoring::AttemptValues;
using sv::scoring::GymnastRow;
using sv::scoring::LevelRow;

namespace {

// NULL has to be tested first, since a mark not given must stay distinct from a mark of 0.
std::optional<double> readScore(const sv::db::RowReader &row, const QString &column)
{
    if (row.isNull(column))
        return std::nullopt;
    return sv::round3(row.asDouble(column));
}

} // namespace

GymnastRow readGymnastRow(const sv::db::RowReader *row)
{
    GymnastRow g;
    if (!row)
        return g;
    // Set only when there is a row, so a competitor without scores differs from one not found.
    g.exists = true;
    g.num = row->asText(QStringLiteral("Num"));
    g.firstName = row->asText(QStringLiteral("First_Name"));
    g.lastName = row->asText(QStringLiteral("Last_Name"));
    g.country = row->asText(QStringLiteral("Country"));
    g.level = row->asText(QStringLiteral("Level"));
    g.gym = int(row->asInt(QStringLiteral("Gym")));
    g.events = int(row->asInt(QStringLiteral("Events")));
    // Column names are built from attempt and mark: k = 2, j = 3 reads E2S3 into marks[2].
    for (int k = 1; k <= 7; ++k) {
        AttemptValues &a = g.attempt(k);
        const QString e = QStringLiteral("E%1").arg(k);
        for (int j = 1; j <= 7; ++j)
            a.marks[std::size_t(j - 1)] = readScore(*row, e + QStringLiteral("S%1").arg(j));
        a.adj = readScore(*row, e + QStringLiteral("Adj"));
        a.start = readScore(*row, e + QStringLiteral("Start"));
        a.bscore = readScore(*row, e + QStringLiteral("BScore"));
        a.stick = readScore(*row, e + QStringLiteral("Stick"));
        a.dbonus = readScore(*row, e + QStringLiteral("DBonus"));
        a.ebonus = readScore(*row, e + QStringLiteral("EBonus"));
        // Final is read for attempts 1 to 6 only; the seventh keeps its default.
        if (k <= 6)
            a.final = readScore(*row, e + QStringLiteral("Final"));
    }
    return g;
}

LevelRow readLevelRow(const sv::db::RowReader *row)
{
    LevelRow l;
    if (!row)
        return l;
    l.TAMethod = row->asText(QStringLiteral("TAMethod"));
    l.UseDBonus = row->asBool(QStringLiteral("UseDBonus"));
    l.UseJNBonus = row->asBool(QStringLiteral("UseJNBonus"));
    return l;
}

} // namespace sv::feed
