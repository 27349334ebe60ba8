/*
 * Checks that a hand-set clock moves its monotonic and wall readings together, and that the system
 * clock does not step back between two reads.
 */
#include "common/Clock.h"

#include <QTest>

class TestClock : public QObject
{
    Q_OBJECT

private slots:
    void manualClockMovesBothReadings()
    {
        sv::ManualClock clock(5000, QDateTime(QDate(2026, 1, 31), QTime(23, 59, 59)));
        // 5000 + 1500 gives 6500, while 23:59:59 passes midnight and the end of January to reach
        // 00:00:00.500.
        clock.advanceMs(1500);
        QCOMPARE(clock.monotonicMs(), qint64(6500));
        QCOMPARE(clock.wallNow(), QDateTime(QDate(2026, 2, 1), QTime(0, 0, 0, 500)));
    }

    void systemClockIsMonotonicAndPositive()
    {
        const qint64 a = sv::Clock::system().monotonicMs();
        const qint64 b = sv::Clock::system().monotonicMs();
        QVERIFY(a > 0);
        // Equal is fine: both reads may fall within the same millisecond.
        QVERIFY(b >= a);
    }
};

QTEST_GUILESS_MAIN(TestClock)
#include "tst_clock.moc"
