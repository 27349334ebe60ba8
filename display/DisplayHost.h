#pragma once

// What a display window asks of the main window. The main window implements
// it; display code never includes the main window's header, so the display
// library does not depend on the application.

#include <QString>

namespace sv::display {

class DisplayHost
{
public:
    virtual ~DisplayHost() = default;

    // F12 in a display window: the control windows come back to the front.
    virtual void BringControlWindowsToFront() = 0;
    // The main window's "24hr" box: date and clock formats.
    virtual bool Hour24Checked() const = 0;
    // NumEvents of session group g's event group (0 ... 6).
    virtual int EventCount(int g) const = 0;
    // Apparatus name of event n (1 ... 6) of session group g's event group.
    virtual QString EventName(int n, int g) const = 0;
    // The board title of session group g: "Session - Desc" of its primary
    // session, empty when the box is empty or names no session of the meet.
    virtual QString SessionGroupTitle(int g) const = 0;
};

} // namespace sv::display
