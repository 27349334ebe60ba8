/*
 * Converts a queue row into the line a board shows.
 */
#include "feed/EventSlots.h"

#include "scoring/CompetitorName.h"

namespace sv::feed {

sv::scoring::BoardLine boardLine(const QueueScore &s, int nameFormat)
{
    // Values are matched by position, so their order must follow BoardLine's; Judge5 to Judge7 are
    // not passed on.
    return {QString::number(s.Num),
            sv::scoring::FormatCompetitorName(s.FName, s.LName, nameFormat),
            s.Score,
            s.Judge1,
            s.Judge2,
            s.Judge3,
            s.Judge4,
            s.Start,
            s.BScore,
            s.Adjust,
            s.DBonus,
            s.EBonus,
            s.Stick};
}

} // namespace sv::feed
