#pragma once

// The idle cycle of a display window, without widgets: while nothing owns
// the window it shows the pictures of the display list, each for its own
// time, then (with "Show Time") the clock for 7 s, and starts again. The
// window asks for a move at each tick of its idle timer and applies it.
//
// A picture that cannot be loaded is skipped in the same tick: the window
// reports the failure and asks again (each entry is tried at most once per
// tick); the error itself is handed on by the window afterwards.

#include <QList>
#include <QString>

namespace sv::display {

// One picture of the idle cycle: its file and how long it stays.
struct IdleEntry
{
    QString path;
    int seconds = 7;
};

// What the window holds when it asks for a move.
struct IdleInputs
{
    QList<IdleEntry> entries;
    // "Show Time": the clock closes every round of pictures.
    bool showTime = true;
    // Something owns the window (a score, the board, a results page, the
    // test picture, the countdown): the cycle waits.
    bool boardShowing = false;
};

struct IdleMove
{
    enum class Kind {
        Wait,          // change nothing
        StaticPicture, // replay the operator's chosen picture
        Picture,       // show entries[entry]
        Clock,         // the clock layer in front
        Black,         // neither picture nor clock: the black window
    };
    Kind kind = Kind::Wait;
    int entry = -1;
    // The idle timer's next interval; 0: it keeps the one it has.
    int intervalMs = 0;
    // A round ended without the clock: the clock's widgets are hidden.
    bool hideClock = false;
};

class IdleCycle
{
public:
    static constexpr int kCycleBusyMs = 1000;
    static constexpr int kClockShownMs = 7000;

    // The first move of a tick.
    IdleMove step(const IdleInputs &in);
    // The picture of the last move could not be loaded: the next move of
    // the same tick, Black once every entry has been tried.
    IdleMove pictureFailed(const IdleInputs &in);

    // The entry shown last; -1 before the first, after the clock and when
    // the window went black.
    int slideIndex() const { return m_slideIndex; }
    void setSlideIndex(int index) { m_slideIndex = index; }
    // The operator's static picture replaces the list until cleared.
    bool staticGraphic() const { return m_staticGraphic; }
    void setStaticGraphic(bool on) { m_staticGraphic = on; }

private:
    IdleMove advance(const IdleInputs &in);

    int m_slideIndex = -1;
    bool m_staticGraphic = false;
    // Moves tried in the current tick, and whether it ended a round.
    qsizetype m_tries = 0;
    bool m_hideClock = false;
    int m_intervalMs = 0;
};

} // namespace sv::display
