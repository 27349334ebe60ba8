#pragma once

// What a display window asks of the main window. The main window implements
// it; display code never includes the main window's header, so the display
// library does not depend on the application.

#include "display/core/IdleCycle.h"
#include "display/core/PanelContent.h"
#include "feed/MeetQueries.h"
#include "feed/ScoreCycle.h"

#include <QList>
#include <QString>

namespace sv {
class Settings;
}
namespace sv::db {
class Connection;
}
namespace sv::feed {
class FeedWorker;
}

namespace sv::display {

using sv::feed::EventGroupData;

class DisplayHost
{
public:
    virtual ~DisplayHost() = default;

    // ---- Score cycle ---------------------------------------------------------
    // What the window reads into the cycle's choices at each step. The
    // defaults answer "nothing assigned, nothing to read"; the main window
    // answers them all.
    // The main window's meet database connection; null: no database yet.
    virtual sv::db::Connection *MeetConnection() const { return nullptr; }
    // The thread the score cycle's database work runs on; null: the step
    // runs here on MeetConnection().
    virtual sv::feed::FeedWorker *TickWorker() const { return nullptr; }
    // The operator's choices (meet, event groups, sessions, Display and Pause
    // boxes, dual-session display) as last set; the default polls nothing.
    virtual sv::feed::OperatorSelection CurrentSelection() const { return {}; }
    // The status fields Comp, Score and Waiting; null: not shown anywhere.
    virtual sv::feed::FeedStatus *Status() const { return nullptr; }
    // Display number of event n (1 ... 6), Ev<n>Monitor.
    virtual int EvMonitor(int n) const
    {
        Q_UNUSED(n);
        return 0;
    }
    // The settings Interval and IntervalMax, in seconds.
    virtual qint64 Interval() const { return 60; }
    virtual qint64 IntervalMax() const { return 300; }
    virtual EventGroupData EventGroup(int g) const
    {
        Q_UNUSED(g);
        return {};
    }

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
    // The settings store the colours are read from anew each time they are
    // applied (the setup dialog may have changed them); null: the defaults.
    virtual const sv::Settings *DisplaySettings() const = 0;
    // The setting OpenScoring as read at start (or after the setup dialog).
    virtual bool OpenScoring() const = 0;
    // "Toggle Chroma Key" is on: the board keeps lime green through a recolour.
    virtual bool ChromaKeyOn() const { return false; }
    // The main window's "Color Mode?" box.
    virtual bool ColorModeChecked() const = 0;
    // The current meet as the board and the score layouts need it (scoring
    // method, judges, bonuses, InternationalStyle, SanctionOrg and the host's
    // AverageAll).
    virtual MeetValues ScoreMeetValues() const = 0;
    // OpenScoring, UseEventIcon, Background2 and NameFormat for a score panel.
    virtual PanelSettings ScorePanelSettings() const = 0;

    // ---- Score panel look-ups (LookupDBonus, LookupJNBonus) ----------------
    virtual sv::feed::DBonusParams LookupDBonus(int eventId, const QString &level, int n) const
    {
        Q_UNUSED(eventId);
        Q_UNUSED(level);
        Q_UNUSED(n);
        return {};
    }
    virtual sv::feed::JNBonusParams LookupJNBonus(int eventId, const QString &level, int n) const
    {
        Q_UNUSED(eventId);
        Q_UNUSED(level);
        Q_UNUSED(n);
        return {};
    }

    // ---- Idle cycle ----------------------------------------------------------
    // DisplayListEntries, in order.
    virtual QList<IdleEntry> IdleEntries() const { return {}; }
    // "Show Time?", "Analog" (else "Digital") and "Animate?".
    virtual bool ShowTimeChecked() const { return true; }
    virtual bool AnalogChosen() const { return false; }
    virtual bool AnimateChecked() const { return true; }
};

} // namespace sv::display
