/*
 * Plays a timed transition from the picture on screen to the next loaded one. Loading only fills
 * m_next; Play moves it to m_target, composes both end frames and starts a one-shot timer whose
 * ticks turn elapsed time into a frame index. That frame is rendered directly or by the single
 * worker, and finish makes the target the current picture. The worker job uses captured copies,
 * not the members, and m_generation tells its outdated results from valid ones.
 */
#include "display/picture/PicturePlayer.h"

#include "common/Clock.h"
#include "display/picture/Transitions.h"

#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>

namespace sv::display {

namespace {

bool isKnownStyle(int style)
{
    return style >= 1 && style <= kTransitionStyleCount;
}

} // namespace

TPicturePlayer::TPicturePlayer(QWidget *parent)
    : TPicturePlayer(sv::Clock::system(), parent)
{}

TPicturePlayer::TPicturePlayer(const sv::Clock &clock, QWidget *parent)
    : QWidget(parent)
    , m_clock(clock)
    , m_timer(new QTimer(this))
{
    // Qt then skips erasing the widget, so paintEvent must cover the whole area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_timer->setSingleShot(true);
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, &TPicturePlayer::tick);
    // One worker per player keeps its frames in order; two monitors get two.
    m_pool.setMaxThreadCount(1);
    connect(&m_watcher, &QFutureWatcher<QImage>::finished, this, &TPicturePlayer::workerDone);
}

TPicturePlayer::~TPicturePlayer()
{
    m_timer->stop();
    // The job needs nothing from this thread's event loop, so waiting for it here cannot deadlock.
    m_pool.waitForDone();
}

void TPicturePlayer::LoadFromFile(const QString &path)
{
    // If loading throws, the assignment does not happen and the picture loaded before stays next.
    m_next = Picture::fromFile(path);
}

void TPicturePlayer::LoadPicture(const Picture &picture)
{
    m_next = picture;
}

void TPicturePlayer::setTransitionStyle(int style)
{
    // Style 0 is not a known style, so Play switches to the picture at once.
    m_style = isKnownStyle(style) ? style : 0;
}

void TPicturePlayer::setBackgroundColor(const QColor &color)
{
    m_background = color.isValid() ? color : QColor(Qt::black);
    // A picture already shown keeps the background it was played with; the new colour reaches the
    // screen now only while there is none.
    if (!m_hasCurrent && !m_playing)
        update();
}

void TPicturePlayer::setThreaded(bool threaded)
{
    // A transition keeps the mode it started with.
    m_threaded = threaded;
}

void TPicturePlayer::setDurationMs(int ms)
{
    m_durationMs = std::max(0, ms);
}

void TPicturePlayer::setFrameRateHz(double hz)
{
    m_frameRateHz = hz > 0 ? hz : 0;
}

double TPicturePlayer::frameRateHz() const
{
    if (m_frameRateHz > 0)
        return m_frameRateHz;
    const QScreen *s = screen();
    const double hz = s ? s->refreshRate() : 0.0;
    return (hz >= 10.0 && hz <= 1000.0) ? hz : kFallbackRefreshHz;
}

void TPicturePlayer::Play()
{
    if (m_next.isNull())
        return;
    // Ending the running transition first makes its target the current picture, which the new
    // transition then starts from.
    if (m_playing)
        finish(false);

    m_target = std::move(m_next);
    m_next = Picture();
    m_targetBg = m_background;
    // A worker frame still under way for the earlier transition no longer matches and will not be
    // shown.
    ++m_generation;
    composeFrames();

    m_fps = frameRateHz();
    // Example: 500 ms at 60 Hz gives 30 frames, indices 0 to 29; the finished picture follows at
    // index 30.
    m_frameCount = std::max(1, int(std::lround(m_durationMs * m_fps / 1000.0)));
    m_framesShown = 1; // the first frame is the old picture, already on screen
    m_framesDropped = 0;
    m_lastIndex = 0;
    m_wantedIndex = 0;
    m_playingThreaded = m_threaded;
    m_playing = true;
    m_frame = m_from;

    if (!isKnownStyle(m_style) || m_durationMs <= 0 || size().isEmpty()) {
        // With a count of 0, finish reports no dropped frames for an immediate switch.
        m_frameCount = 0;
        finish(true);
        return;
    }
    // The clock is read after both end frames are composed, so a slow composition does not shorten
    // the transition.
    m_startMs = m_clock.monotonicMs();
    scheduleTick(m_startMs);
    update();
}

void TPicturePlayer::Stop()
{
    if (m_playing)
        finish(false);
}

void TPicturePlayer::composeFrames()
{
    const QSize s = size();
    if (m_hasCurrent) {
        m_from = m_current.render(s, m_currentBg);
    } else if (!s.isEmpty()) {
        // Nothing shown yet: the old picture is the plain background.
        m_from = QImage(s, QImage::Format_RGB32);
        m_from.fill(m_background.rgb());
    } else {
        m_from = QImage();
    }
    m_to = m_target.render(s, m_targetBg);
}

int TPicturePlayer::frameIndexAt(qint64 nowMs) const
{
    const qint64 elapsed = std::max<qint64>(0, nowMs - m_startMs);
    // The small addition keeps a product just below a whole number, through floating-point
    // rounding, from falling back one frame.
    return int(std::floor(double(elapsed) * m_fps / 1000.0 + 1e-9));
}

double TPicturePlayer::progressOf(int index) const
{
    return m_frameCount > 0 ? double(index) / m_frameCount : 1.0;
}

