#include "feed/ScoreFeed.h"

#include "common/NumberFormat.h"
#include "db/Connection.h"
#include "db/TableCursor.h"
#include "feed/MeetQueries.h"
#include "feed/QueueTake.h"

#include <QScopeGuard>

namespace sv::feed {

ScoreFeed::ScoreFeed(sv::db::Connection &connection, FeedSelection &selection, const sv::Clock &clock, QObject *parent)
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
    StatusLines lines;
    for (int g = 1; g <= kGroupCount; ++g)
        for (int n = 1; n <= kMaxEvents; ++n)
            lines.push_back(clearedStatus(n, g));
    applyStatus(lines, m_status);
}

QStringList ScoreFeed::SelectionQuery(int g, int n) const
{
    return sv::feed::SelectionQuery(m_selection, g, n);
}

void ScoreFeed::feedTick()
{
    const OperatorSelection choices = readSelection(m_selection);
    {
        StatusLines status;
        // Whatever was taken before a failure still shows in the fields.
        const auto write = qScopeGuard([&] { applyStatus(status, m_status); });
        poll(choices, status);
    }
    pushAndExpire(m_currentGroup, choices.numEvents(m_currentGroup));
}

void ScoreFeed::poll(const OperatorSelection &choices, StatusLines &status)
{
    pollGroup(choices, 1, status);
    if (choices.dualSession)
        pollGroup(choices, 2, status);
}

void ScoreFeed::pollGroup(const OperatorSelection &choices, int g, StatusLines &status)
{
    const int count = choices.numEvents(g);
    for (int n = 1; n <= count; ++n) {
        TDisplay_Data &slot = m_slots.at(n, g);
        if (!slot.isFree())
            continue; // still holding, or taken and not yet pushed

        const std::optional<QueueHead> head = firstWaiting(*m_db, choices, g, n);
        if (head && choices.displayChecked(n, g) && !choices.pauseChecked(n, g)) {
            slot.pending = true;
            slot.minHold = Hold::after(now(), m_interval);
            slot.maxHold = Hold::after(now(), m_intervalMax);
            static_cast<QueueScore &>(slot) = head->score;
            // If this throws, the slot keeps the copy and its holds; the row
            // is still unconsumed and comes again once the slot is free.
            consume(*m_db, head->dataId);
            status.push_back(takenStatus(n, g, *head));
        } else if (!slot.maxHold.isSet()) {
            status.push_back(clearedStatus(n, g)); // a held score keeps its fields
        }
    }
}

void ScoreFeed::pushAndExpire(int g, int count)
{
    for (int n = 1; n <= count; ++n) {
        TDisplay_Data &slot = m_slots.at(n, g);
        if (slot.isFree()) {
            if (!slot.maxHold.runsAt(now())) {
                for (EventBoard *board : std::as_const(m_boards))
                    sendBlank(n, *board);
                slot.maxHold.clear();
            }
        } else {
            if (slot.pending) {
                for (EventBoard *board : std::as_const(m_boards))
                    sendLine(n, slot, *board);
                slot.pending = false;
            }
            if (!slot.minHold.runsAt(now()))
                slot.minHold.clear();
        }
    }
}

void ScoreFeed::groupTick()
{
    const int h = m_currentGroup == 1 ? 2 : 1;
    const int count = qBound(0, m_selection.eventGroup(h).numEvents, kMaxEvents);
    for (EventBoard *board : std::as_const(m_boards)) {
        board->ShowSessionGroup(h);
        for (int n = 1; n <= count; ++n) {
            const TDisplay_Data &slot = m_slots.at(n, h);
            if (!slot.maxHold.isSet())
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

void ScoreFeed::sendLine(int n, const TDisplay_Data &slot, EventBoard &board) const
{
    // The name takes the name format in force now, so a held line shown again
    // on alternation follows a changed setting.
    board.SetEventLine(n, boardLine(slot, m_nameFormat));
}

void ScoreFeed::sendBlank(int n, EventBoard &board)
{
    board.SetEventLine(n, sv::scoring::BoardLine{});
}

} // namespace sv::feed
