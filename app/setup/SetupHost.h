#pragma once

// What the setup dialog asks of the main window: the monitor bookkeeping it
// shows and changes, the colour-mode tables it edits in place (so a change
// reaches the displays at once), and the two acts on the running displays.
// The main window implements it; the dialog never sees a display window.

#include "settings/SetupRules.h"

namespace sv::setup {

class SetupHost
{
public:
    virtual ~SetupHost() = default;

    // Monitors of the computer, and display monitors in use (one less when
    // the primary monitor carries no display).
    virtual int MonitorCount() const = 0;
    virtual int DisplayCount() const = 0;

    // The main window's tables; the dialog edits them and then says which
    // event changed.
    virtual ColorModeTables &ColorModeTablesToEdit() = 0;
    virtual void ColorModeTableChanged(int event) = 0;

    // "Use primary monitor?" changed: the running displays follow at once.
    // Returns the new number of display monitors.
    virtual int UsePrimaryMonitorChanged(bool usePrimary) = 0;
    // "Identify Monitors": each display in use shows its number for a while.
    virtual void IdentifyMonitors() = 0;
    // The main window to the front (the dialog then raises itself).
    virtual void BringMainWindowToFront() = 0;
    // Where the web server serves, or why it is off ("Network" tab).
    virtual QString WebServerState() const { return {}; }
};

} // namespace sv::setup
