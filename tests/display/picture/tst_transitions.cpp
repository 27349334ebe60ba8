/*
 * Checks the catalogue of numbered transitions, their easing curves, and the frames
 * renderTransitionFrame computes from an old picture, a new picture, a style and a progress from 0
 * to 1. Two synthetic pictures encode each pixel's position in its colour, so a test can tell from
 * a frame which picture a pixel came from and whether it has moved. General rules are run over the
 * whole catalogue; particular styles are looked up by name and checked for geometry. The last
 * tests cover odd input and rendering on several threads at once.
 */
#include "display/picture/Transitions.h"

#include <QCryptographicHash>
#include <QHash>
#include <QSet>
#include <QTest>
#include <QtConcurrent/QtConcurrentMap>

#include <cmath>

using namespace sv::display;

namespace {

// The sides divide evenly into the cells used below: four slats of 12 rows and eight columns of 8
// pixels.
const QSize kSize(64, 48);

// Every pixel of the two pictures is different from every pixel of the
// other, and each tells where it came from: old is red 255 with x and y
// in green and blue, new is blue 255 with x and y in red and green.
QImage oldPicture(QSize size = kSize)
{
    // At 64 x 48 the values reach 252 and 235 without wrapping, so each position has its own
    // colour. In larger pictures they repeat, column 64 looking like column 0, but old and new
    // still differ.
    QImage img(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            img.setPixel(x, y, qRgb(255, (x * 4) & 0xff, (y * 5) & 0xff));
    return img;
}

QImage newPicture(QSize size = kSize)
{
    QImage img(size, QImage::Format_RGB32);
    // Red is a multiple of four and at most 252, so it cannot equal the 255 that marks the old
    // picture.
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            img.setPixel(x, y, qRgb((x * 4) & 0xfc, (y * 5) & 0xff, 255));
    return img;
}

QImage frame(int style, double progress, const QImage &from = oldPicture(), const QImage &to = newPicture())
{
    // Starts from a null image each time, so the renderer has to allocate the frame itself.
    QImage out;
    renderTransitionFrame(from, to, style, progress, out);
    return out;
}

bool isNewAt(const QImage &img, int x, int y)
{
    // Compares with the same position of the new picture, so a pixel that has been shifted or
    // blended does not count. The reference has the default size; `img` must have it too.
    return img.pixel(x, y) == newPicture().pixel(x, y);
}

bool isOldAt(const QImage &img, int x, int y)
{
    return img.pixel(x, y) == oldPicture().pixel(x, y);
}

// Share of pixels showing the new picture in place.
double newShare(const QImage &img)
{
    // Adds one for each matching pixel. A moved picture could match less as it travels, which is
    // why the growth check is limited by revealsInPlace.
    const QImage to = newPicture(img.size());
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += img.pixel(x, y) == to.pixel(x, y);
    return double(n) / (img.width() * img.height());
}

// Styles where the new picture never moves, so the part of it in place can
// only grow.
bool revealsInPlace(const TransitionStyle &s)
{
    using C = StripParams::Cell;
    // Slides and zooms shift the picture as a whole. Strips are decided by their cell kind:
    // sliding cells and doors move their content, other cells uncover it where it is.
    if (s.family == TransitionFamily::Slide || s.family == TransitionFamily::Zoom)
        return false;
    if (const auto *p = std::get_if<StripParams>(&s.params))
        return p->cell != C::SlideH && p->cell != C::SlideV && p->cell != C::DoorsOpenH && p->cell != C::DoorsOpenV &&
               p->cell != C::DoorsCloseH && p->cell != C::DoorsCloseV;
    return true;
}

int styleNumber(const char *name)
{
    // Tests ask by name, so they do not depend on a style's number. An unknown name ends the whole
    // program, which makes a renamed style show up at once.
    for (const TransitionStyle &s : transitionCatalogue())
        if (s.name == QLatin1String(name))
            return s.number;
    qFatal("no style %s", name);
}

} // namespace

class TestTransitions : public QObject
{
    Q_OBJECT

private slots:
    // --- The catalogue --------------------------------------------------------

