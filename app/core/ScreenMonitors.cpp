/*
 * Copies each screen's geometry and name into plain values, so the list keeps no pointer to a
 * QScreen.
 */
#include "app/core/ScreenMonitors.h"

#include <QGuiApplication>
#include <QScreen>

namespace sv::app {

MonitorList monitorsFromScreens()
{
    MonitorList monitors;
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (const QScreen *screen : screens)
        monitors.append(Monitor{screen->geometry(), screen->name()});
    return monitors;
}

} // namespace sv::app
