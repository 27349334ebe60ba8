#pragma once

// The weekly automatic update check: whether it is due at this start.

#include <QDate>

namespace sv {
class Settings;
}

namespace sv::app {

inline constexpr int kUpdateCheckDays = 7;

// Due when NextVerCheck is empty, not a date, or today or earlier. When due,
// NextVerCheck becomes today + 7 days at once, before anything is fetched,
// so a failing check is not retried at every start.
bool DecideUpdateCheckDue(sv::Settings &settings, QDate today);

} // namespace sv::app
