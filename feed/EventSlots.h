#pragma once

#include "feed/Hold.h"
#include "scoring/BoardLine.h"

#include <QString>
#include <QtGlobal>

#include <array>
#include <stdexcept>

namespace sv::feed {

inline constexpr int kMaxEvents = 6;  // apparatus numbers 1 ... 6 of an event group
inline constexpr int kGroupCount = 2; // session group 1 (primary) and 2 (dual-session)

// The score columns of a ScoreQueue row.
struct QueueScore
{
    qint32 Num = 0;
    QString FName;
    QString LName;
    QString Level;
    QString Session;
    qint32 EventID = 0;
    qint32 Event = 0;
    double Score = 0;
    double Judge1 = 0;
    double Judge2 = 0;
    double Judge3 = 0;
    double Judge4 = 0;
    double Judge5 = 0;
    double Judge6 = 0;
    double Judge7 = 0;
    double Adjust = 0;
    double Start = 0;
    double BScore = 0;
    double DBonus = 0;
    double EBonus = 0;
    double Stick = 0;
    bool Changed = false;
};

// The board line of a taken row: the number as text, the name in the name
// format given, the score and its parts as read (numbers, never text).
sv::scoring::BoardLine boardLine(const QueueScore &score, int nameFormat);

// One event slot: the score last taken from the queue for an apparatus of a
// session group, and how long it has to stay on the boards.
struct TDisplay_Data : QueueScore
{
    // Taken but not yet pushed to the boards.
    bool pending = false;
    // The minimum hold: the slot takes no new score while it runs (or while
    // pending). Not set: free to take a score.
    Hold minHold;
    // The maximum hold: the line is blanked once it has passed. Not set:
    // nothing held.
    Hold maxHold;

    bool isFree() const { return !pending && !minHold.isSet(); }
};

// The twelve slots, addressed [event n][group g] with both numbers 1-based.
class EventSlots
{
public:
    TDisplay_Data &at(int n, int g) { return m_slots[index(n, g)]; }
    const TDisplay_Data &at(int n, int g) const { return m_slots[index(n, g)]; }

    // Only the holds: the data of a slot is never cleared, it is just no
    // longer shown once its maximum hold is not set.
    void resetDeadlines()
    {
        for (TDisplay_Data &s : m_slots) {
            s.pending = false;
            s.minHold.clear();
            s.maxHold.clear();
        }
    }

private:
    static std::size_t index(int n, int g)
    {
        if (n < 1 || n > kMaxEvents || g < 1 || g > kGroupCount)
            throw std::out_of_range("event slot out of range");
        return std::size_t((n - 1) * kGroupCount + (g - 1));
    }

    std::array<TDisplay_Data, kMaxEvents * kGroupCount> m_slots{};
};

} // namespace sv::feed
