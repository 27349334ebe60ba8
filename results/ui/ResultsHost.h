#pragma once

// What the results window asks of the program: the meet database and the
// in-process working database, the settings, the main window's meet and
// name format, and the display windows by their number.

namespace sv {
class Settings;
}
namespace sv::db {
class Connection;
}
namespace sv::display {
class TfrmDisplay;
}

namespace sv::results {

class ResultsHost
{
public:
    virtual ~ResultsHost() = default;
    virtual db::Connection &MeetDatabase() = 0;
    virtual db::Connection &LocalDatabase() = 0;
    virtual sv::Settings &Settings() = 0;
    // The main window's meet; 0 when none is chosen.
    virtual int CurrentMeetId() const = 0;
    // The main window's name format (rotation rows).
    virtual int MainNameFormat() const = 0;
    // Display windows in use, numbered 1 ... DisplayCount().
    virtual int DisplayCount() const = 0;
    virtual sv::display::TfrmDisplay *DisplayByNumber(int number) const = 0;
};

} // namespace sv::results
