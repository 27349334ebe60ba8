/*
 * Computes what the clocks show from a time or a size; the only state kept is the last hour in
 * HourWatch. For the analog face, faceGeometry() gives the circle that handLine() and
 * numberCentre() place their points on, and handAngles() gives the degrees handLine() expects.
 */
#include "display/clock/ClockLogic.h"

#include <QSizeF>
#include <QtMath>

namespace sv::display {

QString clockText(const QTime &time, const QString &format)
{
    if (format == QLatin1String(kClockFormat24))
        return time.toString(QStringLiteral("H:mm:ss"));
    // QTime's own format text reads in the C locale: "AM" and "PM".
    return time.toString(QStringLiteral("h:mm:ss AP"));
}

bool HourWatch::changed(const QDateTime &now)
{
    // The minutes are dropped and the date is kept, so 14:59:59 and 15:00:00 differ, and so does
    // the same hour a day later.
    const QDateTime hour(now.date(), QTime(now.time().hour(), 0));
    if (!m_lastHour) {
        m_lastHour = hour;
        return false;
    }
    if (*m_lastHour == hour)
        return false;
    m_lastHour = hour;
    return true;
}

HandAngles handAngles(const QTime &time)
{
    HandAngles a;
    const int s = time.second();
    const double m = time.minute() + s / 60.0;
    a.second = s * 6.0;
    a.minute = m * 6.0;
    // At 15:30:00 this is 3 * 30 + 30 * 0.5 = 105 degrees, halfway between 3 and 4.
    a.hour = (time.hour() % 12) * 30.0 + m * 0.5;
    return a;
}

FaceGeometry faceGeometry(const QSizeF &size)
{
    FaceGeometry f;
    f.centre = QPointF(size.width() / 2.0, size.height() / 2.0);
    const double half = qMin(size.width(), size.height()) / 2.0;
    const double designHalf = qMin(AnalogFace::kDesignWidth, AnalogFace::kDesignHeight) / 2.0;
    // Room for the border, drawn on the circle.
    f.radius = qMax(0.0, half - qMax(2.0, half * 0.02));
    // The scale compares the half sides before the border is taken off: at 688 x 753 it is 344 /
    // 344 = 1, while the radius is 344 - 6.88 = 337.12.
    f.scale = designHalf > 0 ? half / designHalf : 1;
    return f;
}

QLineF handLine(const FaceGeometry &face, double degrees, int percent)
{
    const double rad = qDegreesToRadians(degrees);
    const double length = face.radius * percent / 100.0;
    // Widget y grows downwards, so the cosine is negated to make 0 degrees point up.
    return QLineF(face.centre, face.centre + QPointF(length * std::sin(rad), -length * std::cos(rad)));
}

QPointF numberCentre(const FaceGeometry &face, int h)
{
    // The numbers sit on a circle inside the tips of the second hand.
    const double rad = qDegreesToRadians(h * 30.0);
    const double r = face.radius * 0.82;
    return face.centre + QPointF(r * std::sin(rad), -r * std::cos(rad));
}

} // namespace sv::display
