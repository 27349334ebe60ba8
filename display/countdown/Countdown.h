#pragma once

// The countdown timer without widgets: the wait, main and restart phases,
// their common tick, the chime and what goes to the display windows.
//
//   sv::display::Countdown cd(clock, chime);
//   cd.setSetupSource([&] { return window.currentSetup(); });
//   cd.setDisplays({&display1, &display2});
//   if (cd.Start()) ...                      // false: one of the two refusals
//   // each running phase has its timer; Tick() is what it calls
//   cd.Stop();
//
// Every reading of time goes through the Clock, so a test moves a
// ManualClock and calls Tick() itself.

#include "common/Clock.h"

#include <QFont>
#include <QList>
#include <QObject>
#include <QSize>
#include <QString>
#include <QTime>

#include <array>
#include <functional>

class QTimer;

namespace sv::display {

enum class CountdownPhase { Stopped, Wait, Main, Restart };

// What a phase puts on screen besides the time.
struct CountdownPhaseText
{
    QString caption;                 // the operator window's group caption
    QString defaultMessage;          // shown when the phase's message field is empty
    bool messageFillsWindow = false; // message over the whole client height
};

// Stopped has empty texts.
const CountdownPhaseText &countdownPhaseText(CountdownPhase phase);

// The message of a phase: the field trimmed, or the phase's default.
QString countdownMessage(CountdownPhase phase, const QString &field);

// "%.2d:%.2d", or "%.2d:%.2d:%.2d" when hours > 0.
QString countdownText(int hours, int minutes, int seconds);

// The largest pixel size (1 ... height) at which text, word-wrapped to the
// label's width, fits the label; below 1 when even size 1 does not fit.
// measure(pixelSize, width) is the size of the wrapped text's bounding box.
using WrappedTextMeasurer = std::function<QSize(int pixelSize, int width)>;
int FitFontSize(const QString &text, QSize label, const WrappedTextMeasurer &measure);
// The same measured with font at each size (the font the label draws with).
int FitFontSize(const QString &text, const QFont &font, QSize label);

// Sounds once per call; the countdown calls it in its last ten seconds.
class Chime
{
public:
    virtual ~Chime() = default;
    virtual void beep() = 0;
};

// One display window as the countdown uses it. The display's message label
// is aligned to the top and lies in front of the time label, so a message
// of the whole client height covers the time.
class CountdownDisplay
{
public:
    virtual ~CountdownDisplay() = default;

    // on: SetBoardShowing(true) and hide pnlDisplay, imgLogo and Panel1 so
    // the countdown panel shows. off: SetBoardShowing(false) and show Panel1
    // (the idle cycle takes over from there).
    virtual void setCountdownShowing(bool on) = 0;
    virtual int clientHeight() const = 0;
    // lblMessage's width and the font it draws with (size is replaced).
    virtual int messageWidth() const = 0;
    virtual QFont messageFont() const = 0;
    // lblMessage's height, text and font size.
    virtual void setMessage(const QString &text, int height, int pixelSize) = 0;
    // lblTimeRemain's text.
    virtual void setTimeText(const QString &text) = 0;
    // F12 in the countdown window.
    virtual void bringToFront() = 0;
};

// The operator's choices, read afresh at each phase start.
struct CountdownSetup
{
    bool startAt = false;
    QTime startTime = QTime(12, 0); // hours and minutes
    QString startMessage;
    int minutes = 1;
    int seconds = 0;
    bool chime = true;
    QString timerMessage;
    bool restart = false;
    int restartMinutes = 0;
    int restartSeconds = 0;
    QString restartMessage;
};

class Countdown : public QObject
{
    Q_OBJECT

public:
    Countdown(const Clock &clock, Chime &chime, QObject *parent = nullptr);
    ~Countdown() override;

    void setSetupSource(std::function<CountdownSetup()> source);
    void setDisplays(const QList<CountdownDisplay *> &displays);
    const QList<CountdownDisplay *> &displays() const { return m_displays; }

    // The Start button: false, and nothing done, when the start time has
    // passed today or the countdown is 0:00. Otherwise the displays show the
    // countdown panel and the wait or the main phase begins.
    bool Start();
    // The Stop button.
    void Stop();

    void StartCountdown();
    void StartWaitUntil();
    void StartRestartCountdown();
    void FinishCountdown();
    void StopCountdown();

    // What the running phase's timer calls.
    void Tick();

    CountdownPhase phase() const { return m_phase; }
    bool running() const { return m_phase != CountdownPhase::Stopped; }
    // Timer1 (main), Timer2 (restart), Timer3 (wait).
    const QTimer *timer(CountdownPhase phase) const;
    qint64 deadline() const { return m_deadline; }
    QString remainText() const { return m_remainText; }
    QString caption() const { return m_caption; }

signals:
    void captionChanged(const QString &caption);
    // lblRemain of the operator window.
    void remainTextChanged(const QString &text);
    void runningChanged(bool running);

private:
    void showMessage(CountdownPhase phase, const QString &field);
    void startTimer(CountdownPhase phase);
    void endPhase();
    void setRemain(const QString &text);
    QTimer *timerOf(CountdownPhase phase) const;

    const Clock &m_clock;
    Chime &m_chime;
    std::function<CountdownSetup()> m_setupSource;
    QList<CountdownDisplay *> m_displays;
    std::array<QTimer *, 3> m_timers{};

    CountdownPhase m_phase = CountdownPhase::Stopped;
    bool m_stopRequested = false;
    qint64 m_deadline = 0;
    qint64 m_lastTick = 0;
    quint16 m_hours = 0;
    quint16 m_minutes = 0;
    quint16 m_seconds = 0;
    QString m_remainText;
    QString m_caption;
};

} // namespace sv::display
