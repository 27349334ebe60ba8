/*
 * Pins down how numbers become text and how they are rounded, mostly through tables of value and
 * expected result. Formatting and roundTo decide on the shortest decimal digits that identify the
 * double, with halves going away from zero, while roundHalfAwayTolerant also lifts results that
 * arithmetic left a hair below a half. The score texts are rounded to three decimals first and
 * then cut to a width. Rounded doubles are compared exactly, because later reads of the same text
 * must give the same value.
 */
#include "common/NumberFormat.h"

#include <QTest>

#include <cfloat>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Rounded values must be the very double the text reads back as, sign of
// zero included; QCOMPARE on doubles is fuzzy, so compare exactly.
bool sameDouble(double a, double b)
{
    // 0.0 == -0.0 is true, so the sign bit has to be compared as well. NaN equals nothing, itself
    // included, so a NaN result fails the check.
    return a == b && std::signbit(a) == std::signbit(b);
}

QByteArray describe(double got, double expected)
{
    // 17 significant digits are enough to tell any two different doubles apart, so a failure in
    // the last bit shows in the message.
    return "got " + QByteArray::number(got, 'g', 17) + ", expected " + QByteArray::number(expected, 'g', 17);
}

} // namespace

class TestNumberFormat : public QObject
{
    Q_OBJECT

private slots:
    // Zeros before the point set the least number of integer digits, a leading # adds none, and
    // zeros after the point set the exact number of decimals.
    void formatsWithPattern_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("expected");

        // Each pattern the program uses.
        QTest::newRow("#0.000 rounds") << 9.8756 << "#0.000"
                                       << "9.876";
        QTest::newRow("#0.000 pads decimals") << 9.5 << "#0.000"
                                              << "9.500";
        QTest::newRow("#0.000 zero") << 0.0 << "#0.000"
                                     << "0.000";
        QTest::newRow("#0.000 three integer digits") << 123.4564 << "#0.000"
                                                     << "123.456";
        // The stored double lies slightly below 2.675, but its shortest digits are 2.675, so it is
        // a half and goes up.
        QTest::newRow("#0.00 half of binary-low value") << 2.675 << "#0.00"
                                                        << "2.68";
        // 0.25 is exact in binary. Rounding halves to even would give 0.2 here.
        QTest::newRow("#0.0 exact binary half goes up") << 0.25 << "#0.0"
                                                        << "0.3";
        QTest::newRow("#0.0 negative keeps sign") << -2.5 << "#0.0"
                                                  << "-2.5";
        QTest::newRow("0.000 leading zero") << 0.5 << "0.000"
                                            << "0.500";
        QTest::newRow("0.000 half") << 1.0005 << "0.000"
                                    << "1.001";
        QTest::newRow("00.0000 pads integer") << 5.0 << "00.0000"
                                              << "05.0000";
        QTest::newRow("00.0000 half") << 9.87655 << "00.0000"
                                      << "09.8766";
        QTest::newRow("00.000 pads integer") << 5.0 << "00.000"
                                             << "05.000";
        // The pattern sets a minimum width only, so 123 is not cut to two digits.
        QTest::newRow("00.000 wider integer kept") << 123.4 << "00.000"
                                                   << "123.400";
        // The sign is not counted in the padding: 5 becomes 05 and the minus goes in front.
        QTest::newRow("00.000 negative padded after sign") << -5.25 << "00.000"
                                                           << "-05.250";
        QTest::newRow("#0 no decimals half") << 2.5 << "#0"
                                             << "3";
        QTest::newRow("#0 no decimals negative half") << -2.5 << "#0"
                                                      << "-3";

        // The decision follows the shortest digits of the double itself.
        const double float1465 = double(14.65f); // 14.649999618530273...
        // The fourth decimal of 14.6499996 is a 9, so the third goes up and the carry gives
        // 14.650.
        QTest::newRow("float 14.65 three decimals") << float1465 << "#0.000"
                                                    << "14.650";
        // The second decimal is 4, so the value goes down. Rounding the 14.650 of the row above
        // once more would wrongly give 14.7.
        QTest::newRow("float 14.65 one decimal is below half") << float1465 << "#0.0"
                                                               << "14.6";
        QTest::newRow("just below half stays down") << 1.0005 - 1e-15 << "#0.000"
                                                    << "1.000";
        // The sum leaves 8.149999999999999, whose second decimal is 4. roundHalfAwayTolerant takes
        // this same value to 8.2.
        QTest::newRow("computed 8.149999999999999 stays down") << (8.1 + 8.2) / 2 << "#0.0"
                                                               << "8.1";

