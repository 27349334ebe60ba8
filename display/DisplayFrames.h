#pragma once

// Pictures of the display windows, for anything that shows the operator or
// another machine what the audience sees (--snapshot-dir, the multiview, the
// network pages). There is one render path:
//
//   QImage renderDisplay(const TfrmDisplay &d, QSize fitInto = {})
//       The window's widget tree drawn into an image (RGB32), at the
//       window's size, or scaled to fit inside fitInto (aspect kept) when
//       that is given. Cheap enough to call a few times a second; it never
//       touches the screen the window is on.
//
//   DisplayFrames
//       Watches the displays in use and keeps the last frame of each, by
//       display number. Each round (timer(), or renderNow() by hand) renders
//       only the displays that asked to be repainted since the last round
//       (the window's own update requests) or that have no frame yet, and
//       emits frameChanged(number, image) only when the picture differs from
//       the one kept. A display that leaves the list loses its frame
//       (frameGone). A display that does not change is not rendered.
//       setPrompt(true): while started, a repaint request brings the next
//       round forward to just after the repaint (never sooner than the
//       interval after the last round that rendered), for watchers that
//       want a change quickly rather than at the timer's next beat.
//
// What owns each window (score panel, meet board, results page ...) is
// TfrmDisplay::Owner(), a value with its text (display/core/DisplayOwner.h).

#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QSize>

#include <functional>

class QTimer;

namespace sv {
class Clock;
}

namespace sv::display {

class TfrmDisplay;

QImage renderDisplay(const TfrmDisplay &display, QSize fitInto = {});

class DisplayFrames : public QObject
{
    Q_OBJECT

public:
    static constexpr int kDefaultIntervalMs = 333; // three rounds a second

    using DisplaySource = std::function<QList<TfrmDisplay *>()>;

    // displays gives the windows in use at each round. fitInto: the frames'
    // largest size (empty: each window's own size).
    explicit DisplayFrames(DisplaySource displays, QSize fitInto = {}, QObject *parent = nullptr);
    ~DisplayFrames() override;

    void start();
    void stop();
    QTimer *timer() const { return m_timer; }
    void setPrompt(bool prompt) { m_prompt = prompt; }
    // The clock that spaces prompt rounds (default: the system's).
    void setClock(const sv::Clock &clock) { m_clock = &clock; }

    // One round now; the numbers of the displays whose picture changed.
    QList<int> renderNow();

    // The last frame of a display; null when it has none.
    QImage frame(int displayNumber) const { return m_frames.value(displayNumber); }
    // Numbers of the displays with a frame, ascending.
    QList<int> displayNumbers() const;
    // Frames rendered so far (changed or not), for tests and benchmarks.
    int renderCount() const { return m_renders; }

signals:
    void frameChanged(int displayNumber, const QImage &image);
    void frameGone(int displayNumber);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watch(TfrmDisplay *display);
    void bringRoundForward();

    DisplaySource m_displays;
    QSize m_fitInto;
    QTimer *m_timer;
    QTimer *m_soon;
    const sv::Clock *m_clock;
    qint64 m_lastRoundMs = -1; // the last round that rendered
    bool m_prompt = false;
    QHash<int, QImage> m_frames;
    // Windows watched for update requests, and those that asked since their
    // last render.
    QList<QPointer<TfrmDisplay>> m_watched;
    QSet<const QObject *> m_dirty;
    int m_renders = 0;
};

} // namespace sv::display
