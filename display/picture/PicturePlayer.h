#pragma once

// TPicturePlayer: the picture layer of a display window (imgLogo). Shows one
// picture centred, proportional and stretched on its background colour,
// and changes to the next with one of the numbered transition styles.
//
// LoadFromFile only prepares the next picture; Play starts the change. The
// frames of a transition are paced to the screen's refresh rate against
// the injected clock: each tick shows the frame due now, so a late tick
// skips frames instead of stretching the transition. With setThreaded(true)
// frames are computed on the player's own worker thread and handed back to
// the user-interface thread, which is the only one that paints.

#include "display/picture/Picture.h"

#include <QColor>
#include <QFutureWatcher>
#include <QImage>
#include <QThreadPool>
#include <QWidget>

class QTimer;

namespace sv {
class Clock;
}

namespace sv::display {

class TPicturePlayer : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kDefaultDurationMs = 1000;
    static constexpr double kFallbackRefreshHz = 60.0;

    explicit TPicturePlayer(QWidget *parent = nullptr);
    explicit TPicturePlayer(const sv::Clock &clock, QWidget *parent = nullptr);
    ~TPicturePlayer() override;

    // Loads the picture the next Play shows. Throws PictureError; the
    // picture on screen is untouched either way.
    void LoadFromFile(const QString &path);
    void LoadPicture(const Picture &picture);
    bool HasNextPicture() const { return !m_next.isNull(); }

    // 0 changes at once; 1..176 as in the transition catalogue. Other
    // numbers count as 0.
    void setTransitionStyle(int style);
    int transitionStyle() const { return m_style; }

    // Used for the pictures started from now on; the one on screen keeps
    // the colour it was shown with.
    void setBackgroundColor(const QColor &color);
    QColor backgroundColor() const { return m_background; }

    void setThreaded(bool threaded);
    bool isThreaded() const { return m_threaded; }

    void setDurationMs(int ms);
    int durationMs() const { return m_durationMs; }

    // Frames per second; 0 follows the screen's refresh rate.
    void setFrameRateHz(double hz);
    double frameRateHz() const;

    // Starts the change to the loaded picture (nothing when none is
    // loaded). A transition still running is first finished at once.
    void Play();
    // Ends a running transition on its final picture.
    void Stop();
    bool isPlaying() const { return m_playing; }

    // What the widget paints now.
    QImage currentFrame() const { return m_frame; }

    // Pacing of the last (or current) transition: frames put on screen,
    // counting the first and the last, and frames that were due but never
    // shown because a tick or the worker came late.
    int framesShown() const { return m_framesShown; }
    int framesDropped() const { return m_framesDropped; }
    int frameCount() const { return m_frameCount; }

signals:
    // A transition has ended, completed or stopped (also after a change
    // without effect).
    void transitionFinished();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void tick();
    void scheduleTick(qint64 nowMs);
    int frameIndexAt(qint64 nowMs) const;
    double progressOf(int index) const;
    void showFrame(int index);
    void dispatchFrame(int index);
    void workerDone();
    void finish(bool emitSignal);
    void composeFrames();
    void fitToSize();

    const sv::Clock &m_clock;
    QTimer *m_timer = nullptr;

    // On screen: m_current with m_currentBg. During a transition m_target
    // (with m_targetBg) is coming in. m_next waits for Play.
    Picture m_current;
    QColor m_currentBg{Qt::black};
    Picture m_target;
    QColor m_targetBg{Qt::black};
    Picture m_next;
    bool m_hasCurrent = false;

    QColor m_background{Qt::black};
    int m_style = 0;
    bool m_threaded = false;
    int m_durationMs = kDefaultDurationMs;
    double m_frameRateHz = 0;

    // Transition state.
    bool m_playing = false;
    bool m_playingThreaded = false;
    qint64 m_startMs = 0;
    double m_fps = kFallbackRefreshHz;
    int m_frameCount = 0; // frames after the first; frame m_frameCount is the new picture
    int m_lastIndex = 0;  // newest frame due that has been handled
    int m_framesShown = 0;
    int m_framesDropped = 0;
    QImage m_from;
    QImage m_to;
    QImage m_frame;
    QImage m_spare; // buffer for the next frame, so frames do not allocate

    // Worker (threaded mode).
    QThreadPool m_pool;
    QFutureWatcher<QImage> m_watcher;
    bool m_workerBusy = false;
    int m_workerIndex = 0;
    quint64 m_workerGeneration = 0;
    quint64 m_generation = 0; // bumped whenever frames in flight become stale
    int m_wantedIndex = 0;
};

} // namespace sv::display
