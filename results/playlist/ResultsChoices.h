#pragma once

// What the results window reads and decides without widgets: the rows its
// choices list (meets, event groups, sessions, gyms, levels, age groups,
// team IDs), the age bounds of an age group, and which controls a choice
// enables. Every read goes to the meet database afresh.

#include "db/ResultSet.h"
#include "results/Entry.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace sv::db {
class Connection;
}

namespace sv::results {

struct MeetRow
{
    int meetId = 0;
    QString name;
    int defEventId = 0; // 0: none
    bool ncaaMode = false;
    QString sanctionOrg;
    bool useAgeDiv = false;
    int scoreMethod = 0;
    bool internationalStyle = false;

    bool soMeet() const { return sanctionOrg.trimmed() == QLatin1String("SO"); }
};

struct EventGroupRow
{
    int eventId = 0;
    QString group;
    QString levelName;
    std::array<QString, 6> events;
    std::array<QString, 6> shorts;
    int numEvents = 0;
    int twoScore = 0;
};

// One age group as the choice lists it.
struct AgeGroupRow
{
    QString name;
    int lowAge = 0;
    int highAge = 0;
    QDate startDate;
    QDate endDate;
    bool useDates = false;
};

// The birthdays an age group takes at age date `ageDate` (unused when the
// group gives its own dates): latest = D minus Low_Age years, earliest = D
// minus (High_Age + 1) years plus a day; a High_Age of 99 stands for "and
// over" and counts as 99 years.
AgeRange AgeBirthdayRange(const AgeGroupRow &group, const QDate &ageDate);

// The choice of cboEvents as the rules see it.
enum class ChoiceKind { Event, AllAround, Team, Rotations };

struct ChoiceState
{
    ChoiceKind kind = ChoiceKind::Event;
    int eventNumber = -1; // 1 ... 6 for an event
    int twoScore = 0;     // Events.TwoScore of the group
    bool ncaa = false;
    bool teamColumnNone = true; // "Team ID to use" is "None"
    TeamDesignation designation = TeamDesignation::ByGym;
};

// Which team and event controls a choice enables.
struct ChoiceEnables
{
    bool count = false;        // "# Scores to count:", its edit, "(0 for all)"
    bool designate = false;    // "Designate Teams"
    bool teamColumn = false;   // "Team ID to use"
    bool allArounders = false; // the number beside "by AA", "(0 = all)"
    bool teamIds = false;      // "Specific", "ID to use:", the team ID choice
    bool gyms = false;         // "FA's can't take a place", "Gym:", the gym choice
    bool twoAttempts = false;  // "Only 2 attempts"
    bool exhibition = false;   // "Inc exhib athletes?"
    bool ncaaGrid = false;     // "NCAA Grid"
    friend bool operator==(const ChoiceEnables &, const ChoiceEnables &) = default;
};

ChoiceEnables ChoiceRules(const ChoiceState &state);

// The meet database's rows behind the results window's choices.
class ResultsData
{
public:
    explicit ResultsData(db::Connection &meetDatabase);

    QList<MeetRow> Meets();
    QList<EventGroupRow> EventGroups();
    // Session, Desc of one meet in session order.
    db::ResultSet Sessions(int meetId);
    // GymID, Short_Name of the gyms attending one meet, by name.
    db::ResultSet Gyms(int meetId);
    // Events, Level, LevelSort; sessions empty: every session.
    db::ResultSet Levels(int meetId, int eventId, const QStringList &sessions);
    // One column, Team1 ... Team3 (teamColumn 1 ... 3).
    db::ResultSet TeamIds(int teamColumn, int meetId, int eventId, const QStringList &sessions,
                          const QStringList &levels);
    // AgeGrp rows of the meet, event group and level by Low_Age (Name,
    // Low_Age, High_Age, Start_Date, End_Date, Use_Dates).
    db::ResultSet AgeGroups(int meetId, int eventId, const QString &level);
    // The same from SessAgeGrp for one session.
    db::ResultSet SessionAgeGroups(int meetId, const QString &session, int eventId, const QString &level);
    // The age determination date; nothing when the meet has no AgeDate row
    // for the event group and level.
    std::optional<QDate> AgeDate(int eventId, const QString &level, int meetId);
    QString TieBreakRule();

    static AgeGroupRow AgeGroupAt(const db::ResultSet &rows, int index);

private:
    db::Connection &m_db;
};

} // namespace sv::results
