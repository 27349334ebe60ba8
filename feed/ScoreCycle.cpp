/*
 * Picks one waiting score for a display, consumes it and gathers what its panel shows, then works
 * out how soon to look again. step() runs takeNext() and then finish(); the two share a CycleTake,
 * which carries the result, the status lines and how far the take got. takeNext() is static and
 * touches no member, while finish() alone reads the clock and changes the hold. finish() must come
 * after takeNext() on the same CycleTake, also when the database half threw.
 */
#include "feed/ScoreCycle.h"

#include "common/Clock.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "feed/PanelRows.h"
#include "feed/QueueTake.h"
#include "feed/SelectionQuery.h"

#include <QScopeGuard>

#include <exception>

#include <limits>

namespace sv::feed {

ScoreCycle::ScoreCycle(const sv::Clock &clock)
    : m_clock(clock)
{}

// The guard writes the collected lines on the way out, so the fields are updated before a DbError
// leaves this call.
ScoreCycleResult ScoreCycle::step(sv::db::Connection *db, const CycleChoices &choices, FeedStatus *status)
{
    StatusLines lines;
    const auto write = qScopeGuard([&] { applyStatus(lines, status); });
    return step(db, choices, lines);
}

ScoreCycleResult ScoreCycle::step(sv::db::Connection *db, const CycleChoices &choices, StatusLines &status)
{
    // With a null db, take keeps Found::Nothing, so finish() still chooses between Held and Idle.
    CycleTake take;
    std::exception_ptr error;
    if (db) {
        try {
            takeNext(*db, choices, m_displayNumber, take);
        } catch (...) {
            // Kept rather than thrown on at once: a row may already be consumed when a later panel
            // read fails, and finish() must still set its hold.
            error = std::current_exception();
        }
    }
    const ScoreCycleResult r = finish(choices, take, error != nullptr);
    // Copied only after finish(), which appends the clearing lines of the idle case to
    // take.status.
    status.insert(status.end(), take.status.begin(), take.status.end());
    if (error)
        std::rethrow_exception(error);
    return r;
}

void ScoreCycle::takeNext(sv::db::Connection &db, const CycleChoices &choices, int displayNumber, CycleTake &out,
                          const std::atomic<bool> *stop)
{
    const OperatorSelection &selection = choices.selection;
    const auto assignedHere = [&](int n) { return choices.evMonitor[std::size_t(n - 1)] == displayNumber; };

    // 1. The oldest waiting score of the events assigned to this display,
    // all read in one statement; the order of the loop keeps the ties.
    std::vector<std::pair<int, int>> candidates;
    const int groups = selection.dualSession ? 2 : 1;
    for (int g = 1; g <= groups; ++g)
        for (int n = 1; n <= selection.numEvents(g); ++n)
            if (assignedHere(n) && selection.displayChecked(n, g) && !selection.pauseChecked(n, g))
                candidates.emplace_back(g, n);
    const QueueHeads heads = firstWaitingOf(db, selection, candidates);
    // The loop follows the order of candidates, not the map's. With (1, 3) and (2, 1) both at
    // 10:00:05, (1, 3) is met first and the strict comparison keeps it. A row dated at or after
    // the start value is never chosen.
    QDateTime oldest = noCandidateYet();
    int chosenEvent = -1;
    int chosenGroup = -1;
    for (const auto &[g, n] : candidates) {
        const auto head = heads.find({g, n});
        if (head != heads.end() && head->second.dt < oldest) {
            chosenEvent = n;
            chosenGroup = g;
            oldest = head->second.dt;
        }
    }
    if (chosenEvent < 0)
        return; // Found::Nothing: steps 2 and 3 are decided by finish()

    // 4. The chosen event once more: its first row is the one taken.
    ScoreCycleResult &r = out.result;
    r.event = chosenEvent;
    r.group = chosenGroup;
    r.eventGroup = choices.eventGroups[std::size_t(chosenGroup - 1)];
    // The row taken is the one read now, which can be a later one than the search saw if the first
    // has gone in between.
    const std::optional<QueueHead> head = firstWaiting(db, selection, chosenGroup, chosenEvent);
    if (!head) {
        // 5. Gone since the search (taken by another consumer, or deleted).
        out.found = CycleTake::Found::Vanished;
        out.status.push_back(clearedStatus(chosenEvent, chosenGroup));
        return;
    }

    // 6. Take it.
    out.found = CycleTake::Found::Taken;
    r.dataId = head->dataId;
    r.num = int(head->score.Num);
    r.session = head->score.Session;
    // Added before the competitor is read, so a failure there still reports the line.
    out.status.push_back(takenStatus(chosenEvent, chosenGroup, *head));

    const int meetId = selection.meetId;
    sv::db::Query gymnasts(db);
    gymnasts.addLine(QStringLiteral("select * from gymnasts where meetid = %1 and num = %2").arg(meetId).arg(r.num));
    gymnasts.open();
    r.gymnast = readGymnastRow(gymnasts.eof() ? nullptr : &gymnasts);

    // Last look at stop: once consume() is sent, the take runs to its end. The status line added
    // above is withdrawn because the row is not taken.
    if (stop && stop->load()) {
        // Stopped: nothing is taken, the row waits in the queue.
        out.found = CycleTake::Found::Stopped;
        out.status.pop_back();
        return;
    }
    // When this throws the row stays unconsumed and comes again.
    consume(db, r.dataId);
    // Set between the consumption and the panel reads, so finish() can tell a failure after the
    // consumption from one before it.
    out.consumed = true;

    readPanelRows(db, meetId, r);
}

ScoreCycleResult ScoreCycle::finish(const CycleChoices &choices, CycleTake &out, bool failed)
{
    ScoreCycleResult r = out.result;
    r.timerMs = kPollMs;
    // A negative interval counts as 0, so the hold below is set only for a positive intervalMax.
    // With 60 and 300 the next step comes after 60 s; if nothing waits then, the score stays until
    // 300 s after the take, polled every 4 s.
    const qint64 interval = qMax<qint64>(0, choices.interval);
    const qint64 intervalMax = choices.intervalMax;
    if (out.consumed && intervalMax > interval)
        m_hold = Hold::after(m_clock.monotonicMs(), intervalMax);
    if (failed)
        return r;

    switch (out.found) {
    case CycleTake::Found::Nothing:
        // 2. The shown score stays until its hold has passed.
        if (m_hold.runsAt(m_clock.monotonicMs())) {
            r.kind = ScoreCycleResult::Kind::Held;
            break;
        }
        // 3. Nothing to show: the idle cycle takes over.
        r.kind = ScoreCycleResult::Kind::Idle;
        m_hold.clear();
        // Runs over every event number and both groups, whatever the selection shows now, so
        // fields filled under earlier choices are emptied too.
        for (int n = 1; n <= kMaxEvents; ++n)
            if (choices.evMonitor[std::size_t(n - 1)] == m_displayNumber)
                for (int g = 1; g <= kGroupCount; ++g)
                    out.status.push_back(clearedStatus(n, g));
        break;
    case CycleTake::Found::Vanished:
        r.kind = ScoreCycleResult::Kind::Vanished;
        m_hold.clear();
        break;
    case CycleTake::Found::Stopped:
        r.kind = ScoreCycleResult::Kind::Stopped;
        break;
    case CycleTake::Found::Taken:
        r.kind = ScoreCycleResult::Kind::Taken;
        // 60 s gives 60000 ms. The product is formed in 64 bits and capped, since 3000000 s would
        // be 3000000000 ms, more than an int holds.
        r.timerMs = int(qMin<qint64>(interval * 1000, std::numeric_limits<int>::max()));
        break;
    }
    return r;
}

// Runs after the consumption, so an error here leaves the row consumed and the remaining fields at
// their defaults.
void ScoreCycle::readPanelRows(sv::db::Connection &db, int meetId, ScoreCycleResult &r)
{
    if (!r.gymnast.exists)
        return;
    // Values written into the text: on a server a statement with bound
    // values costs three round trips (prepare, run, release), this one.
    sv::db::Query level(db);
    level.addLine(QStringLiteral("select EventID, Level, TAMethod, UseDBonus, UseJNBonus from Levels"));
    level.addLine(
        QStringLiteral("where EventID = %1 and Level = %2").arg(r.gymnast.events).arg(quotedText(r.gymnast.level)));
    level.open();
    r.level = readLevelRow(level.eof() ? nullptr : &level);

    sv::db::Query panel(db);
    panel.addLine(QStringLiteral("select p.Duty, j.Country from JudgePanels p"));
    // The left join keeps a panel seat whose judge has no Judges row.
    panel.addLine(QStringLiteral("left join Judges j on j.JudgeID = p.JudgeID"));
    panel.addLine(QStringLiteral("where p.MeetID = %1 and p.Session = %2 and p.EventNum = %3")
                      .arg(meetId)
                      .arg(quotedText(r.session))
                      .arg(r.event));
    panel.addLine(QStringLiteral("order by p.Duty"));
    panel.open();
    for (; !panel.eof(); panel.next())
        r.judgePanel.push_back({panel.asText(QStringLiteral("Duty")), panel.asText(QStringLiteral("Country"))});

    sv::db::Query gym(db);
    gym.addLine(QStringLiteral("select \"Short Name\" from Gyms where GymID = %1").arg(r.gymnast.gym));
    gym.open();
    if (!gym.eof())
        r.gymShortName = gym.asText(QStringLiteral("Short Name"));
}

} // namespace sv::feed
