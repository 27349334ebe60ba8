#include "feed/ScoreFeed.h"

#include "common/NumberFormat.h"
#include "db/Connection.h"
#include "db/TableCursor.h"
#include "feed/FeedWorker.h"
#include "feed/MeetQueries.h"
#include "feed/QueueTake.h"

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

void ScoreFeed::setWorker(FeedWorker *worker)
{
    m_worker = worker;
    m_tickOwed = false;
}

bool ScoreFeed::tickRunning() const
{
    return m_running && m_running == m_worker;
}

PollRequest ScoreFeed::pollRequest(const OperatorSelection &choices) const
{
    PollRequest r;
    r.choices = choices;
    for (int g = 1; g <= kGroupCount; ++g)
        for (int n = 1; n <= kMaxEvents; ++n) {
            const TDisplay_Data &slot = m_slots.at(n, g);
            r.free[PollRequest::index(n, g)] = slot.isFree();
            r.held[PollRequest::index(n, g)] = slot.maxHold.isSet();
        }
    return r;
}

void ScoreFeed::feedTick()
{
    if (m_worker) {
        startTick();
        return;
    }
    const PollRequest request = pollRequest(readSelection(m_selection));
    PollOutcome out;
    std::exception_ptr error;
    try {
        pollQueue(*m_db, request, out);
    } catch (...) {
        error = std::current_exception();
    }
    finishTick(request, out, error, true);
}

void ScoreFeed::startTick()
{
    if (tickRunning()) {
        m_tickOwed = true; // the next tick starts when this one is back
        return;
    }
    if (m_worker->lost())
        return;
    auto request = std::make_shared<const PollRequest>(pollRequest(readSelection(m_selection)));
    auto out = std::make_shared<PollOutcome>();
    auto stop = std::make_shared<std::atomic<bool>>(false);
    m_stopRunning = stop;
    m_running = m_worker;
    m_tickOwed = false;
    m_worker->run(
        this, [request, out, stop](sv::db::Connection &db) { pollQueue(db, *request, *out, stop.get()); },
        [this, request, out, stop](std::exception_ptr error) {
            m_running = nullptr;
            if (std::exchange(m_tickOwed, false) && !stop->load())
                QTimer::singleShot(0, this, &ScoreFeed::feedTick);
            finishTick(*request, *out, error, !stop->load());
        });
}

void ScoreFeed::finishTick(const PollRequest &request, const PollOutcome &out, std::exception_ptr error, bool show)
{
    // Taken rows are consumed (or their consumption failed): either way the
    // slot keeps the copy, so nothing taken is lost.
    for (const SlotTake &t : out.taken) {
        TDisplay_Data &slot = m_slots.at(t.n, t.g);
        slot.pending = true;
        slot.minHold = Hold::after(now(), m_interval);
        slot.maxHold = Hold::after(now(), m_intervalMax);
        static_cast<QueueScore &>(slot) = t.score;
    }
    // Whatever was taken before a failure still shows in the fields.
    applyStatus(out.status, m_status);
    if (!error && show)
        pushAndExpire(m_currentGroup, request.choices.numEvents(m_currentGroup));
    emit tickFinished();
    if (error)
        std::rethrow_exception(error);
}

void pollQueue(sv::db::Connection &db, const PollRequest &request, PollOutcome &out, const std::atomic<bool> *stop)
{
    const OperatorSelection &choices = request.choices;
    const int groups = choices.dualSession ? 2 : 1;
    const auto takes = [&](int n, int g) {
        return request.free[PollRequest::index(n, g)] && choices.displayChecked(n, g) && !choices.pauseChecked(n, g);
    };
    const auto wanted = [&](int fromGroup, int toGroup) {
        std::vector<std::pair<int, int>> events;
        for (int g = fromGroup; g <= toGroup; ++g)
            for (int n = 1; n <= choices.numEvents(g); ++n)
                if (takes(n, g))
                    events.emplace_back(g, n);
        return events;
    };
    // One statement for every free slot; when a row can match both groups,
    // group 2 reads only after group 1's consumptions, so it never sees
    // them (group 1 takes a row both could show).
    const bool together = groups == 1 || !selectionsMayOverlap(choices);
    QueueHeads heads = firstWaitingOf(db, choices, wanted(1, together ? groups : 1));
    for (int g = 1; g <= groups; ++g) {
        if (g == 2 && !together)
            heads = firstWaitingOf(db, choices, wanted(2, 2));
        for (int n = 1; n <= choices.numEvents(g); ++n) {
            if (!request.free[PollRequest::index(n, g)])
                continue; // still holding, or taken and not yet pushed
            const auto head = takes(n, g) ? heads.find({g, n}) : heads.end();
            if (head != heads.end()) {
                if (stop && stop->load())
                    return; // stopped: this row and the rest wait in the queue
                out.taken.push_back({n, g, head->second.score});
                // If this throws, the slot keeps the copy and its holds; the
                // row is still unconsumed and comes again once the slot is free.
                consume(db, head->second.dataId);
                out.status.push_back(takenStatus(n, g, head->second));
            } else if (!request.held[PollRequest::index(n, g)]) {
                out.status.push_back(clearedStatus(n, g)); // a held score keeps its fields
            }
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
    m_tickOwed = false;
    if (m_stopRunning)
        m_stopRunning->store(true);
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
