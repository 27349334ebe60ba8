#pragma once

// What owns a display window now, as a value, and the caption the operator
// reads for one display (multiview, network pages). TfrmDisplay::Owner()
// reads it from the window's own state; nothing here touches a widget.

#include <QRect>
#include <QString>

namespace sv::display {

struct DisplayOwner
{
    enum class Kind {
        Nothing,     // black: no layer shows anything
        ScorePanel,  // one event's score layout
        MeetBoard,   // "All events at once"
        ResultsPage, // detail: the entry's title
        Countdown,
        Picture, // detail: the picture's file name (without its folder)
        Clock,
        TestPicture, // "Show Event Test"
        Identify,    // "Identify Monitors" shows the display's number
    };

    Kind kind = Kind::Nothing;
    QString detail;

    // "Meet board", "Results page: Vault - Level 10", "Picture: logo.png" ...
    QString text() const;

    friend bool operator==(const DisplayOwner &, const DisplayOwner &) = default;
};

// "1920×1080 at 1920,0": a monitor's size and its place on the desktop.
QString monitorText(const QRect &monitor);

// "Display 2 · 1920×1080 at 1920,0 · Meet board".
QString displayCaption(int displayNumber, const QRect &monitor, const DisplayOwner &owner);

} // namespace sv::display
