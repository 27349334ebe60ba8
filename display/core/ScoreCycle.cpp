/*
 * Each call of step() looks through the queue for this display and reports one outcome with the
 * delay until the next call. Selections, connection and settings are asked of the host anew each
 * time; only the display number and the hold deadline last between calls. A first pass merely
 * compares the oldest rows, a second reads the winner again, and the insert into QueueDone then
 * consumes it. The level, the judges and the gym are read after that.
 */
#include "display/core/ScoreCycle.h"

#include "common/Clock.h"
#include "common/NumberFormat.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "feed/EventSlots.h"
#include "feed/SelectionQuery.h"

#include <limits>

namespace sv::display {

using sv::feed::kMaxEvents;

// Host and clock are kept by reference and must outlive this object.
ScoreCycle::ScoreCycle(const ScoreCycleHost &host, const sv::Clock &clock)
    : m_host(host)
    , m_clock(clock)
{
}

void ScoreCycle::clearStatus(int n, int g) const
{
    if (sv::feed::FeedStatus *status = m_host.Status())
        status->setEventStatus(n, g, {}, {}, {});
}

ScoreCycleResult ScoreCycle::step()
{
    ScoreCycleResult r;
    // Holds for all outcomes except a taken score, which replaces it with Interval.
    r.timerMs = kPollMs;
    const sv::feed::FeedSelection *selection = m_host.Selection();
    sv::db::Connection *db = m_host.MeetConnection();

    // 1. The oldest waiting score of the events assigned to this display.
    QDateTime oldest = noCandidateYet();
    int chosenEvent = -1;
    int chosenGroup = -1;
    if (selection && db) {
        const int groups = selection->dualSessionEnabled() ? 2 : 1;
        for (int g = 1; g <= groups; ++g) {
            // Clamped so that a stored count outside the range cannot lead to events beyond
            // kMaxEvents.
            const int count = qBound(0, selection->eventGroup(g).numEvents, kMaxEvents);
            for (int n = 1; n <= count; ++n) {
                if (m_host.EvMonitor(n) != m_displayNumber || !selection->displayChecked(n, g)
                    || selection->pauseChecked(n, g))
                    continue;
                sv::db::Query q(*db);
                q.setLines(sv::feed::SelectionQuery(*selection, g, n));
                q.setKeepRows(1); // only the oldest row is compared
                q.open();
                if (!q.eof()) {
                    const QDateTime dt = q.asDateTime(QStringLiteral("DT"));
                    if (dt < oldest) {
                        chosenEvent = n;
                        chosenGroup = g;
                        oldest = dt;
                    }
                }
            }
        }
    }

    if (chosenEvent < 0) {
        // 2. The shown score stays until its hold has passed.
        if (m_holdUntil > m_clock.monotonicMs()) {
            r.kind = ScoreCycleResult::Kind::Held;
            return r;
        }
        // 3. Nothing to show: the idle cycle takes over.
        r.kind = ScoreCycleResult::Kind::Idle;
        // Zero means no hold.
        m_holdUntil = 0;
        // Goes through both groups even when dual-session display is off, so fields filled while
        // it was on are cleared too.
        for (int n = 1; n <= kMaxEvents; ++n)
            if (m_host.EvMonitor(n) == m_displayNumber)
                for (int g = 1; g <= sv::feed::kGroupCount; ++g)
                    clearStatus(n, g);
        return r;
    }

    // 4. The chosen event once more: its first row is the one taken.
    r.event = chosenEvent;
    r.group = chosenGroup;
    r.eventGroup = m_host.EventGroup(chosenGroup);
    // A candidate can exist only if selection and db were both non-null, so both may be
    // dereferenced from here on.
    sv::db::Query queue(*db);
    queue.setLines(sv::feed::SelectionQuery(*selection, chosenGroup, chosenEvent));
    queue.setKeepRows(1); // the row taken, and how many wait behind it
    queue.open();
    if (queue.eof()) {
        // 5. Gone since the search (taken by another consumer, or deleted).
        r.kind = ScoreCycleResult::Kind::Vanished;
        // Ending the hold lets the next step go idle at once if nothing else is waiting.
        m_holdUntil = 0;
        clearStatus(chosenEvent, chosenGroup);
        return r;
    }

    // 6. Take it.
    r.kind = ScoreCycleResult::Kind::Taken;
    r.dataId = queue.asInt(QStringLiteral("DataID"));
    r.num = int(queue.asInt(QStringLiteral("Num")));
    r.session = queue.asText(QStringLiteral("Session"));
    // The last field leaves out the row being taken: four rows in the queue show as 3 waiting.
    if (sv::feed::FeedStatus *status = m_host.Status())
        status->setEventStatus(chosenEvent, chosenGroup, QString::number(r.num),
                               sv::scoreText6(queue.asDouble(QStringLiteral("Score"))),
                               QString::number(queue.recordCount() - 1));

    const int meetId = selection->meetId();
    sv::db::Query gymnasts(*db);
    gymnasts.addLine(QStringLiteral("select * from gymnasts where meetid = %1 and num = %2").arg(meetId).arg(r.num));
    gymnasts.open();
    // No matching competitor passes null. The score is still consumed, and readPanelRows checks
    // exists before reading further.
    r.gymnast = readGymnastRow(gymnasts.eof() ? nullptr : &gymnasts);

    // qryQueueDone. When this throws the row stays unconsumed and comes again.
    sv::db::Query done(*db);
    done.addLine(QStringLiteral("insert into QueueDone (AppID, DataID) values (:a, :d);"));
    done.setParam(QStringLiteral("a"), sv::feed::kConsumerAppId);
    done.setParam(QStringLiteral("d"), r.dataId);
    done.exec();

    // A negative interval counts as 0.
    const qint64 interval = qMax<qint64>(0, m_host.Interval());
    const qint64 intervalMax = m_host.IntervalMax();
    // Multiplied in 64 bits and capped, because timerMs is an int: 3000000 seconds would be
    // 3000000000 ms, above the limit of 2147483647.
    r.timerMs = int(qMin<qint64>(interval * 1000, std::numeric_limits<int>::max()));
    // With 60 and 300, polling resumes after 60 seconds while the score may stay for 300 if
    // nothing newer arrives. When IntervalMax is not larger, the previous deadline is left as it
    // is.
    if (intervalMax > interval)
        m_holdUntil = m_clock.monotonicMs() + intervalMax * 1000;

    readPanelRows(*db, meetId, r);
    return r;
}

void ScoreCycle::readPanelRows(sv::db::Connection &db, int meetId, ScoreCycleResult &r) const
{
    // Without a competitor, the level, judge panel and gym name keep their defaults.
    if (!r.gymnast.exists)
        return;
    sv::db::Query level(db);
    level.addLine(QStringLiteral("select EventID, Level, TAMethod, UseDBonus, UseJNBonus from Levels"));
    level.addLine(QStringLiteral("where EventID = :e and Level = :l"));
    level.setParam(QStringLiteral("e"), r.gymnast.events);
    level.setParam(QStringLiteral("l"), r.gymnast.level);
    level.open();
    r.level = readLevelRow(level.eof() ? nullptr : &level);

    // The left join keeps a seat whose judge has no row in Judges, so the panel still lists that
    // duty.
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

    // The column name contains a space and therefore needs the quotes.
    sv::db::Query gym(db);
    gym.addLine(QStringLiteral("select \"Short Name\" from Gyms where GymID = :g"));
    gym.setParam(QStringLiteral("g"), r.gymnast.gym);
    gym.open();
    if (!gym.eof())
        r.gymShortName = gym.asText(QStringLiteral("Short Name"));
}

} // namespace sv::display
