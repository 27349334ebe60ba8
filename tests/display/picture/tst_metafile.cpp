// EMF and WMF pictures: files written with libUEMF's writer, loaded through
// Picture::fromFile like any picture, and checked by the pixels they draw.

#include "display/picture/Metafile.h"
#include "display/picture/Picture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <uemf.h>
#include <uwmf.h>

#include <functional>

using namespace sv::display;

namespace {

// Compares channel by channel and ignores alpha. With the default tolerance, (208, 20, 30) still
// counts as kRed (220, 20, 30), while 207 in red does not.
bool near(QColor a, QColor b, int tolerance = 12)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

QString describe(QColor c)
{
    return c.name();
}

// Alpha is dropped, since a COLORREF holds only the three colour channels.
U_COLORREF cref(QColor c)
{
    return colorref3_set(uint8_t(c.red()), uint8_t(c.green()), uint8_t(c.blue()));
}

// Any two of these colours, the bitmap's four included, differ by more than 40 in some channel.
// That keeps them apart under near's 12 and under countNear's 40, so a new colour has to keep that
// distance too.
const QColor kRed(220, 20, 30), kBlue(20, 40, 200), kGreen(20, 160, 60), kYellow(240, 200, 0), kGrey(128, 128, 128),
    kPurple(120, 0, 140), kMagenta(230, 0, 200);
// The 2 x 2 bitmap as seen on screen: top row navy, olive; bottom row cyan, orange.
const QColor kNavy(0, 0, 128), kOlive(128, 128, 0), kCyan(0, 200, 200), kOrange(250, 140, 0);

// A DIB of 2 x 2 pixels, 24 bits, bottom-up (the first row in memory is the
// bottom one), rows padded to four bytes.
QByteArray dibBits()
{
    QByteArray bits;
    // A 24-bit DIB stores each pixel as blue, green, red.
    auto px = [&](QColor c) {
        bits.append(char(c.blue()));
        bits.append(char(c.green()));
        bits.append(char(c.red()));
    };
    // Cyan and orange go in first because the first row in memory is the bottom one on screen. A
    // reader that ignores this shows the picture upside down, and the bitmap rows of the tests
    // catch it.
    px(kCyan);
    px(kOrange);
    // Two pixels take 6 bytes, so 2 bytes of padding bring the row to 8 and the whole bitmap to
    // 16.
    bits.append(2, '\0');
    px(kNavy);
    px(kOlive);
    bits.append(2, '\0');
    return bits;
}

// --- EMF written with libUEMF ------------------------------------------------------------
//
// Logical units are reference-device pixels (MM_TEXT): the device is 10
// pixels per millimetre and the frame 200 x 100 mm, so the picture is
// 2000 x 1000 units and draws at 0.4 units per pixel into 800 x 400.

class EmfWriter
{
public:
    // Leaves the writer ready for drawing records, with the header already appended, since it has
    // to be the first record of an EMF. The last two numbers given to emf_start and
    // emf_htable_create are growth steps, so neither the buffer nor the handle table is limited to
    // its first size.
    explicit EmfWriter(const QString &path)
        : m_path(path.toLocal8Bit())
    {
        emf_start(m_path.constData(), 100000, 50000, &m_et);
        emf_htable_create(64, 32, &m_eht);
        // Bounds are in device pixels with inclusive corners, so 1999 and 999 are the last column
        // and row of 2000 x 1000.
        const U_RECTL bounds = rectl_set(pointl_set(0, 0), pointl_set(1999, 999));
        // The frame is in hundredths of a millimetre: 20000 x 10000 is 200 x 100 mm.
        const U_RECTL frame = rectl_set(pointl_set(0, 0), pointl_set(20000, 10000));
        // Device size in pixels and in millimetres together give the 10 pixels per millimetre that
        // the metric mapping modes are converted with.
        add(U_EMRHEADER_set(bounds, frame, nullptr, 0, nullptr, sizel_set(2000, 1000), sizel_set(200, 100), 0));
    }
    // Only releases memory. The file gets its contents in finish(), so a writer destroyed before
    // that leaves no usable picture.
    ~EmfWriter()
    {
        emf_free(&m_et);
        emf_htable_free(&m_eht);
    }

    // Takes ownership of the record: U_REC_FREE makes emf_append free it once it is copied. A null
    // record, which is how the libUEMF builders report failure, fails the test here. QVERIFY
    // returns from this function only, so the caller goes on to its next record.
    void add(char *rec) { QVERIFY(rec && emf_append(reinterpret_cast<U_ENHMETARECORD *>(rec), m_et, U_REC_FREE) == 0); }

