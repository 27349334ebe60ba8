/*
 * Keeps seven table cursors on one connection and answers questions from the rows they stand on:
 * choosing a meet or an event group moves a cursor, and later getters read from that position. The
 * Sessions cursor is linked to the Meets cursor, so its rows follow the chosen meet. Short names
 * and icons of the two event groups are cached; each method that opens, closes, moves or rereads
 * an Events cursor drops the cached entry, and the next question fills it again.
 */
#include "feed/MeetModel.h"

#include "db/TableCursor.h"

namespace sv::feed {

using sv::db::TableCursor;

namespace {

// The test before columns are read: no cursor, a closed one, and one without a current row give
// false, so callers can return their default.
bool onRow(const TableCursor *t)
{
    return t && t->isOpen() && !t->eof();
}

// Every row of `cursor` as (text column, key column). keepCurrent: the cursor
// goes back to the row it was on when that row is still there; otherwise it
// stands on the first row, as the selectors and the feed expect.
QList<LookupRow> lookupRows(TableCursor &cursor, const QString &textColumn, const QString &keyColumn, bool keepCurrent)
{
    // The key must be taken before the walk below moves the cursor. At the end of the table there
    // is no row to read, so it stays null.
    const QVariant current = keepCurrent && !cursor.eof() ? cursor.value(keyColumn) : QVariant();
    QList<LookupRow> rows;
    for (bool more = cursor.first(); more; more = cursor.next())
        rows.push_back({cursor.asText(textColumn), int(cursor.asInt(keyColumn))});
    // With keys 3, 5 and 8 and the cursor on 5, it ends on 5 again; if 5 has been deleted
    // meanwhile, the search fails and it ends on 3.
    if (current.isNull() || !cursor.findKey({current}))
        cursor.first();
    return rows;
}

} // namespace

// Events gets two cursors so that the two session groups can stand on different rows at the same
// time. The tables are not read until open().
MeetModel::MeetModel(sv::db::Connection &db)
    : m_eventDisp1(std::make_unique<TableCursor>(db, QStringLiteral("Events"), QStringLiteral("EventID")))
    , m_eventDisp2(std::make_unique<TableCursor>(db, QStringLiteral("Events"), QStringLiteral("EventID")))
    , m_sessions(std::make_unique<TableCursor>(db, QStringLiteral("Sessions"), QStringLiteral("MeetID;Session")))
    , m_meets(std::make_unique<TableCursor>(db, QStringLiteral("Meets"), QStringLiteral("MeetID")))
    , m_host(std::make_unique<TableCursor>(db, QStringLiteral("Host")))
    , m_dbonus(std::make_unique<TableCursor>(db, QStringLiteral("DBonus"), QStringLiteral("EventID;Level")))
    , m_jnbonus(std::make_unique<TableCursor>(db, QStringLiteral("JNBonus"), QStringLiteral("EventID;Level")))
{
    m_sessions->setMaster(m_meets.get(), {QStringLiteral("MeetID")}, {QStringLiteral("MeetID")});
}

MeetModel::~MeetModel() = default;

// Any g other than 2 means group 1. The cache index follows the same rule, so a cursor and its
// cached data belong together.
TableCursor *MeetModel::events(int g) const
{
    return g == 2 ? m_eventDisp2.get() : m_eventDisp1.get();
}

void MeetModel::open()
{
    for (TableCursor *t : {m_eventDisp1.get(), m_eventDisp2.get(), m_sessions.get(), m_meets.get(), m_host.get(),
                           m_dbonus.get(), m_jnbonus.get()})
        t->open();
    // A question asked before opening caches an empty entry; without this it would hide the rows
    // now available.
    eventGroupChanged(1);
    eventGroupChanged(2);
}

void MeetModel::close()
{
    for (TableCursor *t : {m_meets.get(), m_host.get(), m_eventDisp1.get(), m_eventDisp2.get(), m_sessions.get(),
                           m_dbonus.get(), m_jnbonus.get()})
        t->close();
    // Otherwise the names and icons of the last group would still be handed out after closing.
    eventGroupChanged(1);
    eventGroupChanged(2);
}

bool MeetModel::isOpen() const
{
    return m_meets->isOpen();
}

void MeetModel::refresh()
{
    for (TableCursor *t :
         {m_meets.get(), m_sessions.get(), m_eventDisp1.get(), m_eventDisp2.get(), m_dbonus.get(), m_jnbonus.get()})
        t->refresh();
    eventGroupChanged(1);
    eventGroupChanged(2);
}

void MeetModel::refreshSelectors()
{
    // Closed cursors are skipped, so this can be called before open().
    for (TableCursor *t : {m_meets.get(), m_eventDisp1.get(), m_eventDisp2.get()})
        if (t->isOpen())
            t->refresh();
    eventGroupChanged(1);
    eventGroupChanged(2);
}

void MeetModel::refreshMeets()
{
    if (m_meets->isOpen())
        m_meets->refresh();
}

void MeetModel::refreshEventGroups(int g)
{
    if (events(g)->isOpen())
        events(g)->refresh();
    eventGroupChanged(g);
}

// ---- Meets --------------------------------------------------------------------

QList<LookupRow> MeetModel::meetRows(bool keepCurrent)
{
    return lookupRows(*m_meets, QStringLiteral("Name"), QStringLiteral("MeetID"), keepCurrent);
}

int MeetModel::meetCount() const
{
    return m_meets->recordCount();
}

int MeetModel::meetId() const
{
    return queries().meetId();
}

bool MeetModel::hasMeet() const
{
    return onRow(m_meets.get());
}

bool MeetModel::chooseMeet(int meetId)
{
    return m_meets->findKey({meetId});
}

// The result says only whether Host had a row, not whether LastMeet was found.
bool MeetModel::chooseLastMeet()
{
    if (m_host->recordCount() < 1)
        return false;
    m_host->first();
    // When LastMeet names no meet the cursor stays on the first one.
    m_meets->findKey({m_host->value(QStringLiteral("LastMeet"))});
    return true;
}

QVariant MeetModel::defaultEventGroup() const
{
    return m_meets->eof() ? QVariant() : m_meets->value(QStringLiteral("Def_EventID"));
}

// The result holds a pointer to the cursor, not a copy of the row: it follows later meet choices
// and must not outlive this model.
MeetQueries MeetModel::queries() const
{
    return MeetQueries(m_meets.get());
}

bool MeetModel::internationalStyle() const
{
    return onRow(m_meets.get()) && m_meets->asBool(QStringLiteral("InternationalStyle"));
}

QString MeetModel::sanctionOrg() const
{
    return onRow(m_meets.get()) ? m_meets->asText(QStringLiteral("SanctionOrg")) : QString();
}

bool MeetModel::averageAll() const
{
    return onRow(m_host.get()) && m_host->asBool(QStringLiteral("AverageAll"));
}

// ---- Event groups ---------------------------------------------------------------

QList<LookupRow> MeetModel::eventGroupRows(int g, bool keepCurrent)
{
    // The walk can leave the cursor on another row even with keepCurrent, so the cached data goes
    // first.
    eventGroupChanged(g);
    return lookupRows(*events(g), QStringLiteral("Group"), QStringLiteral("EventID"), keepCurrent);
}

bool MeetModel::chooseEventGroup(int g, int eventId)
{
    eventGroupChanged(g);
    return events(g)->findKey({eventId});
}

bool MeetModel::hasEventGroup(int g) const
{
    return !events(g)->eof();
}

EventGroupInfo MeetModel::eventGroup(int g) const
{
    return readEventGroup(events(g));
}

QString MeetModel::eventName(int n, int g) const
{
    const TableCursor *t = events(g);
    // Stricter than events(): g = 3 gives an empty name here instead of group 1's.
    if (n < 1 || n > kMaxEvents || (g != 1 && g != 2) || !onRow(t))
        return {};
    return t->asText(QStringLiteral("Event%1").arg(n));
}

// Fills the cache on the first question although the method is const. The reference holds only
// until the group is next chosen, listed, reread, opened or closed, so callers must not keep it
// across those calls.
const EventGroupData &MeetModel::eventGroupData(int g) const
{
    std::unique_ptr<EventGroupData> &data = m_groupData[size_t(g == 2 ? 1 : 0)];
    if (data)
        return *data;
    // Stored before the row is checked: a group without a row is remembered as defaults too, until
    // the entry is dropped.
    data = std::make_unique<EventGroupData>();
    const TableCursor *t = events(g);
    if (!onRow(t))
        return *data;
    data->twoScore = int(t->asInt(QStringLiteral("TwoScore")));
    data->highScoreLimit = t->asDouble(QStringLiteral("HighScoreLimit"));
    for (int n = 1; n <= kMaxEvents; ++n) {
        // Columns count from 1, the arrays from 0: n = 3 reads Ev3Short and Event3Icon into index
        // 2.
        data->shortNames[size_t(n - 1)] = t->asText(QStringLiteral("Ev%1Short").arg(n));
        data->icons[size_t(n - 1)] = t->asPicture(QStringLiteral("Event%1Icon").arg(n));
    }
    return *data;
}

// ---- Sessions -----------------------------------------------------------------

QList<SessionRow> MeetModel::sessionRows()
{
    QList<SessionRow> rows;
    // The link to Meets limits this walk to the current meet. It moves the cursor, which is put
    // back on the first row afterwards.
    for (bool more = m_sessions->first(); more; more = m_sessions->next())
        rows.push_back({m_sessions->asText(QStringLiteral("Session")), m_sessions->asText(QStringLiteral("Desc"))});
    m_sessions->first();
    return rows;
}

// ---- Bonus look-ups -------------------------------------------------------------

DBonusParams MeetModel::lookupDBonus(int eventId, const QString &level, int n) const
{
    // Moves the DBonus cursor although the method is const.
    return LookupDBonus(*m_dbonus, eventId, level, n);
}

JNBonusParams MeetModel::lookupJNBonus(int eventId, const QString &level, int n) const
{
    return LookupJNBonus(*m_jnbonus, eventId, level, n);
}

} // namespace sv::feed
