#pragma once

// The few parts of a display window a test changes by hand to set up a
// state the verbs never produce (a timer at an odd interval, a tick
// delivered as the event loop would, a line put straight on the board).
// Looking needs none of this: the window's read-only accessors answer.

#include "display/Display.h"
#include "display/meetmode/MeetMode.h"

#include <QTimer>

namespace sv::display {

struct DisplayTestAccess
{
    static QTimer *scoreTimer(TfrmDisplay &d) { return d.Timer1; }
    static QTimer *idleTimer(TfrmDisplay &d) { return d.Timer2; }
    static QWidget *boardLayer(TfrmDisplay &d) { return d.pnlDisplay; }
    static TPicturePlayer *pictureLayer(TfrmDisplay &d) { return d.imgLogo; }
    static TfrmMeetMode *meetBoard(TfrmDisplay &d) { return d.frmMeetMode; }
};

} // namespace sv::display