    // Creates a brush and selects it, so it fills every later shape until another brush is
    // selected. Brushes are not deleted here, and each call takes a new slot in the handle table.
    void solidBrush(QColor c)
    {
        // The create call fills in the handle that the select call then uses, so the two cannot
        // change places.
        uint32_t ih = 0;
        add(createbrushindirect_set(&ih, m_eht, logbrush_set(U_BS_SOLID, cref(c), U_HS_SOLIDCLR)));
        add(selectobject_set(ih, m_eht));
    }
    // Works like solidBrush, for outlines and lines. The width is in logical units, and for a pen
    // only the x part of the point counts.
    void pen(QColor c, int width)
    {
        uint32_t ih = 0;
        add(createpen_set(&ih, m_eht, logpen_set(U_PS_SOLID, point32_set(width, width), cref(c))));
        add(selectobject_set(ih, m_eht));
    }
    // A negative height asks for the character height, a positive one for the whole cell height.
    // Call this before text(), which spaces its characters by the height remembered here.
    void font(int height, const char *face)
    {
        uint16_t *wface = U_Utf8ToUtf16le(face, 0, nullptr);
        U_LOGFONT lf = logfont_set(height, 0, 0, 0, U_FW_BOLD, 0, 0, 0, U_ANSI_CHARSET, U_OUT_DEFAULT_PRECIS,
                                   U_CLIP_DEFAULT_PRECIS, U_DEFAULT_QUALITY, U_DEFAULT_PITCH | U_FF_DONTCARE, wface);
        // The face name has been copied into the fixed array inside lf by now, so the converted
        // string can go.
        free(wface);
        m_fontHeight = height;
        uint32_t ih = 0;
        add(extcreatefontindirectw_set(&ih, m_eht, reinterpret_cast<const char *>(&lf), nullptr));
        add(selectobject_set(ih, m_eht));
    }
    // Draws at x, y with the font, colour and alignment selected at that moment. Those records
    // have to be written first.
    void text(int x, int y, const char *utf8)
    {
        // Counts UTF-16 units rather than bytes of the UTF-8 input. Both the string length and the
        // number of advances follow from it.
        size_t len = 0;
        uint16_t *w = U_Utf8ToUtf16le(utf8, 0, &len);
        // Right and bottom lie before left and top, which marks the rectangle as empty: no
        // clipping or background box.
        const U_RECTL noRect{0, 0, -1, -1};
        // Character advances, as writers store them: 0.7 of the height.
        std::vector<uint32_t> dx(len, uint32_t(std::abs(m_fontHeight) * 7 / 10));
        char *t = emrtext_set(pointl_set(x, y), U_NUM_STR(len), 2, w, U_ETO_NONE, noRect, dx.data());
        add(U_EMREXTTEXTOUTW_set(noRect, U_GM_COMPATIBLE, 1.0f, 1.0f, reinterpret_cast<PU_EMRTEXT>(t)));
        free(t);
        free(w);
    }
    // Stretches the whole 2 x 2 bitmap over w x h units, so each source pixel becomes a block of w
    // / 2 by h / 2.
    void bitmap(int x, int y, int w, int h)
    {
        QByteArray bits = dibBits();
        U_BITMAPINFOHEADER bih = bitmapinfoheader_set(2, 2, 1, 24, U_BI_RGB, uint32_t(bits.size()), 0, 0, 0, 0);
        PU_BITMAPINFO bmi = bitmapinfo_set(bih, nullptr);
        add(U_EMRSTRETCHDIBITS_set(U_RECTL{x, y, x + w, y + h}, pointl_set(x, y), pointl_set(w, h), pointl_set(0, 0),
                                   pointl_set(2, 2), U_DIB_RGB_COLORS, U_SRCCOPY, bmi, uint32_t(bits.size()),
                                   bits.data()));
        free(bmi);
    }
    // Has to be the last call. The end record closes the picture, then emf_finish completes the
    // totals in the header, with the handle count taken from the table, and writes the file.
    void finish()
    {
        add(U_EMREOF_set(0, nullptr, m_et));
        QCOMPARE(emf_finish(m_et, m_eht), 0);
    }

private:
    QByteArray m_path;
    EMFTRACK *m_et = nullptr;
    EMFHANDLES *m_eht = nullptr;
    // Height given to the last font() call, in logical units and with its sign. text() uses its
    // absolute value.
    int m_fontHeight = 12;
};

// The logo used by most tests: one shape of each kind, each in its own
// colour and place (logical units; the picture is 2000 x 1000).
void writeLogoEmf(const QString &path)
{
    EmfWriter w(path);
    const U_RECTL none{0, 0, -1, -1};
    // Without a null pen the default black pen would outline every shape. It is a stock object, so
    // no handle table is needed.
    w.add(selectobject_set(U_NULL_PEN, nullptr));
    // Rectangle 100..500 x 100..500.
    w.solidBrush(kRed);
    // At 0.4 pixels per unit this covers pixels 40 to 200 both ways in an 800 x 400 frame, the
    // numbers the tests probe around.
    w.add(U_EMRRECTANGLE_set(rectl_set(pointl_set(100, 100), pointl_set(500, 500))));
    // Triangle (16-bit points) 600..1000 x 100..500.
    w.solidBrush(kBlue);
    // The tip points down. The centroid is at 800, 233, which is pixel 320, 93.
    const U_POINT16 tri[] = {point16_set(600, 100), point16_set(1000, 100), point16_set(800, 500)};
    w.add(U_EMRPOLYGON16_set(none, 3, tri));
    // Ellipse in 1100..1500 x 100..500.
    w.solidBrush(kGreen);
    w.add(U_EMRELLIPSE_set(rectl_set(pointl_set(1100, 100), pointl_set(1500, 500))));
    // A path: the left edge x = 1600, a Bézier bulging right to x = 1825.
    w.solidBrush(kYellow);
    // Between BeginPath and EndPath the records only collect an outline. Nothing shows until
    // FillPath paints it with the brush selected at that point.
    w.add(U_EMRBEGINPATH_set());
    w.add(U_EMRMOVETOEX_set(pointl_set(1600, 100)));
    // Two control points at x = 1900 pull the curve out to (1600 + 3 * 1900 + 3 * 1900 + 1600) / 8
    // = 1825 at its middle. The curve never reaches the control points themselves.
    const U_POINT16 curve[] = {point16_set(1900, 100), point16_set(1900, 500), point16_set(1600, 500)};
    // The curve starts at the current position set by MoveToEx, so three points are enough for one
    // segment.
    w.add(U_EMRPOLYBEZIERTO16_set(none, 3, curve));
    // Adds the straight left edge from 1600, 500 back to 1600, 100.
    w.add(U_EMRCLOSEFIGURE_set());
    w.add(U_EMRENDPATH_set());
    w.add(U_EMRFILLPATH_set(none));
    // A thick black line at y = 650 from x = 100 to 500.
    w.pen(Qt::black, 20);
    // The pen is 20 units wide and centred on the line, so it covers y = 640 to 660, or pixels 256
    // to 264.
    w.add(U_EMRMOVETOEX_set(pointl_set(100, 650)));
    w.add(U_EMRLINETO_set(pointl_set(500, 650)));
    // Back to no outline, or the squares below would get a 20 unit black border.
    w.add(selectobject_set(U_NULL_PEN, nullptr));
    // A square drawn through a world transform (scale 2, moved to 600, 600),
    // then one after RestoreDC without it.
    w.add(U_EMRSAVEDC_set());
    // The matrix maps 0..100 to 2 * 0 + 600 = 600 and 2 * 100 + 600 = 800, so the square lands on
    // pixels 240 to 320. SaveDC has to come first, for RestoreDC to have a state without the
    // transform to go back to.
    w.add(U_EMRSETWORLDTRANSFORM_set(xform_set(2, 0, 0, 2, 600, 600)));
    w.solidBrush(kGrey);
    w.add(U_EMRRECTANGLE_set(rectl_set(pointl_set(0, 0), pointl_set(100, 100))));
    // -1 means the state saved last. The brush is part of that state, so the grey one is gone too
    // and purple is selected afterwards.
    w.add(U_EMRRESTOREDC_set(-1));
    w.solidBrush(kPurple);
    // Covers pixels 340 to 380. Under a transform still in force it would start at 2 * 850 + 600 =
    // 2300, outside the picture, so the purple probe would find nothing.
    w.add(U_EMRRECTANGLE_set(rectl_set(pointl_set(850, 850), pointl_set(950, 950))));
    // Text, top-left at 1000, 600, 250 units high.
    w.add(U_EMRSETTEXTCOLOR_set(cref(kMagenta)));
    // Keeps the cell behind the letters unpainted.
    w.add(U_EMRSETBKMODE_set(U_TRANSPARENT));
    // Makes the y given to text() the top of the character cell rather than the baseline.
    w.add(U_EMRSETTEXTALIGN_set(U_TA_TOP));
    w.font(-250, "Liberation Sans");
    w.text(1000, 600, "HI");
    // The bitmap into 1600..1900 x 600..900.
    w.bitmap(1600, 600, 300, 300);
    w.finish();
}

// --- WMF written with libUEMF ---------------------------------------------------------------
//
// A placeable WMF of 1000 x 500 logical units; the window says the same.

class WmfWriter
{
public:
    // With placeable set to false the file has no placeable header, and the window records below
    // are what states its extent.
    explicit WmfWriter(const QString &path, bool placeable = true)
        : m_path(path.toLocal8Bit())
    {
        wmf_start(m_path.constData(), 100000, 50000, &m_wt);
        wmf_htable_create(64, 32, &m_wht);
        // The size is in inches at 1440 units per inch, which gives back 1000 x 500 units. A null
        // size makes U_WMRHEADER_set leave the placeable header out.
        U_PAIRF *size = placeable ? U_PAIRF_set(1000.0f / 1440, 500.0f / 1440) : nullptr;
        char *header = U_WMRHEADER_set(size, 1440);
        // The header goes through its own append function and has to come before any record. The
        // records after it go through add().
        QVERIFY(header && wmf_header_append(reinterpret_cast<U_METARECORD *>(header), m_wt, U_REC_FREE) == 0);
        free(size);
        // Under the anisotropic mode the window is stretched over the output area, so the 1000 x
        // 500 units below fill the frame whatever its size.
        add(U_WMRSETMAPMODE_set(U_MM_ANISOTROPIC));
        add(U_WMRSETWINDOWORG_set(point16_set(0, 0)));
        add(U_WMRSETWINDOWEXT_set(point16_set(1000, 500)));
    }
    ~WmfWriter()
    {
        wmf_free(&m_wt);
        wmf_htable_free(&m_wht);
    }

