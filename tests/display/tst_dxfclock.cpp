// The display's clocks: time texts in both formats, hour changes, the analog
// face's hands, and what the clock widget draws and when it repaints.

#include "common/Clock.h"
#include "display/clock/ClockLogic.h"
#include "display/clock/DxfClock.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QtMath>

using namespace sv::display;

// The free functions and HourWatch are checked with fixed times first, then the widget with a
// ManualClock that moves just when a test advances it. The widget's own timer may also fire while
// events are processed, which does no harm: the time it reads has not moved since.
class TestDxfClock : public QObject
{
    Q_OBJECT

private slots:
    // The hard cases of the 12-hour format are the two twelves: hour 0 must read 12 AM and hour 12
    // must read 12 PM, while 13 wraps to 1. In both formats the hour has no leading zero, but
    // minutes and seconds do.
    void clockTexts_data()
    {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("expected");
        QTest::newRow("24h after midnight") << QTime(0, 5, 9) << "h:mm:ss"
                                            << "0:05:09";
        QTest::newRow("24h afternoon") << QTime(13, 7, 0) << "h:mm:ss"
                                       << "13:07:00";
        QTest::newRow("12h after midnight") << QTime(0, 5, 9) << "h:mm:ss AM/PM"
                                            << "12:05:09 AM";
        QTest::newRow("12h noon") << QTime(12, 0, 0) << "h:mm:ss AM/PM"
                                  << "12:00:00 PM";
        QTest::newRow("12h afternoon") << QTime(13, 7, 0) << "h:mm:ss AM/PM"
                                       << "1:07:00 PM";
        QTest::newRow("12h before midnight") << QTime(23, 59, 59) << "h:mm:ss AM/PM"
                                             << "11:59:59 PM";
    }

    void clockTexts()
    {
        QFETCH(QTime, time);
        QFETCH(QString, format);
        QFETCH(QString, expected);
        QCOMPARE(clockText(time, format), expected);
    }

    // The order of the readings matters, because each one is judged against the reading before it.
    // The first has nothing to compare with and so reports no change.
    void hourWatch()
    {
        HourWatch w;
        const QDate day(2026, 3, 14);
        QVERIFY(!w.changed(QDateTime(day, QTime(9, 59, 59)))); // first reading
        // Going back from 9:59:59 to 9:00:00 stays within the hour, so it is no change.
        QVERIFY(!w.changed(QDateTime(day, QTime(9, 0, 0))));
        QVERIFY(w.changed(QDateTime(day, QTime(10, 0, 0))));
        QVERIFY(!w.changed(QDateTime(day, QTime(10, 30, 0))));
        QVERIFY(w.changed(QDateTime(day, QTime(9, 30, 0))));            // set back
        QVERIFY(w.changed(QDateTime(day.addDays(1), QTime(9, 30, 0)))); // same hour, next day
    }

    void hands_data()
    {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<double>("hour");
        QTest::addColumn<double>("minute");
        QTest::addColumn<double>("second");
        QTest::newRow("3 o'clock") << QTime(3, 0, 0) << 90.0 << 0.0 << 0.0;
        QTest::newRow("15:00 like 3:00") << QTime(15, 0, 0) << 90.0 << 0.0 << 0.0;
        // 15 s × 6 gives 90 degrees; 30.25 min × 6 gives 181.5; 6.504167 h × 30 gives 195.125. The
        // hands creep between marks instead of jumping.
        QTest::newRow("6:30:15") << QTime(6, 30, 15) << 195.125 << 181.5 << 90.0;
        QTest::newRow("11:59:59") << QTime(23, 59, 59) << 359.99166666666667 << 359.9 << 354.0;
    }

    void hands()
    {
        QFETCH(QTime, time);
        QFETCH(double, hour);
        QFETCH(double, minute);
        QFETCH(double, second);
        const HandAngles a = handAngles(time);
        // qFuzzyCompare is relative, so against an expected 0 it would reject the tiniest rounding
        // error. Adding 1 to both sides keeps the 0-degree cases usable.
        QVERIFY(qFuzzyCompare(a.hour + 1, hour + 1));
        QVERIFY(qFuzzyCompare(a.minute + 1, minute + 1));
        QVERIFY(qFuzzyCompare(a.second + 1, second + 1));

        const FaceGeometry face = faceGeometry(QSizeF(688, 753));
        QCOMPARE(face.centre, QPointF(344, 376.5));
        // 344 is half the width, the shorter side here, so the face must stay inside it yet nearly
        // fill it.
        QVERIFY(face.radius < 344 && face.radius > 330);
        // Both sides are scaled by 100 before rounding, so the hand's length must match 60 % of
        // the radius to about a hundredth of a pixel.
        QCOMPARE(qRound(handLine(face, a.hour, 60).length() * 100), qRound(face.radius * 60));
        QCOMPARE(qRound(handLine(face, a.minute, 80).length() * 100), qRound(face.radius * 80));
        QCOMPARE(qRound(handLine(face, a.second, 90).length() * 100), qRound(face.radius * 90));
    }

