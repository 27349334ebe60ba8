#include "feed/FeedInterfaces.h"

#include "db/TableCursor.h"
#include "feed/EventSlots.h"

namespace sv::feed {

EventGroupInfo readEventGroup(const sv::db::TableCursor *events)
{
    if (!events || events->eof())
        return {};
    return {int(events->asInt(QStringLiteral("EventID"))),
            int(qBound(qint64(0), events->asInt(QStringLiteral("NumEvents")), qint64(kMaxEvents)))};
}

} // namespace sv::feed