    // Owns and frees the record in the same way as EmfWriter::add, and likewise returns only from
    // itself when the check fails.
    void add(char *rec) { QVERIFY(rec && wmf_append(reinterpret_cast<U_METARECORD *>(rec), m_wt, U_REC_FREE) == 0); }

    // Creates and selects a brush and remembers its handle for deleteLast(). pen(), nullPen() and
    // font() do not touch that handle.
    void solidBrush(QColor c)
    {
        uint32_t ih = 0;
        add(wcreatebrushindirect_set(&ih, m_wht, U_WLOGBRUSH_set(U_BS_SOLID, cref(c), U_HS_SOLIDCLR)));
        add(wselectobject_set(ih, m_wht));
        m_last = ih;
    }
    // Deletes the brush made by the last solidBrush() and frees its slot for the next object
    // created. Select a new brush before drawing another filled shape.
    void deleteLast() { add(wdeleteobject_set(&m_last, m_wht)); }
    // WMF has no stock objects to select, unlike EMF, so even the null pen is created as an object
    // and takes a slot.
    void nullPen()
    {
        uint32_t ih = 0;
        add(wcreatepenindirect_set(&ih, m_wht, U_PEN_set(U_PS_NULL, 1, cref(Qt::black))));
        add(wselectobject_set(ih, m_wht));
    }
    void pen(QColor c, int width)
    {
        uint32_t ih = 0;
        add(wcreatepenindirect_set(&ih, m_wht, U_PEN_set(U_PS_SOLID, uint16_t(width), cref(c))));
        add(wselectobject_set(ih, m_wht));
    }
    // The same font settings as in EmfWriter, but the face name is a plain 8-bit string. The
    // U_FONT is a heap block that is copied into the record and freed here.
    void font(int height, const char *face)
    {
        U_FONT *f = U_FONT_set(int16_t(height), 0, 0, 0, U_FW_BOLD, 0, 0, 0, U_ANSI_CHARSET, U_OUT_DEFAULT_PRECIS,
                               U_CLIP_DEFAULT_PRECIS, U_DEFAULT_QUALITY, U_DEFAULT_PITCH | U_FF_DONTCARE,
                               const_cast<char *>(face));
        uint32_t ih = 0;
        add(wcreatefontindirect_set(&ih, m_wht, f));
        add(wselectobject_set(ih, m_wht));
        free(f);
    }
    void bitmap(int x, int y, int w, int h)
    {
        QByteArray bits = dibBits();
        U_BITMAPINFOHEADER bih = bitmapinfoheader_set(2, 2, 1, 24, U_BI_RGB, uint32_t(bits.size()), 0, 0, 0, 0);
        PU_BITMAPINFO bmi = bitmapinfo_set(bih, nullptr);
        // Positions and sizes are 16-bit in WMF, so the arguments have to fit into int16_t.
        add(U_WMRSTRETCHDIB_set(point16_set(int16_t(x), int16_t(y)), point16_set(int16_t(w), int16_t(h)),
                                point16_set(0, 0), point16_set(2, 2), U_DIB_RGB_COLORS, U_SRCCOPY, bmi,
                                uint32_t(bits.size()), bits.data()));
        free(bmi);
    }
    // Appends the end record and writes the file. Nothing may be added afterwards.
    void finish()
    {
        add(U_WMREOF_set());
        QCOMPARE(wmf_finish(m_wt), 0);
    }

private:
    QByteArray m_path;
    WMFTRACK *m_wt = nullptr;
    WMFHANDLES *m_wht = nullptr;
    uint32_t m_last = 0;
};

// Order is left, top, right, bottom. Values are narrowed without a check and have to lie within
// -32768..32767.
U_RECT16 rect16(int l, int t, int r, int b)
{
    return U_RECT16{int16_t(l), int16_t(t), int16_t(r), int16_t(b)};
}

// The WMF logo (logical 1000 x 500): a square with a square hole
// (poly-polygon, alternate fill), an ellipse, a rectangle, a polyline, text
// and the bitmap. Brushes are deleted and created again, so object slots
// are reused as GDI reuses them.
void writeLogoWmf(const QString &path, bool placeable = true)
{
    WmfWriter w(path, placeable);
    // Keeps the default black pen from outlining the filled shapes.
    w.nullPen();
    // Square 50..250 x 50..250 with a hole 100..200 x 100..200.
    w.solidBrush(kRed);
    // Both squares run in the same direction. Under alternate fill a point inside both is crossed
    // twice and stays empty; under winding fill the hole would be painted red.
    const U_POINT16 pts[] = {point16_set(50, 50),   point16_set(250, 50),  point16_set(250, 250),
                             point16_set(50, 250),  point16_set(100, 100), point16_set(200, 100),
                             point16_set(200, 200), point16_set(100, 200)};
    // Four points for each polygon, taken in order from pts. The counts have to add up to the 8
    // points given.
    const uint16_t counts[] = {4, 4};
    w.add(U_WMRPOLYPOLYGON_set(2, counts, pts));
    // Frees the slot, so that the green brush takes it over. A reader that never reuses slots
    // would pick the wrong colour for the shapes that follow.
    w.deleteLast();
    // Ellipse 300..500 x 50..250.
    w.solidBrush(kGreen);
    w.add(U_WMRELLIPSE_set(rect16(300, 50, 500, 250)));
    w.deleteLast();
    // Rectangle 550..750 x 50..250.
    w.solidBrush(kBlue);
    // Uses the third brush, created in a slot that has been freed twice. This is what the "slot
    // reuse" row of the test checks.
    w.add(U_WMRRECTANGLE_set(rect16(550, 50, 750, 250)));
    // A thick polyline along y = 350 from x = 50 to 450.
    w.pen(Qt::black, 16);
    // With 16 units of width the line covers y = 342 to 358, about pixels 274 to 286 at 0.8 pixels
    // per unit.
    const U_POINT16 line[] = {point16_set(50, 350), point16_set(250, 350), point16_set(450, 350)};
    w.add(U_WMRPOLYLINE_set(3, line));
    // Text with its top at 300 and left at 500.
    w.add(U_WMRSETTEXTCOLOR_set(cref(kMagenta)));
    w.add(U_WMRSETBKMODE_set(U_TRANSPARENT));
    w.add(U_WMRSETTEXTALIGN_set(U_TA_TOP));
    w.font(-150, "Liberation Sans");
    // The text is passed as 8-bit characters, and no advances are stored with it.
    w.add(U_WMRTEXTOUT_set(point16_set(500, 300), const_cast<char *>("HI")));
    // Bitmap into 800..950 x 300..450.
    w.bitmap(800, 300, 150, 150);
    w.finish();
}

// Returns an empty array when the file cannot be opened, so callers check the size or the record
// offset they look up.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Ends the whole test run on failure, a short write included, since a half-written file would make
// the later checks meaningless.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// Offset of the first EMF record of `type`, or -1.
qsizetype findEmfRecord(const QByteArray &b, uint32_t type)
{
    const auto *p = reinterpret_cast<const uchar *>(b.constData());
    // Each record starts with its type and its size in bytes, 4 bytes each, so 8 bytes have to be
    // left to read them.
    for (qsizetype off = 0; off + 8 <= b.size();) {
        const uint32_t t = qFromLittleEndian<quint32>(p + off), n = qFromLittleEndian<quint32>(p + off + 4);
        if (t == type)
            return off;
        // A size below 8 cannot even hold these two fields, and a size of 0 would keep the loop on
        // the same spot for ever.
        if (n < 8)
            return -1;
        off += n;
    }
    return -1;
}

// Offset of the first WMF record whose function's low byte is `type`, or -1.
qsizetype findWmfRecord(const QByteArray &b, uint16_t type)
{
    const auto *p = reinterpret_cast<const uchar *>(b.constData());
    // A placeable header takes 22 bytes ahead of the normal 18-byte one, so records start at 40
    // with it and at 18 without. The array has to hold at least 4 bytes.
    qsizetype off = qFromLittleEndian<quint32>(p) == 0x9AC6CDD7 ? 22 + 18 : 18;
    while (off + 6 <= b.size()) {
        const uint32_t words = qFromLittleEndian<quint32>(p + off);
        // The high byte of the function number carries a parameter count, so only the low byte is
        // compared.
        if ((qFromLittleEndian<quint16>(p + off + 4) & 0xFF) == type)
            return off;
        // The shortest record is 3 words: two for the size and one for the function. Less would
        // stall the loop or step into the middle of a record.
        if (words < 3)
            return -1;
        // WMF sizes count 16-bit words: a record of 5 words is 10 bytes long.
        off += qsizetype(words) * 2;
    }
    return -1;
}

// Overwrites four bytes in place and checks no bounds, so the caller makes sure that at + 4 is
// within the array.
void put32(QByteArray &b, qsizetype at, uint32_t v)
{
    qToLittleEndian<quint32>(v, reinterpret_cast<uchar *>(b.data()) + at);
}

void put16(QByteArray &b, qsizetype at, uint16_t v)
{
    qToLittleEndian<quint16>(v, reinterpret_cast<uchar *>(b.data()) + at);
}

// QRect's right and bottom are the last pixels inside, hence the <= in both loops. The area has to
// lie within the image. The wider default tolerance lets in pixels slightly blended at the edges
// of letters.
int countNear(const QImage &img, QRect area, QColor c, int tolerance = 40)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (near(img.pixelColor(x, y), c, tolerance))
                ++n;
    return n;
}

} // namespace