        // Carries and signs.
        QTest::newRow("carry into integer") << 9.9995 << "#0.000"
                                            << "10.000";
        // The carry runs through all the nines and needs a digit that was not there before.
        QTest::newRow("carry adds a digit") << 99.9996 << "#0.000"
                                            << "100.000";
        QTest::newRow("negative half away from zero") << -0.0005 << "#0.000"
                                                      << "-0.001";
        // The sign is dropped when nothing but zeros remains, so "-0.000" never appears for such a
        // value.
        QTest::newRow("negative rounding to zero unsigned") << -0.0004 << "#0.000"
                                                            << "0.000";
        QTest::newRow("negative zero unsigned") << -0.0 << "#0.000"
                                                << "0.000";
        // No digit stands before the 5, so rounding up has to create the 1 in the third decimal.
        QTest::newRow("first digit is the rounding digit") << 0.0005 << "#0.000"
                                                           << "0.001";
        // Only the 4 in the fourth decimal decides. Rounding digit by digit from the right would
        // reach 0.0005 and then 0.001.
        QTest::newRow("first digit below rounding digit") << 0.00049999 << "#0.000"
                                                          << "0.000";

        // Magnitudes written with exponents in their shortest form.
        QTest::newRow("tiny") << 1e-9 << "#0.000"
                              << "0.000";
        QTest::newRow("smallest denormal") << 5e-324 << "#0.000"
                                           << "0.000";
        // The shortest form has the single digit 1; the 20 zeros after it must be filled in up to
        // the point.
        QTest::newRow("large power of ten") << 1e20 << "#0.000"
                                            << "100000000000000000000.000";
        QTest::newRow("large with digits") << 1.5e17 << "#0.0"
                                           << "150000000000000000.0";

