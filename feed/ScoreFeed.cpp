#include "feed/ScoreFeed.h"

#include "common/NumberFormat.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "db/TableCursor.h"
#include "feed/MeetQueries.h"

namespace sv::feed {

ScoreFeed::ScoreFeed(sv::db::Connection &connection, FeedSelection &selection, const sv::Clock &clock,
                     QObject *parent)
    : QObject(parent)
    , m_db(&connection)
    , m_selection(selection)
    , m_clock(clock)
{
    m_timer1.setInterval(kFeedIntervalMs);
    connect(&m_timer1, &QTimer::timeout, this, &ScoreFeed::feedTick);
    connect(&m_timer3, &QTimer::timeout, this, &ScoreFeed::groupTick);
}

void ScoreFeed::RegisterConsumer()
{
    sv::db::TableCursor apps(*m_db, QStringLiteral("ScoreApps"), QStringLiteral("AppID"));
    apps.open();
    const bool found = apps.findKey({kConsumerAppId});
    apps.close();
    if (!found)
        m_db->insertRow(QStringLiteral("ScoreApps"),
                        {{QStringLiteral("AppID"), kConsumerAppId},
                         {QStringLiteral("AppName"), QString::fromLatin1(kConsumerAppName)}});
}

void ScoreFeed::clearStatus()
{
    for (int g = 1; g <= kGroupCount; ++g)
        for (int n = 1; n <= kMaxEvents; ++n)
            setEventStatus(n, g, {}, {}, {});
}

QStringList ScoreFeed::SelectionQuery(int g, int n) const
{
    return sv::feed::SelectionQuery(m_selection, g, n);
}

int ScoreFeed::numEvents(int g) const
{
    return qBound(0, m_selection.eventGroup(g).numEvents, kMaxEvents);
}

void ScoreFeed::feedTick()
{
    pollGroup(1);
    if (m_selection.dualSessionEnabled())
        pollGroup(2);
    pushAndExpire(m_currentGroup);
}

void ScoreFeed::pollGroup(int g)
{
    const int count = numEvents(g);
    for (int n = 1; n <= count; ++n) {
        TDisplay_Data &slot = m_slots.at(n, g);
        if (slot.MinUntil != 0)
            continue; // still holding, or taken and not yet pushed

        sv::db::Query selection(*m_db);
        selection.setLines(SelectionQuery(g, n));
        selection.setKeepRows(1); // the oldest row, and how many wait behind it
        selection.open();
        if (selection.recordCount() > 0 && m_selection.displayChecked(n, g) && !m_selection.pauseChecked(n, g)) {
            slot.MinUntil = -(now() + m_interval * 1000);
            slot.MaxUntil = now() + m_intervalMax * 1000;
            copyRow(selection, slot);
            // If this throws, the slot keeps the copy and its deadlines; the
            // row is still unconsumed and comes again once the slot is free.
            m_db->exec(consumptionStatement(selection.asInt(QStringLiteral("DataID"))));
            setEventStatus(n, g, QString::number(slot.Num), sv::scoreText6(slot.Score),
                           QString::number(selection.recordCount() - 1));
        } else if (slot.MaxUntil == 0) {
            setEventStatus(n, g, {}, {}, {}); // a held score keeps its fields
        }
        selection.close();
    }
}

void ScoreFeed::pushAndExpire(int g)
{
    const int count = numEvents(g);
    for (int n = 1; n <= count; ++n) {
        TDisplay_Data &slot = m_slots.at(n, g);
        if (slot.MinUntil == 0) {
            if (now() >= slot.MaxUntil) {
                for (EventBoard *board : std::as_const(m_boards))
                    sendBlank(n, *board);
                slot.MaxUntil = 0;
            }
        } else {
            if (slot.MinUntil < 0) {
                for (EventBoard *board : std::as_const(m_boards))
                    sendLine(n, slot, *board);
                slot.MinUntil = -slot.MinUntil;
            }
            if (now() >= slot.MinUntil)
                slot.MinUntil = 0;
        }
    }
}

void ScoreFeed::groupTick()
{
    const int h = m_currentGroup == 1 ? 2 : 1;
    const int count = numEvents(h);
    for (EventBoard *board : std::as_const(m_boards)) {
        board->ShowSessionGroup(h);
        for (int n = 1; n <= count; ++n) {
            const TDisplay_Data &slot = m_slots.at(n, h);
            if (slot.MaxUntil == 0)
                sendBlank(n, *board);
            else
                sendLine(n, slot, *board);
        }
    }
    m_currentGroup = h;
}

void ScoreFeed::startTimers(bool feed, bool alternate)
{
    m_timer1.setInterval(kFeedIntervalMs);
    // A zero period would make the boards flicker between the groups.
    m_timer3.setInterval(qMax(1, m_cycleRate) * 1000);
    if (feed)
        m_timer1.start();
    else
        m_timer1.stop();
    if (alternate)
        m_timer3.start();
    else
        m_timer3.stop();
}

void ScoreFeed::stopTimers()
{
    m_timer1.stop();
    m_timer3.stop();
}

void ScoreFeed::copyRow(const sv::db::RowReader &row, TDisplay_Data &slot) const
{
    const auto d = [&row](const char *column) { return row.asDouble(QLatin1String(column)); };
    slot.Num = qint32(row.asInt(QStringLiteral("Num")));
    slot.FName = row.asText(QStringLiteral("FName"));
    slot.LName = row.asText(QStringLiteral("LName"));
    slot.Level = row.asText(QStringLiteral("Level"));
    slot.Session = row.asText(QStringLiteral("Session"));
    slot.EventID = qint32(row.asInt(QStringLiteral("EventID")));
    slot.Event = qint32(row.asInt(QStringLiteral("Event")));
    slot.Score = d("Score");
    slot.Judge1 = d("Judge1");
    slot.Judge2 = d("Judge2");
    slot.Judge3 = d("Judge3");
    slot.Judge4 = d("Judge4");
    slot.Judge5 = d("Judge5");
    slot.Judge6 = d("Judge6");
    slot.Judge7 = d("Judge7");
    slot.Adjust = d("Adjust");
    slot.Start = d("Start");
    slot.BScore = d("BScore");
    slot.DBonus = d("DBonus");
    slot.EBonus = d("EBonus");
    slot.Stick = d("Stick");
    slot.Changed = row.asBool(QStringLiteral("Changed"));
}

void ScoreFeed::setEventStatus(int n, int g, const QString &comp, const QString &score, const QString &waiting)
{
    if (m_status)
        m_status->setEventStatus(n, g, comp, score, waiting);
}

void ScoreFeed::sendLine(int n, const TDisplay_Data &slot, EventBoard &board) const
{
    board.SetEventLine(n, QString::number(slot.Num), FormatCompetitorName(slot.FName, slot.LName, m_nameFormat),
                       sv::scoreText6(slot.Score), slot.Judge1, slot.Judge2, slot.Judge3, slot.Judge4, slot.Start,
                       slot.BScore, slot.Adjust, slot.DBonus, slot.EBonus, slot.Stick);
}

void ScoreFeed::sendBlank(int n, EventBoard &board)
{
    constexpr double a = EventBoard::kAbsent;
    board.SetEventLine(n, {}, {}, {}, a, a, a, a, a, a, a, a, a, a);
}

} // namespace sv::feed
