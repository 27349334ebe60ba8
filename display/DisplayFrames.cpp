#include "display/DisplayFrames.h"

#include "common/Clock.h"
#include "display/Display.h"

#include <QEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>

namespace sv::display {

QImage renderDisplay(const TfrmDisplay &display, QSize fitInto)
{
    const QSize own = display.size();
    if (own.isEmpty())
        return {};
    const QSize size = fitInto.isEmpty() ? own : own.scaled(fitInto, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    if (size != own) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.scale(double(size.width()) / own.width(), double(size.height()) / own.height());
    }
    // render() draws the children too and never asks the window to repaint.
    const_cast<TfrmDisplay &>(display).render(&painter, QPoint(), QRegion(),
                                              QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return image;
}

DisplayFrames::DisplayFrames(DisplaySource displays, QSize fitInto, QObject *parent)
    : QObject(parent)
    , m_displays(std::move(displays))
    , m_fitInto(fitInto)
    , m_timer(new QTimer(this))
    , m_soon(new QTimer(this))
    , m_clock(&sv::Clock::system())
{
    m_timer->setInterval(kDefaultIntervalMs);
    connect(m_timer, &QTimer::timeout, this, &DisplayFrames::renderNow);
    m_soon->setSingleShot(true);
    connect(m_soon, &QTimer::timeout, this, &DisplayFrames::renderNow);
}

DisplayFrames::~DisplayFrames()
{
    for (const QPointer<TfrmDisplay> &d : std::as_const(m_watched))
        if (d)
            d->removeEventFilter(this);
}

void DisplayFrames::start()
{
    m_timer->start();
}

void DisplayFrames::stop()
{
    m_timer->stop();
    m_soon->stop();
}

void DisplayFrames::bringRoundForward()
{
    if (!m_prompt || !m_timer->isActive() || m_soon->isActive())
        return;
    // The repaint itself runs while this request is delivered; a zero wait
    // lets it finish first.
    const qint64 wait = m_lastRoundMs < 0 ? 0 : m_lastRoundMs + m_timer->interval() - m_clock->monotonicMs();
    m_soon->start(int(std::clamp<qint64>(wait, 0, m_timer->interval())));
}

QList<int> DisplayFrames::displayNumbers() const
{
    QList<int> numbers = m_frames.keys();
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

void DisplayFrames::watch(TfrmDisplay *display)
{
    for (const QPointer<TfrmDisplay> &d : std::as_const(m_watched))
        if (d == display)
            return;
    m_watched.removeIf([](const QPointer<TfrmDisplay> &p) { return p.isNull(); });
    m_watched.append(display);
    display->installEventFilter(this);
    m_dirty.insert(display);
}

bool DisplayFrames::eventFilter(QObject *watched, QEvent *event)
{
    // Every repaint of any part of the window reaches the window itself as
    // an update request (posted, or sent at once for repaint()); a resize
    // or a show may change the picture without one.
    switch (event->type()) {
    case QEvent::UpdateRequest:
    case QEvent::Resize:
    case QEvent::Show:
        m_dirty.insert(watched);
        bringRoundForward();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

QList<int> DisplayFrames::renderNow()
{
    m_soon->stop();
    const int rendersBefore = m_renders;
    QList<int> changed;
    QSet<int> present;
    for (TfrmDisplay *d : m_displays()) {
        const int number = d->DisplayNumber;
        present.insert(number);
        watch(d);
        if (!m_dirty.contains(d) && m_frames.contains(number))
            continue;
        m_dirty.remove(d);
        QImage image;
        // A bad paint must never take the watcher (or the display) down.
        try {
            image = renderDisplay(*d, m_fitInto);
        } catch (...) {
            continue;
        }
        ++m_renders;
        auto it = m_frames.find(number);
        if (it != m_frames.end() && *it == image)
            continue;
        m_frames.insert(number, image);
        changed << number;
        emit frameChanged(number, image);
    }
    const QList<int> known = m_frames.keys();
    for (int number : known) {
        if (!present.contains(number)) {
            m_frames.remove(number);
            emit frameGone(number);
        }
    }
    if (m_renders != rendersBefore) {
        // Rounds that rendered are spaced by the interval: the beat counts
        // from here, so prompt rounds do not add to it.
        m_lastRoundMs = m_clock->monotonicMs();
        if (m_prompt && m_timer->isActive())
            m_timer->start();
    }
    return changed;
}

} // namespace sv::display
