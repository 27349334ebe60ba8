/*
 * Builds the SQL text that picks waiting rows from ScoreQueue, one list entry per SQL line;
 * nothing is run here. Both SelectionQuery overloads read the ids and sessions of a group and pass
 * them to selectionLines, which handles one apparatus. headsLines puts the same conditions around
 * window functions to cover several apparatus in one statement. The session condition comes from
 * addSessionLines in both, so the two forms pick from the same rows.
 */
#include "feed/SelectionQuery.h"

#include "db/Dialect.h"
#include "feed/EventSlots.h"

#include <QSet>

namespace sv::feed {

namespace {

// Line 5 of the selection: the session condition, when the primary box names one.
void addSessionLines(QStringList &lines, const SessionTexts &sessions)
{
    // The additional boxes only widen a named primary session; without one
    // every session of the event group is wanted.
    if (sessions.primary.isEmpty())
        return;
    // The brackets keep the "or" lines inside the session condition. Without them "or" would bind
    // looser than the "and" lines, and rows of other meets would match. Primary "A" and x "B"
    // give: and (Session = 'A' or Session = 'B' ).
    lines << QStringLiteral("and (Session = ") + quotedText(sessions.primary);
    for (const QString *extra : {&sessions.x, &sessions.y, &sessions.z})
        if (!extra->isEmpty())
            lines << QStringLiteral("or Session = ") + quotedText(*extra);
    lines << QStringLiteral(")");
}

// Empty boxes are skipped, so two unused boxes never count as a shared session. The set alone
// can't express "every session"; the caller has to deal with an empty primary first.
QSet<QString> sessionSet(const SessionTexts &sessions)
{
    QSet<QString> set;
    for (const QString *s : {&sessions.primary, &sessions.x, &sessions.y, &sessions.z})
        if (!s->isEmpty())
            set.insert(*s);
    return set;
}

} // namespace

QString quotedText(const QString &text)
{
    return db::sqlQuote(text);
}

QStringList selectionLines(int meetId, int eventId, int eventNumber, const SessionTexts &sessions, SelectionForm form)
{
    QStringList lines;
    lines << QStringLiteral("select * from ScoreQueue");
    lines << QStringLiteral("where MeetID = %1").arg(meetId);
    lines << QStringLiteral("and EventID = %1").arg(eventId);
    lines << QStringLiteral("and Event = %1").arg(eventNumber);
    addSessionLines(lines, sessions);
    lines << QLatin1String(form == SelectionForm::NotExists ? kNotExistsLine : kNotInLine);
    lines << QStringLiteral("order by DT");
    return lines;
}

QStringList SelectionQuery(const FeedSelection &selection, int g, int n, SelectionForm form)
{
    return selectionLines(selection.meetId(), selection.eventGroup(g).eventId, n, selection.sessions(g), form);
}

QStringList SelectionQuery(const OperatorSelection &selection, int g, int n, SelectionForm form)
{
    return selectionLines(selection.meetId, selection.group(g).eventGroup.eventId, n, selection.group(g).sessions,
                          form);
}

} // namespace sv::feed

namespace sv::feed {

QStringList headsLines(const OperatorSelection &selection, const std::vector<std::pair<int, int>> &groupAndEvent)
{
    QStringList lines;
    lines << QStringLiteral("select * from (");
    bool firstGroup = true;
    // Each group yields at most one sub-select, with its events gathered into one "in" list. A
    // pair whose group lies outside this range is never picked up.
    for (int g = 1; g <= kGroupCount; ++g) {
        QStringList events;
        for (const auto &[group, n] : groupAndEvent)
            if (group == g)
                events << QString::number(n);
        if (events.isEmpty())
            continue;
        if (!firstGroup)
            lines << QStringLiteral("union all");
        firstGroup = false;
        // Each apparatus numbers its own rows: the first is the one to take,
        // the count is what "Waiting" shows (plus the one taken).
        lines << QStringLiteral("select %1 as FeedGroup, ScoreQueue.*,").arg(g);
        // DataID settles equal DT values, so exactly one row per Event gets number 1.
        lines << QStringLiteral("row_number() over (partition by Event order by DT, DataID) as FeedRowNo,");
        // The count is taken inside the sub-select, before the outer filter drops all but the
        // first row, so it still covers the whole partition.
        lines << QStringLiteral("count(*) over (partition by Event) as FeedRows");
        lines << QStringLiteral("from ScoreQueue");
        lines << QStringLiteral("where MeetID = %1").arg(selection.meetId);
        lines << QStringLiteral("and EventID = %1").arg(selection.group(g).eventGroup.eventId);
        lines << QStringLiteral("and Event in (%1)").arg(events.join(QLatin1String(", ")));
        addSessionLines(lines, selection.group(g).sessions);
        lines << QLatin1String(kNotExistsLine);
    }
    // No pair was usable: an empty list is returned, as the statement would have nothing between
    // its brackets.
    if (firstGroup)
        return {};
    lines << QStringLiteral(") heads where FeedRowNo = 1");
    lines << QStringLiteral("order by FeedGroup, Event");
    return lines;
}

bool selectionsMayOverlap(const OperatorSelection &selection)
{
    if (selection.group(1).eventGroup.eventId != selection.group(2).eventGroup.eventId)
        return false;
    const SessionTexts &a = selection.group(1).sessions;
    const SessionTexts &b = selection.group(2).sessions;
    // An empty primary means no session condition at all, even if additional boxes are filled, so
    // that group takes in whatever the other one selects.
    if (a.primary.isEmpty() || b.primary.isEmpty())
        return true;
    return sessionSet(a).intersects(sessionSet(b));
}

} // namespace sv::feed