// Lets QColor travel through the test data columns and QFETCH.
Q_DECLARE_METATYPE(QColor)

class TestMetafile : public QObject
{
    Q_OBJECT

private:
    // Holds every file the tests write and is removed together with this object.
    QTemporaryDir m_dir;
    // The two logo files, written once and only read after that. Tests that damage a file change a
    // copy in memory and save it under another name.
    QString m_emf, m_wmf;

    QString path(const QString &name) const { return m_dir.filePath(name); }

private slots:
    // Qt Test runs this before all other tests, and a failure here skips them, so they can rely on
    // both logos being there.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_emf = path(QStringLiteral("logo.emf"));
        m_wmf = path(QStringLiteral("logo.wmf"));
        writeLogoEmf(m_emf);
        writeLogoWmf(m_wmf);
    }

    // --- EMF ----------------------------------------------------------------------------------

    void emfShapesLandWhereTheyAreDrawn_data()
    {
        QTest::addColumn<QPoint>("at"); // pixel of the 800 x 400 frame
        QTest::addColumn<QColor>("expected");
        const QColor bg(Qt::white);
        QTest::newRow("rectangle") << QPoint(120, 120) << kRed;
        // The edge is at pixel 40: this probe sits 2 pixels inside it, the next one 4 pixels
        // outside.
        QTest::newRow("rectangle's edge, inside") << QPoint(42, 42) << kRed;
        QTest::newRow("left of the rectangle") << QPoint(36, 120) << bg;
        QTest::newRow("triangle (16-bit points)") << QPoint(320, 93) << kBlue;
        // Pixel 260, 180 is 650, 450 in units: inside the triangle's bounding box, but at that
        // height the triangle only spans 775 to 825.
        QTest::newRow("beside the triangle's tip") << QPoint(260, 180) << bg;
        QTest::newRow("ellipse centre") << QPoint(520, 120) << kGreen;
        // Inside the box that starts at pixel 440, 40 but outside the ellipse. It would turn green
        // if the ellipse were drawn as a rectangle.
        QTest::newRow("ellipse's bounding-box corner") << QPoint(446, 46) << bg;
        QTest::newRow("path filled, inside the curve") << QPoint(680, 120) << kYellow;
        // The curve reaches pixel 730 and its control points lie at 760. A reader that joins the
        // control points with straight lines would paint pixel 752.
        QTest::newRow("path, right of the curve's top") << QPoint(752, 120) << bg;
        QTest::newRow("thick line") << QPoint(120, 260) << QColor(Qt::black);
        QTest::newRow("thick line, above it") << QPoint(120, 250) << bg;
        QTest::newRow("world transform square") << QPoint(280, 280) << kGrey;
        // Pixel 20, 20 is 50, 50 in units, the middle of the square as written. It would be grey
        // if the transform were ignored.
        QTest::newRow("world transform: not at its own units") << QPoint(20, 20) << bg;
        QTest::newRow("after RestoreDC, untransformed") << QPoint(360, 360) << kPurple;
        // The bitmap covers pixels 640 to 760 by 240 to 360, so each source pixel is a 60 x 60
        // block. These four probes sit at the block centres, away from any smoothing between
        // colours.
        QTest::newRow("bitmap top left") << QPoint(670, 270) << kNavy;
        QTest::newRow("bitmap top right") << QPoint(730, 270) << kOlive;
        QTest::newRow("bitmap bottom left") << QPoint(670, 330) << kCyan;
        QTest::newRow("bitmap bottom right") << QPoint(730, 330) << kOrange;
    }

    void emfShapesLandWhereTheyAreDrawn()
    {
        QFETCH(QPoint, at);
        QFETCH(QColor, expected);
        const Picture p = Picture::fromFile(m_emf);
        QVERIFY(p.isVector());
        // The frame has the picture's 2 to 1 shape, so there are no margins and a unit is exactly
        // 0.4 pixels.
        const QImage frame = p.render(QSize(800, 400), Qt::white);
        const QColor got = frame.pixelColor(at);
        QVERIFY2(near(got, expected), qPrintable(describe(got) + " instead of " + describe(expected)));
    }

    // The same square, device pixels 100..500, written in each way of
    // mapping logical units to the device; it must land at 40..200 in an
    // 800 x 400 frame every time.
    void emfMappingModesPlaceTheSameSquare_data()
    {
        QTest::addColumn<int>("mode");
        // Built from two corner points, so that right() and bottom() give the second corner back
        // unchanged, even when it lies above or left of the first.
        QTest::addColumn<QRect>("logical"); // left, top, right, bottom as corners
        QTest::addColumn<QPoint>("windowOrg");
        QTest::addColumn<QSize>("windowExt");
        QTest::addColumn<QSize>("viewportExt");
        // Device: 10 pixels per millimetre.
        QTest::newRow("text") << int(U_MM_TEXT) << QRect(QPoint(100, 100), QPoint(500, 500)) << QPoint() << QSize()
                              << QSize();
        // One unit is 0.01 mm: 1000 units are 10 mm, or 100 device pixels. y is negative because
        // it grows upwards in this mode.
        QTest::newRow("himetric, y up") << int(U_MM_HIMETRIC) << QRect(QPoint(1000, -1000), QPoint(5000, -5000))
                                        << QPoint() << QSize() << QSize();
        // One unit is 0.1 mm, so 100 units are again 10 mm and 100 device pixels.
        QTest::newRow("lometric, y up") << int(U_MM_LOMETRIC) << QRect(QPoint(100, -100), QPoint(500, -500)) << QPoint()
                                        << QSize() << QSize();
        // Viewport over window is 2000 / 200 = 10 device pixels per unit, so 10 becomes 100 and 50
        // becomes 500.
        QTest::newRow("anisotropic, scaled") << int(U_MM_ANISOTROPIC) << QRect(QPoint(10, 10), QPoint(50, 50))
                                             << QPoint() << QSize(200, 100) << QSize(2000, 1000);
        // The y scale is 1000 / -1000 = -1 from origin 1000: 900 becomes (900 - 1000) * -1 = 100,
        // and 500 stays 500.
        QTest::newRow("anisotropic, y flipped, moved origin")
            << int(U_MM_ANISOTROPIC) << QRect(QPoint(100, 900), QPoint(500, 500)) << QPoint(0, 1000)
            << QSize(2000, -1000) << QSize(2000, 1000);
        // The extents alone would give 10 in x and 1000 / 50 = 20 in y. Isotropic uses the smaller
        // for both; with 20 in y the square would end at pixel 400 instead of 200.
        QTest::newRow("isotropic keeps the smaller scale")
            << int(U_MM_ISOTROPIC) << QRect(QPoint(10, 10), QPoint(50, 50)) << QPoint() << QSize(200, 50)
            << QSize(2000, 1000);
    }

    void emfMappingModesPlaceTheSameSquare()
    {
        QFETCH(int, mode);
        QFETCH(QRect, logical);
        QFETCH(QPoint, windowOrg);
        QFETCH(QSize, windowExt);
        QFETCH(QSize, viewportExt);
        const QString file = path(QStringLiteral("map-%1.emf").arg(QTest::currentDataTag()).replace(' ', '_'));
        {
            EmfWriter w(file);
            w.add(U_EMRSETMAPMODE_set(uint32_t(mode)));
            // The other modes have fixed scales, and their rows carry empty extents that must not
            // be written. The mode is set before this, and the window extent before the
            // viewport's, as the isotropic mode needs it to adjust the viewport.
            if (mode == U_MM_ANISOTROPIC || mode == U_MM_ISOTROPIC) {
                w.add(U_EMRSETWINDOWEXTEX_set(sizel_set(windowExt.width(), windowExt.height())));
                w.add(U_EMRSETVIEWPORTEXTEX_set(sizel_set(viewportExt.width(), viewportExt.height())));
                w.add(U_EMRSETWINDOWORGEX_set(pointl_set(windowOrg.x(), windowOrg.y())));
            }
            w.add(selectobject_set(U_NULL_PEN, nullptr));
            w.solidBrush(kRed);
            w.add(U_EMRRECTANGLE_set(
                rectl_set(pointl_set(logical.left(), logical.top()), pointl_set(logical.right(), logical.bottom()))));
            w.finish();
        }
        const QImage frame = Picture::fromFile(file).render(QSize(800, 400), Qt::white);
        // Isotropic: 10 times in x, but only 10 (not 20) in y: 100..500 both ways.
        QVERIFY(near(frame.pixelColor(120, 120), kRed));
        // This and the next probe lie 4 pixels inside two opposite corners, and the outside ones 6
        // pixels beyond each side. A wrong scale, shift or flip misses at least one of them.
        QVERIFY(near(frame.pixelColor(44, 44), kRed));
        QVERIFY(near(frame.pixelColor(196, 196), kRed));
        for (QPoint outside : {QPoint(34, 120), QPoint(120, 34), QPoint(206, 120), QPoint(120, 206)})
            QVERIFY2(frame.pixelColor(outside) == QColor(Qt::white),
                     qPrintable(QStringLiteral("%1,%2").arg(outside.x()).arg(outside.y())));
    }

    void emfTextIsDrawnInItsBox()
    {
        const QImage frame = Picture::fromFile(m_emf).render(QSize(800, 400), Qt::white);
        // "HI", 250 units (100 pixels) high from 1000, 600: pixels 400.., 240..340.
        const int inside = countNear(frame, QRect(400, 240, 120, 100), kMagenta);
        // The box has 12000 pixels, so 800 shows that large text is there without depending on the
        // exact shapes of the glyphs.
        QVERIFY2(inside > 800, qPrintable(QString::number(inside)));
        QCOMPARE(countNear(frame, QRect(400, 200, 120, 36), kMagenta), 0); // nothing above
        QCOMPARE(countNear(frame, QRect(340, 240, 56, 100), kMagenta), 0); // nothing left of it
    }

    void emfSizeAndFitKeepTheFrameProportions()
    {
        // 200 mm / 25.4 * 96 is 755.9 and 100 mm gives 377.95, both rounded to the nearest pixel.
        const Picture p = Picture::fromFile(m_emf);
        // 200 x 100 mm at 96 per inch.
        QCOMPARE(p.size(), QSize(756, 378));
        // Fitted into 1000 x 300: 600 x 300 at x 200, 0.3 pixels per unit.
        const QImage frame = p.render(QSize(1000, 300), Qt::black);
        // The picture takes x = 200 to 800, so these two probes lie in the side margins, which
        // keep the background colour.
        QCOMPARE(frame.pixelColor(100, 150), QColor(Qt::black));
        QCOMPARE(frame.pixelColor(900, 150), QColor(Qt::black));
        QVERIFY(near(frame.pixelColor(200 + 90, 90), kRed));   // rectangle centre 300, 300
        QVERIFY(near(frame.pixelColor(200 + 240, 70), kBlue)); // triangle's centroid 800, 233
    }

    void emfStaysSharpWhenScaledUp()
    {
        // 4 x larger: the rectangle's left edge at x = 100 units lands on a
        // pixel boundary (160) and is crisp, not a blurred blown-up bitmap.
        const QImage frame = Picture::fromFile(m_emf).render(QSize(3200, 1600), Qt::white);
        // At 1.6 pixels per unit the edge falls at 100 * 1.6 = 160. Exact white just before it and
        // a tolerance of 2 just after leave no room for a blended column.
        QCOMPARE(frame.pixelColor(159, 400), QColor(Qt::white));
        QVERIFY(near(frame.pixelColor(160, 400), kRed, 2));
    }

    // --- WMF -----------------------------------------------------------------------------------

    void wmfShapesLandWhereTheyAreDrawn_data()
    {
        QTest::addColumn<bool>("placeable");
        QTest::addColumn<QPoint>("at"); // pixel of the 800 x 400 frame, 0.8 per unit
        QTest::addColumn<QColor>("expected");
        // Both kinds expect the same pixels, so a plain file has to get its extent from the window
        // records.
        for (bool placeable : {true, false}) {
            const char *kind = placeable ? "placeable" : "plain";
            auto row = [&](const char *what, QPoint at, QColor c) {
                QTest::addRow("%s: %s", kind, what) << placeable << at << c;
            };
            // Pixel 60 is unit 75, between the outer edge at 50 and the hole at 100. The next
            // row's 120 is unit 150, the middle of the hole.
            row("polypolygon ring", QPoint(60, 60), kRed);
            row("polypolygon hole", QPoint(120, 120), Qt::white);
            row("ellipse", QPoint(320, 120), kGreen);
            // About 306, 56 in units: inside the ellipse's box, outside its curve.
            row("ellipse corner", QPoint(245, 45), Qt::white);
            row("rectangle after slot reuse", QPoint(520, 120), kBlue);
            row("polyline", QPoint(200, 280), Qt::black);
            row("bitmap top left", QPoint(660, 260), kNavy);
            row("bitmap bottom right", QPoint(740, 340), kOrange);
        }
    }

    void wmfShapesLandWhereTheyAreDrawn()
    {
        QFETCH(bool, placeable);
        QFETCH(QPoint, at);
        QFETCH(QColor, expected);
        const QString file = path(placeable ? QStringLiteral("shapes.wmf") : QStringLiteral("plain.wmf"));
        // The first row of each kind writes the file and the later rows reuse it.
        if (!QFile::exists(file))
            writeLogoWmf(file, placeable);
        const Picture p = Picture::fromFile(file);
        QVERIFY(p.isVector());
        const QImage frame = p.render(QSize(800, 400), Qt::white);
        const QColor got = frame.pixelColor(at);
        QVERIFY2(near(got, expected), qPrintable(describe(got) + " instead of " + describe(expected)));
    }

    void wmfTextAndSize()
    {
        // 1000 / 1440 * 96 is 66.7 and 500 units give 33.3, rounded to 67 and 33.
        const Picture p = Picture::fromFile(m_wmf);
        QCOMPARE(p.size(), QSize(67, 33)); // 1000 x 500 twips at 96 per inch
        const QImage frame = p.render(QSize(800, 400), Qt::white);
        // "HI" 150 units (120 pixels) high from 500, 300: pixels 400.., 240..360.
        QVERIFY(countNear(frame, QRect(400, 240, 160, 120), kMagenta) > 800);
        QCOMPARE(countNear(frame, QRect(400, 200, 160, 36), kMagenta), 0);
    }

    // --- Content, not name --------------------------------------------------------------------

    void formatIsKnownByContent()
    {
        const QString misnamed = path(QStringLiteral("logo-really-emf.png"));
        QFile::copy(m_emf, misnamed);
        const Picture p = Picture::fromFile(misnamed);
        // A loader that went by the .png ending would fail or yield a raster picture.
        QVERIFY(p.isVector());
        QCOMPARE(p.size(), QSize(756, 378));
        // The background rule still goes by the extension and finds no PNG.
        QCOMPARE(pictureEdgeColor(misnamed), std::nullopt);
        QCOMPARE(pictureEdgeColor(m_emf), std::nullopt);
    }

    // --- Damaged files --------------------------------------------------------------------------

    void damagedFilesFailToLoad_data()
    {
        QTest::addColumn<QString>("source"); // "emf" or "wmf"
        // A keyword that selects the branch in the test below. A new row needs a branch there, or
        // the file is saved undamaged and loads.
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("because"); // part of the reason given
        QTest::newRow("emf cut in the middle") << "emf"
                                               << "half"
                                               << "truncated";
        QTest::newRow("emf without its end record") << "emf"
                                                    << "no-eof"
                                                    << "no end record";
        QTest::newRow("emf header only") << "emf"
                                         << "header-only"
                                         << "truncated";
        QTest::newRow("emf record of size 0") << "emf"
                                              << "size-zero"
                                              << "record runs past";
        QTest::newRow("emf record larger than the file") << "emf"
                                                         << "size-huge"
                                                         << "record runs past";
        QTest::newRow("emf record size not aligned") << "emf"
                                                     << "size-odd"
                                                     << "record runs past";
        QTest::newRow("emf header claims more bytes") << "emf"
                                                      << "nbytes"
                                                      << "truncated";
        QTest::newRow("emf without a frame or bounds") << "emf"
                                                       << "no-frame"
                                                       << "no size";
        QTest::newRow("wmf cut in the middle") << "wmf"
                                               << "half"
                                               << "truncated";
        QTest::newRow("wmf without its end record") << "wmf"
                                                    << "no-eof"
                                                    << "no end record";
        QTest::newRow("wmf record of size 0") << "wmf"
                                              << "size-zero"
                                              << "record runs past";
        QTest::newRow("wmf record larger than the file") << "wmf"
                                                         << "size-huge"
                                                         << "record runs past";
        QTest::newRow("wmf header claims more words") << "wmf"
                                                      << "nbytes"
                                                      << "truncated";
        QTest::newRow("wmf header damaged") << "wmf"
                                            << "header"
                                            << "header is damaged";
    }

    void damagedFilesFailToLoad()
    {
        QFETCH(QString, source);
        QFETCH(QString, damage);
        QFETCH(QString, because);
        const bool emf = source == QLatin1String("emf");
        QByteArray b = readAll(emf ? m_emf : m_wmf);
        // Catches a logo that could not be read and keeps the fixed header offsets used below
        // inside the array.
        QVERIFY(b.size() > 200);
        // An EMF header states its own length at offset 4. The WMF logo is placeable, so its
        // records start after 22 + 18 bytes.
        const qsizetype firstRecord = emf ? qFromLittleEndian<quint32>(b.constData() + 4) : 22 + 18;
        if (damage == QLatin1String("half")) {
            // The header still states the full length, and that is what gives the cut away.
            b.truncate(b.size() / 2 + 1);
        } else if (damage == QLatin1String("no-eof")) {
            // Cut at a record boundary, the header's size made to match.
            b.truncate(emf ? findEmfRecord(b, U_EMR_EOF) : findWmfRecord(b, U_WMR_EOF));
            // The EMF header holds the file size in bytes at offset 48, the WMF header in 16-bit
            // words at offset 6, after the 22 placeable bytes. Left at the old value, the files
            // would be reported as truncated instead of lacking an end record.
            emf ? put32(b, 48, uint32_t(b.size())) : put32(b, 22 + 6, uint32_t(b.size() / 2));
        } else if (damage == QLatin1String("header-only")) {
            b.truncate(firstRecord);
        } else if (damage == QLatin1String("size-zero")) {
            // The size is the second field of an EMF record but the first of a WMF one.
            emf ? put32(b, firstRecord + 4, 0) : put32(b, firstRecord, 0);
        } else if (damage == QLatin1String("size-huge")) {
            // The EMF value is a multiple of four, so only its length can be objected to. The WMF
            // value counts words and is still below 2^31 when doubled.
            emf ? put32(b, firstRecord + 4, 0x7FFFFFF0) : put32(b, firstRecord, 0x3FFFFFF0);
        } else if (damage == QLatin1String("size-odd")) {
            // EMF record sizes are multiples of four, and adding 2 breaks just that.
            put32(b, firstRecord + 4, qFromLittleEndian<quint32>(b.constData() + firstRecord + 4) + 2);
        } else if (damage == QLatin1String("nbytes")) {
            // Four bytes too many for EMF. For WMF the byte count is stored where words belong,
            // which claims about twice the file.
            emf ? put32(b, 48, uint32_t(b.size() + 4)) : put32(b, 22 + 6, uint32_t(b.size()));
        } else if (damage == QLatin1String("no-frame")) {
            for (int off = 8; off < 40; off += 4) // bounds and frame empty
                put32(b, off, 0);
            // Offsets 16 and 20 are the right and bottom of the bounds. These corners are
            // inclusive, so 0, 0, 0, 0 would still be one pixel, and only -1 makes the rectangle
            // empty.
            put32(b, 16, uint32_t(-1));
            put32(b, 20, uint32_t(-1));
        } else if (damage == QLatin1String("header")) {
            // A WMF header is 9 words long, so 4 cannot be right.
            put16(b, 22 + 2, 4); // header length in words
        }
        const QString file = path(QStringLiteral("damaged-%1.%2").arg(damage, source));
        writeAll(file, b);
        try {
            Picture::fromFile(file);
            QFAIL("a damaged metafile loaded");
        } catch (const PictureError &e) {
            // The error has to name the file it is about as well as the reason.
            QCOMPARE(e.path(), file);
            QVERIFY2(e.reason().contains(because), qPrintable(e.reason()));
        }
    }

    // A record whose counts or offsets point outside it is dropped; the
    // rest of the picture is still drawn, and nothing reads past the record.
    void hostileCountsInsideARecordAreSkipped_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("recordType");
        QTest::addColumn<int>("fieldOffset");
        QTest::addColumn<uint>("value");
        // A pixel of a shape other than the damaged one, which shows that drawing went on or had
        // already been done properly.
        QTest::addColumn<QPoint>("stillDrawn");
        QTest::addColumn<QColor>("stillColour");
        QTest::newRow("emf polygon16 count")
            << "emf" << int(U_EMR_POLYGON16) << 24 << 0x40000000u << QPoint(120, 120) << kRed;
        QTest::newRow("emf polybezierto16 count")
            << "emf" << int(U_EMR_POLYBEZIERTO16) << 24 << 0xFFFFFFFFu << QPoint(520, 120) << kGreen;
        // The text length is at 44 and the string offset, changed in the next row, at 48, both
        // counted from the start of the record.
        QTest::newRow("emf text length") << "emf" << int(U_EMR_EXTTEXTOUTW) << 44 << 0x7FFFFFFFu << QPoint(520, 120)
                                         << kGreen;
        QTest::newRow("emf text string offset")
            << "emf" << int(U_EMR_EXTTEXTOUTW) << 48 << 0xFFFFFFF0u << QPoint(320, 93) << kBlue;
        // The bitmap has 16 bytes of pixels, and 0xFFFFFFF0 + 16 wraps to 0 in 32 bits. A range
        // check has to be done in a wider type or by subtraction to notice it.
        QTest::newRow("emf bitmap bits offset")
            << "emf" << int(U_EMR_STRETCHDIBITS) << 56 << 0xFFFFFFF0u << QPoint(120, 120) << kRed;
        // The bitmap header follows the 80 fixed bytes of the record, with the width 4 bytes into
        // it.
        QTest::newRow("emf bitmap width")
            << "emf" << int(U_EMR_STRETCHDIBITS) << 80 + 4 << 0x7FFFFFFFu << QPoint(280, 280) << kGrey;
        // The first SelectObject in the logo is the null pen. Losing it can only change outlines,
        // so the middle of the triangle stays blue.
        QTest::newRow("emf object index")
            << "emf" << int(U_EMR_SELECTOBJECT) << 8 << 0x7FFFFFF0u << QPoint(320, 93) << kBlue;
        QTest::newRow("wmf polypolygon count")
            << "wmf" << int(U_WMR_POLYPOLYGON) << 6 << 0xFFFFu << QPoint(320, 120) << kGreen;
        QTest::newRow("wmf polyline count")
            << "wmf" << int(U_WMR_POLYLINE) << 6 << 0xFFFFu << QPoint(520, 120) << kBlue;
        QTest::newRow("wmf text length") << "wmf" << int(U_WMR_TEXTOUT) << 6 << 0xFFFFu << QPoint(520, 120) << kBlue;
        // The bitmap header starts at 28 and its height is 8 bytes in. Unlike the counts above,
        // this field has 32 bits.
        QTest::newRow("wmf bitmap height")
            << "wmf" << int(U_WMR_STRETCHDIB) << 28 + 8 << 0x7FFFFFFFu << QPoint(320, 120) << kGreen;
    }

    void hostileCountsInsideARecordAreSkipped()
    {
        QFETCH(QString, source);
        QFETCH(int, recordType);
        QFETCH(int, fieldOffset);
        QFETCH(uint, value);
        QFETCH(QPoint, stillDrawn);
        QFETCH(QColor, stillColour);
        const bool emf = source == QLatin1String("emf");
        QByteArray b = readAll(emf ? m_emf : m_wmf);
        const qsizetype at = emf ? findEmfRecord(b, uint32_t(recordType)) : findWmfRecord(b, uint16_t(recordType));
        // -1 means the record was not found, and 0 would be the file header.
        QVERIFY(at > 0);
        // WMF record fields before the bitmap header at 28 are 16-bit words. Writing 32 bits there
        // would also destroy the field next to the one under test.
        if (emf || fieldOffset >= 28)
            put32(b, at + fieldOffset, value);
        else
            put16(b, at + fieldOffset, uint16_t(value));
        const QString file =
            path(QStringLiteral("hostile-%1.%2").arg(QTest::currentDataTag()).replace(' ', '-').arg(source));
        writeAll(file, b);
        // Nothing is caught here: an exception fails the test, since one bad record must not make
        // the whole file unreadable.
        const Picture p = Picture::fromFile(file);
        const QImage frame = p.render(QSize(800, 400), Qt::white);
        QVERIFY(near(frame.pixelColor(stillDrawn), stillColour));
    }

    void garbageAfterAValidHeaderFails()
    {
        QByteArray b = readAll(m_emf);
        const qsizetype header = qFromLittleEndian<quint32>(b.constData() + 4);
        // The header stays intact, so its checks pass and the failure has to come from walking the
        // records. The bytes follow from the position alone, so each run sees the same noise.
        // Which check trips first is left open, and only the exception type is tested.
        for (qsizetype i = header; i < b.size(); ++i)
            b[i] = char((i * 131) ^ 0x5A);
        const QString file = path(QStringLiteral("noise.emf"));
        writeAll(file, b);
        QVERIFY_THROWS_EXCEPTION(PictureError, Picture::fromFile(file));
    }
};

// Sets up the application object that drawing text with fonts needs, then runs the test slots in
// order of declaration.
QTEST_MAIN(TestMetafile)
#include "tst_metafile.moc"
