#pragma once

// The meet database as the program reads it: the cursors on Meets, Events
// (one per session group), Sessions, Host, DBonus and JNBonus, and the
// answers the windows need of them. No widgets: the main window fills its
// selectors from the rows it hands out and tells it what the operator chose;
// the display windows and, later, the results window ask it the current
// meet's values.

#include "feed/FeedInterfaces.h"
#include "feed/MeetQueries.h"
#include "feed/ScoreCycle.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <array>
#include <memory>

namespace sv::db {
class Connection;
class TableCursor;
} // namespace sv::db

namespace sv::feed {

// One row of a lookup list: the text shown and the key behind it.
struct LookupRow
{
    QString text;
    int key = 0;
};

// One row of the meet's sessions: Session and Desc.
struct SessionRow
{
    QString session;
    QString desc;
};

class MeetModel
{
public:
    // The cursors belong to `db`: a new connection needs a new model.
    explicit MeetModel(sv::db::Connection &db);
    ~MeetModel();
    MeetModel(const MeetModel &) = delete;
    MeetModel &operator=(const MeetModel &) = delete;

    void open();
    void close();
    bool isOpen() const;

    // Every table read again, each cursor staying on its key where it can.
    void refresh();
    // Only the meets and the two event-group tables.
    void refreshSelectors();
    void refreshMeets();
    void refreshEventGroups(int g);

    // ---- Meets ------------------------------------------------------------
    // Name and MeetID of every meet, in key order. keepCurrent: the meet
    // chosen stays chosen when it is still there; otherwise (and always
    // without keepCurrent) the first meet becomes the current one.
    QList<LookupRow> meetRows(bool keepCurrent);
    int meetCount() const;
    // MeetID of the current meet; 0 when there is none.
    int meetId() const;
    bool hasMeet() const;
    // Moves to the meet; false (the current meet unchanged) when it is not there.
    bool chooseMeet(int meetId);
    // The meet named by Host.LastMeet; the first meet when it names none.
    // False when Host has no row (nothing moves).
    bool chooseLastMeet();
    // Def_EventID of the current meet; null when there is no meet or no default.
    QVariant defaultEventGroup() const;
    // The current meet's scoring questions.
    MeetQueries queries() const;
    bool internationalStyle() const; // InternationalStyle; false
    QString sanctionOrg() const;     // SanctionOrg; empty
    bool averageAll() const;         // Host.AverageAll; false

    // ---- Event groups of session group g (1 or 2) --------------------------
    // Group and EventID of every event group; keepCurrent as for meetRows().
    QList<LookupRow> eventGroupRows(int g, bool keepCurrent);
    // Moves session group g to the event group; false when it is not there.
    bool chooseEventGroup(int g, int eventId);
    // Whether session group g stands on an event group.
    bool hasEventGroup(int g) const;
    // EventID and NumEvents (0 ... 6); event group 0 with no events when none.
    EventGroupInfo eventGroup(int g) const;
    // Apparatus name of event n (1 ... 6); empty outside or without a group.
    QString eventName(int n, int g) const;
    // TwoScore, HighScoreLimit, short names and icons. The icons are decoded
    // once each time the group changes (or its table is read again), not at
    // every question.
    const EventGroupData &eventGroupData(int g) const;

    // ---- Sessions of the current meet --------------------------------------
    QList<SessionRow> sessionRows();

    // ---- Bonus look-ups ------------------------------------------------------
    DBonusParams lookupDBonus(int eventId, const QString &level, int n) const;
    JNBonusParams lookupJNBonus(int eventId, const QString &level, int n) const;

private:
    sv::db::TableCursor *events(int g) const;
    void eventGroupChanged(int g) { m_groupData[size_t(g == 2 ? 1 : 0)].reset(); }

    std::unique_ptr<sv::db::TableCursor> m_eventDisp1;
    std::unique_ptr<sv::db::TableCursor> m_eventDisp2;
    std::unique_ptr<sv::db::TableCursor> m_sessions;
    std::unique_ptr<sv::db::TableCursor> m_meets;
    std::unique_ptr<sv::db::TableCursor> m_host;
    std::unique_ptr<sv::db::TableCursor> m_dbonus;
    std::unique_ptr<sv::db::TableCursor> m_jnbonus;
    // Read when first asked after a change of group g; null: not read yet.
    mutable std::array<std::unique_ptr<EventGroupData>, 2> m_groupData;
};

} // namespace sv::feed
