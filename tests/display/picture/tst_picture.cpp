/*
 * Checks how pictures are loaded, fitted and drawn, and which background colour is taken from a
 * picture's edge. Small helpers make the input: real images encoded by Qt, hand-built PNG and BMP
 * headers that claim huge sizes, and plain bytes. The file-based tests write these into one
 * temporary directory shared by the whole class, so each test file needs its own name. From there
 * a test goes through Picture::fromFile or pictureEdgeColor; the first reports failure with a
 * PictureError, the second with an empty optional. Drawing is checked by sampling single pixels of
 * the rendered frame.
 */
#include "display/picture/Picture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace sv::display;

// Lets addColumn and QFETCH carry an optional colour in test data. The macro must stand at global
// scope and before the first use of the type as a column.
Q_DECLARE_METATYPE(std::optional<QColor>)

namespace {

// A picture whose top-left 16 x 16 block (a whole JPEG block even with
// subsampled colour) is `corner` and the rest `body`.
QImage cornerPicture(QColor corner, QColor body, QSize size = QSize(40, 30))
{
    // The loops below paint a fixed 16 x 16 block, so `size` must be at least that in both
    // directions; the smallest one used here is 20 x 20.
    QImage img(size, QImage::Format_RGB32);
    img.fill(body);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            img.setPixelColor(x, y, corner);
    return img;
}

// The red square covers the whole viewBox, so any pixel inside the fitted area must be pure red
// and anything else is background.
const char kSvgSquare[] = "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10' viewBox='0 0 10 10'>"
                          "<rect x='0' y='0' width='10' height='10' fill='#ff0000'/></svg>";

quint32 crc32(const QByteArray &bytes)
{
    // Bitwise form of the CRC that PNG puts after each chunk: a decoder that checks it would
    // otherwise reject the header as damaged before looking at the size. `0u - (c & 1u)` is all
    // ones when the low bit is set and zero when it is not, so the polynomial is mixed in without
    // a branch.
    quint32 c = 0xFFFFFFFFu;
    for (const char ch : bytes) {
        c ^= quint8(ch);
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

QByteArray bigEndian(quint32 v)
{
    // PNG stores its numbers with the most significant byte first: 20000 is 0x4E20 and becomes 00
    // 00 4E 20.
    const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    return QByteArray(b, 4);
}

QByteArray pngChunk(const QByteArray &typeAndData)
{
    // The length field counts the data without the four-byte type, hence the minus 4; a bare
    // "IEND" gives length 0. The checksum does cover the type. The argument must therefore begin
    // with a full four-byte type, or the length would wrap around.
    return bigEndian(quint32(typeAndData.size() - 4)) + typeAndData + bigEndian(crc32(typeAndData));
}

// A picture that claims width x height pixels and ends after a few bytes of
// them: what a damaged file or a poster scanned for print gives the reader.
QByteArray pngHeader(quint32 width, quint32 height, char colourType = 2)
{
    // Eight bits per channel; colour type 2 is RGB and 0 is grey. The explicit length 3 is needed
    // because a QByteArray built from a plain string would stop at the first zero byte.
    const QByteArray ihdr = QByteArray("IHDR") + bigEndian(width) + bigEndian(height) + char(8) + colourType +
                            QByteArray("\0\0\0", 3);
    // The IDAT string also holds zero bytes, so its length is spelt out: four for the type and
    // five of pixel data.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk(ihdr) + pngChunk(QByteArray("IDAT\x78\x9c\x63\0\0", 9)) +
           pngChunk("IEND");
}

QByteArray bmpHeader(qint32 width, qint32 height)
{
    // Writes the low `n` bytes of `v`, least significant first, as BMP wants them: le(54, 4) gives
    // 36 00 00 00.
    auto le = [](quint32 v, int n) {
        QByteArray b;
        for (int i = 0; i < n; ++i)
            b += char(v >> (8 * i));
        return b;
    };
    // A 14-byte file header and a 40-byte info header make 54 bytes, which is both the stated file
    // size and the offset of the pixels. No pixels follow, so the claimed size is all a reader can
    // go by.
    return QByteArray("BM") + le(54, 4) + le(0, 4) + le(54, 4) + le(40, 4) + le(quint32(width), 4) +
           le(quint32(height), 4) + le(1, 2) + le(24, 2) + le(0, 4) + le(0, 4) + le(2835, 4) + le(2835, 4) +
           le(0, 4) + le(0, 4);
}

bool near(QColor a, QColor b, int tolerance)
{
    // Each channel is compared by itself and alpha is ignored. A tolerance of 0 asks for equal
    // red, green and blue.
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace

class TestPicture : public QObject
{
    Q_OBJECT

private:
    // Deleted with everything in it when the test object goes away.
    QTemporaryDir m_dir;

    // Builds the name without creating anything, which is how the tests name files that do not
    // exist.
    QString path(const QString &name) const { return m_dir.filePath(name); }

    QString writeImage(const QString &name, const QImage &img, const char *format)
    {
        // The format is passed explicitly instead of being derived from the name, so a test can
        // store PNG data under a .bmp or .gif name. Quality 100 keeps JPEG colours close to the
        // originals. Failure ends the program, because QVERIFY cannot return from a function that
        // has a result.
        const QString p = path(name);
        if (!img.save(p, format, 100))
            qFatal("cannot write %s", qPrintable(p));
        return p;
    }

    QString writeBytes(const QString &name, const QByteArray &bytes)
    {
        // A short write counts as failure too. The file is closed, and so flushed, when `f` goes
        // out of scope, before the caller can read it.
        QFile f(path(name));
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(f.fileName()));
        return f.fileName();
    }

private slots:
    // Qt Test runs this before the other tests and skips them if it fails.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // --- Fit rule ---------------------------------------------------------------

    void fitIsCentredProportionalStretched_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("target");
        QTest::addColumn<QRect>("expected");
        // The smaller of the two scales wins: 200/400 = 0.5 against 300/100 = 3 gives 200 x 50,
        // and (300 - 50) / 2 = 125 centres it.
        QTest::newRow("wide picture, tall window") << QSize(400, 100) << QSize(200, 300) << QRect(0, 125, 200, 50);
        QTest::newRow("tall picture, wide window") << QSize(100, 400) << QSize(1920, 1080) << QRect(825, 0, 270, 1080);
        QTest::newRow("exact") << QSize(1920, 1080) << QSize(1920, 1080) << QRect(0, 0, 1920, 1080);
        QTest::newRow("same shape, upscaled") << QSize(16, 9) << QSize(1920, 1080) << QRect(0, 0, 1920, 1080);
        QTest::newRow("small square upscaled") << QSize(10, 10) << QSize(1920, 1080) << QRect(420, 0, 1080, 1080);
        QTest::newRow("large photo downscaled") << QSize(6000, 4000) << QSize(1920, 1080) << QRect(150, 0, 1620, 1080);
        // 1024 x 800/768 is 1066.67, rounded to 1067. The 213 columns left over are split with the
        // odd one on the right, so the left edge is 106.
        QTest::newRow("4:3 on 16:10") << QSize(1024, 768) << QSize(1280, 800) << QRect(106, 0, 1067, 800);
        // Scaled by 0.1 the height would round to nothing; it is held at one pixel so that the
        // picture stays visible.
        QTest::newRow("one pixel high strip") << QSize(1000, 1) << QSize(100, 100) << QRect(0, 49, 100, 1);
        // A picture or target without area gives a default QRect, so callers get an empty
        // rectangle and not a division by zero.
        QTest::newRow("empty picture") << QSize(0, 0) << QSize(100, 100) << QRect();
        QTest::newRow("empty target") << QSize(10, 10) << QSize(0, 50) << QRect();
    }

    void fitIsCentredProportionalStretched()
    {
        QFETCH(QSize, picture);
        QFETCH(QSize, target);
        QFETCH(QRect, expected);
        QCOMPARE(fitRect(picture, target), expected);
    }

    // --- Rendering ----------------------------------------------------------------

    void renderPutsPictureOnBackground()
    {
        // The 20 x 20 picture doubles to 40 x 40 and occupies columns 20 to 59 of the frame, with
        // bars on both sides. Its red block covers frame columns 20 to 51 and rows 0 to 31.
        const Picture p = Picture::fromImage(cornerPicture(Qt::red, Qt::green, QSize(20, 20)));
        const QImage frame = p.render(QSize(80, 40), QColor(Qt::blue));
        QCOMPARE(frame.size(), QSize(80, 40));
        QCOMPARE(frame.format(), QImage::Format_RGB32);
        QCOMPARE(frame.pixelColor(5, 20), QColor(Qt::blue));  // bar at the left
        QCOMPARE(frame.pixelColor(75, 20), QColor(Qt::blue)); // bar at the right
        QVERIFY(near(frame.pixelColor(21, 1), Qt::red, 10));  // the corner, scaled by 2
        // This is source pixel (18, 18), outside the red block. The tolerance leaves room for the
        // smoothing done while scaling.
        QVERIFY(near(frame.pixelColor(56, 36), Qt::green, 10));
    }

    void transparentPartsShowTheBackground()
    {
        // A square picture in a square frame leaves no bars, so white in the middle can come only
        // from the background showing through.
        QImage img(10, 10, QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        const QImage frame = Picture::fromImage(img).render(QSize(30, 30), QColor(Qt::white));
        QCOMPARE(frame.pixelColor(15, 15), QColor(Qt::white));
    }

    void nullPictureOrEmptyTarget()
    {
        // A null picture still gives a full frame of plain background, whereas a target without
        // area gives a null image.
        const QImage frame = Picture().render(QSize(8, 8), QColor(Qt::yellow));
        QCOMPARE(frame.pixelColor(4, 4), QColor(Qt::yellow));
        QVERIFY(Picture::fromImage(cornerPicture(Qt::red, Qt::red)).render(QSize(0, 10), Qt::black).isNull());
        QVERIFY(Picture::fromImage(QImage()).isNull());
    }

    void svgIsDrawnSharpAtTheTargetSize()
    {
        const Picture p = Picture::fromFile(writeBytes(QStringLiteral("square.svg"), kSvgSquare));
        QVERIFY(p.isVector());
        // The size is the one the SVG declares; it sets the proportions for fitting, not the
        // resolution of the drawing.
        QCOMPARE(p.size(), QSize(10, 10));
        const QImage frame = p.render(QSize(400, 200), QColor(Qt::black));
        // Fitted to 200 x 200 at x 100: the edges are crisp, not a blown-up
        // 10-pixel bitmap.
        QCOMPARE(frame.pixelColor(99, 100), QColor(Qt::black));
        QCOMPARE(frame.pixelColor(100, 100), QColor(Qt::red));
        QCOMPARE(frame.pixelColor(299, 100), QColor(Qt::red));
        QCOMPARE(frame.pixelColor(300, 100), QColor(Qt::black));
    }

    // --- Loading --------------------------------------------------------------------

    void readableFormatsLoad_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("png") << "a.png" << QByteArray("PNG");
        QTest::newRow("jpeg") << "a.jpg" << QByteArray("JPEG");
        QTest::newRow("jpeg, other extension") << "b.JPEG" << QByteArray("JPEG");
        QTest::newRow("bmp") << "a.bmp" << QByteArray("BMP");
    }

    void readableFormatsLoad()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, format);
        const Picture p = Picture::fromFile(writeImage(name, cornerPicture(Qt::red, Qt::green), format.constData()));
        // The extension is matched without regard to case, as b.JPEG shows. The path comes back as
        // it was passed in.
        QCOMPARE(p.size(), QSize(40, 30));
        QVERIFY(!p.isVector());
        QCOMPARE(p.path(), path(name));
    }

