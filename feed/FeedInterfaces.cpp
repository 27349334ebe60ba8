/*
 * Turns the operator's choices into a plain value and plays status lines back to the window.
 * readSelection() copies everything through the interface once; the OperatorSelection accessors
 * then answer from that copy, tolerating bad event or group numbers.
 */
#include "feed/FeedInterfaces.h"

#include "db/TableCursor.h"
#include "feed/EventSlots.h"

namespace sv::feed {

EventGroupInfo readEventGroup(const sv::db::TableCursor *events)
{
    if (!events || events->eof())
        return {};
    // The bound is applied in 64 bits before narrowing to int, so a huge count cannot wrap; 9
    // reads as 6.
    return {int(events->asInt(QStringLiteral("EventID"))),
            int(qBound(qint64(0), events->asInt(QStringLiteral("NumEvents")), qint64(kMaxEvents)))};
}

const SessionGroupSelection &OperatorSelection::group(int g) const
{
    // Static because a reference to it is returned and must outlive the call.
    static const SessionGroupSelection none;
    return g == 1 || g == 2 ? groups[std::size_t(g - 1)] : none;
}

int OperatorSelection::numEvents(int g) const
{
    // Bounded again, since a selection can be filled without readEventGroup().
    return qBound(0, group(g).eventGroup.numEvents, kMaxEvents);
}

bool OperatorSelection::displayChecked(int n, int g) const
{
    // The range test comes first and short-circuits, keeping n - 1 inside the array.
    return n >= 1 && n <= kMaxEvents && group(g).display[std::size_t(n - 1)];
}

bool OperatorSelection::pauseChecked(int n, int g) const
{
    return n >= 1 && n <= kMaxEvents && group(g).pause[std::size_t(n - 1)];
}

OperatorSelection readSelection(const FeedSelection &selection)
{
    OperatorSelection s;
    s.meetId = selection.meetId();
    s.dualSession = selection.dualSessionEnabled();
    for (int g = 1; g <= kGroupCount; ++g) {
        SessionGroupSelection &group = s.groups[std::size_t(g - 1)];
        group.eventGroup = selection.eventGroup(g);
        group.sessions = selection.sessions(g);
        for (int n = 1; n <= kMaxEvents; ++n) {
            group.display[std::size_t(n - 1)] = selection.displayChecked(n, g);
            group.pause[std::size_t(n - 1)] = selection.pauseChecked(n, g);
        }
    }
    return s;
}

void applyStatus(const StatusLines &lines, FeedStatus *status)
{
    if (!status)
        return;
    for (const StatusLine &line : lines)
        status->setEventStatus(line.n, line.g, line.comp, line.score, line.waiting);
}

} // namespace sv::feed
