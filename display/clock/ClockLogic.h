#pragma once

// What the display's clocks show, without widgets: the time text in the
// clock's format, the hour-change watch, and the analog face's geometry.

#include <QColor>
#include <QDateTime>
#include <QLineF>
#include <QPointF>
#include <QString>

#include <optional>

namespace sv::display {

// The two formats of the text clock ("24hr" checked or not).
inline constexpr char kClockFormat24[] = "h:mm:ss";
inline constexpr char kClockFormat12[] = "h:mm:ss AM/PM";

// The time in one of the two formats: "h:mm:ss" gives 0:05:09 ... 23:59:59;
// "h:mm:ss AM/PM" gives 12:05:09 AM ... 11:59:59 PM. Any other format text
// is read as the 12-hour one.
QString clockText(const QTime &time, const QString &format);

// Reports when the hour of the wall time changes. The first reading only
// sets the hour; a jump (the clock set back, a day later) counts as a change.
class HourWatch
{
public:
    // True when `now` is in another hour (date and hour) than the last reading.
    bool changed(const QDateTime &now);

private:
    std::optional<QDateTime> m_lastHour;
};

// The analog face. Lengths of the hands are percentages of the radius.
struct AnalogFace
{
    static constexpr int kHourHandPercent = 60;
    static constexpr int kMinuteHandPercent = 80;
    static constexpr int kSecondHandPercent = 90;
    // Widths in pixels at the design size, and the design size itself.
    static constexpr int kHourHandWidth = 7;
    static constexpr int kMinuteHandWidth = 4;
    static constexpr int kSecondHandWidth = 2;
    static constexpr int kNumberPixelSize = 53; // bold "Tahoma"
    static constexpr int kDesignWidth = 688;
    static constexpr int kDesignHeight = 753;

    static QColor face() { return Qt::black; }
    static QColor border() { return QColor(0xC0, 0xC0, 0xC0); } // silver
    static QColor numbers() { return Qt::yellow; }
    static QColor hourHand() { return Qt::white; }
    static QColor minuteHand() { return Qt::white; }
    static QColor secondHand() { return Qt::red; }
};

// Angles of the hands in degrees clockwise from 12 o'clock. The hour hand
// moves with the minutes and the minute hand with the seconds; the second
// hand steps once a second.
struct HandAngles
{
    double hour = 0;
    double minute = 0;
    double second = 0;
};
HandAngles handAngles(const QTime &time);

// The face's circle inside a widget of `size`: centred, the radius a little
// inside the smaller half side so the border shows.
struct FaceGeometry
{
    QPointF centre;
    double radius = 0;
    double scale = 1; // radius over the design radius, for widths and the number font
};
FaceGeometry faceGeometry(const QSizeF &size);

// A hand from the centre at `degrees` with `percent` of the radius.
QLineF handLine(const FaceGeometry &face, double degrees, int percent);

// Where hour number h (1 ... 12) is centred.
QPointF numberCentre(const FaceGeometry &face, int h);

} // namespace sv::display
