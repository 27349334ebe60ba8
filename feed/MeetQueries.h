#pragma once

// Questions about the selected meet, competitor names and bonus parameters,
// as the main window answers them for the display windows, the score panels
// and the results pages.

#include <QString>

#include <array>

namespace sv::db {
class TableCursor;
}

namespace sv::feed {

// Reads the current record of the main window's Meets cursor, which follows
// the meet selection. A closed or empty cursor (or none) gives the defaults
// noted on each query.
class MeetQueries
{
public:
    explicit MeetQueries(const sv::db::TableCursor *meets = nullptr) : m_meets(meets) {}
    void setMeets(const sv::db::TableCursor *meets) { m_meets = meets; }

    int meetId() const;                 // MeetID; 0
    bool MeetUsesScoreMethod1() const;  // ScoreMethod = 1; false
    bool MeetUsesScoreMethod2() const;  // ScoreMethod = 2; false
    int MeetNumJudges() const;          // Num_Judges; -1
    bool MeetUsesDBonus() const;        // UseDBonus; false
    bool MeetUsesJNBonus() const;       // UseJNBonus; false

private:
    bool hasMeet() const;

    const sv::db::TableCursor *m_meets = nullptr;
};

// The competitor's name as the boards show it, by the NameFormat setting:
// 0 "First Last", 1 "Last, First", 2 "F Last", 3 "Last". The setup dialog
// offers only these four; any other value is read as 0 so a stray setting
// still shows the full name.
QString FormatCompetitorName(const QString &firstName, const QString &lastName, int nameFormat);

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

// Look up the row (eventId, level) of the DBonus / JNBonus cursor, which must
// be in key order "EventID;Level" (it is moved to the row found). No row, or
// a closed cursor, gives all zeros. n is the apparatus number 1 ... 6.
DBonusParams LookupDBonus(sv::db::TableCursor &dbonus, int eventId, const QString &level, int n);
JNBonusParams LookupJNBonus(sv::db::TableCursor &jnbonus, int eventId, const QString &level, int n);

} // namespace sv::feed
