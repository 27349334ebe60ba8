#pragma once

// The competitor's and the level's rows as the score cycle selects them,
// read into the scoring rules' values.

#include "scoring/Competitor.h"

namespace sv::db {
class RowReader;
}

namespace sv::feed {

// Reads the row the score cycle selected; nullptr when it found none. Score
// columns are 4-byte floats and are rounded to three decimals here, before
// any comparison or sum.
sv::scoring::GymnastRow readGymnastRow(const sv::db::RowReader *row);

// The competitor's Levels row; nullptr: no row (TAMethod empty, flags false).
sv::scoring::LevelRow readLevelRow(const sv::db::RowReader *row);

} // namespace sv::feed