        // Non-finite values show as the pattern's zero.
        QTest::newRow("nan") << kNaN << "#0.000"
                             << "0.000";
        // The zero shown follows the pattern, so two integer digits and four decimals remain.
        QTest::newRow("inf") << kInf << "00.0000"
                             << "00.0000";
        QTest::newRow("-inf") << -kInf << "#0.000"
                              << "0.000";
    }

    void formatsWithPattern()
    {
        QFETCH(double, value);
        QFETCH(QString, pattern);
        QFETCH(QString, expected);
        QCOMPARE(sv::formatNumber(value, pattern), expected);
        // formatScore must agree with formatNumber for this pattern, so the same rows check both.
        if (pattern == u"#0.000")
            QCOMPARE(sv::formatScore(value), expected);
    }

    void formatsLargestDouble()
    {
        // 1.7976931348623157e308: 309 integer digits, all after the shortest
        // digits being zeros.
        const QString text = sv::formatScore(DBL_MAX);
        // 309 integer digits, then the point and three decimals.
        QCOMPARE(text.size(), 309 + 4);
        QVERIFY(text.startsWith(u"17976931348623157"));
        QVERIFY(text.endsWith(u".000"));
        // After the 17 shortest digits come 309 - 17 = 292 zeros, not the digits of the exact
        // binary value.
        QCOMPARE(text.mid(17, 309 - 17), QString(309 - 17, u'0'));
        QCOMPARE(sv::formatScore(-DBL_MAX), u'-' + text);
    }

    // An accepted pattern is an optional #, one or more zeros and, if there is a point, at least
    // one zero after it. Each row breaks that shape or the limit on decimals.
    void rejectsUnknownPattern_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::newRow("empty") << "";
        QTest::newRow("only #") << "#";
        QTest::newRow("point without decimals") << "0.";
        QTest::newRow("no integer digit") << ".0";
        QTest::newRow("thousands separator") << "#,##0.00";
        QTest::newRow("optional decimal") << "0.0#";
        QTest::newRow("# after 0") << "0#.0";
        QTest::newRow("trailing space") << "0.000 ";
        QTest::newRow("two points") << "0.000.0";
        // Well formed, but one zero longer than kMaxDecimals allows.
        QTest::newRow("too many decimals") << QStringLiteral("0.") + QString(sv::kMaxDecimals + 1, u'0');
    }

    void rejectsUnknownPattern()
    {
        QFETCH(QString, pattern);
        // The value is an ordinary 1.0, so only the pattern can cause the exception.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, sv::formatNumber(1.0, pattern));
    }

    void roundsAndReadsBack_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<double>("expected");

        QTest::newRow("2.675 to 2") << 2.675 << 2 << 2.68;
        QTest::newRow("1.0005 to 3") << 1.0005 << 3 << 1.001;
        QTest::newRow("carry to 10") << 9.9995 << 3 << 10.0;
        QTest::newRow("negative half") << -0.0005 << 3 << -0.001;
        // The result must be +0.0; sameDouble would reject -0.0.
        QTest::newRow("negative to +0") << -0.0004 << 3 << 0.0;
        QTest::newRow("one decimal half") << 0.25 << 1 << 0.3;
        QTest::newRow("no decimals half") << 2.5 << 0 << 3.0;
        QTest::newRow("no decimals negative half") << -2.5 << 0 << -3.0;
        // The float's neighbour comes back as the double everyone writes as 14.65.
        QTest::newRow("float 14.65") << double(14.65f) << 3 << 14.65;
        // Already short values must come back bit for bit.
        QTest::newRow("already rounded") << 9.85 << 3 << 9.85;
        // There are no decimals to round, so the value must come back without a changed bit.
        QTest::newRow("large unchanged") << 1e20 << 3 << 1e20;
        QTest::newRow("tiny to zero") << 1e-9 << 3 << 0.0;
        QTest::newRow("nan to zero") << kNaN << 3 << 0.0;
        QTest::newRow("inf to zero") << kInf << 3 << 0.0;
    }

    void roundsAndReadsBack()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(double, expected);

        const double got = sv::roundTo(value, decimals);
        QVERIFY2(sameDouble(got, expected), describe(got, expected).constData());
        // round3 is the three-decimal case of roundTo, so those rows check it too.
        if (decimals == 3) {
            const double got3 = sv::round3(value);
            QVERIFY2(sameDouble(got3, expected), describe(got3, expected).constData());
        }
    }

    // Both texts start from the value with three decimals; one keeps at most 6 characters, the
    // other at most 5.
    void cutsScoreText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("score6");
        QTest::addColumn<QString>("detail5");

        QTest::newRow("below 10") << 9.8756 << "9.876"
                                  << "9.876";
        QTest::newRow("10 or more") << 10.5 << "10.500"
                                    << "10.50";
        // 12.345 is cut after five characters to 12.34, not rounded to a shorter number.
        QTest::newRow("two integer digits") << 12.345 << "12.345"
                                            << "12.34";
        // Rounded to 123.457 first, then cut: the cut does not round again.
        QTest::newRow("100 or more") << 123.4567 << "123.45"
                                     << "123.4";
        QTest::newRow("zero") << 0.0 << "0.000"
                              << "0.000";
        // The minus takes up one character: "-9.876" just fits in 6, and in 5 a decimal is lost.
        QTest::newRow("negative") << -9.8756 << "-9.876"
                                  << "-9.87";
    }

    void cutsScoreText()
    {
        QFETCH(double, value);
        QFETCH(QString, score6);
        QFETCH(QString, detail5);
        QCOMPARE(sv::scoreText6(value), score6);
        QCOMPARE(sv::detailText5(value), detail5);
    }

    void cutText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("maxChars");
        QTest::addColumn<QString>("expected");

        QTest::newRow("longer") << "abcdef" << 3 << "abc";
        QTest::newRow("shorter") << "ab" << 5 << "ab";
        QTest::newRow("exact") << "abc" << 3 << "abc";
        QTest::newRow("zero") << "abc" << 0 << "";
        // A negative length acts like 0. QString::left() would return the whole text for it, so
        // the case needs care.
        QTest::newRow("negative") << "abc" << -1 << "";
    }

    void cutText()
    {
        QFETCH(QString, text);
        QFETCH(int, maxChars);
        QFETCH(QString, expected);
        QCOMPARE(sv::cutText(text, maxChars), expected);
    }

    // Here the value is judged after scaling by a power of ten, and a result within a tiny
    // distance below a half counts as the half.
    void roundsComputedHalves_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<double>("expected");

        // 0.5005 * 1000 is 500.49999999999994: a plain round gives 0.500.
        QTest::newRow("scaled just below half") << 0.5005 << 3 << 0.501;
        QTest::newRow("negative scaled just below half") << -0.5005 << 3 << -0.501;
        // Scaled by 10 this is just under 81.5, close enough to count as the half, so it becomes
        // 82 and then 8.2.
        QTest::newRow("average just below half") << (8.1 + 8.2) / 2 << 1 << 8.2;
        // About 1e-12 below the half, well outside two ulps of 1000.5.
        QTest::newRow("truly below half") << 1.0005 - 1e-15 << 3 << 1.0;
        QTest::newRow("nearest down") << 1.2344 << 3 << 1.234;
        QTest::newRow("nearest up") << 1.2346 << 3 << 1.235;
        QTest::newRow("exact half") << 2.5 << 0 << 3.0;
        QTest::newRow("negative exact half") << -2.5 << 0 << -3.0;
        QTest::newRow("negative to +0") << -0.4 << 0 << 0.0;
        // Doubles this large are whole numbers, so the value must come back unchanged; scaling it
        // up and down again could alter its last bits.
        QTest::newRow("too large to have decimals") << 1e300 << 3 << 1e300;
        QTest::newRow("nan to zero") << kNaN << 3 << 0.0;
    }

    void roundsComputedHalves()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(double, expected);
        const double got = sv::roundHalfAwayTolerant(value, decimals);
        QVERIFY2(sameDouble(got, expected), describe(got, expected).constData());
    }

    // -1 and kMaxDecimals + 1 lie one step outside each end of the range. Both functions throw for
    // them instead of adjusting the count.
    void rejectsDecimalsOutOfRange()
    {
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, sv::roundTo(1.0, -1));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, sv::roundTo(1.0, sv::kMaxDecimals + 1));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, sv::roundHalfAwayTolerant(1.0, -1));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, sv::roundHalfAwayTolerant(1.0, sv::kMaxDecimals + 1));
    }
};

QTEST_GUILESS_MAIN(TestNumberFormat)
#include "tst_numberformat.moc"
