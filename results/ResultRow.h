#pragma once

#include <QString>

#include <array>

namespace sv::results {

// One row of a results page, all texts. Event rows fill Place, Name, Team
// and Score; team rows Place, Team, EventScores and Score; rotation rows
// Name and Team (a squad's heading row has only Team).
struct TResData
{
    QString Place;
    QString Name;
    QString Team;
    std::array<QString, 6> EventScores; // apparatus 1..6
    QString Score;

    friend bool operator==(const TResData &, const TResData &) = default;
};

} // namespace sv::results
