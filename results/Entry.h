#pragma once

// A results playlist entry as a record, and its bracketed text form: the
// text the results window lists, saves and reads back.
//
//   [monitor][title][Events][event name][event number][EventID]...
//
// A field holds its value as typed, except that a backslash, "[" and "]"
// inside it are written "\\", "\[" and "\]", so a title such as "Top [3]"
// cannot shift the fields after it. Entries without those characters are
// written exactly as before, so saved playlists stay readable.
//
// Level, session and team ID lists are held as plain values; the text
// writes them as the SQL in-list the entry stands for ('L9','G''B'), quotes
// doubled, and the parser reads them back to the values.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <stdexcept>
#include <variant>

namespace sv::results {

// Malformed entry text; the message says which field and why.
class EntryError : public std::runtime_error
{
public:
    explicit EntryError(const QString &message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

// One age group as birthdays: from `earliest` to `latest`, both included.
struct AgeRange
{
    QDate earliest; // the lower bound (Events field 11, Team field 8)
    QDate latest;   // the upper bound (Events field 10, Team field 7)
    friend bool operator==(const AgeRange &, const AgeRange &) = default;
};

// Fields 1 and 2, common to every entry.
struct EntryHead
{
    int monitor = 1; // display number; text that is not a number reads 1
    QString title;   // free text, at most 18 characters in the window
    friend bool operator==(const EntryHead &, const EntryHead &) = default;
};

// "Events": one event or the all-around of an event group, in one meet or
// two to four meets combined.
struct EventEntry
{
    EntryHead head;
    QString eventName;            // 4: an event name of the group, or "AA"
    int eventNumber = -1;         // 5: 1..6, -1 for the all-around
    int eventId = 0;              // 6: EventID of the event group
    QStringList levels;           // 7: empty = every level
    QList<int> gyms;              // 8: GymIDs, empty = every gym
    QStringList sessions;         // 9: empty = every session
    QList<AgeRange> ages;         // 10/11: empty = every age
    int places = 0;               // 12: places to show, 0 = all
    bool foreignCannotPlace = false; // 13: "FA's can't take a place"
    bool ncaa = false;            // 14: "NCAA Mode"
    std::array<int, 4> meetIds{0, -1, -1, -1};     // 15..18: -1 = meet not used
    std::array<int, 4> weightPercent{100, 0, 0, 0}; // 19..22: written as percent / 100, "0.00"
    bool twoAttempts = false;     // 23: "Only 2 attempts" on the event scored twice
    int twoScore = 0;             // 24: Events.TwoScore
    bool scoreMethod1 = false;    // 25: Meet #1's ScoreMethod is 1
    bool internationalStyle = false; // 26: Meet #1's InternationalStyle
    bool includeExhibition = true;   // 27: "Inc exhib athletes?"
    bool twoDPlusE = false;       // 28: "2D+E"
    QString soDivision;           // 29: "SO Div:", empty = none
    bool showPlaces = true;       // 30

    bool allAround() const { return eventNumber == -1; }
    bool combined() const { return meetIds[1] != -1; }
    friend bool operator==(const EventEntry &, const EventEntry &) = default;
};

// Team ID column of a "Team" entry.
enum class TeamDesignation { ByGym = 0, ById = 1, ByAA = 2 };

// "Team": team standings of one event group of one meet.
struct TeamEntry
{
    EntryHead head;
    int eventId = 0;              // 4
    QStringList levels;           // 5
    QStringList sessions;         // 6
    QList<AgeRange> ages;         // 7/8
    int count = 0;                // 9: scores to count per team and event, 0 = all
    int teamColumn = -1;          // 10: 1..3 for Team1..Team3, -1 for none
                                  // 11 is always empty, 12 always "0"
    int places = 0;               // 13
    bool ncaa = false;            // 14
    QStringList teamIds;          // 15: empty = every team ID
    TeamDesignation designation = TeamDesignation::ByGym; // 16
    int allArounders = 0;         // 17: per gym for "by AA", 0 = all
    bool ncaaGrid = false;        // 18
    int meetId = 0;               // 19
    int twoScore = 0;             // 20
    int numEvents = 0;            // 21
    bool scoreMethod1 = false;    // 22
    bool internationalStyle = false; // 23

    // Shown on the grid page (fields 14 and 18 both "1").
    bool gridPage() const { return ncaa && ncaaGrid; }
    friend bool operator==(const TeamEntry &, const TeamEntry &) = default;
};

// "Rotations": the squads of one rotation of one session.
struct RotationEntry
{
    EntryHead head;
    QString sessionLabel; // 4: the session, " - " and its Desc
    QString session;      // 5
    int eventId = 0;      // 6
    int meetId = 0;       // 7
    int rotation = 1;     // 8: 1..6
    friend bool operator==(const RotationEntry &, const RotationEntry &) = default;
};

using Entry = std::variant<EventEntry, TeamEntry, RotationEntry>;

// The n-th field (1-based): the text between the n-th unescaped "[" and the
// next unescaped "]", with escapes undone; empty when there is none.
QString EntryField(const QString &text, int n);

// The whole entry text, "[monitor][title]" first, as the window lists it.
QString EventEntryText(const EventEntry &entry);
QString TeamEntryText(const TeamEntry &entry);
QString RotationEntryText(const RotationEntry &entry);
QString EntryText(const Entry &entry);

// Reads an entry text back. Throws EntryError for text that is not a row of
// bracketed fields, an unknown type, a wrong number of fields, or a field
// that does not hold what it must (a number, a flag, a quoted list, dates).
Entry ParseEntry(const QString &text);

const EntryHead &EntryHeadOf(const Entry &entry);

} // namespace sv::results
