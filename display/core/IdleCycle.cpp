/*
 * Decides what an idle window shows next and returns it as a move for the caller to carry out.
 * step() opens a tick and resets the per-tick state; pictureFailed() goes on within that tick, and
 * advance() moves m_slideIndex for both.
 */
#include "display/core/IdleCycle.h"

#include <QtGlobal>

namespace sv::display {

IdleMove IdleCycle::step(const IdleInputs &in)
{
    if (in.boardShowing)
        return {};
    if (m_staticGraphic)
        return {IdleMove::Kind::StaticPicture};
    m_tries = 0;
    m_hideClock = false;
    m_intervalMs = 0;
    return advance(in);
}

IdleMove IdleCycle::pictureFailed(const IdleInputs &in)
{
    // A round plus one: every entry tried once, whichever it started from.
    if (m_tries > in.entries.size()) {
        // With two entries, step() and two failures make three tries; the third failure finds 3 >
        // 2 and ends here. The next tick starts from the first entry.
        m_slideIndex = -1;
        return {IdleMove::Kind::Black, -1, m_intervalMs, m_hideClock};
    }
    return advance(in);
}

IdleMove IdleCycle::advance(const IdleInputs &in)
{
    ++m_tries;
    const int count = int(in.entries.size());
    auto picture = [&](int index) {
        m_intervalMs = qMax(1, in.entries[index].seconds) * 1000;
        return IdleMove{IdleMove::Kind::Picture, index, m_intervalMs, m_hideClock};
    };
    ++m_slideIndex;
    // An index beyond a list that has become shorter ends the round as well.
    if (m_slideIndex <= count - 1)
        return picture(m_slideIndex);
    if (in.showTime) {
        m_slideIndex = -1;
        m_intervalMs = kClockShownMs;
        return {IdleMove::Kind::Clock, -1, m_intervalMs, m_hideClock};
    }
    // The round ends without the clock: from the first picture again.
    m_intervalMs = kCycleBusyMs;
    // This stays set until the next step(), so later moves of the same tick carry it too.
    m_hideClock = true;
    m_slideIndex = 0;
    if (count > 0)
        return picture(0);
    m_slideIndex = -1;
    return {IdleMove::Kind::Black, -1, m_intervalMs, m_hideClock};
}

} // namespace sv::display
