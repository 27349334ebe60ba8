#include "display/DisplayFrames.h"

#include "display/Display.h"

#include <QPixmap>
#include <QTimer>

namespace sv::display {

QImage renderDisplay(const TfrmDisplay &display, QSize fitInto)
{
    QImage image = const_cast<TfrmDisplay &>(display).grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (fitInto.isValid() && !fitInto.isEmpty())
        image = image.scaled(fitInto, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

DisplayFrames::DisplayFrames(DisplaySource displays, QSize fitInto, QObject *parent)
    : QObject(parent)
    , m_displays(std::move(displays))
    , m_fitInto(fitInto)
    , m_timer(new QTimer(this))
{
    m_timer->setInterval(kDefaultIntervalMs);
    connect(m_timer, &QTimer::timeout, this, &DisplayFrames::renderNow);
}

DisplayFrames::~DisplayFrames() = default;

void DisplayFrames::start()
{
    m_timer->start();
}

void DisplayFrames::stop()
{
    m_timer->stop();
}

QList<int> DisplayFrames::renderNow()
{
    QList<int> changed;
    for (TfrmDisplay *d : m_displays()) {
        QImage image = renderDisplay(*d, m_fitInto);
        QImage &kept = m_frames[d->DisplayNumber];
        if (image == kept)
            continue;
        kept = image;
        changed << d->DisplayNumber;
        emit frameChanged(d->DisplayNumber, image);
    }
    return changed;
}

} // namespace sv::display
