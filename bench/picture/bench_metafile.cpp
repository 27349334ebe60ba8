// Load and draw times of a metafile logo.
//
//   bench_metafile [--runs N] [--sizes 1920x1080,3840x2160] [--save frame.png]
//
// Writes a logo EMF with libUEMF, the kind a club sends: a badge of Bézier
// paths (outline, 96 petals, a star), outlines with wide pens, two lines of
// bold text and an embedded 128 x 128 bitmap. Then times, over N runs:
//  - loading it (`Picture::fromFile`: reading and checking every record);
//  - drawing a full frame at each size (`Picture::render`, what the picture
//    player does once per picture);
//  - for comparison, the same frame from a PNG of the logo at 96 per inch.
// Prints a Markdown table (median and worst ms). --save writes the first
// size's frame, to look at.

#include "display/picture/Picture.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <uemf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

using namespace sv::display;

namespace {

// Builds a metafile in memory, record by record, through libUEMF. Records play back in the order
// they are added, and finish() has to come last because it writes the file; the destructor only
// frees the memory. Pass it by reference, since it owns both libUEMF objects.
class Writer
{
public:
    explicit Writer(const QByteArray &path)
    {
        emf_start(path.constData(), 200000, 100000, &m_et);
        emf_htable_create(128, 128, &m_eht);
        // 1200 x 800 units of 0.1 mm: a 120 x 80 mm badge.
        const U_RECTL bounds{0, 0, 453, 302};
        // The frame is in hundredths of a millimetre, the bounds in device pixels. The header's
        // device is 1920 pixels over 508 mm, which is 96 per inch, so 120 mm comes to about 453
        // pixels.
        const U_RECTL frame{0, 0, 12000, 8000};
        add(U_EMRHEADER_set(bounds, frame, nullptr, 0, nullptr, U_SIZEL{1920, 1080}, U_SIZEL{508, 286}, 0));
        add(U_EMRSETMAPMODE_set(U_MM_ANISOTROPIC));
        // The extents only take effect in a mapping mode that allows them, so the mode is set
        // first. 1200 units across 454 pixels makes one unit about 0.38 pixel.
        add(U_EMRSETWINDOWEXTEX_set(U_SIZEL{1200, 800}));
        add(U_EMRSETVIEWPORTEXTEX_set(U_SIZEL{454, 302}));
    }
    ~Writer()
    {
        emf_free(&m_et);
        emf_htable_free(&m_eht);
    }
    // Takes ownership: U_REC_FREE makes emf_append free the record once it is copied, so a record
    // can be added only once.
    void add(char *rec) { emf_append(reinterpret_cast<U_ENHMETARECORD *>(rec), m_et, U_REC_FREE); }
    // Reserves a slot in the handle table and returns its number. The brush has no effect until
    // select() is called with it.
    uint32_t brush(uint8_t r, uint8_t g, uint8_t b)
    {
        uint32_t ih = 0;
        add(createbrushindirect_set(&ih, m_eht, logbrush_set(U_BS_SOLID, colorref3_set(r, g, b), U_HS_SOLIDCLR)));
        return ih;
    }
    // The width is in drawing units, so 8 is about 3 pixels at 96 per inch.
    uint32_t pen(uint8_t r, uint8_t g, uint8_t b, int width)
    {
        uint32_t ih = 0;
        add(createpen_set(&ih, m_eht, logpen_set(U_PS_SOLID, U_POINT{width, width}, colorref3_set(r, g, b))));
        return ih;
    }
    uint32_t font(int height)
    {
        uint16_t *face = U_Utf8ToUtf16le("Liberation Sans", 0, nullptr);
        // A negative height asks for the character height without the internal leading. That
        // matches setPixelSize() in text(), which measures the advances.
        U_LOGFONT lf = logfont_set(-height, 0, 0, 0, U_FW_BOLD, 0, 0, 0, U_ANSI_CHARSET, U_OUT_DEFAULT_PRECIS,
                                   U_CLIP_DEFAULT_PRECIS, U_DEFAULT_QUALITY, U_DEFAULT_PITCH | U_FF_DONTCARE, face);
        free(face);
        uint32_t ih = 0;
        add(extcreatefontindirectw_set(&ih, m_eht, reinterpret_cast<const char *>(&lf), nullptr));
        return ih;
    }
    void select(uint32_t ih) { add(selectobject_set(ih, m_eht)); }
    // Frees the slot for later objects, so the caller must not use the number again.
    void remove(uint32_t ih) { add(deleteobject_set(&ih, m_eht)); }
    void finish()
    {
        add(U_EMREOF_set(0, nullptr, m_et));
        emf_finish(m_et, m_eht);
    }

private:
    EMFTRACK *m_et = nullptr;
    EMFHANDLES *m_eht = nullptr;
};

// The 16-bit records need coordinates from -32768 to 32767; the drawing stays within about 1200 by
// 800.
U_POINT16 pt(double x, double y)
{
    return U_POINT16{int16_t(std::lround(x)), int16_t(std::lround(y))};
}

// A closed shape of cubic Béziers through `corners` around (cx, cy).
void bezierBlob(Writer &w, double cx, double cy, double rx, double ry, double turn, int lobes)
{
    const U_RECTL none{0, 0, -1, -1};
    std::vector<U_POINT16> pts;
    // A point at angle a, with both radii scaled by rr. The turn moves the starting point along
    // the ellipse; the axes stay horizontal and vertical.
    auto at = [&](double a, double rr) {
        return pt(cx + std::cos(a + turn) * rx * rr, cy + std::sin(a + turn) * ry * rr);
    };
    w.add(U_EMRBEGINPATH_set());
    w.add(U_EMRMOVETOEX_set(U_POINTL{at(0, 1).x, at(0, 1).y}));
    // Each lobe adds two control points outside the ellipse, at 1.35 times its radii, and an end
    // point on it. The curve starts from the current position, so the move above supplies the
    // first point: 24 lobes need 72 points here, not 73.
    for (int i = 0; i < lobes; ++i) {
        const double a0 = 2 * M_PI * i / lobes, a1 = 2 * M_PI * (i + 1) / lobes;
        pts.push_back(at(a0 + (a1 - a0) * 0.3, 1.35));
        pts.push_back(at(a0 + (a1 - a0) * 0.7, 1.35));
        pts.push_back(at(a1, 1));
    }
    w.add(U_EMRPOLYBEZIERTO16_set(none, uint32_t(pts.size()), pts.data()));
    w.add(U_EMRCLOSEFIGURE_set());
    w.add(U_EMRENDPATH_set());
    // Uses whichever pen and brush are selected at this moment, so the caller selects them first.
    w.add(U_EMRSTROKEANDFILLPATH_set(none));
}

void text(Writer &w, int x, int y, int height, const char *utf8)
{
    const uint32_t font = w.font(height);
    w.select(font);
    size_t len = 0;
    uint16_t *s = U_Utf8ToUtf16le(utf8, 0, &len);
    // Advances as the writing program measured them.
    QFont f(QStringLiteral("Liberation Sans"));
    f.setBold(true);
    f.setPixelSize(height);
    const QFontMetricsF fm(f);
    const QString str = QString::fromUtf8(utf8);
    // One advance per UTF-16 unit, to match the character count in len that goes into the record.
    std::vector<uint32_t> dx;
    for (QChar c : str)
        dx.push_back(uint32_t(std::lround(fm.horizontalAdvance(c))));
    const U_RECTL none{0, 0, -1, -1};
    char *t = emrtext_set(U_POINTL{x, y}, U_NUM_STR(len), 2, s, U_ETO_NONE, none, dx.data());
    w.add(U_EMREXTTEXTOUTW_set(none, U_GM_COMPATIBLE, 1, 1, reinterpret_cast<PU_EMRTEXT>(t)));
    // The text block was copied into the record, which add() has already freed, so this frees only
    // the block itself.
    free(t);
    free(s);
    w.remove(font);
}

// Draws from back to front: later records cover earlier ones.
bool writeLogo(const QString &path)
{
    Writer w(path.toLocal8Bit());
    const U_RECTL none{0, 0, -1, -1};
    w.add(U_EMRSETPOLYFILLMODE_set(U_WINDING));
    // Keeps the text from painting a background box behind its letters.
    w.add(U_EMRSETBKMODE_set(U_TRANSPARENT));
    // Badge: a wavy disc, outlined.
    uint32_t p = w.pen(10, 30, 90, 8), b = w.brush(235, 240, 250);
    w.select(p);
    w.select(b);
    bezierBlob(w, 400, 400, 260, 260, 0, 24);
    w.remove(b);
    // 96 petals, each its own colour, brush created, used and deleted.
    w.select(w.pen(10, 30, 90, 2));
    for (int i = 0; i < 96; ++i) {
        const double a = 2 * M_PI * i / 96;
        // Each channel stays within a byte over the 96 petals. The last one, i = 95, gets red 230,
        // green 90 + 665 % 120 = 155 and blue 105.
        const uint32_t petal = w.brush(uint8_t(40 + i * 2), uint8_t(90 + (i * 7) % 120), uint8_t(200 - i));
        w.select(petal);
        bezierBlob(w, 400 + std::cos(a) * 170, 400 + std::sin(a) * 170, 26, 12, a, 3);
        w.remove(petal);
    }
    // A star in the middle (16-bit polygon) and a ring of outlines.
    const uint32_t gold = w.brush(240, 190, 40);
    w.select(gold);
    std::vector<U_POINT16> star;
    // Ten points 36 degrees apart, alternating between radius 110 (tips) and 45 (notches). The
    // first is at -90 degrees, which is the top because y grows downwards: (400, 290).
    for (int i = 0; i < 10; ++i) {
        const double a = -M_PI / 2 + M_PI * i / 5, r = i % 2 ? 45 : 110;
        star.push_back(pt(400 + std::cos(a) * r, 400 + std::sin(a) * r));
    }
    w.add(U_EMRPOLYGON16_set(none, uint32_t(star.size()), star.data()));
    const uint32_t wide = w.pen(200, 30, 40, 14);
    w.select(wide);
    std::vector<U_POINT16> ring;
    // 73 points, 5 degrees apart. The last repeats the first because a polyline, unlike the
    // polygon above, does not close itself.
    for (int i = 0; i <= 72; ++i)
        ring.push_back(pt(400 + std::cos(M_PI * i / 36) * 230, 400 + std::sin(M_PI * i / 36) * 230));
    w.add(U_EMRPOLYLINE16_set(none, uint32_t(ring.size()), ring.data()));
    // Club name and event.
    w.add(U_EMRSETTEXTCOLOR_set(colorref3_set(10, 30, 90)));
    text(w, 700, 220, 110, "SKYVANE");
    text(w, 700, 360, 60, "GYMNASTICS CLUB");
    text(w, 700, 480, 50, "2026 INVITATIONAL");
    // A 128 x 128 photograph-like bitmap in the corner.
    const int side = 128;
    // Bytes go in blue, green, red order, and the bottom row comes first because the height is
    // positive. A row is 128 * 3 = 384 bytes, already a multiple of four; a side that breaks this
    // would need padding at the end of each row.
    QByteArray bits;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            bits.append(char(x * 2));
            bits.append(char((x + y) & 0xFF));
            bits.append(char(y * 2));
        }
    U_BITMAPINFOHEADER bih = bitmapinfoheader_set(side, side, 1, 24, U_BI_RGB, uint32_t(bits.size()), 0, 0, 0, 0);
    PU_BITMAPINFO bmi = bitmapinfo_set(bih, nullptr);
    w.add(U_EMRSTRETCHDIBITS_set(none, U_POINTL{1000, 580}, U_POINTL{180, 180}, U_POINTL{0, 0}, U_POINTL{side, side},
                                 U_DIB_RGB_COLORS, U_SRCCOPY, bmi, uint32_t(bits.size()), bits.data()));
    free(bmi);
    w.finish();
    return QFile::exists(path);
}