void TPicturePlayer::scheduleTick(qint64 nowMs)
{
    const int next = m_wantedIndex + 1;
    const qint64 deadline = m_startMs + qint64(std::ceil(next * 1000.0 / m_fps));
    m_timer->start(int(std::clamp<qint64>(deadline - nowMs, 0, 1000)));
}

void TPicturePlayer::tick()
{
    if (!m_playing)
        return;
    // Catches a size change that no resize event has reported yet, as with a hidden widget.
    if (m_to.size() != size())
        fitToSize();
    const qint64 now = m_clock.monotonicMs();
    const int index = frameIndexAt(now);
    if (index >= m_frameCount) {
        finish(true);
        return;
    }
    // An early tick only reschedules. While the worker is busy the index is just remembered, and
    // workerDone picks it up.
    if (index > m_wantedIndex) {
        m_wantedIndex = index;
        if (!m_playingThreaded)
            showFrame(index);
        else if (!m_workerBusy)
            dispatchFrame(index);
    }
    scheduleTick(now);
}

void TPicturePlayer::showFrame(int index)
{
    try {
        renderTransitionFrame(m_from, m_to, m_style, progressOf(index), m_spare);
    } catch (const std::exception &e) {
        // A frame that cannot be drawn is skipped; the transition still ends.
        qWarning("picture transition frame failed: %s", e.what());
        return;
    }
    // Rendering goes into the spare buffer and is swapped in only on success, so a failed frame
    // leaves the last good one on screen.
    std::swap(m_frame, m_spare);
    // Going from index 4 to 7 counts two dropped frames, 5 and 6.
    m_framesDropped += std::max(0, index - m_lastIndex - 1);
    m_lastIndex = index;
    ++m_framesShown;
    update();
}

void TPicturePlayer::dispatchFrame(int index)
{
    m_workerBusy = true;
    m_workerIndex = index;
    m_workerGeneration = m_generation;
    // Handing the buffer over leaves the job as its holder, so its memory can be reused without a
    // copy shared with this thread.
    QImage buffer = std::move(m_spare);
    m_spare = QImage();
    auto job = [from = m_from, to = m_to, style = m_style, progress = progressOf(index),
                buffer = std::move(buffer)]() mutable {
        try {
            renderTransitionFrame(from, to, style, progress, buffer);
        } catch (const std::exception &e) {
            qWarning("picture transition frame failed: %s", e.what());
            // A null image tells workerDone that the frame failed; no exception crosses the
            // thread.
            buffer = QImage();
        }
        return std::move(buffer);
    };
    m_watcher.setFuture(QtConcurrent::run(&m_pool, std::move(job)));
}

void TPicturePlayer::workerDone()
{
    m_workerBusy = false;
    QFuture<QImage> future = m_watcher.future();
    QImage image = future.resultCount() > 0 ? future.takeResult() : QImage();
    // A result is shown only if no new transition, finish or resize came in between, and it is
    // newer than the frame on screen.
    const bool current = m_workerGeneration == m_generation && m_playing && !image.isNull() &&
                         image.size() == m_to.size() && m_workerIndex > m_lastIndex;
    if (current) {
        m_spare = std::move(m_frame);
        m_frame = std::move(image);
        m_framesDropped += std::max(0, m_workerIndex - m_lastIndex - 1);
        m_lastIndex = m_workerIndex;
        ++m_framesShown;
        update();
    } else if (!image.isNull() && m_spare.isNull()) {
        // An outdated image still serves as the buffer for a later frame.
        m_spare = std::move(image);
    }
    // Only the newest wanted index is rendered next; indices passed while the worker was busy are
    // not caught up.
    if (m_playing && m_wantedIndex > m_lastIndex)
        dispatchFrame(m_wantedIndex);
}

void TPicturePlayer::finish(bool completed)
{
    if (!m_playing)
        return;
    // Frames missed at the end count too: with 30 frames and 27 shown last, 28 and 29 were
    // dropped. A transition cut short does not count its remainder.
    if (completed && m_frameCount > 0)
        m_framesDropped += std::max(0, m_frameCount - m_lastIndex - 1);
    ++m_framesShown;
    m_playing = false;
    m_timer->stop();
    ++m_generation;

    m_current = std::move(m_target);
    m_target = Picture();
    m_currentBg = m_targetBg;
    m_hasCurrent = true;
    // A hidden widget hears of a resize only when shown; draw at the size it has.
    m_frame = m_to.size() == size() ? m_to : m_current.render(size(), m_currentBg);
    m_from = QImage();
    m_to = QImage();
    update();
    // Emitted last, so a handler finds the new picture current and no transition playing.
    emit transitionFinished();
}

void TPicturePlayer::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_frame.isNull()) {
        painter.fillRect(rect(), m_hasCurrent ? m_currentBg : m_background);
        return;
    }
    if (m_frame.size() == size())
        painter.drawImage(0, 0, m_frame);
    else
        painter.drawImage(rect(), m_frame);
}

void TPicturePlayer::resizeEvent(QResizeEvent *)
{
    fitToSize();
}

void TPicturePlayer::fitToSize()
{
    if (m_playing) {
        // Worker frames of the old size are now outdated. The last shown index is redrawn at the
        // new size, leaving timing and counters as they were.
        ++m_generation;
        composeFrames();
        renderTransitionFrame(m_from, m_to, m_style, progressOf(m_lastIndex), m_frame);
    } else if (m_hasCurrent) {
        m_frame = m_current.render(size(), m_currentBg);
    } else {
        // With no frame, paintEvent fills the widget with the background colour.
        m_frame = QImage();
    }
}

} // namespace sv::display
