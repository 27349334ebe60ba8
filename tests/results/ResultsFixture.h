#pragma once

// Small hand-made meets for the results tests: an event group, its levels,
// gyms, meets and competitors, written row by row into a meet database of
// the engine under test. Scores go in as the database keeps them (4-byte
// floats).

#include "db/Connection.h"

#include <QStringList>
#include <QVariantMap>

namespace rtest {

class MeetFixture
{
public:
    explicit MeetFixture(sv::db::Connection &db)
        : m_db(db)
    {}

    // Event group 1: Vault, Bars, Beam, Floor (vault scored twice), levels
    // L1, L2 and the quoted level G'B; gyms 1 "Aces" and 2 "Bolts".
    void standard()
    {
        eventGroup(1, {"Vault", "Bars", "Beam", "Floor"}, 1);
        level(1, "L1", "01");
        level(1, "L2", "02");
        level(1, "G'B", "03");
        gym(1, "Aces", "Aces Gymnastics Club");
        gym(2, "Bolts", "Bolt Academy");
    }

    void eventGroup(int eventId, const QStringList &names, int twoScore)
    {
        QVariantMap row{{"EventID", eventId}, {"Group", QStringLiteral("G%1").arg(eventId)},
                        {"NumEvents", names.size()}, {"TwoScore", twoScore}, {"Level_Name", "Level"}};
        for (int i = 0; i < names.size(); ++i)
            row[QStringLiteral("Event%1").arg(i + 1)] = names[i];
        m_db.insertRow("Events", row);
    }

    void level(int eventId, const QString &level, const QString &sort)
    {
        m_db.insertRow("Levels", {{"EventID", eventId}, {"Level", level}, {"LevelSort", sort}});
    }

    void gym(int id, const QString &shortName, const QString &officialName)
    {
        m_db.insertRow("Gyms", {{"GymID", id}, {"Short Name", shortName}, {"Official Name", officialName}});
    }

    void meet(int meetId, int eventId = 1, const QVariantMap &extra = {})
    {
        QVariantMap row{{"MeetID", meetId}, {"Name", QStringLiteral("Meet %1").arg(meetId)}, {"Def_EventID", eventId}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            row[it.key()] = it.value();
        m_db.insertRow("Meets", row);
    }

    // A competitor of event group 1, level L1, session "1", gym 1, not
    // scratched, a citizen; `values` adds or replaces columns.
    void gymnast(int meetId, int num, const QVariantMap &values = {})
    {
        QVariantMap row{{"MeetID", meetId},
                        {"Num", num},
                        {"First_Name", QStringLiteral("Fn%1").arg(num)},
                        {"Last_Name", QStringLiteral("Ln%1").arg(num)},
                        {"Level", "L1"},
                        {"Session", "1"},
                        {"Gym", 1},
                        {"Scratched", false},
                        {"Events", 1},
                        {"USCitizen", true}};
        for (auto it = values.begin(); it != values.end(); ++it)
            row[it.key()] = it.value();
        m_db.insertRow("Gymnasts", row);
    }

private:
    sv::db::Connection &m_db;
};

} // namespace rtest
