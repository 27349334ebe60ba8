/*
 * Draws the wall time as text or as an analog face and signals when the hour changes. The timer
 * runs refresh(), which checks the hour and then compares the current second with m_shown, the
 * second last painted. If they differ and the widget is visible it asks for a repaint, and
 * paintEvent() reads the clock again and updates m_shown. The clock is held by reference, so it
 * must outlive the widget.
 */
#include "display/clock/DxfClock.h"

#include "common/Clock.h"
#include "display/core/DisplayFonts.h"

#include <QPainter>
#include <QTimer>

namespace sv::display {

TdxfClock::TdxfClock(Style style, const sv::Clock &clock, QWidget *parent)
    : QWidget(parent)
    , m_style(style)
    , m_clock(clock)
    , m_timer(new QTimer(this))
    , m_font(displayFont(QStringLiteral("Tahoma"), 96, false))
{
    // Qt no longer clears the background with this attribute, so paintEvent() has to fill the
    // whole rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_timer->setInterval(kRefreshMs);
    connect(m_timer, &QTimer::timeout, this, &TdxfClock::refresh);
    m_timer->start();
    // This first reading only sets the hour, so the first refresh() does not signal a change for
    // the hour the widget was created in.
    m_hours.changed(m_clock.wallNow());
}

void TdxfClock::setFormat(const QString &format)
{
    if (format == m_format)
        return;
    m_format = format;
    update();
}

void TdxfClock::setTextFont(const QFont &font)
{
    m_font = font;
    update();
}

QString TdxfClock::text() const
{
    return clockText(m_clock.wallNow().time(), m_format);
}

void TdxfClock::refresh()
{
    const QDateTime now = m_clock.wallNow();
    if (m_hours.changed(now))
        emit hourChange();
    // A repaint only when the second shown changes, and only when seen.
    const QTime second(now.time().hour(), now.time().minute(), now.time().second());
    // m_shown is left alone here because only painting makes a second the shown one. It starts as
    // a null time, which differs from every real second.
    if (second != m_shown && isVisible())
        update();
}

void TdxfClock::paintEvent(QPaintEvent *)
{
    ++m_paints;
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    const QTime now = m_clock.wallNow().time();
    m_shown = QTime(now.hour(), now.minute(), now.second());
    if (m_style == Style::Text) {
        p.setFont(m_font);
        p.setPen(Qt::white);
        // Formatting m_shown instead of reading the clock again keeps the drawn text and the
        // second that refresh() compares with the same.
        p.drawText(rect(), Qt::AlignCenter, clockText(m_shown, m_format));
        return;
    }
    p.setRenderHint(QPainter::Antialiasing);
    paintAnalog(p, m_shown);
}

void TdxfClock::paintAnalog(QPainter &p, const QTime &time)
{
    const FaceGeometry face = faceGeometry(QSizeF(size()));
    // A widget whose smaller side is 4 pixels or less has no radius left after the border and
    // stays black.
    if (face.radius <= 0)
        return;
    p.setPen(QPen(AnalogFace::border(), qMax(1.0, 3 * face.scale)));
    p.setBrush(AnalogFace::face());
    p.drawEllipse(face.centre, face.radius, face.radius);

    QFont numbers =
        displayFont(QStringLiteral("Tahoma"), qMax(1, qRound(AnalogFace::kNumberPixelSize * face.scale)), true);
    p.setFont(numbers);
    p.setPen(AnalogFace::numbers());
    const QFontMetricsF fm(numbers);
    for (int h = 1; h <= 12; ++h) {
        const QString t = QString::number(h);
        const QPointF c = numberCentre(face, h);
        // The box is centred on c and twice as wide and high as the number, so centred text lands
        // on c with room to spare.
        const QRectF box(c.x() - fm.horizontalAdvance(t), c.y() - fm.height(), 2 * fm.horizontalAdvance(t),
                         2 * fm.height());
        p.drawText(box, Qt::AlignCenter, t);
    }

    const HandAngles a = handAngles(time);
    auto hand = [&](double degrees, int percent, int width, const QColor &colour) {
        p.setPen(QPen(colour, qMax(1.0, width * face.scale), Qt::SolidLine, Qt::RoundCap));
        p.drawLine(handLine(face, degrees, percent));
    };
    // The order of drawing sets what lies on top: the second hand covers the minute hand, which
    // covers the hour hand.
    hand(a.hour, AnalogFace::kHourHandPercent, AnalogFace::kHourHandWidth, AnalogFace::hourHand());
    hand(a.minute, AnalogFace::kMinuteHandPercent, AnalogFace::kMinuteHandWidth, AnalogFace::minuteHand());
    hand(a.second, AnalogFace::kSecondHandPercent, AnalogFace::kSecondHandWidth, AnalogFace::secondHand());
}

} // namespace sv::display