    void textClockReportsHourChangesAndRepaintsOncePerSecond()
    {
        sv::ManualClock clock(0, QDateTime(QDate(2026, 3, 14), QTime(9, 59, 58, 100)));
        TdxfClock c(TdxfClock::Style::Text, clock);
        QCOMPARE(c.refreshTimer()->interval(), 250);
        QVERIFY(c.refreshTimer()->isActive());
        QSignalSpy hours(&c, &TdxfClock::hourChange);
        c.resize(400, 120);
        c.show();
        QVERIFY(QTest::qWaitForWindowExposed(&c));
        QCoreApplication::processEvents();
        // How often a window paints while it is being shown is up to the platform, so later counts
        // are compared with this one.
        const int painted = c.paintCount();
        QVERIFY(painted >= 1);
        QCOMPARE(c.text(), QStringLiteral("9:59:58 AM"));

        // Three more refreshes in the same second: nothing to draw.
        for (int i = 0; i < 3; ++i) {
            // From 58.100 s three steps reach 58.850 s, still the same second.
            clock.advanceMs(250);
            c.refresh();
            QCoreApplication::processEvents();
        }
        QCOMPARE(c.paintCount(), painted);
        QCOMPARE(hours.count(), 0);

        clock.advanceMs(1000); // 9:59:59.85
        c.refresh();
        QCoreApplication::processEvents();
        QCOMPARE(c.paintCount(), painted + 1);
        clock.advanceMs(250); // 10:00:00.1
        c.refresh();
        // No events are processed between the refresh and this check, so the signal has to come
        // from within refresh() itself.
        QCOMPARE(hours.count(), 1);
        c.setFormat("h:mm:ss");
        QCOMPARE(c.text(), QStringLiteral("10:00:00"));

        // Hidden, the hour is still watched, nothing is drawn.
        c.hide();
        // The repaint for 10:00:00 may still be pending when the widget is hidden; it must not be
        // counted later either.
        const int hiddenPaints = c.paintCount();
        clock.advanceMs(3600 * 1000);
        c.refresh();
        QCoreApplication::processEvents();
        QCOMPARE(hours.count(), 2);
        QCOMPARE(c.paintCount(), hiddenPaints);
    }

    void analogFaceColours()
    {
        // 3:00:45: hour hand to the right, minute hand near 12, second hand to the left.
        sv::ManualClock clock(0, QDateTime(QDate(2026, 3, 14), QTime(3, 0, 45)));
        // The widget is never shown: grab() renders it directly into a pixmap.
        TdxfClock c(TdxfClock::Style::Analog, clock);
        c.resize(688, 752); // the centre on a pixel boundary: hands cover whole pixels
        const QImage shot = c.grab().toImage();
        const FaceGeometry face = faceGeometry(QSizeF(688, 752));
        const QPointF o = face.centre;
        const double r = face.radius;
        auto at = [&shot](QPointF p) { return shot.pixelColor(p.toPoint()); };
        // At 3:00:45 the hour hand stands at 90.375 degrees, about one pixel below the horizontal
        // at half the radius, so the probe still hits it.
        QCOMPARE(at(o + QPointF(r * 0.5, 0)), QColor(Qt::white));  // hour hand, 60 %
        QVERIFY(at(o + QPointF(r * 0.7, 0)) != QColor(Qt::white)); // beyond it
        QCOMPARE(at(o + QPointF(-r * 0.85, 0)), QColor(Qt::red));  // second hand, 90 %
        // 45 s move the minute hand 0.75 × 6 = 4.5 degrees past 12. The cosine is negated because
        // y grows downwards.
        QCOMPARE(
            at(o + QPointF(r * 0.7 * std::sin(qDegreesToRadians(4.5)), -r * 0.7 * std::cos(qDegreesToRadians(4.5)))),
            QColor(Qt::white));                                         // minute hand, 80 %
        QCOMPARE(at(o + QPointF(r * 0.3, r * 0.3)), QColor(Qt::black)); // face
        int yellow = 0;
        // Sampling every second pixel both ways looks at a quarter of the image, so 50 hits stand
        // for roughly 200 yellow pixels.
        for (int y = 0; y < shot.height(); y += 2)
            for (int x = 0; x < shot.width(); x += 2)
                yellow += shot.pixelColor(x, y) == QColor(Qt::yellow);
        QVERIFY(yellow > 50);                                // the hour numbers
        QCOMPARE(at(QPointF(o.x(), o.y() - r)).red(), 0xC0); // silver border at 12
    }
};

QTEST_MAIN(TestDxfClock)
#include "tst_dxfclock.moc"
