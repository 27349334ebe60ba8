/*
 * Tests and moves the stored date in one call, so asking again the same day gives false after
 * true.
 */
#include "app/UpdateCheck.h"

#include "settings/Settings.h"

namespace sv::app {

bool DecideUpdateCheckDue(sv::Settings &settings, QDate today)
{
    const QDate next = settings.read(sv::setting::NextVerCheck);
    const bool due = !next.isValid() || today >= next;
    if (due)
        settings.write(sv::setting::NextVerCheck, today.addDays(kUpdateCheckDays));
    return due;
}

} // namespace sv::app