struct Stats
{
    double median = 0;
    double worst = 0;
};

// Calls work once more than runs, as the first call is not timed. Needs runs of at least 1; with
// 20, the median is index 10, the upper middle value.
Stats time(int runs, const std::function<void()> &work)
{
    std::vector<double> ms;
    work(); // warm: fonts, caches
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.back()};
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Must exist before writeLogo, which measures text with QFontMetricsF.
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption runsOpt("runs", "timed runs", "N", "20");
    QCommandLineOption sizesOpt("sizes", "frame sizes", "WxH,...", "1920x1080,3840x2160");
    QCommandLineOption saveOpt("save", "write the first frame", "file");
    parser.addOptions({runsOpt, sizesOpt, saveOpt});
    parser.process(app);
    const int runs = std::max(1, parser.value(runsOpt).toInt());
    QList<QSize> sizes;
    // Entries that don't split into exactly two parts are skipped: "1920x1080,4k" leaves one size.
    // With none left, only the load time is printed.
    for (const QString &s : parser.value(sizesOpt).split(',', Qt::SkipEmptyParts)) {
        const QStringList wh = s.split('x');
        if (wh.size() == 2)
            sizes.append(QSize(wh[0].toInt(), wh[1].toInt()));
    }

    // Deletes its files when main ends, so the logo remains for the timed loads, which read it
    // again each run.
    QTemporaryDir dir;
    const QString emf = dir.filePath("logo.emf");
    if (!writeLogo(emf)) {
        std::fprintf(stderr, "cannot write the logo\n");
        return 1;
    }
    const qint64 bytes = QFileInfo(emf).size();
    const Picture picture = Picture::fromFile(emf);
    const QString png = dir.filePath("logo.png");
    // Rendered at the logo's own size, so the PNG rows below include scaling it to the frame.
    picture.render(picture.size(), Qt::white).save(png);
    const Picture raster = Picture::fromFile(png);

    std::printf("Logo EMF: %lld bytes, %dx%d at 96 per inch; %d runs each\n\n", bytes, picture.size().width(),
                picture.size().height(), runs);
    std::printf("| Work | Frame | Median ms | Worst ms |\n|---|---|---|---|\n");
    // The loaded picture is dropped inside the timed call, so freeing it counts too.
    const Stats load = time(runs, [&] { (void)Picture::fromFile(emf); });
    std::printf("| load EMF (read and check every record) | | %.2f | %.2f |\n", load.median, load.worst);
    for (const QSize &size : sizes) {
        const Stats s = time(runs, [&] { (void)picture.render(size, Qt::black); });
        std::printf("| draw EMF frame | %dx%d | %.2f | %.2f |\n", size.width(), size.height(), s.median, s.worst);
        const Stats r = time(runs, [&] { (void)raster.render(size, Qt::black); });
        std::printf("| same logo as PNG, scaled | %dx%d | %.2f | %.2f |\n", size.width(), size.height(), r.median,
                    r.worst);
    }
    // Rendered again outside the timing, on the same black background as the timed frames.
    if (parser.isSet(saveOpt) && !sizes.isEmpty())
        picture.render(sizes.first(), Qt::black).save(parser.value(saveOpt));
    return 0;
}
