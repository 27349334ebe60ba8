/*
 * Runs a countdown through its phases: an optional wait for a time of day, the main countdown, and
 * an optional restart pause that leads back into the main one. Starting a phase reads the setup
 * afresh, puts the phase's message on the displays, fixes a deadline and starts that phase's
 * timer. The timers share Tick(), which works out the time left from the deadline instead of
 * counting ticks, so late ticks do not add up. When a phase is over, endPhase() picks what
 * follows, and StopCountdown() is where a run ends. m_phase ties it together: it selects the timer
 * and the rules Tick() applies.
 */
#include "display/countdown/Countdown.h"

#include <QFontMetrics>
#include <QTimer>

#include <climits>

namespace sv::display {

namespace {

constexpr int kFirstTickMs = 100;
constexpr int kTickMs = 1000;

} // namespace

const CountdownPhaseText &countdownPhaseText(CountdownPhase phase)
{
    static const CountdownPhaseText stopped;
    static const CountdownPhaseText wait{QStringLiteral("Time will start in"), QStringLiteral("Time will start in"),
                                         false};
    static const CountdownPhaseText main{QStringLiteral("Time Remaining"), QStringLiteral("Time Remaining"), false};
    static const CountdownPhaseText restart{QStringLiteral("Time Until Restart"),
                                            QStringLiteral("Please go to your next event"), true};
    switch (phase) {
    case CountdownPhase::Wait:
        return wait;
    case CountdownPhase::Main:
        return main;
    case CountdownPhase::Restart:
        return restart;
    case CountdownPhase::Stopped:
        break;
    }
    return stopped;
}

QString countdownMessage(CountdownPhase phase, const QString &field)
{
    const QString text = field.trimmed();
    return text.isEmpty() ? countdownPhaseText(phase).defaultMessage : text;
}

QString countdownText(int hours, int minutes, int seconds)
{
    if (hours > 0)
        return QString::asprintf("%.2d:%.2d:%.2d", hours, minutes, seconds);
    // The precision is a minimum of two digits, so a main phase of 125 minutes reads 125:00;
    // Tick() passes hours only for the wait.
    return QString::asprintf("%.2d:%.2d", minutes, seconds);
}

int FitFontSize(const QString &text, QSize label, const WrappedTextMeasurer &measure)
{
    int lo = 1;
    int hi = label.height();
    // Binary search that relies on a larger size never fitting where a smaller one fails. Sizes
    // below lo have fitted and sizes above hi have not, so hi is the answer once they cross. With
    // height 4 and sizes up to 3 fitting, it tries 2, 3 and 4 and returns 3; if nothing fits, hi
    // ends at 0.
    while (hi >= lo) {
        const int mid = (lo + hi) / 2;
        const QSize need = measure(mid, label.width());
        // Wrapping breaks only between words, so one long word can still be wider than the label;
        // the width test catches that.
        if (need.height() <= label.height() && need.width() <= label.width())
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return hi;
}

int FitFontSize(const QString &text, const QFont &font, QSize label)
{
    return FitFontSize(text, label, [&](int pixelSize, int width) {
        QFont f = font;
        f.setPixelSize(pixelSize);
        // Without Qt::TextShowMnemonic an '&' is an ordinary character.
        return QFontMetrics(f).boundingRect(QRect(0, 0, width, INT_MAX / 4), Qt::TextWordWrap, text).size();
    });
}

// The clock and chime are held by reference and must outlive this object; the timers are its
// children and go with it.
Countdown::Countdown(const Clock &clock, Chime &chime, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
    , m_chime(chime)
    , m_setupSource([] { return CountdownSetup{}; })
{
    for (QTimer *&t : m_timers) {
        t = new QTimer(this);
        t->setInterval(kFirstTickMs);
        connect(t, &QTimer::timeout, this, &Countdown::Tick);
    }
}

Countdown::~Countdown() = default;

void Countdown::setSetupSource(std::function<CountdownSetup()> source)
{
    m_setupSource = std::move(source);
}

void Countdown::setDisplays(const QList<CountdownDisplay *> &displays)
{
    m_displays = displays;
}

// Null for Stopped. startTimer() and Tick() use the result unchecked, so they need a running
// phase.
QTimer *Countdown::timerOf(CountdownPhase phase) const
{
    switch (phase) {
    case CountdownPhase::Main:
        return m_timers[0];
    case CountdownPhase::Restart:
        return m_timers[1];
    case CountdownPhase::Wait:
        return m_timers[2];
    case CountdownPhase::Stopped:
        break;
    }
    return nullptr;
}

const QTimer *Countdown::timer(CountdownPhase phase) const
{
    return timerOf(phase);
}

bool Countdown::Start()
{
    if (running())
        return false;
    const CountdownSetup setup = m_setupSource();
    // Seconds are dropped, so a start time of 12:00 is refused from the first millisecond after
    // 12:00:00.
    const QTime start(setup.startTime.hour(), setup.startTime.minute());
    if (setup.startAt && m_clock.wallNow().time() > start)
        return false;
    // Checked for a delayed start too, because the wait leads into the main countdown.
    if (setup.minutes == 0 && setup.seconds == 0)
        return false;

    for (CountdownDisplay *d : std::as_const(m_displays))
        d->setCountdownShowing(true);
    m_stopRequested = false;
    if (setup.startAt)
        StartWaitUntil();
    else
        StartCountdown();
    emit runningChanged(true);
    return true;
}

void Countdown::Stop()
{
    m_stopRequested = true;
    StopCountdown();
}

void Countdown::showMessage(CountdownPhase phase, const QString &field)
{
    const CountdownPhaseText &texts = countdownPhaseText(phase);
    if (m_caption != texts.caption) {
        m_caption = texts.caption;
        emit captionChanged(m_caption);
    }
    const QString text = countdownMessage(phase, field);
    for (CountdownDisplay *d : std::as_const(m_displays)) {
        const int height = texts.messageFillsWindow ? d->clientHeight() : d->clientHeight() / 2;
        const int size = FitFontSize(text, d->messageFont(), QSize(d->messageWidth(), height));
        d->setMessage(text, height, size);
        d->setTimeText(QString());
    }
}

void Countdown::startTimer(CountdownPhase phase)
{
    m_phase = phase;
    QTimer *t = timerOf(phase);
    // Tick() leaves the interval at a full second, so each phase start sets it back to the short
    // one; otherwise the first time would appear a second late.
    t->setInterval(kFirstTickMs);
    t->start();
}

void Countdown::StartCountdown()
{
    const CountdownSetup setup = m_setupSource();
    showMessage(CountdownPhase::Main, setup.timerMessage);
    m_stopRequested = false;
    m_lastTick = 0;
    // Any non-zero pair will do: Tick() takes 0:00 here as already shown and would end the phase
    // on its first call.
    m_minutes = 1;
    m_seconds = 1;
    // The extra second makes up for Tick() rounding down. For 1:00 the deadline is 61000 ms away;
    // the first tick, about 100 ms in, finds 60900 ms left and shows 01:00 rather than 00:59.
    m_deadline = m_clock.monotonicMs() + (qint64(setup.minutes) * 60 + setup.seconds + 1) * 1000;
    startTimer(CountdownPhase::Main);
}

void Countdown::StartWaitUntil()
{
    const CountdownSetup setup = m_setupSource();
    showMessage(CountdownPhase::Wait, setup.startMessage);
    const QTime start(setup.startTime.hour(), setup.startTime.minute());
    const qint64 total = qMax(0, m_clock.wallNow().time().msecsTo(start)) / 1000;
    m_hours = quint16(total / 3600);
    // Holds the whole wait in minutes, hours included, because the deadline below adds only
    // minutes and seconds. From 10:00:30 to 12:15 is 8070 s: 2 hours, 14 + 120 = 134 minutes and
    // 30 seconds. Tick() later replaces it with the minutes within the hour.
    m_minutes = quint16((total % 3600) / 60 + m_hours * 60);
    m_seconds = quint16(total % 60);
    m_stopRequested = false;
    m_lastTick = 0;
    m_deadline = m_clock.monotonicMs() + qint64(m_seconds) * 1000 + qint64(m_minutes) * 60000;
    startTimer(CountdownPhase::Wait);
}

void Countdown::StartRestartCountdown()
{
    const CountdownSetup setup = m_setupSource();
    showMessage(CountdownPhase::Restart, setup.restartMessage);
    m_stopRequested = false;
    m_lastTick = 0;
    m_minutes = 1;
    m_seconds = 1;
    m_deadline = m_clock.monotonicMs() + (qint64(setup.restartMinutes) * 60 + setup.restartSeconds + 1) * 1000;
    startTimer(CountdownPhase::Restart);
}

void Countdown::FinishCountdown()
{
    timerOf(CountdownPhase::Main)->stop();
    const CountdownSetup setup = m_setupSource();
    if (setup.restart && !m_stopRequested) {
        // With a pause of 0:00 the main countdown begins again at once.
        if (setup.restartMinutes * 60 + setup.restartSeconds > 0)
            StartRestartCountdown();
        else
            StartCountdown();
    } else {
        StopCountdown();
    }
}

void Countdown::StopCountdown()
{
    for (QTimer *t : m_timers)
        t->stop();
    // Taken before m_phase changes, so that stopping an idle countdown emits no signal; listeners
    // of the signal already see running() as false.
    const bool wasRunning = running();
    m_phase = CountdownPhase::Stopped;
    setRemain(QString());
    for (CountdownDisplay *d : std::as_const(m_displays))
        d->setCountdownShowing(false);
    if (wasRunning)
        emit runningChanged(false);
}

void Countdown::endPhase()
{
    switch (m_phase) {
    case CountdownPhase::Main:
        FinishCountdown();
        break;
    case CountdownPhase::Restart:
    case CountdownPhase::Wait:
        timerOf(m_phase)->stop();
        StartCountdown();
        break;
    case CountdownPhase::Stopped:
        break;
    }
}

void Countdown::setRemain(const QString &text)
{
    if (m_remainText == text)
        return;
    m_remainText = text;
    emit remainTextChanged(text);
}

void Countdown::Tick()
{
    if (!running())
        return;
    timerOf(m_phase)->setInterval(kTickMs);

    const qint64 now = m_clock.monotonicMs();
    if (m_deadline < now || (m_phase == CountdownPhase::Main && m_stopRequested)) {
        endPhase();
        return;
    }
    // A repeated call at the same clock reading must not count as the tick after 0:00, which would
    // end the phase early.
    if (now == m_lastTick)
        return;

    const bool shownZero = m_minutes == 0 && m_seconds == 0 && (m_phase != CountdownPhase::Wait || m_hours == 0);
    // 0:00 stays up for one tick and the next one ends the phase, even if the deadline has not
    // quite passed. If another phase began, the rest of this call works with its deadline.
    if (shownZero) {
        endPhase();
        // Stopped: the idle cycle owns the displays again; nothing more to show.
        if (!running())
            return;
    }

    const qint64 r = (m_deadline - now) / 1000;
    if (m_phase == CountdownPhase::Wait) {
        m_hours = quint16(r / 3600);
        m_minutes = quint16((r % 3600) / 60);
    } else {
        m_minutes = quint16(r / 60);
    }
    m_seconds = quint16(r % 60);

    // Beeps from 0:10 down to and including 0:00. The setup is read at each of these ticks, so
    // switching the chime off takes effect at once.
    if (m_phase == CountdownPhase::Main && m_minutes == 0 && m_seconds <= 10 && m_setupSource().chime)
        m_chime.beep();

    const QString text = countdownText(m_phase == CountdownPhase::Wait ? m_hours : 0, m_minutes, m_seconds);
    setRemain(text);
    // The restart message fills the window and covers the time, so only the operator sees this
    // phase count down.
    if (m_phase != CountdownPhase::Restart) {
        for (CountdownDisplay *d : std::as_const(m_displays))
            d->setTimeText(text);
    }
    m_lastTick = now;
}

} // namespace sv::display
