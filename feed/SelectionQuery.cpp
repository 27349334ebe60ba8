#include "feed/SelectionQuery.h"

namespace sv::feed {

QString quotedText(const QString &text)
{
    QString doubled = text;
    doubled.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}

QStringList selectionLines(int meetId, int eventId, int eventNumber, const SessionTexts &sessions, SelectionForm form)
{
    QStringList lines;
    lines << QStringLiteral("select * from ScoreQueue");
    lines << QStringLiteral("where MeetID = %1").arg(meetId);
    lines << QStringLiteral("and EventID = %1").arg(eventId);
    lines << QStringLiteral("and Event = %1").arg(eventNumber);
    // The additional boxes only widen a named primary session; without one
    // every session of the event group is wanted.
    if (!sessions.primary.isEmpty()) {
        lines << QStringLiteral("and (Session = ") + quotedText(sessions.primary);
        for (const QString *extra : {&sessions.x, &sessions.y, &sessions.z})
            if (!extra->isEmpty())
                lines << QStringLiteral("or Session = ") + quotedText(*extra);
        lines << QStringLiteral(")");
    }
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
