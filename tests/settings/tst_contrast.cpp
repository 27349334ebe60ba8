#include "settings/Contrast.h"
#include "settings/SettingsTable.h"

#include <QTest>

using sv::BgrColor;

Q_DECLARE_METATYPE(sv::BgrColor)

namespace {

BgrColor grey(int level)
{
    return BgrColor::fromRgb(level, level, level);
}

} // namespace

class TestContrast : public QObject
{
    Q_OBJECT

private slots:
    void ratio_data();
    void ratio();
    void luminanceEnds();
    void lowContrastTexts();
};

void TestContrast::ratio_data()
{
    QTest::addColumn<BgrColor>("a");
    QTest::addColumn<BgrColor>("b");
    QTest::addColumn<double>("expected");

    QTest::newRow("black on white") << sv::bgr::Black << sv::bgr::White << 21.0;
    QTest::newRow("white on black: either order") << sv::bgr::White << sv::bgr::Black << 21.0;
    QTest::newRow("same grey") << grey(0x80) << grey(0x80) << 1.0;
    QTest::newRow("same red") << sv::bgr::Red << sv::bgr::Red << 1.0;
    // Published mid-greys on white: #777 just fails 4.5, #767676 is the
    // darkest grey that passes, #595959 the one for 7:1.
    QTest::newRow("#777777 on white") << grey(0x77) << sv::bgr::White << 4.48;
    QTest::newRow("#767676 on white") << grey(0x76) << sv::bgr::White << 4.54;
    QTest::newRow("#595959 on white") << grey(0x59) << sv::bgr::White << 7.00;
    // Pure red on white, the white preset's header.
    QTest::newRow("red on white") << sv::bgr::Red << sv::bgr::White << 4.00;
    QTest::newRow("yellow on black") << sv::bgr::Yellow << sv::bgr::Black << 19.56;
    // Red and blue channels weigh differently: not a byte-order slip.
    QTest::newRow("blue on black") << sv::bgr::Blue << sv::bgr::Black << 2.44;
}

void TestContrast::ratio()
{
    QFETCH(BgrColor, a);
    QFETCH(BgrColor, b);
    QFETCH(double, expected);
    QVERIFY2(qAbs(sv::contrastRatio(a, b) - expected) < 0.005,
             qPrintable(QString::number(sv::contrastRatio(a, b), 'f', 4)));
}

void TestContrast::luminanceEnds()
{
    QCOMPARE(sv::relativeLuminance(sv::bgr::Black), 0.0);
    QVERIFY(qAbs(sv::relativeLuminance(sv::bgr::White) - 1.0) < 1e-12);
    // Green carries most of the light, blue the least.
    QVERIFY(sv::relativeLuminance(sv::bgr::Lime) > sv::relativeLuminance(sv::bgr::Red));
    QVERIFY(sv::relativeLuminance(sv::bgr::Red) > sv::relativeLuminance(sv::bgr::Blue));
}

void TestContrast::lowContrastTexts()
{
    const QList<std::optional<BgrColor>> texts{sv::bgr::Black, grey(0x77), std::nullopt, sv::bgr::Red, grey(0x76)};
    const QList<sv::LowContrast> low = sv::lowContrastTexts(sv::bgr::White, texts);
    // The missing colour is not judged; 4.54 passes, 4.48 and 4.00 do not.
    QCOMPARE(low.size(), 2);
    QCOMPARE(low[0].index, 1);
    QVERIFY(low[0].ratio < sv::kMinTextContrast);
    QCOMPARE(low[1].index, 3);
    QVERIFY(qAbs(low[1].ratio - 4.0) < 0.005);

    QVERIFY(sv::lowContrastTexts(std::nullopt, texts).isEmpty());
    QVERIFY(sv::lowContrastTexts(sv::bgr::Black, {sv::bgr::White, sv::bgr::Yellow}).isEmpty());
}

QTEST_GUILESS_MAIN(TestContrast)
#include "tst_contrast.moc"