    void catalogueHas176NumberedAndNamedStyles()
    {
        const auto &all = transitionCatalogue();
        QCOMPARE(int(all.size()), kTransitionStyleCount);
        QSet<QString> names;
        QSet<TransitionFamily> families;
        // Numbers start at 1 while the index starts at 0. Comparing addresses shows that
        // transitionStyle returns the catalogue's own entry and not a copy, so references to it
        // stay good.
        for (int i = 0; i < int(all.size()); ++i) {
            const TransitionStyle &s = all[std::size_t(i)];
            QCOMPARE(s.number, i + 1);
            QVERIFY2(!s.name.isEmpty(), qPrintable(QString::number(s.number)));
            QVERIFY2(!names.contains(s.name), qPrintable(s.name));
            names.insert(s.name);
            families.insert(s.family);
            QCOMPARE(&transitionStyle(s.number), &s);
        }
        // The cut has number 0 and stands outside the catalogue, so its family must not turn up in
        // it.
        QCOMPARE(families.size(), 8); // every family but the cut
        QVERIFY(!families.contains(TransitionFamily::Cut));
    }

    void style5IsRevealFromLeft()
    {
        // The number itself is checked because tests also pass a plain 5 for this style.
        QCOMPARE(kRevealFromLeft, 5);
        const TransitionStyle &s = transitionStyle(5);
        QCOMPARE(s.name, QStringLiteral("Reveal from left"));
        QCOMPARE(s.family, TransitionFamily::Wipe);
    }

