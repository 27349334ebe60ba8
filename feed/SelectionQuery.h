#pragma once

#include "feed/FeedInterfaces.h"

#include <QStringList>

#include <utility>
#include <vector>

namespace sv::feed {

// Our consumer number in ScoreApps and QueueDone, and the name we register.
inline constexpr int kConsumerAppId = 2;
inline constexpr char kConsumerAppName[] = "Skyvane";

// How the selection leaves out rows we have already consumed. Both select the
// same rows (DataID is never null). NotIn is the historic form; it makes every
// poll cost grow with the whole history of consumed rows (on PostgreSQL about
// a minute per selection at a million consumed rows, against some 60 ms for
// NotExists), so the program uses NotExists. NotIn stays for comparisons.
enum class SelectionForm { NotExists, NotIn };

inline constexpr char kNotExistsLine[] =
    "and not exists (select 1 from QueueDone where QueueDone.AppID = 2 and QueueDone.DataID = ScoreQueue.DataID)";
inline constexpr char kNotInLine[] = "and DataID not in (select DataId from QueueDone where AppID = 2)";

// A text as an SQL literal: in single quotes, embedded quotes doubled.
QString quotedText(const QString &text);

// The selection of the queue rows of one apparatus not yet consumed by us,
// oldest first, one SQL line per entry. The first row is the score to take
// next; the row count is what "Waiting" shows (plus the one taken).
// Sessions: only when the primary text is not empty is any session condition
// written; the additional texts then widen it.
QStringList selectionLines(int meetId, int eventId, int eventNumber, const SessionTexts &sessions,
                           SelectionForm form = SelectionForm::NotExists);

// The same for session group g and event n of the main window's selection;
// the feed and the per-display pollers both build their statement here.
QStringList SelectionQuery(const OperatorSelection &selection, int g, int n,
                           SelectionForm form = SelectionForm::NotExists);
QStringList SelectionQuery(const FeedSelection &selection, int g, int n, SelectionForm form = SelectionForm::NotExists);

// The first waiting row of several apparatus at once, in one statement: for
// each (session group g, event n) asked for, the row the selection above
// gives first, with FeedGroup (g), FeedRows (its row count) and FeedRowNo.
// Rows with the same DT come in DataID order. Pairs whose group is not 1 or
// 2 are left out.
QStringList headsLines(const OperatorSelection &selection, const std::vector<std::pair<int, int>> &groupAndEvent);

// Whether a row can match both session groups' selections: the same event
// group, and sessions that meet (or no session condition on one of them).
bool selectionsMayOverlap(const OperatorSelection &selection);

// Marks a queue row consumed by us: :a our consumer number, :d its DataID.
inline constexpr char kConsumptionSql[] = "insert into QueueDone (AppID, DataID) values (:a, :d);";

} // namespace sv::feed
