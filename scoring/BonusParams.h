#pragma once

// The bonus parameters of a level, as the meet database's DBonus and JNBonus
// tables give them for one apparatus.

#include <array>

namespace sv::scoring {

// Difficulty-bonus parameters of apparatus n for a level, three decimals.
struct DBonusParams
{
    double Base = 0;
    double Factor = 0;
    double Curve = 0;
    double Min = 0;
    double Max = 0;
};

// Bonus tiers of a level, one decimal. Indexed m = 1 ... 4 as the scoring
// rules number them; element 0 is unused and 0.
struct JNBonusParams
{
    std::array<double, 5> ER{};
    std::array<double, 5> E{};
    std::array<double, 5> R{}; // E<n>R<m> of apparatus n
    std::array<double, 5> D{}; // E<n>D<m> of apparatus n
};

} // namespace sv::scoring
