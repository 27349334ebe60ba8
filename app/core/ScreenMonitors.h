#pragma once

// The system's monitors, read from the running QGuiApplication.
//
//   sv::app::MonitorList monitors = sv::app::monitorsFromScreens();
//
// Kept apart from Monitors.h so the planning logic needs no Gui.

#include "app/core/Monitors.h"

namespace sv::app {

// Every screen in QGuiApplication::screens() order: its geometry and name.
// Needs a QGuiApplication (or QApplication).
MonitorList monitorsFromScreens();

} // namespace sv::app
