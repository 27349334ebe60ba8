#pragma once

// What a display window asks of the main window. The main window implements
// it; display code never includes the main window's header, so the display
// library does not depend on the application.

#include "display/core/PanelContent.h"
#include "display/core/ScoreCycle.h"
#include "feed/MeetQueries.h"

#include <QList>
#include <QString>

namespace sv {
class Settings;
}

namespace sv::display {

// One picture of the idle cycle: its file and how long it stays.
struct IdleEntry
{
    QString path;
    int seconds = 7;
};

// The score cycle's questions (ScoreCycleHost) have defaults that answer
// "nothing assigned"; the main window answers them all.
class DisplayHost : public ScoreCycleHost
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
    // The settings store the colours are read from anew each time they are
    // applied (the setup dialog may have changed them); null: the defaults.
    virtual const sv::Settings *DisplaySettings() const = 0;
    // The setting OpenScoring as read at start (or after the setup dialog).
    virtual bool OpenScoring() const = 0;
    // "Toggle Chroma Key" is on: the board keeps lime green through a recolour.
    virtual bool ChromaKeyOn() const { return false; }
    // The main window's "Color Mode?" box.
    virtual bool ColorModeChecked() const = 0;
    // The current meet's scoring questions.
    virtual sv::feed::MeetQueries MeetInfo() const = 0;
    // The current meet as the score layouts need it (with InternationalStyle,
    // SanctionOrg and the host's AverageAll).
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
