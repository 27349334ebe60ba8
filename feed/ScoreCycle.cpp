#include "feed/ScoreCycle.h"

#include "common/Clock.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "feed/PanelRows.h"
#include "feed/QueueTake.h"

#include <QScopeGuard>

#include <limits>

namespace sv::feed {

ScoreCycle::ScoreCycle(const sv::Clock &clock)
    : m_clock(clock)
{}

ScoreCycleResult ScoreCycle::step(sv::db::Connection *db, const CycleChoices &choices, FeedStatus *status)
{
    StatusLines lines;
    const auto write = qScopeGuard([&] { applyStatus(lines, status); });
    return step(db, choices, lines);
}

ScoreCycleResult ScoreCycle::step(sv::db::Connection *db, const CycleChoices &choices, StatusLines &status)
{
    ScoreCycleResult r;
    r.timerMs = kPollMs;
    const OperatorSelection &selection = choices.selection;
    const auto assignedHere = [&](int n) { return choices.evMonitor[std::size_t(n - 1)] == m_displayNumber; };

    // 1. The oldest waiting score of the events assigned to this display.
    QDateTime oldest = noCandidateYet();
    int chosenEvent = -1;
    int chosenGroup = -1;
    if (db) {
        const int groups = selection.dualSession ? 2 : 1;
        for (int g = 1; g <= groups; ++g) {
            const int count = selection.numEvents(g);
            for (int n = 1; n <= count; ++n) {
                if (!assignedHere(n) || !selection.displayChecked(n, g) || selection.pauseChecked(n, g))
                    continue;
                const std::optional<QueueHead> head = firstWaiting(*db, selection, g, n);
                if (head && head->dt < oldest) {
                    chosenEvent = n;
                    chosenGroup = g;
                    oldest = head->dt;
                }
            }
        }
    }

    if (chosenEvent < 0) {
        // 2. The shown score stays until its hold has passed.
        if (m_hold.runsAt(m_clock.monotonicMs())) {
            r.kind = ScoreCycleResult::Kind::Held;
            return r;
        }
        // 3. Nothing to show: the idle cycle takes over.
        r.kind = ScoreCycleResult::Kind::Idle;
        m_hold.clear();
        for (int n = 1; n <= kMaxEvents; ++n)
            if (assignedHere(n))
                for (int g = 1; g <= kGroupCount; ++g)
                    status.push_back(clearedStatus(n, g));
        return r;
    }

    // 4. The chosen event once more: its first row is the one taken.
    r.event = chosenEvent;
    r.group = chosenGroup;
    r.eventGroup = choices.eventGroups[std::size_t(chosenGroup - 1)];
    const std::optional<QueueHead> head = firstWaiting(*db, selection, chosenGroup, chosenEvent);
    if (!head) {
        // 5. Gone since the search (taken by another consumer, or deleted).
        r.kind = ScoreCycleResult::Kind::Vanished;
        m_hold.clear();
        status.push_back(clearedStatus(chosenEvent, chosenGroup));
        return r;
    }

    // 6. Take it.
    r.kind = ScoreCycleResult::Kind::Taken;
    r.dataId = head->dataId;
    r.num = int(head->score.Num);
    r.session = head->score.Session;
    status.push_back(takenStatus(chosenEvent, chosenGroup, *head));

    const int meetId = selection.meetId;
    sv::db::Query gymnasts(*db);
    gymnasts.addLine(QStringLiteral("select * from gymnasts where meetid = %1 and num = %2").arg(meetId).arg(r.num));
    gymnasts.open();
    r.gymnast = readGymnastRow(gymnasts.eof() ? nullptr : &gymnasts);

    // When this throws the row stays unconsumed and comes again.
    consume(*db, r.dataId);

    const qint64 interval = qMax<qint64>(0, choices.interval);
    const qint64 intervalMax = choices.intervalMax;
    r.timerMs = int(qMin<qint64>(interval * 1000, std::numeric_limits<int>::max()));
    if (intervalMax > interval)
        m_hold = Hold::after(m_clock.monotonicMs(), intervalMax);

    readPanelRows(*db, meetId, r);
    return r;
}

void ScoreCycle::readPanelRows(sv::db::Connection &db, int meetId, ScoreCycleResult &r) const
{
    if (!r.gymnast.exists)
        return;
    sv::db::Query level(db);
    level.addLine(QStringLiteral("select EventID, Level, TAMethod, UseDBonus, UseJNBonus from Levels"));
    level.addLine(QStringLiteral("where EventID = :e and Level = :l"));
    level.setParam(QStringLiteral("e"), r.gymnast.events);
    level.setParam(QStringLiteral("l"), r.gymnast.level);
    level.open();
    r.level = readLevelRow(level.eof() ? nullptr : &level);

    sv::db::Query panel(db);
    panel.addLine(QStringLiteral("select p.Duty, j.Country from JudgePanels p"));
    panel.addLine(QStringLiteral("left join Judges j on j.JudgeID = p.JudgeID"));
    panel.addLine(QStringLiteral("where p.MeetID = :m and p.Session = :s and p.EventNum = :e"));
    panel.addLine(QStringLiteral("order by p.Duty"));
    panel.setParam(QStringLiteral("m"), meetId);
    panel.setParam(QStringLiteral("s"), r.session);
    panel.setParam(QStringLiteral("e"), r.event);
    panel.open();
    for (; !panel.eof(); panel.next())
        r.judgePanel.push_back({panel.asText(QStringLiteral("Duty")), panel.asText(QStringLiteral("Country"))});

    sv::db::Query gym(db);
    gym.addLine(QStringLiteral("select \"Short Name\" from Gyms where GymID = :g"));
    gym.setParam(QStringLiteral("g"), r.gymnast.gym);
    gym.open();
    if (!gym.eof())
        r.gymShortName = gym.asText(QStringLiteral("Short Name"));
}

} // namespace sv::feed
