// The fitting rule without widgets: where a text is drawn, which texts are
// cut or overlap, the font a text steps down to and a page's area on a
// screen of another shape.

#include "display/core/DisplayFonts.h"
#include "display/core/TextFit.h"

#include <QFontMetrics>
#include <QTest>

using namespace sv::display;

namespace {

// Made on first use: the font database needs the application object.
QFont testFont()
{
    // Tests below count on this size of 40 pixels: the step-down test compares its result with a
    // literal 40, and the label sizes in faults_data are chosen around it. Change them together.
    static const QFont font = displayFont(QStringLiteral("Tahoma"), 40, false);
    return font;
}

// A default argument is evaluated at each call, so testFont() runs inside a test, when the
// application object exists. Texts pass through QLatin1String and must stay within Latin-1.
ShownText text(const char *name, QRect rect, const char *s, Qt::Alignment a = Qt::AlignLeft | Qt::AlignTop,
               QFont font = testFont())
{
    // The closing false is the wrap flag: these texts are single lines. The wrapped case builds
    // its ShownText by hand.
    return {QLatin1String(name), rect, font, QLatin1String(s), a, false};
}

} // namespace

// The faults table has a QList<ShownText> column, which needs the element type known to Qt's
// meta-type system. The macro specialises a Qt template, so it has to stand outside the
// namespaces.
Q_DECLARE_METATYPE(sv::display::ShownText)

class TestTextFit : public QObject
{
    Q_OBJECT

private slots:
    void drawnAcrossByAdvanceDownByInk_data()
    {
        // The flags travel as a plain int and become a Qt::Alignment again in the test.
        QTest::addColumn<int>("align");
        QTest::addColumn<int>("expectedLeft"); // -1: centred, -2: right
        QTest::newRow("left") << int(Qt::AlignLeft | Qt::AlignTop) << 10;
        QTest::newRow("right") << int(Qt::AlignRight | Qt::AlignVCenter) << -2;
        QTest::newRow("centred") << int(Qt::AlignCenter) << -1;
    }

    // Width and left edge follow from the font's advance and are compared exactly. The height
    // depends on the shapes of the digits, so it is only held between bounds.
    void drawnAcrossByAdvanceDownByInk()
    {
        QFETCH(int, align);
        QFETCH(int, expectedLeft);
        const QRect label(10, 20, 400, 100);
        const ShownText t = text("lbl", label, "9.875", Qt::Alignment(align));
        const QRect d = drawnRect(t);
        const QFontMetrics fm(testFont());
        const int advance = fm.horizontalAdvance(QStringLiteral("9.875"));
        QCOMPARE(d.width(), advance);
        // With an advance of 90, for example, left gives 10, centred 10 + 310 / 2 = 165 and right
        // 10 + 400 - 90 = 320. The halving is integer division, so an odd remainder rounds down
        // and drawnRect has to agree.
        const int left = expectedLeft == -2 ? 10 + 400 - advance : expectedLeft == -1 ? 10 + (400 - advance) / 2 : 10;
        QCOMPARE(d.left(), left);
        // Digits: ink from about the cap height down to the baseline, inside the line.
        QVERIFY(d.height() < fm.ascent());
        // Without a lower bound an empty rectangle would pass the check above.
        QVERIFY(d.height() > fm.ascent() / 2);
        QVERIFY(label.contains(d));
        QVERIFY(fitsLabel(t));
    }

    // Each row lists the faults expected as "Kind name", or "Overlap name other" for a pair, in
    // the order they are reported.
    void faults_data()
    {
        QTest::addColumn<QList<ShownText>>("texts");
        QTest::addColumn<QStringList>("expected");
        const QRect page(0, 0, 1000, 500);
        QTest::newRow("apart") << QList<ShownText>{text("a", {0, 0, 300, 60}, "Difficulty"),
                                                   text("b", {0, 100, 300, 60}, "Execution")}
                               << QStringList{};
        QTest::newRow("wider than its label")
            << QList<ShownText>{text("a", {0, 0, 60, 60}, "Difficulty")} << QStringList{"Cut a"};
        QTest::newRow("lower than its label")
            << QList<ShownText>{text("a", {0, 0, 300, 12}, "Difficulty")} << QStringList{"Cut a"};
        // The text fits its 300 wide label, so it is not cut. Starting at 900 it has 100 pixels
        // before the page ends at 1000, and runs past them.
        QTest::newRow("off the page") << QList<ShownText>{text("a", {900, 0, 300, 60}, "Difficulty")}
                                      << QStringList{"OffPage a"};
        // Labels that overlap while the texts they draw do not, as a caption
        // over its value row: the line of the caption ends above the digits' tops.
        QTest::newRow("labels overlap, texts do not")
            << QList<ShownText>{text("cap", {0, 0, 300, 60}, "Exec"), text("val", {0, 40, 300, 60}, "9.700")}
            << QStringList{};
        QTest::newRow("texts overlap") << QList<ShownText>{text("a", {0, 0, 300, 60}, "Difficulty"),
                                                           text("b", {100, 10, 300, 60}, "Execution")}
                                       << QStringList{"Overlap a b"};
        // Both labels have the same rectangle, so only the empty string keeps this from being an
        // overlap.
        QTest::newRow("an empty text draws nothing")
            << QList<ShownText>{text("a", {0, 0, 300, 60}, "Difficulty"), text("b", {0, 0, 300, 60}, "")}
            << QStringList{};
        // The fourth argument of displayFont turns the underline on. The offset of 31 depends on
        // the font's metrics and has to be chosen again if the font or size changes.
        QTest::newRow("underline counts as drawn")
            << QList<ShownText>{text("cap", {0, 0, 300, 60}, "Exec", Qt::AlignLeft | Qt::AlignTop,
                                     displayFont(QStringLiteral("Tahoma"), 40, false, true)),
                                text("val", {0, 31, 300, 60}, "Exec", Qt::AlignLeft | Qt::AlignTop)}
            << QStringList{"Overlap cap val"};
        Q_UNUSED(page);
    }

