/*
 * Tests month-first short dates: parsing, formatting, and the reference year that decides the
 * century of a two-digit year. The table passes that year explicitly, so its rows do not depend on
 * today's date. fixedAtStart instead sets the process-wide year from a manual clock and then uses
 * the one-argument parser.
 */
#include "app/core/DateHandling.h"

#include "common/Clock.h"

#include <QTest>

class TestDateHandling : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void format();
    void fixedAtStart();
};

void TestDateHandling::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("referenceYear");
    QTest::addColumn<QDate>("date");

    QTest::newRow("full year") << "3/14/2026" << 2026 << QDate(2026, 3, 14);
    QTest::newRow("leading zeros and blanks") << " 03/04/2026 " << 2026 << QDate(2026, 3, 4);
    QTest::newRow("month first, not day") << "12/1/2026" << 2026 << QDate(2026, 12, 1);
    QTest::newRow("two digits, this year") << "3/14/26" << 2026 << QDate(2026, 3, 14);
    // With 2026 as reference, two-digit years cover 1976 to 2075, from 50 years before to 49
    // after. So 75 becomes 2075 and 76, in the next row, 1976.
    QTest::newRow("two digits, window's last year") << "1/1/75" << 2026 << QDate(2075, 1, 1);
    QTest::newRow("two digits, window's first year") << "1/1/76" << 2026 << QDate(1976, 1, 1);
    QTest::newRow("two digits, 00") << "1/1/00" << 2026 << QDate(2000, 1, 1);
    QTest::newRow("one digit") << "1/1/9" << 2026 << QDate(2009, 1, 1);
    // For 2095 the range is 2045 to 2144, so 40 can only be 2140.
    QTest::newRow("window moves with the reference") << "1/1/40" << 2095 << QDate(2140, 1, 1);
    QTest::newRow("four digits are never moved") << "1/1/1975" << 2026 << QDate(1975, 1, 1);
    // Text that is no valid date gives a null QDate; a month or day out of range is not carried
    // over into the next one.
    QTest::newRow("month 13") << "13/1/2026" << 2026 << QDate();
    QTest::newRow("Feb 29 of a common year") << "2/29/2026" << 2026 << QDate();
    QTest::newRow("Feb 29 of a leap year") << "2/29/28" << 2026 << QDate(2028, 2, 29);
    QTest::newRow("day first form") << "14.3.2026" << 2026 << QDate();
    QTest::newRow("ISO form") << "2026-03-14" << 2026 << QDate();
    QTest::newRow("two parts") << "3/14" << 2026 << QDate();
    QTest::newRow("sign") << "+3/14/2026" << 2026 << QDate();
    QTest::newRow("empty") << "" << 2026 << QDate();
}

void TestDateHandling::parse()
{
    QFETCH(QString, text);
    QFETCH(int, referenceYear);
    QFETCH(QDate, date);
    QCOMPARE(sv::app::parseShortDate(text, referenceYear), date);
}

void TestDateHandling::format()
{
    QCOMPARE(sv::app::formatShortDate(QDate(2026, 3, 4)), QStringLiteral("3/4/2026"));
    QCOMPARE(sv::app::formatShortDate(QDate(1999, 12, 31)), QStringLiteral("12/31/1999"));
    QCOMPARE(sv::app::formatShortDate(QDate()), QString());
}

void TestDateHandling::fixedAtStart()
{
    sv::ManualClock clock(0, QDateTime(QDate(2090, 6, 1), QTime(8, 0)));
    // Must come before the one-argument calls below. The year 2090 gives the range 2040 to 2139,
    // so 30 becomes 2130 and 50 becomes 2050.
    sv::app::fixDateHandling(clock);
    QCOMPARE(sv::app::dateReferenceYear(), 2090);
    // The process-wide form uses the year fixed at start, not today's.
    QCOMPARE(sv::app::parseShortDate(QStringLiteral("1/1/30")), QDate(2130, 1, 1));
    QCOMPARE(sv::app::parseShortDate(QStringLiteral("1/1/50")), QDate(2050, 1, 1));
}

QTEST_GUILESS_MAIN(TestDateHandling)
#include "tst_datehandling.moc"
