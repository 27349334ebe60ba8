#pragma once

// Selection, take and consumption of queue rows: the one path both the
// "All events at once" feed (ScoreFeed) and the "One event at a time" cycle
// (ScoreCycle) take a score by. Plain calls on a connection, so they run on
// whichever thread owns it.

#include "feed/EventSlots.h"
#include "feed/FeedInterfaces.h"

#include <QDateTime>

#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace sv::db {
class Connection;
}

namespace sv::feed {

// The oldest row not yet consumed by us of one apparatus of a session group.
struct QueueHead
{
    qint64 dataId = 0;
    QDateTime dt;
    int waiting = 0; // rows behind it
    QueueScore score;
};

// Runs the selection of event n of session group g; nullopt when no row
// waits. Throws DbError.
std::optional<QueueHead> firstWaiting(sv::db::Connection &db, const OperatorSelection &selection, int g, int n);

// The first waiting rows of several apparatus in one statement
// (headsLines): for each (session group g, event n) asked for where a row
// waits, the head firstWaiting would give for it (of rows with the same DT,
// the lower DataID). Keyed by (g, n). Throws DbError.
using QueueHeads = std::map<std::pair<int, int>, QueueHead>;
QueueHeads firstWaitingOf(sv::db::Connection &db, const OperatorSelection &selection,
                          const std::vector<std::pair<int, int>> &groupAndEvent);

// Marks the row consumed by us (kConsumptionSql), prepared once per
// connection. Throws DbError; the row
// then stays in the queue.
void consume(sv::db::Connection &db, qint64 dataId);

// The status fields of a taken row: Comp, Score (six characters), Waiting.
StatusLine takenStatus(int n, int g, const QueueHead &head);
// Three empty fields.
StatusLine clearedStatus(int n, int g);

} // namespace sv::feed