    void unreadableFilesThrow_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        // Empty content marks a file that is not to be written at all.
        QTest::newRow("missing") << "missing.png" << QByteArray();
        QTest::newRow("garbage png") << "garbage.png" << QByteArray("this is not a picture at all");
        // The length is given because the bytes include a zero, which would otherwise end the
        // array after four.
        QTest::newRow("truncated jpeg") << "cut.jpg" << QByteArray("\xff\xd8\xff\xe0\x00\x10JFIF", 10);
        QTest::newRow("unknown extension") << "notes.txt" << QByteArray("hello");
        QTest::newRow("bad svg") << "bad.svg" << QByteArray("<svg xmlns='http://www.w3.org/2000/svg'><rect");
        QTest::newRow("metafile") << "logo.emf" << QByteArray(64, '\x01');
    }

    void unreadableFilesThrow()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        const QString file = content.isEmpty() ? path(name) : writeBytes(name, content);
        // Caught by hand because the contents of the error matter: it must carry the path, a
        // reason, and a message that names the file.
        try {
            Picture::fromFile(file);
            QFAIL("no PictureError");
        } catch (const PictureError &e) {
            QCOMPARE(e.path(), file);
            QVERIFY(!e.reason().isEmpty());
            QVERIFY(QString::fromUtf8(e.what()).contains(file));
        }
    }

    // Refused from the header, before the pixels would be allocated (the
    // PNG would need 1.6 GB); the edge colour rule gives nothing for them.
    void tooLargePicturesAreRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("png 20000 x 20000") << "poster.png" << pngHeader(20000, 20000);
        // 121 MB as grey bytes, 484 MB once made 32-bit for drawing.
        QTest::newRow("grey png 11000 x 11000") << "grey.png" << pngHeader(11000, 11000, 0);
        QTest::newRow("bmp 9000 x 8000") << "poster.bmp" << bmpHeader(9000, 8000);
        // 90 million pixels under the wrong extension: the answer must still be about the size,
        // not about a failed JPEG decode.
        QTest::newRow("png named jpg") << "poster.jpg" << pngHeader(30000, 3000);
    }

    void tooLargePicturesAreRefused()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        const QString file = writeBytes(name, content);
        try {
            Picture::fromFile(file);
            QFAIL("no PictureError");
        } catch (const PictureError &e) {
            // The wording is checked because these files also lack their pixels: a decoder that
            // gave up on the missing data would throw as well, and the size limit would go
            // untested.
            QVERIFY2(e.reason().contains(QStringLiteral("too large")), qPrintable(e.reason()));
        }
        QCOMPARE(pictureEdgeColor(file), std::nullopt);
    }

    void emptyFileNameThrows() { QVERIFY_THROWS_EXCEPTION(PictureError, Picture::fromFile(QString())); }

    // --- Background colour rule -----------------------------------------------------

    void edgeColourByExtension_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<std::optional<QColor>>("expected");
        QTest::addColumn<int>("tolerance");
        // Lossless formats must return the corner colour exactly; JPEG may be off by 4 in a
        // channel.
        const QColor white(255, 255, 255), teal(0, 128, 128);
        QTest::newRow("png") << "e1.png" << QByteArray("PNG") << std::optional<QColor>(white) << 0;
        QTest::newRow("PNG upper case") << "e2.PNG" << QByteArray("PNG") << std::optional<QColor>(teal) << 0;
        QTest::newRow("bmp") << "e3.Bmp" << QByteArray("BMP") << std::optional<QColor>(teal) << 0;
        QTest::newRow("jpg") << "e4.jpg" << QByteArray("JPEG") << std::optional<QColor>(white) << 4;
        QTest::newRow("jpeg") << "e5.JPEG" << QByteArray("JPEG") << std::optional<QColor>(teal) << 4;
        // Decoded by the extension: a PNG named .bmp does not decode as a bitmap.
        QTest::newRow("png named bmp") << "e6.bmp" << QByteArray("PNG") << std::optional<QColor>() << 0;
        // Other formats leave the colour alone, even when they are pictures.
        QTest::newRow("png named gif") << "e7.gif" << QByteArray("PNG") << std::optional<QColor>() << 0;
    }

    void edgeColourByExtension()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, format);
        QFETCH(std::optional<QColor>, expected);
        QFETCH(int, tolerance);
        // Where no colour is expected the corner is still painted white, so the file holds a
        // usable edge colour and the empty result is due to its name or format. The body colour
        // differs from both corner colours by 200 or more in some channel, so sampling the wrong
        // place fails.
        const QColor corner = expected.value_or(QColor(255, 255, 255));
        const QString file = writeImage(name, cornerPicture(corner, QColor(200, 30, 30)), format.constData());
        const std::optional<QColor> got = pictureEdgeColor(file);
        // Presence is compared first; a mismatch leaves the test here, so `*got` below is not read
        // from an empty optional.
        QCOMPARE(got.has_value(), expected.has_value());
        if (expected)
            QVERIFY2(near(*got, *expected, tolerance), qPrintable(got->name()));
    }

    void edgeColourLeavesVectorsAndBrokenFilesAlone()
    {
        // The same SVG loads as a picture in another test, but it yields no edge colour. Broken
        // and missing files give an empty result here rather than an exception.
        QCOMPARE(pictureEdgeColor(writeBytes(QStringLiteral("edge.svg"), kSvgSquare)), std::nullopt);
        QCOMPARE(pictureEdgeColor(writeBytes(QStringLiteral("edge.emf"), QByteArray(64, '\x01'))), std::nullopt);
        QCOMPARE(pictureEdgeColor(writeBytes(QStringLiteral("broken.png"), "not a png")), std::nullopt);
        QCOMPARE(pictureEdgeColor(path(QStringLiteral("nowhere.jpg"))), std::nullopt);
    }
};

QTEST_MAIN(TestPicture)
#include "tst_picture.moc"