    void styleZeroIsTheCutAndOthersAreRefused()
    {
        QCOMPARE(transitionStyle(0).family, TransitionFamily::Cut);
        // The lookup is strict: numbers just outside 0 to 176 throw. The renderer treats the same
        // numbers as a cut instead.
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, transitionStyle(177));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, transitionStyle(-1));
    }

    void paramsMatchTheirFamily()
    {
        for (const TransitionStyle &s : transitionCatalogue()) {
            const TransitionFamily expected = std::visit(
                [](const auto &p) {
                    using P = std::decay_t<decltype(p)>;
                    if constexpr (std::is_same_v<P, FadeParams>)
                        return TransitionFamily::Fade;
                    else if constexpr (std::is_same_v<P, WipeParams>)
                        return TransitionFamily::Wipe;
                    else if constexpr (std::is_same_v<P, SlideParams>)
                        return TransitionFamily::Slide;
                    else if constexpr (std::is_same_v<P, StripParams>)
                        return TransitionFamily::Strips;
                    else if constexpr (std::is_same_v<P, DissolveParams>)
                        return TransitionFamily::Dissolve;
                    else if constexpr (std::is_same_v<P, IrisParams>)
                        return TransitionFamily::Iris;
                    else if constexpr (std::is_same_v<P, SweepParams>)
                        return TransitionFamily::Sweep;
                    else if constexpr (std::is_same_v<P, ZoomParams>)
                        return TransitionFamily::Zoom;
                    else
                        return TransitionFamily::Cut;
                },
                s.params);
            QVERIFY2(s.family == expected, qPrintable(s.name));
        }
    }

    // --- Easing ---------------------------------------------------------------

    void easingsRunFromZeroToOne_data()
    {
        QTest::addColumn<Easing>("easing");
        for (Easing e : kAllEasings)
            QTest::newRow(qPrintable(easingName(e))) << e;
    }

    void easingsRunFromZeroToOne()
    {
        QFETCH(Easing, easing);
        // The ends must be met, or a transition would start or stop with a visible jump. Progress
        // outside 0 to 1 is held at the nearer end.
        QCOMPARE(ease(easing, 0.0), 0.0);
        QCOMPARE(ease(easing, 1.0), 1.0);
        QCOMPARE(ease(easing, -0.5), 0.0);
        QCOMPARE(ease(easing, 1.5), 1.0);
        double last = 0;
        // A hundred steps that may stay level but not fall: an easing that swung back would make a
        // reveal cover pixels it had already uncovered.
        for (int i = 1; i <= 100; ++i) {
            const double v = ease(easing, i / 100.0);
            QVERIFY2(v >= last, qPrintable(QString::number(i)));
            last = v;
        }
        // The name must lead back to the same easing.
        QCOMPARE(easingFromName(easingName(easing)), std::optional<Easing>(easing));
    }

    void unknownEasingNameIsNothing() { QCOMPARE(easingFromName(u"bounce"), std::nullopt); }

    // --- Every style ----------------------------------------------------------

    void everyStyle_data()
    {
        // One row for each style, labelled with number and name, so a failure says which effect is
        // wrong and the remaining styles still run.
        QTest::addColumn<int>("style");
        for (const TransitionStyle &s : transitionCatalogue())
            QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(s.number).arg(s.name))) << s.number;
    }

    void everyStyle()
    {
        QFETCH(int, style);
        const QImage from = oldPicture();
        const QImage to = newPicture();

        // At 0 and 1 the frame must equal the source picture pixel for pixel, with no trace left
        // of an edge or a blend. Half-way it must equal neither.
        QCOMPARE(frame(style, 0.0), from);
        QCOMPARE(frame(style, 1.0), to);
        const QImage middle = frame(style, 0.5);
        QCOMPARE(middle.size(), kSize);
        QVERIFY(middle != from);
        QVERIFY(middle != to);

        // The same progress gives the same picture, into a fresh buffer or
        // into a reused one holding something else.
        QImage reused(kSize, QImage::Format_RGB32);
        // The buffer already has the right size and format, so the renderer may keep it. A pixel
        // it failed to write would stay green and show up in the comparison.
        reused.fill(Qt::green);
        renderTransitionFrame(from, to, style, 0.37, reused);
        QCOMPARE(reused, frame(style, 0.37));

        // The share may stand still but not shrink. A blending style can sit at zero for all four
        // values, which passes as well.
        if (revealsInPlace(transitionStyle(style))) {
            double last = 0;
            for (double p : {0.2, 0.4, 0.6, 0.8}) {
                const double share = newShare(frame(style, p));
                QVERIFY2(share >= last, qPrintable(QStringLiteral("at %1").arg(p)));
                last = share;
            }
        }
    }

    void stylesLookDifferent()
    {
        // Two styles with the same frames would be one effect under two
        // numbers: compare a frame early and one late in the change. Large
        // enough that the finest grids (240 columns, 135 rows) still differ
        // from one-pixel lines.
        const QSize size(320, 180);
        const QImage from = oldPicture(size), to = newPicture(size);
        QHash<QByteArray, int> seen;
        for (const TransitionStyle &s : transitionCatalogue()) {
            // The key joins the raw bytes of both frames, so two styles clash only if they agree
            // early and late. Rows of 32-bit pixels have no padding, so the bytes are all picture.
            QByteArray key;
            for (double p : {0.3, 0.7}) {
                const QImage img = frame(s.number, p, from, to);
                key.append(reinterpret_cast<const char *>(img.constBits()), img.sizeInBytes());
            }
            // Two frames come to 460,800 bytes for each style; the digest keeps 20 of them in the
            // table.
            const QByteArray digest = QCryptographicHash::hash(key, QCryptographicHash::Sha1);
            // For a digest not seen before, value() gives 0, which transitionStyle accepts as the
            // cut. Building the message therefore does not throw even when the check passes.
            QVERIFY2(
                !seen.contains(digest),
                qPrintable(QStringLiteral("%1 looks like %2").arg(s.name, transitionStyle(seen.value(digest)).name)));
            seen.insert(digest, s.number);
        }
    }

    // --- Where the new picture is -------------------------------------------

    void revealFromLeftHalfWay()
    {
        // Half of 64 columns: 0 to 31 must be new and 32 to 63 old, with a hard edge between them.
        const QImage img = frame(kRevealFromLeft, 0.5);
        for (int y = 0; y < kSize.height(); ++y)
            for (int x = 0; x < kSize.width(); ++x)
                QVERIFY2(x < 32 ? isNewAt(img, x, y) : isOldAt(img, x, y),
                         qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
    }

    void revealsMoveFromTheirSide_data()
    {
        // The points keep clear of the edge instead of pinning its exact place. At an even pace
        // the edge from the top would be at row 12, between rows 5 and 20, and the one from the
        // right at column 48, between columns 60 and 40.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QPoint>("newPoint");
        QTest::addColumn<QPoint>("oldPoint");
        // At a quarter of the way.
        QTest::newRow("top") << "Reveal from top" << QPoint(40, 5) << QPoint(40, 20);
        QTest::newRow("right") << "Reveal from right" << QPoint(60, 10) << QPoint(40, 10);
        QTest::newRow("bottom left") << "Reveal from bottom left" << QPoint(2, 45) << QPoint(30, 20);
        QTest::newRow("top right") << "Reveal from top right" << QPoint(62, 1) << QPoint(30, 30);
    }

    void revealsMoveFromTheirSide()
    {
        QFETCH(QString, name);
        QFETCH(QPoint, newPoint);
        QFETCH(QPoint, oldPoint);
        const QImage img = frame(styleNumber(qPrintable(name)), 0.25);
        QVERIFY(isNewAt(img, newPoint.x(), newPoint.y()));
        QVERIFY(isOldAt(img, oldPoint.x(), oldPoint.y()));
    }

    void softRevealBlendsOnlyAtTheEdge()
    {
        const QImage img = frame(styleNumber("Soft reveal from left"), 0.5);
        int blended = 0;
        for (int x = 0; x < kSize.width(); ++x) {
            // A pixel equal to neither picture at its position is a blend. Columns 0 to 15 must be
            // finished and columns 49 to 63 untouched, so the soft band has to lie in between.
            const bool plain = isNewAt(img, x, 10) || isOldAt(img, x, 10);
            blended += !plain;
            if (x < 16)
                QVERIFY(isNewAt(img, x, 10));
            if (x > 48)
                QVERIFY(isOldAt(img, x, 10));
        }
        // At least five blended columns are asked for, so a hard edge with a little smoothing does
        // not pass as soft.
        QVERIFY(blended > 4);
    }

    void slidesMoveThePictures_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("newMoves");
        QTest::addColumn<bool>("oldMoves");
        QTest::newRow("slide in") << "Slide in from left" << true << false;
        QTest::newRow("slide out") << "Slide out to left" << false << true;
        QTest::newRow("push") << "Push from left" << true << true;
    }

    void slidesMoveThePictures()
    {
        QFETCH(QString, name);
        QFETCH(bool, newMoves);
        QFETCH(bool, oldMoves);
        const TransitionStyle &s = transitionStyle(styleNumber(qPrintable(name)));
        // The shift is taken from the style's own easing, so the test follows a changed curve. An
        // eased value of 0.875 would give 56 columns.
        const int ox = int(std::lround(ease(s.easing, 0.5) * kSize.width()));
        const QImage img = frame(s.number, 0.5);
        const QImage from = oldPicture(), to = newPicture();
        // These slides run sideways, so one row is enough.
        const int y = 7;
        for (int x = 0; x < kSize.width(); ++x) {
            QRgb expected = 0;
            // With a shift of 56 the new picture covers columns 0 to 55 and column 0 shows its
            // column 8, because its right edge comes in first. In a push the old picture starts at
            // column 56 with its own column 0; in a slide in it stays put underneath.
            if (newMoves && oldMoves) // push from left: new enters left, old leaves right
                expected = x < ox ? to.pixel(x + kSize.width() - ox, y) : from.pixel(x - ox, y);
            else if (newMoves)
                expected = x < ox ? to.pixel(x + kSize.width() - ox, y) : from.pixel(x, y);
            else // old leaves toward the left, new stays in place
                expected = x < kSize.width() - ox ? from.pixel(x + ox, y) : to.pixel(x, y);
            QVERIFY2(img.pixel(x, y) == expected, qPrintable(QString::number(x)));
        }
    }

    void blindsOpenEverySlatFromItsTop()
    {
        const int style = styleNumber("Blinds down, 4 slats");
        // Each slat is 12 rows high. If the eased value were 0.5, six rows would be new in each: 0
        // to 5, 12 to 17, 24 to 29 and 36 to 41. The remainder `y % slat` places a row within its
        // slat.
        const int slat = kSize.height() / 4;
        const int rowsNew = int(std::lround(ease(transitionStyle(style).easing, 0.5) * slat));
        const QImage img = frame(style, 0.5);
        for (int y = 0; y < kSize.height(); ++y)
            QVERIFY2((y % slat) < rowsNew ? isNewAt(img, 5, y) : isOldAt(img, 5, y), qPrintable(QString::number(y)));
    }

    void checkerboardStartsWithEveryOtherCell()
    {
        // 8 columns of 8 pixels; at 0.3 the even cells are half wiped, the
        // odd ones not started.
        const QImage img = frame(styleNumber("Checkerboard across, 8 columns"), 0.3);
        QVERIFY(isNewAt(img, 1, 1));
        // The same cell as the pixel above, but in its right half, which the wipe has not reached.
        QVERIFY(isOldAt(img, 6, 1));
        // Row 0, column 1 is an odd cell, so even its left edge is still old.
        QVERIFY(isOldAt(img, 9, 1));
        QVERIFY(isNewAt(img, 9, 9)); // row 1, column 1: even again
    }

    void randomBlocksTurnWholeCells_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("cellPx"); // 960 wide: 240, 120, 60, 30 columns
        QTest::newRow("fine") << "Random blocks, fine" << 4;
        QTest::newRow("small") << "Random blocks, small" << 8;
        QTest::newRow("large") << "Random blocks, large" << 32;
    }
    void randomBlocksTurnWholeCells()
    {
        QFETCH(QString, name);
        QFETCH(int, cellPx);
        // All three cell sizes divide both sides: the largest makes 30 x 17 = 510 cells and the
        // smallest 240 x 136 = 32,640. No cell is cut off at the border, where it would escape the
        // check.
        const QSize size(960, 544);
        const QImage from = oldPicture(size), to = newPicture(size);
        const int style = styleNumber(qPrintable(name));
        // Below any share, so the first frame passes the growth check even with no new cell.
        double previous = -1;
        for (double progress : {0.0, 0.25, 0.5, 0.75, 1.0}) {
            const QImage img = frame(style, progress, from, to);
            int newCells = 0, cells = 0;
            for (int y0 = 0; y0 + cellPx <= size.height(); y0 += cellPx) {
                for (int x0 = 0; x0 < size.width(); x0 += cellPx) {
                    // The top left pixel decides what the cell should be, and the others must
                    // agree. Old and new differ at each position, so a match is not ambiguous.
                    const bool isNew = img.pixel(x0, y0) == to.pixel(x0, y0);
                    for (int y = y0; y < y0 + cellPx; ++y)
                        for (int x = x0; x < x0 + cellPx; ++x)
                            if (img.pixel(x, y) != (isNew ? to : from).pixel(x, y))
                                QFAIL(qPrintable(
                                    QStringLiteral("cell at %1,%2 is mixed at %3").arg(x0).arg(y0).arg(progress)));
                    newCells += isNew;
                    ++cells;
                }
            }
            const double share = double(newCells) / cells;
            // Cells are whole, so the share moves in steps, and the random order may run a little
            // ahead or behind; 5 points either way are allowed.
            QVERIFY2(std::abs(share - progress) <= 0.05,
                     qPrintable(QStringLiteral("%1 at %2").arg(share).arg(progress)));
            QVERIFY(share >= previous);
            previous = share;
        }
    }

    void irisGrowsFromTheCentre()
    {
        const QImage img = frame(styleNumber("Circle out"), 0.4);
        QVERIFY(isNewAt(img, 32, 24));
        for (const QPoint c : {QPoint(0, 0), QPoint(63, 0), QPoint(0, 47), QPoint(63, 47)})
            QVERIFY(isOldAt(img, c.x(), c.y()));

        // "Circle in" runs the other way: the new picture enters at the corners and the old one
        // remains in the middle.
        const QImage closing = frame(styleNumber("Circle in"), 0.4);
        QVERIFY(isOldAt(closing, 32, 24));
        QVERIFY(isNewAt(closing, 0, 0));
    }

    void clockSweepTurnsClockwiseFromTwelve()
    {
        // Linear: at 0.3 the wedge reaches 108 degrees.
        const QImage img = frame(styleNumber("Clock sweep from 12, clockwise"), 0.3);
        // Seen from the centre (32, 24), the points lie clockwise from twelve at about 22, 90,
        // 180, 270 and 338 degrees. A wedge of 108 degrees covers the first two and none of the
        // rest.
        QVERIFY(isNewAt(img, 40, 4));  // up and right
        QVERIFY(isNewAt(img, 56, 24)); // 3 o'clock
        QVERIFY(isOldAt(img, 32, 44)); // 6 o'clock
        QVERIFY(isOldAt(img, 8, 24));  // 9 o'clock
        QVERIFY(isOldAt(img, 24, 4));  // up and left
    }

    void dissolvePicksWholePixelsAboutHalfWay()
    {
        const QImage img =
            frame(styleNumber("Dissolve"), 0.5, oldPicture(QSize(200, 100)), newPicture(QSize(200, 100)));
        const QImage from = oldPicture(QSize(200, 100)), to = newPicture(QSize(200, 100));
        int fromCount = 0, toCount = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 200; ++x) {
                fromCount += img.pixel(x, y) == from.pixel(x, y);
                toCount += img.pixel(x, y) == to.pixel(x, y);
            }
        // No pixel can match both pictures, so a sum of 20,000 means that each one matches exactly
        // one and none is blended.
        QCOMPARE(fromCount + toCount, 200 * 100);
        // Half of the pixels would be 10,000. The choice looks random, so 3 percent of the total
        // is allowed either way.
        QVERIFY2(std::abs(toCount - 10000) < 600, qPrintable(QString::number(toCount)));
    }

    void fadesBlendEveryPixel_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QColor>("expected");
        // Halfway between grey 40 and grey 200, or the colour passed through.
        QTest::newRow("cross-fade") << "Cross-fade" << QColor(120, 120, 120);
        QTest::newRow("black") << "Fade through black" << QColor(0, 0, 0);
        QTest::newRow("white") << "Fade through white" << QColor(255, 255, 255);
    }

    void fadesBlendEveryPixel()
    {
        QFETCH(QString, name);
        QFETCH(QColor, expected);
        // Flat grey pictures make the result the same at each position, so three points spread
        // over the frame are enough: (40 + 200) / 2 = 120 for the cross-fade.
        QImage a(kSize, QImage::Format_RGB32), b(kSize, QImage::Format_RGB32);
        a.fill(qRgb(40, 40, 40));
        b.fill(qRgb(200, 200, 200));
        const QImage img = frame(styleNumber(qPrintable(name)), 0.5, a, b);
        for (const QPoint p : {QPoint(0, 0), QPoint(33, 20), QPoint(63, 47)}) {
            const QColor c = img.pixelColor(p);
            // A difference of 2 leaves room for rounding in the blend.
            QVERIFY2(std::abs(c.red() - expected.red()) <= 2 && std::abs(c.blue() - expected.blue()) <= 2,
                     qPrintable(c.name()));
        }
    }

    void zoomInShowsTheWholeNewPictureSmall()
    {
        // Eased 0.5 of "Zoom in" is 0.875: the new picture at 56 x 42 in the
        // middle, the old one around it.
        const QImage img = frame(styleNumber("Zoom in"), 0.5);
        // 56 x 42 centred in 64 x 48 leaves a margin of 4 columns and 3 rows, so (1, 1) lies
        // outside the small picture.
        QVERIFY(isOldAt(img, 1, 1));
        // Blue 255 is enough to tell the pictures apart: the old one has 24 x 5 = 120 at this
        // point and no more than 235 anywhere at this size. The exact pixel depends on the scaling
        // and is left open.
        QCOMPARE(qBlue(img.pixel(32, 24)), 255); // a pixel of the new picture
    }

    // --- Odd input --------------------------------------------------------------

    void styleZeroAndUnknownStylesCut_data()
    {
        QTest::addColumn<int>("style");
        QTest::newRow("0") << 0;
        QTest::newRow("177") << 177;
        QTest::newRow("-3") << -3;
    }

    void styleZeroAndUnknownStylesCut()
    {
        QFETCH(int, style);
        // A cut shows the new picture even at progress 0, where the numbered styles still show the
        // old one.
        QCOMPARE(frame(style, 0.0), newPicture());
        QCOMPARE(frame(style, 0.5), newPicture());
    }

    void missingOrMismatchedPicturesStillGiveFrames()
    {
        // The same buffer goes through all the calls, so each of them must also cope with the size
        // and content left by the one before.
        QImage out;
        renderTransitionFrame(QImage(), QImage(), 5, 0.5, out);
        QVERIFY(out.isNull());

        renderTransitionFrame(QImage(), newPicture(), 5, 0.5, out);
        QCOMPARE(out.size(), kSize);
        // Column 60 has not been reached at half-way, so it shows what stands in for the old
        // picture.
        QCOMPARE(out.pixel(60, 10), qRgb(0, 0, 0)); // the missing old picture counts as black

        // The frame takes the size of the new picture; an old one of another size does not shrink
        // it.
        renderTransitionFrame(oldPicture(QSize(20, 10)), newPicture(), 5, 0.5, out);
        QCOMPARE(out.size(), kSize);
        QVERIFY(isNewAt(out, 5, 5));

        QImage argb(kSize, QImage::Format_ARGB32);
        argb.fill(qRgba(0, 255, 0, 255));
        // An opaque ARGB picture comes out as RGB32, so the result has one format whatever went
        // in.
        renderTransitionFrame(oldPicture(), argb, 5, 1.0, out);
        QCOMPARE(out.format(), QImage::Format_RGB32);
        QCOMPARE(out.pixel(3, 3), qRgb(0, 255, 0));

        // Progress that is not a number counts as 0, so the old picture stays on screen.
        renderTransitionFrame(oldPicture(), newPicture(), 5, std::nan(""), out);
        QCOMPARE(out, oldPicture());
    }

    void framesAreTheSameOnAnyThread()
    {
        // Masks and cell orders are built on first use and shared; a size no
        // other test uses makes every thread race to build them.
        const QSize size(97, 61);
        const QImage from = oldPicture(size), to = newPicture(size);
        QList<int> styles;
        // These two families are the ones whose shared tables this test is after.
        for (const TransitionStyle &s : transitionCatalogue())
            if (s.family == TransitionFamily::Dissolve || s.family == TransitionFamily::Strips)
                styles << s.number;
        // The calls are spread over the thread pool and blockingMapped returns when all are done,
        // with results in the order of `styles`, so both lists can be compared by index. Each call
        // has its own output image, and the two source pictures are only read.
        const QList<QImage> parallel = QtConcurrent::blockingMapped(styles, [&](int style) {
            QImage out;
            renderTransitionFrame(from, to, style, 0.45, out);
            return out;
        });
        // The frames for comparison are rendered afterwards. Made first, they would build the
        // tables on this thread and leave the others nothing to race for.
        for (int i = 0; i < styles.size(); ++i)
            QVERIFY2(parallel[i] == frame(styles[i], 0.45, from, to), qPrintable(transitionStyle(styles[i]).name));
    }
};

QTEST_MAIN(TestTransitions)
#include "tst_transitions.moc"
