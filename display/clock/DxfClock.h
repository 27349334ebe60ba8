#pragma once

// TdxfClock: the clock control of a display window, either the analog face
// (dxfClock1) or the text clock (dxfClock2). It reads the wall time from the
// injected clock four times a second, repaints only when the shown second
// changes (a display showing the clock costs next to nothing), and raises
// hourChange when the hour changes, whether shown or not.

#include "display/clock/ClockLogic.h"

#include <QWidget>

class QTimer;

namespace sv {
class Clock;
}

namespace sv::display {

class TdxfClock : public QWidget
{
    Q_OBJECT

public:
    enum class Style { Analog, Text };
    static constexpr int kRefreshMs = 250;

    TdxfClock(Style style, const sv::Clock &clock, QWidget *parent = nullptr);

    Style style() const { return m_style; }
    // "h:mm:ss" or "h:mm:ss AM/PM".
    void setFormat(const QString &format);
    QString format() const { return m_format; }
    // The text clock's font (the size is a pixel size, see DisplayFonts).
    void setTextFont(const QFont &font);
    QFont textFont() const { return m_font; }
    // What the text clock shows now.
    QString text() const;
    QTimer *refreshTimer() const { return m_timer; }
    int paintCount() const { return m_paints; }

    // One refresh: what the timer runs (tests call it after moving the clock).
    void refresh();

signals:
    void hourChange();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void paintAnalog(QPainter &p, const QTime &time);

    const Style m_style;
    const sv::Clock &m_clock;
    QTimer *const m_timer;
    QString m_format = QLatin1String(kClockFormat12);
    QFont m_font;
    HourWatch m_hours;
    QTime m_shown;
    int m_paints = 0;
};

} // namespace sv::display
