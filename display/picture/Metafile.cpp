/*
 * Recognises, checks and draws EMF and WMF pictures held in memory. parse walks the chain of
 * records up to the end record, works out the frame and the natural size at 96 dpi, and notes
 * which bytes are to be played. render walks the same bytes again and hands the records to
 * playEmfRecord or playWmfRecord, which decode the fields through Rec and call the Canvas. render
 * relies on parse having checked every record size, so the stored bytes and offsets must stay as
 * parse left them.
 */
#include "display/picture/Metafile.h"

#include "display/picture/MetafileCanvas.h"

#include <QElapsedTimer>
#include <QtEndian>

#include <uemf.h>
#include <uemf_safe.h>
#include <uwmf.h>

#include <algorithm>
#include <cmath>

namespace sv::display {

using metafile::Canvas;

namespace {

constexpr uint32_t kEmfSignature = 0x464D4520; // " EMF"
constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr double kMmPerInch = 25.4;
// 96 pixels per 25.4 mm is about 3.78 pixels per millimetre.
constexpr double kScreenPxPerMm = 96.0 / kMmPerInch;
constexpr size_t kMaxObjects = 65536;
// A metafile that takes longer than this to draw is cut short: the display
// shows what was drawn and carries on. A real logo takes milliseconds.
constexpr qint64 kMaxDrawMs = 3000;
constexpr uint32_t kMaxTextChars = 8192;

// One record's bytes. Every read is checked against the record's own size;
// a read outside it gives 0 and marks the record bad, so a damaged record
// is dropped instead of drawn from bytes that are not its own.
class Rec
{
public:
    Rec(const uchar *p, size_t n)
        : m_p(p)
        , m_n(n)
    {}

    size_t size() const { return m_n; }
    const uchar *data() const { return m_p; }
    bool bad() const { return m_bad; }
    // Subtracts only once off <= m_n is known. Testing off + len <= m_n instead could wrap round
    // for a huge offset and accept it.
    bool has(size_t off, size_t len) const { return off <= m_n && len <= m_n - off; }

    // Both formats are little-endian and a field may lie at an address the host would not accept
    // for a direct 32-bit load, so the bytes are converted and not cast.
    uint32_t u32(size_t off) { return has(off, 4) ? qFromLittleEndian<quint32>(m_p + off) : fail(); }
    int32_t i32(size_t off) { return int32_t(u32(off)); }
    uint16_t u16(size_t off) { return has(off, 2) ? qFromLittleEndian<quint16>(m_p + off) : uint16_t(fail()); }
    int16_t i16(size_t off) { return int16_t(u16(off)); }
    uint8_t u8(size_t off) { return has(off, 1) ? m_p[off] : uint8_t(fail()); }
    // NaN and infinity mark the record bad just as a read outside it does, so one bad() test in
    // the caller covers both.
    float f32(size_t off)
    {
        const uint32_t bits = u32(off);
        // Copies the bit pattern: 0x3F800000 has to become 1.0, where a plain conversion of the
        // number would give 1065353216.0.
        float f = 0;
        std::memcpy(&f, &bits, 4);
        return std::isfinite(f) ? f : (m_bad = true, 0.0f);
    }
    // `count` items of `itemBytes` from `off`, all inside the record.
    bool hasArray(size_t off, uint64_t count, size_t itemBytes)
    {
        // An item takes at least one byte, so a count above the record size is refused before it
        // is multiplied. In a 40-byte record, 8-byte points from offset 28 leave room for one, not
        // two.
        if (count > m_n || !has(off, size_t(count) * itemBytes)) {
            m_bad = true;
            return false;
        }
        return true;
    }

private:
    uint32_t fail()
    {
        m_bad = true;
        return 0;
    }

