#pragma once

// A competitor's scores and level as the score panels and results read them:
// plain values, filled from the meet database by the feed (feed/PanelRows.h).

#include "scoring/PanelScore.h"

#include <QString>

#include <array>

namespace sv::scoring {

// The competitor's Gymnasts row. A competitor number without a row is
// exists = false with empty texts and empty values (numbers read 0).
struct GymnastRow
{
    bool exists = false;
    QString num;                           // Num as text
    QString firstName;                     // First_Name
    QString lastName;                      // Last_Name
    QString country;                       // Country
    QString level;                         // Level
    int gym = 0;                           // Gym (a GymID)
    int events = 0;                        // Events (the competitor's event group, an EventID)
    std::array<AttemptValues, 7> attempts; // attempt k at [k - 1]; 7 = second vault

    const AttemptValues &attempt(int k) const { return attempts.at(std::size_t(k - 1)); }
    AttemptValues &attempt(int k) { return attempts.at(std::size_t(k - 1)); }
};

// The competitor's Levels row (LevelChk). No row: TAMethod empty, flags false.
struct LevelRow
{
    QString TAMethod;
    bool UseDBonus = false;
    bool UseJNBonus = false;
};

} // namespace sv::scoring
