/*
 * Finds the oldest waiting score of a session group and event, for one pair or for several in one
 * query, and builds the status lines shown for them. Reading does not take a score: consume() has
 * to be called with the head's DataID for that.
 */
#include "feed/QueueTake.h"

#include "common/NumberFormat.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "feed/SelectionQuery.h"

namespace sv::feed {

namespace {

void copyRow(const sv::db::RowReader &row, QueueScore &score)
{
    // Scores are passed on as read, without the rounding the panel rows get.
    const auto d = [&row](const char *column) { return row.asDouble(QLatin1String(column)); };
    score.Num = qint32(row.asInt(QStringLiteral("Num")));
    score.FName = row.asText(QStringLiteral("FName"));
    score.LName = row.asText(QStringLiteral("LName"));
    score.Level = row.asText(QStringLiteral("Level"));
    score.Session = row.asText(QStringLiteral("Session"));
    score.EventID = qint32(row.asInt(QStringLiteral("EventID")));
    score.Event = qint32(row.asInt(QStringLiteral("Event")));
    score.Score = d("Score");
    score.Judge1 = d("Judge1");
    score.Judge2 = d("Judge2");
    score.Judge3 = d("Judge3");
    score.Judge4 = d("Judge4");
    score.Judge5 = d("Judge5");
    score.Judge6 = d("Judge6");
    score.Judge7 = d("Judge7");
    score.Adjust = d("Adjust");
    score.Start = d("Start");
    score.BScore = d("BScore");
    score.DBonus = d("DBonus");
    score.EBonus = d("EBonus");
    score.Stick = d("Stick");
    score.Changed = row.asBool(QStringLiteral("Changed"));
}

} // namespace

std::optional<QueueHead> firstWaiting(sv::db::Connection &db, const OperatorSelection &selection, int g, int n)
{
    sv::db::Query q(db);
    q.setLines(SelectionQuery(selection, g, n));
    q.setKeepRows(1); // the oldest row, and how many wait behind it
    q.open();
    if (q.eof())
        return std::nullopt;
    QueueHead head;
    head.dataId = q.asInt(QStringLiteral("DataID"));
    head.dt = q.asDateTime(QStringLiteral("DT"));
    // The count covers the rows not kept as well, and the head is not waiting behind itself: 4
    // rows give 3.
    head.waiting = q.recordCount() - 1;
    copyRow(q, head.score);
    return head;
}

QueueHeads firstWaitingOf(sv::db::Connection &db, const OperatorSelection &selection,
                          const std::vector<std::pair<int, int>> &groupAndEvent)
{
    QueueHeads heads;
    const QStringList lines = headsLines(selection, groupAndEvent);
    // Without lines there is no statement to open.
    if (lines.isEmpty())
        return heads;
    sv::db::Query q(db);
    q.setLines(lines);
    q.open();
    for (; !q.eof(); q.next()) {
        QueueHead head;
        head.dataId = q.asInt(QStringLiteral("DataID"));
        head.dt = q.asDateTime(QStringLiteral("DT"));
        // FeedRows includes the head, so 1 means nothing waits behind it.
        head.waiting = int(q.asInt(QStringLiteral("FeedRows"))) - 1;
        copyRow(q, head.score);
        // Keyed by session group, then event. A pair with no waiting score has no entry, so
        // callers must look it up rather than expect it.
        heads[{int(q.asInt(QStringLiteral("FeedGroup"))), int(head.score.Event)}] = head;
    }
    return heads;
}

void consume(sv::db::Connection &db, qint64 dataId)
{
    db.execPrepared(QLatin1String(kConsumptionSql),
                    {{QStringLiteral("a"), kConsumerAppId}, {QStringLiteral("d"), dataId}});
}

// Here n comes before g, the reverse of firstWaiting(). Both are int, so swapped arguments would
// still compile.
StatusLine takenStatus(int n, int g, const QueueHead &head)
{
    return {n, g, QString::number(head.score.Num), sv::scoreText6(head.score.Score), QString::number(head.waiting)};
}

// Same position as takenStatus(), with the number, score and waiting count left blank.
StatusLine clearedStatus(int n, int g)
{
    return {n, g, {}, {}, {}};
}

} // namespace sv::feed