    // Borrowed, not owned: it points into the metafile's bytes, which must outlive the Rec.
    const uchar *m_p;
    size_t m_n;
    // Once set it is not cleared, so a caller can read several fields in a row and test bad() once
    // at the end.
    bool m_bad = false;
};

// Reads count pairs of 32-bit x and y. The range is checked before reserve, so a damaged count
// cannot ask for a huge allocation; it gives an empty polygon and a bad record instead.
QPolygonF points32(Rec &r, size_t off, uint32_t count)
{
    QPolygonF poly;
    if (!r.hasArray(off, count, 8))
        return poly;
    poly.reserve(qsizetype(count));
    for (uint32_t i = 0; i < count; ++i)
        poly.append(QPointF(r.i32(off + i * 8), r.i32(off + i * 8 + 4)));
    return poly;
}

// The same for pairs of signed 16-bit values, four bytes a point. The 16-bit EMF records and the
// WMF records both use it.
QPolygonF points16(Rec &r, size_t off, uint32_t count)
{
    QPolygonF poly;
    if (!r.hasArray(off, count, 4))
        return poly;
    poly.reserve(qsizetype(count));
    for (uint32_t i = 0; i < count; ++i)
        poly.append(QPointF(r.i16(off + i * 4), r.i16(off + i * 4 + 2)));
    return poly;
}

// The corners are kept as stored, so a mirrored rectangle comes out with a negative width or
// height. A caller that needs positive sizes has to normalise it, as parse does with the frame.
QRectF rectL(Rec &r, size_t off) // left, top, right, bottom as int32
{
    const double l = r.i32(off), t = r.i32(off + 4), rr = r.i32(off + 8), b = r.i32(off + 12);
    return QRectF(QPointF(l, t), QPointF(rr, b));
}

QRectF rect16(Rec &r, size_t off) // WMF order: bottom, right, top, left
{
    const double b = r.i16(off), rr = r.i16(off + 2), t = r.i16(off + 4), l = r.i16(off + 6);
    return QRectF(QPointF(l, t), QPointF(rr, b));
}

// The source rectangle of a bitmap record in the decoded (top-down) image:
// a bottom-up bitmap counts its rows from the bottom.
QRectF sourceRect(const QImage &img, double x, double y, double w, double h, bool bottomUp)
{
    // A size of zero or less selects the whole image.
    if (w <= 0 || h <= 0)
        return QRectF(img.rect());
    // In a 100-row image, y = 10 and h = 20 counted from the bottom start at row 100 - 10 - 20 =
    // 70 from the top.
    if (bottomUp)
        y = img.height() - y - h;
    // The part outside the image is cut off, so a rectangle lying wholly outside gives an empty
    // result.
    return QRectF(x, y, w, h).intersected(QRectF(img.rect()));
}

// The sign of the height in a DIB header tells the row order: positive is bottom-up, negative
// top-down. The 12-byte core header has no signed height and is bottom-up by definition. Info too
// short to hold a height gets the same answer.
bool dibIsBottomUp(const uchar *info, size_t bytes)
{
    if (bytes < 12)
        return true;
    const uint32_t headerSize = qFromLittleEndian<quint32>(info);
    if (headerSize == 12)
        return true;
    return bytes >= 12 && qint32(qFromLittleEndian<quint32>(info + 8)) > 0;
}

// A bitmap whose info and bits lie at offsets inside an EMF record.
QImage emfBitmap(Rec &r, size_t offInfo, size_t offCbInfo, size_t offBits, size_t offCbBits, bool *bottomUp)
{
    // The parameters say where in the record the four fields lie; the fields then give the offsets
    // and lengths of the info and the bits, counted from the start of the record.
    const uint32_t oi = r.u32(offInfo), ci = r.u32(offCbInfo), ob = r.u32(offBits), cb = r.u32(offCbBits);
    // A missing or misplaced bitmap gives a null image. has() does not mark the record bad, so the
    // caller goes on with that null image, and *bottomUp keeps the value the caller gave it.
    if (r.bad() || ci == 0 || cb == 0 || !r.has(oi, ci) || !r.has(ob, cb))
        return {};
    if (bottomUp)
        *bottomUp = dibIsBottomUp(r.data() + oi, ci);
    return metafile::decodeDib(r.data() + oi, ci, r.data() + ob, cb);
}

QSize sizeAt96(double widthMm, double heightMm)
{
    double w = widthMm * kScreenPxPerMm, h = heightMm * kScreenPxPerMm;
    // Only the proportions matter; keep the numbers sane.
    const double biggest = std::max(w, h);
    // Both sides shrink by the same factor: 60000 by 15000 becomes 30000 by 7500.
    if (biggest > 30000) {
        w = w * 30000 / biggest;
        h = h * 30000 / biggest;
    }
    // A very thin picture still gets one pixel each way, so the size is never empty.
    return QSize(std::max(1, int(std::lround(w))), std::max(1, int(std::lround(h))));
}

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// --- EMF -------------------------------------------------------------------------------------

QString emfText(Rec &r, uint32_t off, uint32_t chars, bool wide)
{
    // The offset counts from the start of the record. A count of 0 is an empty text and leaves the
    // record good; a string that does not fit marks it bad.
    if (chars == 0 || !r.hasArray(off, chars, wide ? 2 : 1))
        return {};
    // The full length has been checked by now, so the shortened one needs no check of its own.
    chars = std::min(chars, kMaxTextChars);
    // Narrow text is taken as Latin-1, each byte becoming the character of the same number. The
    // font's character set is not looked at.
    if (!wide)
        return QString::fromLatin1(reinterpret_cast<const char *>(r.data() + off), qsizetype(chars));
    QString s(qsizetype(chars), Qt::Uninitialized);
    for (uint32_t i = 0; i < chars; ++i)
        s[qsizetype(i)] = QChar(r.u16(off + i * 2));
    return s;
}

void playEmfText(Canvas &c, Rec &r, bool wide)
{
    // emrtext starts after the bounds, graphics mode and the two scales.
    constexpr size_t t = 36;
    const QPointF ref(r.i32(t), r.i32(t + 4));
    const uint32_t chars = r.u32(t + 8), offString = r.u32(t + 12), options = r.u32(t + 16);
    std::optional<QRectF> rect;
    // The offset of the spacing array follows the rectangle, if there is one. Without a rectangle
    // it sits at byte 56, with one at byte 72.
    size_t offDxField = t + 20;
    if (!(options & U_ETO_NO_RECT)) {
        rect = rectL(r, t + 20);
        offDxField = t + 36;
    }
    const uint32_t offDx = r.u32(offDxField);
    if (r.bad())
        return;
    const QString text = emfText(r, offString, chars, wide);
    std::vector<double> dx;
    // Spacing is optional, and an offset of 0 leaves dx empty. An array that does not fit marks
    // the record bad, and the test below then drops the whole text.
    if (offDx != 0 && chars > 0 && r.hasArray(offDx, chars, 4)) {
        dx.reserve(chars);
        for (uint32_t i = 0; i < chars; ++i)
            dx.push_back(r.i32(offDx + i * 4));
    }
    if (r.bad())
        return;
    // The rectangle is passed on only with the opaque flag.
    c.textOut(ref, text, dx, (options & U_ETO_OPAQUE) ? rect : std::nullopt);
}

// off is where the LOGFONT structure starts. Its width and orientation fields, at 4 and 12, are
// passed over.
metafile::FontDesc emfFont(Rec &r, size_t off)
{
    metafile::FontDesc f;
    f.height = r.i32(off);
    f.escapement = r.i32(off + 8);
    f.weight = r.i32(off + 16);
    f.italic = r.u8(off + 20) != 0;
    f.underline = r.u8(off + 21) != 0;
    f.strikeOut = r.u8(off + 22) != 0;
    // The name ends at the first zero or after U_LF_FACESIZE characters, so a name without a
    // terminator is bounded too. A read past the record gives 0 and ends the loop as well, with
    // the record marked bad.
    for (size_t i = 0; i < U_LF_FACESIZE; ++i) {
        const uint16_t ch = r.u16(off + 28 + i * 2);
        if (ch == 0)
            break;
        f.face.append(QChar(ch));
    }
    return f;
}

// Reads a set of polygons: their number at 24, the total of points at 28, one point count for each
// polygon from 32, then all the points in one run.
std::vector<QPolygonF> emfPolyPoly(Rec &r, bool wide)
{
    std::vector<QPolygonF> polys;
    const uint32_t nPolys = r.u32(24), total = r.u32(28);
    if (r.bad() || !r.hasArray(32, nPolys, 4))
        return polys;
    // With three polygons the points begin at 32 + 3 * 4 = 44.
    const size_t pointsAt = 32 + size_t(nPolys) * 4;
    const size_t pointBytes = wide ? 8 : 4;
    if (!r.hasArray(pointsAt, total, pointBytes))
        return polys;
    // 64 bits wide, so that adding a damaged 32-bit count cannot wrap round and slip under total.
    uint64_t used = 0;
    polys.reserve(nPolys);
    for (uint32_t i = 0; i < nPolys; ++i) {
        const uint32_t n = r.u32(32 + i * 4);
        // The counts together may not exceed the total. Counts of 4 and 5 against a total of 8
        // drop the whole set, so no polygon is drawn from bytes behind the points.
        if (used + n > total) {
            polys.clear();
            return polys;
        }
        const size_t at = pointsAt + size_t(used) * pointBytes;
        polys.push_back(wide ? points32(r, at, n) : points16(r, at, n));
        used += n;
    }
    return polys;
}

// Offsets count from the start of the record, where type and size fill the first eight bytes. The
// poly records have their bounds at 8, the count at 24 and the points from 28. Cases without a
// bad() test pass on the zeros or the empty polygon that a failing read gives.
void playEmfRecord(Canvas &c, Rec &r, uint32_t type)
{
    switch (type) {
    case U_EMR_POLYBEZIER:
        c.polyBezier(points32(r, 28, r.u32(24)));
        break;
    case U_EMR_POLYGON:
        c.polygon(points32(r, 28, r.u32(24)));
        break;
    case U_EMR_POLYLINE:
        c.polyline(points32(r, 28, r.u32(24)));
        break;
    case U_EMR_POLYBEZIERTO:
        c.polyBezierTo(points32(r, 28, r.u32(24)));
        break;
    case U_EMR_POLYLINETO:
        c.polylineTo(points32(r, 28, r.u32(24)));
        break;
    case U_EMR_POLYBEZIER16:
        c.polyBezier(points16(r, 28, r.u32(24)));
        break;
    case U_EMR_POLYGON16:
        c.polygon(points16(r, 28, r.u32(24)));
        break;
    case U_EMR_POLYLINE16:
        c.polyline(points16(r, 28, r.u32(24)));
        break;
    case U_EMR_POLYBEZIERTO16:
        c.polyBezierTo(points16(r, 28, r.u32(24)));
        break;
    case U_EMR_POLYLINETO16:
        c.polylineTo(points16(r, 28, r.u32(24)));
        break;
    case U_EMR_POLYPOLYLINE:
        c.polyPolyline(emfPolyPoly(r, true));
        break;
    case U_EMR_POLYPOLYGON:
        c.polyPolygon(emfPolyPoly(r, true));
        break;
    case U_EMR_POLYPOLYLINE16:
        c.polyPolyline(emfPolyPoly(r, false));
        break;
    case U_EMR_POLYPOLYGON16:
        c.polyPolygon(emfPolyPoly(r, false));
        break;
    case U_EMR_SETWINDOWEXTEX:
        c.setWindowExt(QSizeF(r.i32(8), r.i32(12)));
        break;
    case U_EMR_SETWINDOWORGEX:
        c.setWindowOrg(QPointF(r.i32(8), r.i32(12)));
        break;
    case U_EMR_SETVIEWPORTEXTEX:
        c.setViewportExt(QSizeF(r.i32(8), r.i32(12)));
        break;
    case U_EMR_SETVIEWPORTORGEX:
        c.setViewportOrg(QPointF(r.i32(8), r.i32(12)));
        break;
    case U_EMR_SETMAPMODE:
        c.setMapMode(int(r.u32(8)));
        break;
    case U_EMR_SETBKMODE:
        c.setBkMode(int(r.u32(8)));
        break;
    case U_EMR_SETPOLYFILLMODE:
        c.setPolyFillMode(int(r.u32(8)));
        break;
    case U_EMR_SETTEXTALIGN:
        c.setTextAlign(int(r.u32(8)));
        break;
    case U_EMR_SETTEXTCOLOR:
        c.setTextColor(metafile::colorRef(r.u32(8)));
        break;
    case U_EMR_SETBKCOLOR:
        c.setBkColor(metafile::colorRef(r.u32(8)));
        break;
    case U_EMR_INTERSECTCLIPRECT:
        c.intersectClipRect(rectL(r, 8));
        break;
    case U_EMR_MOVETOEX:
        c.moveTo(QPointF(r.i32(8), r.i32(12)));
        break;
    case U_EMR_LINETO:
        c.lineTo(QPointF(r.i32(8), r.i32(12)));
        break;
    case U_EMR_SAVEDC:
        c.saveDc();
        break;
    case U_EMR_RESTOREDC:
        // Signed, because in EMF a negative number counts back from the latest saved state, -1
        // being the last one saved.
        c.restoreDc(r.i32(8));
        break;
    case U_EMR_SETWORLDTRANSFORM:
    case U_EMR_MODIFYWORLDTRANSFORM: {
        // The record holds the matrix as m11, m12, m21, m22, dx, dy, which is also the argument
        // order of this QTransform constructor.
        const QTransform t(r.f32(8), r.f32(12), r.f32(16), r.f32(20), r.f32(24), r.f32(28));
        // A matrix of zeros would collapse everything drawn after it to a point, so a damaged
        // record leaves the current transform as it is.
        if (r.bad())
            break;
        // Only the modify record has a mode at 32. The set record ends there, so reading it for
        // both would mark a good record bad.
        if (type == U_EMR_SETWORLDTRANSFORM)
            c.setWorldTransform(t);
        else
            c.modifyWorldTransform(t, int(r.u32(32)));
        break;
    }
    case U_EMR_SELECTOBJECT:
        // The number goes on unchanged, high bit included: in EMF that bit marks a stock object,
        // not an entry of the file's own table.
        c.selectObject(r.u32(8));
        break;
    case U_EMR_DELETEOBJECT:
        c.deleteObject(r.u32(8));
        break;
    case U_EMR_CREATEPEN: {
        metafile::PenDesc p;
        const uint32_t style = r.u32(12);
        p.style = int(style & 0x0F);
        // The width is stored as a point, of which only x at 16 is used; y at 20 is passed over,
        // which is why the colour is at 24.
        p.width = r.i32(16);
        p.cosmetic = p.width <= 1;
        p.color = metafile::colorRef(r.u32(24));
        // An EMF record names the slot it fills, so dropping a damaged one does not shift the
        // objects after it. WMF records have no such number.
        if (!r.bad())
            c.createAt(r.u32(8), p);
        break;
    }
    case U_EMR_EXTCREATEPEN: {
        metafile::PenDesc p;
        // One word packs several settings. In 0x00012201 the low four bits give line style 1, bits
        // 8 to 11 end cap 2, bits 12 to 15 join 2, and bit 16 makes the pen geometric.
        const uint32_t style = r.u32(28);
        p.style = int(style & 0x0F);
        p.cosmetic = !(style & 0x00010000); // PS_GEOMETRIC
        p.width = r.u32(32);
        p.endCap = int((style >> 8) & 0x0F);
        p.join = int((style >> 12) & 0x0F);
        p.color = metafile::colorRef(r.u32(40));
        // Has to come after the style is decoded, since it replaces that style.
        if (r.u32(36) == 1) // BS_NULL brush: no pen
            p.style = 5;
        if (!r.bad())
            c.createAt(r.u32(8), p);
        break;
    }
    case U_EMR_CREATEBRUSHINDIRECT: {
        metafile::BrushDesc b;
        b.style = int(r.u32(12));
        b.color = metafile::colorRef(r.u32(16));
        b.hatch = int(r.u32(20));
        if (!r.bad())
            c.createAt(r.u32(8), b);
        break;
    }
    case U_EMR_CREATEMONOBRUSH:
    case U_EMR_CREATEDIBPATTERNBRUSHPT: {
        metafile::BrushDesc b;
        b.style = 6;
        b.color = Qt::black;
        // Both brush records keep the bitmap's fields at the same offsets. A bitmap that is
        // missing leaves a null pattern, and the brush is still created.
        b.pattern = emfBitmap(r, 16, 20, 24, 28, nullptr);
        if (!r.bad())
            c.createAt(r.u32(8), b);
        break;
    }
    case U_EMR_EXTCREATEFONTINDIRECTW: {
        const metafile::FontDesc f = emfFont(r, 12);
        if (!r.bad())
            c.createAt(r.u32(8), f);
        break;
    }
    case U_EMR_CREATEPALETTE:
    case U_EMR_CREATECOLORSPACE:
    case U_EMR_CREATECOLORSPACEW:
        // These are not drawn with, but they fill their slot, so that a later select or delete of
        // that number meets an entry of a known kind.
        c.createAt(r.u32(8), metafile::OtherObject{});
        break;
    case U_EMR_RECTANGLE:
        c.rectangle(rectL(r, 8));
        break;
    case U_EMR_ELLIPSE:
        c.ellipse(rectL(r, 8));
        break;
    case U_EMR_ROUNDRECT:
        c.roundRect(rectL(r, 8), QSizeF(r.i32(24), r.i32(28)));
        break;
    case U_EMR_ARC:
    case U_EMR_ARCTO:
        c.arc(rectL(r, 8), QPointF(r.i32(24), r.i32(28)), QPointF(r.i32(32), r.i32(36)), Canvas::ArcKind::Arc);
        break;
    case U_EMR_CHORD:
        c.arc(rectL(r, 8), QPointF(r.i32(24), r.i32(28)), QPointF(r.i32(32), r.i32(36)), Canvas::ArcKind::Chord);
        break;
    case U_EMR_PIE:
        c.arc(rectL(r, 8), QPointF(r.i32(24), r.i32(28)), QPointF(r.i32(32), r.i32(36)), Canvas::ArcKind::Pie);
        break;
    case U_EMR_BEGINPATH:
        c.beginPath();
        break;
    case U_EMR_ENDPATH:
        c.endPath();
        break;
    case U_EMR_CLOSEFIGURE:
        c.closeFigure();
        break;
    case U_EMR_FILLPATH:
        c.fillPath();
        break;
    case U_EMR_STROKEANDFILLPATH:
        c.strokeAndFillPath();
        break;
    case U_EMR_STROKEPATH:
        c.strokePath();
        break;
    case U_EMR_SELECTCLIPPATH:
        c.selectClipPath();
        break;
    case U_EMR_ABORTPATH:
        c.abortPath();
        break;
    case U_EMR_EXTTEXTOUTW:
        playEmfText(c, r, true);
        break;
    case U_EMR_EXTTEXTOUTA:
        playEmfText(c, r, false);
        break;
    case U_EMR_BITBLT:
    case U_EMR_STRETCHBLT: {
        const QRectF dest(QPointF(r.i32(24), r.i32(28)), QSizeF(r.i32(32), r.i32(36)));
        const uint32_t rop = r.u32(40);
        if (r.bad())
            break;
        // This is the length of the bitmap info, so 0 means that none follows.
        if (r.u32(88) == 0) { // no source bitmap: a pattern fill
            c.patBlt(dest, rop);
            break;
        }
        const QImage img = emfBitmap(r, 84, 88, 92, 96, nullptr);
        // A BITBLT record has no source size and copies one to one, so the destination's size
        // serves. STRETCHBLT adds its own at 100 and 104, and those offsets are read only for that
        // type.
        QSizeF srcSize = dest.size();
        if (type == U_EMR_STRETCHBLT)
            srcSize = QSizeF(r.i32(100), r.i32(104));
        const QRectF src = sourceRect(img, r.i32(44), r.i32(48), srcSize.width(), srcSize.height(), false);
        if (!r.bad())
            c.drawBitmap(dest, img, src, rop);
        break;
    }
    case U_EMR_STRETCHDIBITS:
    case U_EMR_SETDIBITSTODEVICE: {
        // Stays true when no bitmap is found, because emfBitmap then leaves it alone.
        bool bottomUp = true;
        const QImage img = emfBitmap(r, 48, 52, 56, 60, &bottomUp);
        const double sx = r.i32(32), sy = r.i32(36), sw = r.i32(40), sh = r.i32(44);
        // SETDIBITSTODEVICE does not scale and has no destination size or raster operation. The
        // source size is used for both, the operation is fixed, and the offsets 68 to 76, which
        // mean something else in that record, are left unread.
        const QSizeF destSize = type == U_EMR_STRETCHDIBITS ? QSizeF(r.i32(72), r.i32(76)) : QSizeF(sw, sh);
        const uint32_t rop = type == U_EMR_STRETCHDIBITS ? r.u32(68) : 0x00CC0020;
        const QRectF dest(QPointF(r.i32(24), r.i32(28)), destSize);
        // The row order goes along because the source y of a bottom-up bitmap counts from its
        // lowest row.
        if (!r.bad())
            c.drawBitmap(dest, img, sourceRect(img, sx, sy, sw, sh, bottomUp), rop);
        break;
    }
    default:
        break; // comments, palettes, colour adjustment, …: nothing to draw
    }
}

// render asks this before it calls playEmfRecord, so a type given a case there must pass here too
// or it is never reached. The two colour-space types lie outside the range and are named because
// they take an object slot.
bool isPlayedEmfType(uint32_t type)
{
    // 69 is an unused number; comments carry nothing we draw.
    return (type >= U_EMR_POLYBEZIER && type <= U_EMR_EXTCREATEPEN && type != 69 && type != U_EMR_COMMENT) ||
           type == U_EMR_CREATECOLORSPACE || type == U_EMR_CREATECOLORSPACEW;
}

// --- WMF -------------------------------------------------------------------------------------

QString wmfString(Rec &r, size_t off, uint32_t bytes)
{
    // A length that runs past the record gives an empty string and does not mark the record bad,
    // so the caller still goes on.
    if (bytes == 0 || !r.has(off, bytes))
        return {};
    const char *s = reinterpret_cast<const char *>(r.data() + off);
    // Stops at the first zero byte, so the filler behind a short face name does not become text.
    return QString::fromLatin1(s, qsizetype(strnlen(s, std::min(bytes, kMaxTextChars))));
}

QImage wmfDib(Rec &r, size_t off, bool *bottomUp)
{
    if (off >= r.size())
        return {};
    if (bottomUp)
        *bottomUp = dibIsBottomUp(r.data() + off, r.size() - off);
    // A packed bitmap is header, colours and pixels in one run without lengths of its own, so it
    // is given everything up to the end of the record.
    return metafile::decodePackedDib(r.data() + off, r.size() - off);
}

// The part of the function word under U_WMR_MASK names the operation; the high byte is a count of
// parameter words. WMF stores the arguments of a call last one first, so y stands before x, height
// before width, and a point is read from the higher offset first.
void playWmfRecord(Canvas &c, Rec &r, uint16_t function)
{
    // Parameters follow the 4-byte size and 2-byte function.
    switch (function & U_WMR_MASK) {
    case U_WMR_SETBKCOLOR:
        c.setBkColor(metafile::colorRef(r.u32(6)));
        break;
    case U_WMR_SETBKMODE:
        c.setBkMode(r.u16(6));
        break;
    case U_WMR_SETPOLYFILLMODE:
        c.setPolyFillMode(r.u16(6));
        break;
    case U_WMR_SETTEXTALIGN:
        c.setTextAlign(r.u16(6));
        break;
    case U_WMR_SETTEXTCOLOR:
        c.setTextColor(metafile::colorRef(r.u32(6)));
        break;
    case U_WMR_SETWINDOWORG:
        c.setWindowOrg(QPointF(r.i16(8), r.i16(6)));
        break;
    case U_WMR_SETWINDOWEXT:
        c.setWindowExt(QSizeF(r.i16(8), r.i16(6)));
        break;
    case U_WMR_LINETO:
        c.lineTo(QPointF(r.i16(8), r.i16(6)));
        break;
    case U_WMR_MOVETO:
        c.moveTo(QPointF(r.i16(8), r.i16(6)));
        break;
    case U_WMR_INTERSECTCLIPRECT:
        c.intersectClipRect(rect16(r, 6));
        break;
    case U_WMR_SAVEDC:
        c.saveDc();
        break;
    case U_WMR_RESTOREDC:
        c.restoreDc(r.i16(6));
        break;
    case U_WMR_RECTANGLE:
        c.rectangle(rect16(r, 6));
        break;
    case U_WMR_ELLIPSE:
        c.ellipse(rect16(r, 6));
        break;
    case U_WMR_ROUNDRECT:
        // The corner's height and width are the last arguments of the call, so they stand ahead of
        // the rectangle, which begins at 10.
        c.roundRect(rect16(r, 10), QSizeF(r.i16(8), r.i16(6)));
        break;
    case U_WMR_ARC:
    case U_WMR_PIE:
    case U_WMR_CHORD: {
        // For the same reason the end point is stored before the start point.
        const QPointF end(r.i16(8), r.i16(6)), start(r.i16(12), r.i16(10));
        const auto kind = (function & U_WMR_MASK) == U_WMR_ARC   ? Canvas::ArcKind::Arc
                          : (function & U_WMR_MASK) == U_WMR_PIE ? Canvas::ArcKind::Pie
                                                                 : Canvas::ArcKind::Chord;
        c.arc(rect16(r, 14), start, end, kind);
        break;
    }
    case U_WMR_POLYGON:
        c.polygon(points16(r, 8, r.u16(6)));
        break;
    case U_WMR_POLYLINE:
        c.polyline(points16(r, 8, r.u16(6)));
        break;
    case U_WMR_POLYPOLYGON: {
        const uint16_t n = r.u16(6);
        if (!r.hasArray(8, n, 2))
            break;
        std::vector<QPolygonF> polys;
        // All the counts come first, then the points of all the polygons in one run. For two
        // polygons of 3 and 4 points, the points begin at 8 + 2 * 2 = 12 and at 12 + 3 * 4 = 24.
        size_t at = 8 + size_t(n) * 2;
        for (uint16_t i = 0; i < n && !r.bad(); ++i) {
            const uint16_t count = r.u16(8 + i * 2);
            polys.push_back(points16(r, at, count));
            at += size_t(count) * 4;
        }
        // One polygon that does not fit drops the set, including those already read.
        if (!r.bad())
            c.polyPolygon(polys);
        break;
    }
    case U_WMR_TEXTOUT: {
        const uint16_t len = r.u16(6);
        // The string is padded to whole 16-bit words. A length of 5 takes 6 bytes, so y is at 14
        // and x at 16.
        const size_t after = 8 + ((size_t(len) + 1) & ~size_t(1));
        const QPointF at(r.i16(after + 2), r.i16(after));
        const QString text = wmfString(r, 8, len);
        if (!r.bad())
            c.textOut(at, text, {}, std::nullopt);
        break;
    }
    case U_WMR_EXTTEXTOUT: {
        const QPointF at(r.i16(8), r.i16(6));
        const uint16_t len = r.u16(10), options = r.u16(12);
        size_t off = 14;
        std::optional<QRectF> rect;
        // The rectangle is in the record only when one of these flags is set. Its eight bytes then
        // move the string from 14 to 22.
        if (options & (U_ETO_OPAQUE | U_ETO_CLIPPED)) {
            // Unlike the other WMF rectangles, this one is stored as left, top, right, bottom, so
            // rect16 cannot read it.
            rect = QRectF(QPointF(r.i16(14), r.i16(16)), QPointF(r.i16(18), r.i16(20)));
            off += 8;
        }
        const QString text = wmfString(r, off, len);
        // The spacing begins after the padding, not right after the last character.
        off += (size_t(len) + 1) & ~size_t(1);
        std::vector<double> dx;
        // No field tells whether spacing follows; the bytes left in the record do. has() is used
        // and not hasArray(), because a record without spacing is complete and must not be marked
        // bad.
        if (len > 0 && r.has(off, size_t(len) * 2)) {
            for (uint16_t i = 0; i < len; ++i)
                dx.push_back(r.i16(off + i * 2));
        }
        if (!r.bad())
            c.textOut(at, text, dx, (options & U_ETO_OPAQUE) ? rect : std::nullopt);
        break;
    }
    case U_WMR_SELECTOBJECT:
        c.selectObject(r.u16(6));
        break;
    case U_WMR_DELETEOBJECT:
        c.deleteObject(r.u16(6));
        break;
    case U_WMR_CREATEPENINDIRECT: {
        metafile::PenDesc p;
        const uint16_t style = r.u16(6);
        p.style = style & 0x0F;
        // The width is a point of two words here too; its y at 10 is not used and the colour
        // follows at 12.
        p.width = r.i16(8);
        p.cosmetic = p.width <= 0;
        p.endCap = (style >> 8) & 0x0F;
        p.join = (style >> 12) & 0x0F;
        p.color = metafile::colorRef(r.u32(12));
        c.createInFreeSlot(p); // a damaged record still takes its slot
        break;
    }
    case U_WMR_CREATEBRUSHINDIRECT: {
        metafile::BrushDesc b;
        b.style = r.u16(6);
        b.color = metafile::colorRef(r.u32(8));
        b.hatch = r.u16(12);
        c.createInFreeSlot(b);
        break;
    }
    case U_WMR_DIBCREATEPATTERNBRUSH: {
        metafile::BrushDesc b;
        b.style = 6;
        // The bitmap follows two words at 6 and 8. If it cannot be decoded the pattern is a null
        // image, but the brush still takes its slot.
        b.pattern = wmfDib(r, 10, nullptr);
        c.createInFreeSlot(b);
        break;
    }
    case U_WMR_CREATEFONTINDIRECT: {
        metafile::FontDesc f;
        f.height = r.i16(6);
        f.escapement = r.i16(10);
        f.weight = r.i16(14);
        f.italic = r.u8(16) != 0;
        f.underline = r.u8(17) != 0;
        f.strikeOut = r.u8(18) != 0;
        // Writers may store fewer than 32 bytes of name, or none. Only the bytes that are there
        // are asked for, since wmfString gives an empty name when the length runs past the record.
        if (r.size() > 24)
            f.face = wmfString(r, 24, uint32_t(std::min<size_t>(32, r.size() - 24)));
        c.createInFreeSlot(f);
        break;
    }
    case U_WMR_CREATEPALETTE:
    case U_WMR_CREATEPATTERNBRUSH:
    case U_WMR_CREATEREGION:
        // Nothing is drawn with these, yet they must take a slot: WMF objects are numbered by the
        // slot they land in, and leaving one out would make later selects pick the wrong object.
        c.createInFreeSlot(metafile::OtherObject{});
        break;
    case U_WMR_PATBLT: {
        const QRectF dest(QPointF(r.i16(16), r.i16(14)), QSizeF(r.i16(12), r.i16(10)));
        const uint32_t rop = r.u32(6);
        if (!r.bad())
            c.patBlt(dest, rop);
        break;
    }
    case U_WMR_DIBBITBLT: {
        const uint32_t rop = r.u32(6);
        // Without a bitmap the record is three words shorter and a pattern fill.
        if (r.size() / 2 == size_t((function >> 8) + 3)) {
            const QRectF dest(QPointF(r.i16(20), r.i16(18)), QSizeF(r.i16(16), r.i16(14)));
            if (!r.bad())
                c.patBlt(dest, rop);
            break;
        }
        bool bottomUp = true;
        const QImage img = wmfDib(r, 22, &bottomUp);
        const QRectF dest(QPointF(r.i16(20), r.i16(18)), QSizeF(r.i16(16), r.i16(14)));
        const QRectF src = sourceRect(img, r.i16(12), r.i16(10), r.i16(16), r.i16(14), false);
        if (!r.bad())
            c.drawBitmap(dest, img, src, rop);
        break;
    }
    case U_WMR_DIBSTRETCHBLT: {
        const uint32_t rop = r.u32(6);
        // The high byte counts the parameter words and the 3 stands for the size and function
        // words, so the two sides agree when no bitmap follows.
        if (r.size() / 2 == size_t((function >> 8) + 3)) {
            const QRectF dest(QPointF(r.i16(22), r.i16(20)), QSizeF(r.i16(18), r.i16(16)));
            if (!r.bad())
                c.patBlt(dest, rop);
            break;
        }
        const QImage img = wmfDib(r, 26, nullptr);
        // Two groups follow the raster operation, each as height, width, y, x: the source from 10
        // and the destination from 18. The bitmap starts behind them at 26.
        const QRectF dest(QPointF(r.i16(24), r.i16(22)), QSizeF(r.i16(20), r.i16(18)));
        const QRectF src = sourceRect(img, r.i16(16), r.i16(14), r.i16(12), r.i16(10), false);
        if (!r.bad())
            c.drawBitmap(dest, img, src, rop);
        break;
    }
    case U_WMR_STRETCHDIB: {
        const uint32_t rop = r.u32(6);
        bool bottomUp = true;
        // This record has one more word than DIBSTRETCHBLT after the raster operation, so its
        // fields and the bitmap lie two bytes further on.
        const QImage img = wmfDib(r, 28, &bottomUp);
        const QRectF dest(QPointF(r.i16(26), r.i16(24)), QSizeF(r.i16(22), r.i16(20)));
        const QRectF src = sourceRect(img, r.i16(18), r.i16(16), r.i16(14), r.i16(12), bottomUp);
        if (!r.bad())
            c.drawBitmap(dest, img, src, rop);
        break;
    }
    default:
        break;
    }
}

// Must list the same functions for which playWmfRecord calls createInFreeSlot. render uses it to
// fill the slot of a record it refuses to play, so a function missing here would shift the numbers
// of later objects.
bool createsObject(uint16_t function)
{
    switch (function & U_WMR_MASK) {
    case U_WMR_CREATEPENINDIRECT:
    case U_WMR_CREATEBRUSHINDIRECT:
    case U_WMR_CREATEFONTINDIRECT:
    case U_WMR_DIBCREATEPATTERNBRUSH:
    case U_WMR_CREATEPALETTE:
    case U_WMR_CREATEPATTERNBRUSH:
    case U_WMR_CREATEREGION:
        return true;
    default:
        return false;
    }
}

} // namespace

// Looks at no more than the first 44 bytes, so the head of a file is enough. A shorter head can
// still be recognised as WMF, but not as EMF.
bool Metafile::looksLikeMetafile(const QByteArray &head)
{
    const auto *p = reinterpret_cast<const uchar *>(head.constData());
    // The record type alone is too weak a sign, so the signature at 40 has to match as well; 44
    // bytes is the least that holds both.
    if (head.size() >= 44 && qFromLittleEndian<quint32>(p) == U_EMR_HEADER &&
        qFromLittleEndian<quint32>(p + 40) == kEmfSignature)
        return true;
    if (head.size() >= 4 && qFromLittleEndian<quint32>(p) == kPlaceableKey)
        return true;
    // A plain WMF header: type 1 (memory) or 2 (disk), nine words long,
    // version 0x0100 or 0x0300.
    if (head.size() >= 6) {
        const uint16_t type = qFromLittleEndian<quint16>(p), words = qFromLittleEndian<quint16>(p + 2);
        const uint16_t version = qFromLittleEndian<quint16>(p + 4);
        // For example, the bytes 01 00 09 00 00 03 pass as type 1, nine words, version 0x0300.
        return (type == 1 || type == 2) && words == 9 && (version == 0x0100 || version == 0x0300);
    }
    return false;
}

std::optional<Metafile> Metafile::parse(const QByteArray &bytes, QString *error)
{
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    const size_t size = size_t(bytes.size());
    if (!looksLikeMetafile(bytes)) {
        setError(error, QStringLiteral("not an EMF or WMF picture"));
        return std::nullopt;
    }
    Metafile m;
    // QByteArray shares its data, so keeping the bytes for render costs no copy here.
    m.m_bytes = bytes;

    // The type is enough to tell the two apart now: a WMF that got this far cannot begin with this
    // 32-bit value, since its second word is 9 or it starts with the placeable key.
    if (size >= 44 && qFromLittleEndian<quint32>(data) == U_EMR_HEADER) {
        m.m_kind = Kind::Emf;
        Rec h(data, size);
        const uint32_t headerSize = h.u32(4);
        // 88 bytes is where the last header field read below, the height in millimetres at 84,
        // ends. Records are made of four-byte units.
        if (headerSize < 88 || headerSize > size || headerSize % 4 != 0) {
            setError(error, QStringLiteral("the EMF header is damaged"));
            return std::nullopt;
        }
        const uint32_t declared = h.u32(48);
        if (declared > size) {
            setError(error, QStringLiteral("the file is shorter than its header says (truncated)"));
            return std::nullopt;
        }
        // Bytes behind the declared length are ignored. A declared length smaller than the header
        // itself makes no sense, and the whole file is walked instead.
        const size_t end = declared >= headerSize ? declared : size;
        m.m_maxObjects = std::min<size_t>(kMaxObjects, std::max<size_t>(1, h.u16(56)));
        const QRectF frameMm = rectL(h, 24); // hundredths of a millimetre
        const QRectF bounds = rectL(h, 8);   // reference-device pixels, inclusive
        const double devW = h.i32(72), devH = h.i32(76), mmW = h.i32(80), mmH = h.i32(84);
        // 1920 device pixels over 508 mm give 3.78 pixels per millimetre. If a header value is
        // zero or negative, an ordinary 96 dpi screen is assumed, which also avoids dividing by
        // zero.
        m.m_pxPerMm = (devW > 0 && devH > 0 && mmW > 0 && mmH > 0) ? QSizeF(devW / mmW, devH / mmH)
                                                                   : QSizeF(kScreenPxPerMm, kScreenPxPerMm);
        const QRectF frame = frameMm.normalized();
        if (frame.width() > 0 && frame.height() > 0) {
            // The frame is kept in device pixels, the natural size in 96 dpi pixels. A frame width
            // of 10000 is 100 mm: at 4 device pixels per millimetre that makes 400 in m_frame, and
            // 378 in m_size.
            m.m_frame = QRectF(frame.x() / 100 * m.m_pxPerMm.width(), frame.y() / 100 * m.m_pxPerMm.height(),
                               frame.width() / 100 * m.m_pxPerMm.width(), frame.height() / 100 * m.m_pxPerMm.height());
            m.m_size = sizeAt96(frame.width() / 100, frame.height() / 100);
        } else if (bounds.width() >= 0 && bounds.height() >= 0 && !h.bad()) {
            // The bounds include their last pixel, so 0 to 99 is 100 wide. They are used only when
            // the frame is empty.
            m.m_frame = QRectF(bounds.x(), bounds.y(), bounds.width() + 1, bounds.height() + 1);
            m.m_size = sizeAt96(m.m_frame.width() / m.m_pxPerMm.width(), m.m_frame.height() / m.m_pxPerMm.height());
        }
        // Failing header reads are remembered in h, so this one test covers all the fields read
        // above.
        if (m.m_frame.isEmpty() || h.bad()) {
            setError(error, QStringLiteral("the EMF picture has no size"));
            return std::nullopt;
        }
        // Every record inside the file, four-byte aligned, ending in EOF.
        size_t off = 0;
        bool sawEof = false;
        while (off + 8 <= end) {
            const uint32_t type = qFromLittleEndian<quint32>(data + off);
            const uint32_t recSize = qFromLittleEndian<quint32>(data + off + 4);
            // A size of 0 would keep the walk at the same place for ever. The subtraction cannot
            // wrap, because the loop condition holds off below end.
            if (recSize < 8 || recSize % 4 != 0 || recSize > end - off) {
                setError(error, QStringLiteral("a record runs past the end of the file (damaged or truncated)"));
                return std::nullopt;
            }
            if (off == 0 && type != U_EMR_HEADER)
                break;
            if (type == U_EMR_EOF) {
                sawEof = true;
                break;
            }
            off += recSize;
        }
        if (!sawEof) {
            setError(error, QStringLiteral("the EMF picture has no end record (truncated)"));
            return std::nullopt;
        }
        m.m_firstRecord = qsizetype(headerSize);
        // The offset of the end record itself, so render plays up to it and not beyond.
        m.m_end = qsizetype(off);
        return m;
    }

    // WMF
    m.m_kind = Kind::Wmf;
    U_WMRPLACEABLE placeable{};
    U_WMRHEADER header{};
    // Only whether libUEMF accepts the header is used; a result of 0 means it does not. The values
    // themselves are read through Rec below.
    const size_t headerBytes = size_t(wmfheader_get(bytes.constData(), bytes.constData() + size, &placeable, &header));
    Rec h(data, size);
    const bool isPlaceable = h.u32(0) == kPlaceableKey;
    // A placeable file has 22 extra bytes in front of the ordinary header, which is nine words or
    // 18 bytes long.
    const size_t base = isPlaceable ? 22 : 0;
    if (headerBytes == 0 || h.u16(base + 2) != 9 || !h.has(base, 18)) {
        setError(error, QStringLiteral("the WMF header is damaged"));
        return std::nullopt;
    }
    // Writers differ on whether the placeable header counts in the size.
    const uint64_t declared = uint64_t(h.u32(base + 6)) * 2;
    if (declared > size) {
        setError(error, QStringLiteral("the file is shorter than its header says (truncated)"));
        return std::nullopt;
    }
    // The later of the two possible ends is taken, but never past the file. With a declared 1000
    // bytes behind a placeable header it is 1022; if the writer had counted that header in, the
    // end record simply turns up earlier.
    const size_t end = declared >= 18 ? std::min<size_t>(size, size_t(base + declared)) : size;
    m.m_maxObjects = std::min<size_t>(kMaxObjects, std::max<size_t>(1, h.u16(base + 10)));

    // The first window origin and extent in the file, kept as the frame for files without a usable
    // placeable box. Later changes of the window do not alter the frame.
    std::optional<QPointF> winOrg;
    std::optional<QSizeF> winExt;
    size_t off = base + 18;
    bool sawEof = false;
    while (off + 6 <= end) {
        const uint64_t recBytes = uint64_t(qFromLittleEndian<quint32>(data + off)) * 2;
        const uint16_t function = qFromLittleEndian<quint16>(data + off + 4);
        // Six bytes hold the size and the function, the least a record can be; a smaller size
        // could stop the walk from moving on.
        if (recBytes < 6 || recBytes > end - off) {
            setError(error, QStringLiteral("a record runs past the end of the file (damaged or truncated)"));
            return std::nullopt;
        }
        if (function == 0) {
            sawEof = true;
            break;
        }
        Rec r(data + off, size_t(recBytes));
        if ((function & U_WMR_MASK) == U_WMR_SETWINDOWORG && !winOrg)
            winOrg = QPointF(r.i16(8), r.i16(6));
        else if ((function & U_WMR_MASK) == U_WMR_SETWINDOWEXT && !winExt)
            winExt = QSizeF(r.i16(8), r.i16(6));
        off += size_t(recBytes);
    }
    if (!sawEof) {
        setError(error, QStringLiteral("the WMF picture has no end record (truncated)"));
        return std::nullopt;
    }
    if (isPlaceable) {
        const QRectF box = QRectF(QPointF(h.i16(6), h.i16(8)), QPointF(h.i16(10), h.i16(12))).normalized();
        // Units per inch, with 1440 when the header gives 0. A box 2880 wide at 1440 is 2 inches
        // or 50.8 mm, which sizeAt96 makes 192 pixels.
        const double inch = h.u16(14) > 0 ? h.u16(14) : 1440;
        if (box.width() > 0 && box.height() > 0) {
            m.m_frame = box;
            m.m_size = sizeAt96(box.width() / inch * kMmPerInch, box.height() / inch * kMmPerInch);
        }
    }
    if (m.m_frame.isEmpty() && winExt && winExt->width() != 0 && winExt->height() != 0) {
        // The extent may be negative for a mirrored window. The sign stays in the frame for render
        // to use, and only the size below takes absolute values.
        m.m_frame = QRectF(winOrg.value_or(QPointF()), *winExt);
        // Without a placeable header the units are unknown: take them as pixels.
        m.m_size = sizeAt96(std::abs(winExt->width()) / kScreenPxPerMm, std::abs(winExt->height()) / kScreenPxPerMm);
    }
    // isEmpty() would also refuse a negative width or height, which is valid here, so only zero is
    // refused.
    if (m.m_frame.width() == 0 || m.m_frame.height() == 0) {
        setError(error, QStringLiteral("the WMF picture has no size"));
        return std::nullopt;
    }
    m.m_firstRecord = qsizetype(base + 18);
    m.m_end = qsizetype(off);
    return m;
}

// Draws the picture stretched to fill target, whatever its proportions; a caller that wants them
// kept must choose target to match.
void Metafile::render(QPainter &painter, const QRectF &target) const
{
    if (target.isEmpty() || m_frame.width() == 0 || m_frame.height() == 0)
        return;
    // Paired with the restore at the end. Both loops leave by break and not by return, so the
    // caller gets its painter state back after a cut-off too.
    painter.save();
    QElapsedTimer clock;
    clock.start();
    // Reads the clock at every 256th record only. The limit is therefore tested between records,
    // and a single slow one is not interrupted.
    auto outOfTime = [&clock](qsizetype records) { return (records & 0xFF) == 0 && clock.elapsed() > kMaxDrawMs; };
    qsizetype played = 0;
    const auto *data = reinterpret_cast<const uchar *>(m_bytes.constData());
    const char *limit = m_bytes.constData() + m_end;

    if (m_kind == Kind::Emf) {
        // Applied from left to right. With a 200 by 100 frame at (100, 50) and a 400 by 200 target
        // at (10, 10), the point (200, 100) moves to (100, 50), grows to (200, 100) and lands on
        // (210, 110).
        const QTransform base =
            QTransform::fromTranslate(-m_frame.x(), -m_frame.y()) *
            QTransform::fromScale(target.width() / m_frame.width(), target.height() / m_frame.height()) *
            QTransform::fromTranslate(target.x(), target.y());
        Canvas canvas(painter, base, m_pxPerMm, m_maxObjects, target);
        for (qsizetype off = m_firstRecord; off + 8 <= m_end;) {
            const uint32_t type = qFromLittleEndian<quint32>(data + off);
            const uint32_t size = qFromLittleEndian<quint32>(data + off + 4);
            if (type == U_EMR_EOF || outOfTime(++played))
                break;
            // parse() has checked every size against the file; libUEMF
            // checks each record's own counts and offsets against its size
            // (asked only about records we draw: it complains on stderr
            // about types it does not know).
            if (isPlayedEmfType(type) && U_emf_record_safe(reinterpret_cast<const char *>(data + off))) {
                Rec r(data + off, size);
                playEmfRecord(canvas, r, type);
            }
            // Skipped records are stepped over as well, so one that is refused does not end the
            // picture.
            off += size;
        }
    } else {
        // The frame (placeable box or first window) fills the target; the
        // records' own window changes move and scale within it.
        const QSizeF frameSize(std::abs(m_frame.width()), std::abs(m_frame.height()));
        // Only scales and shifts. The frame's origin is not taken off here, as it goes to the
        // canvas as the window origin below.
        const QTransform base =
            QTransform::fromScale(target.width() / frameSize.width(), target.height() / frameSize.height()) *
            QTransform::fromTranslate(target.x(), target.y());
        Canvas canvas(painter, base, QSizeF(kScreenPxPerMm, kScreenPxPerMm), m_maxObjects, target);
        // Starts as if the file had set the frame as its window, so a file that has only a
        // placeable box fills the target too. The viewport is positive while the window extent
        // keeps its sign, which is what mirrors a picture with a negative extent.
        canvas.setMapMode(int(metafile::MapMode::Anisotropic));
        canvas.setViewportExt(frameSize);
        canvas.setWindowOrg(m_frame.topLeft());
        canvas.setWindowExt(m_frame.size());
        for (qsizetype off = m_firstRecord; off + 6 <= m_end;) {
            // WMF sizes count 16-bit words, hence the doubling, as in parse.
            const size_t bytes = size_t(qFromLittleEndian<quint32>(data + off)) * 2;
            const uint16_t function = qFromLittleEndian<quint16>(data + off + 4);
            if (function == 0 || outOfTime(++played))
                break;
            if (U_WMRRECSAFE_get(reinterpret_cast<const char *>(data + off), limit)) {
                Rec r(data + off, bytes);
                playWmfRecord(canvas, r, function);
            } else if (createsObject(function)) {
                // WMF objects take the lowest free slot: a refused record
                // still takes its slot, or every later index would be off.
                canvas.createInFreeSlot(metafile::OtherObject{});
            }
            off += qsizetype(bytes);
        }
    }
    painter.restore();
}

} // namespace sv::display