    void faults()
    {
        QFETCH(QList<ShownText>, texts);
        QFETCH(QStringList, expected);
        const std::vector<FitFault> found =
            findFitFaults(std::vector<ShownText>(texts.begin(), texts.end()), QRect(0, 0, 1000, 500));
        QStringList got;
        for (const FitFault &f : found) {
            // Whatever is neither Cut nor OffPage is written as Overlap, so a new kind needs its
            // own branch here.
            const char *kind = f.kind == FitFault::Kind::Cut       ? "Cut"
                               : f.kind == FitFault::Kind::OffPage ? "OffPage"
                                                                   : "Overlap";
            // Only a fault with a second text gets a second name, which avoids a trailing space in
            // "Cut a".
            got << (QLatin1String(kind) + QLatin1Char(' ') + f.name +
                    (f.other.isEmpty() ? QString() : QLatin1Char(' ') + f.other));
            QVERIFY(!f.describe().isEmpty());
        }
        QCOMPARE(got, expected);
    }

    void stepsDownToTheLargestSizeThatFits_data()
    {
        QTest::addColumn<QRect>("label");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("wrap");
        QTest::newRow("fits: its own size") << QRect(0, 0, 600, 80) << "Difficulty" << false;
        QTest::newRow("too wide") << QRect(0, 0, 120, 80) << "Difficulty" << false;
        QTest::newRow("too low") << QRect(0, 0, 600, 17) << "Difficulty" << false;
        QTest::newRow("wrapped message") << QRect(0, 0, 300, 90)
                                         << "Warm-up ends soon: judges to the panel, gymnasts to the line" << true;
    }

    // The right size depends on the installed font, so the table holds none. The test checks the
    // property instead: the size found fits, and one pixel more does not.
    void stepsDownToTheLargestSizeThatFits()
    {
        QFETCH(QRect, label);
        QFETCH(QString, text);
        QFETCH(bool, wrap);
        ShownText t{QStringLiteral("lbl"), label, testFont(), text, Qt::AlignLeft | Qt::AlignTop, wrap};
        // Asked before t.font is overwritten below, because fitsLabel judges the text with the
        // font it carries.
        const bool fitsAsItIs = fitsLabel(t);
        const int px = fittingPixelSize(t, 6);
        t.font.setPixelSize(px);
        QVERIFY(fitsLabel(t));
        if (fitsAsItIs) {
            QCOMPARE(px, 40);
        } else {
            QVERIFY(px < 40);
            // With a result of 25, say, 26 must fail. This rejects an answer that fits but is
            // smaller than necessary.
            t.font.setPixelSize(px + 1);
            QVERIFY(!fitsLabel(t));
        }
    }

    void areaOnAnotherShape_data()
    {
        QTest::addColumn<QSize>("client");
        QTest::addColumn<double>("minAspect");
        QTest::addColumn<double>("maxAspect");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("16:9 in the band") << QSize(1920, 1080) << 1.5 << 1.8 << QRect(0, 0, 1920, 1080);
        QTest::newRow("exactly 1.5") << QSize(1152, 768) << 1.5 << 1.8 << QRect(0, 0, 1152, 768);
        QTest::newRow("5:4 in the band") << QSize(1280, 1024) << 1.25 << 1.5 << QRect(0, 0, 1280, 1024);
        // 1080 / 1920 is about 0.56, under 1.25, so the height becomes 1080 / 1.25 = 864 and the
        // top (1920 - 864) / 2 = 528.
        QTest::newRow("portrait: full width, centred down")
            << QSize(1080, 1920) << 1.25 << 1.5 << QRect(0, 528, 1080, 864);
        // 3840 / 1080 is about 3.56, over 1.8, so the width becomes 1080 * 1.8 = 1944 and the left
        // (3840 - 1944) / 2 = 948.
        QTest::newRow("32:9: full height, centred across")
            << QSize(3840, 1080) << 1.5 << 1.8 << QRect(948, 0, 1944, 1080);
        QTest::newRow("ribbon") << QSize(1920, 360) << 1.5 << 1.8 << QRect(636, 0, 648, 360);
        // A client without height has no aspect to divide out; the answer is an empty area at the
        // origin.
        QTest::newRow("empty") << QSize(0, 0) << 1.5 << 1.8 << QRect(0, 0, 0, 0);
    }

    void areaOnAnotherShape()
    {
        QFETCH(QSize, client);
        QFETCH(double, minAspect);
        QFETCH(double, maxAspect);
        QFETCH(QRect, expected);
        QCOMPARE(fitAspect(client, minAspect, maxAspect), expected);
    }
};

// Fonts and their metrics need a GUI application object, which the guiless main would not create.
QTEST_MAIN(TestTextFit)
#include "tst_textfit.moc"
