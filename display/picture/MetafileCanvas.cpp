/*
 * Carries out GDI-style drawing calls on a QPainter, keeping its own device context (pen, brush,
 * font, mapping, clip, path) and a table of objects that are copied into that context when
 * selected. Shape calls build a QPainterPath in logical units: while a path is open they add to
 * it, otherwise they end in fillAndStroke(). Each paint operation first calls apply(), which loads
 * the clip and the combined transform into the painter and tells whether drawing is possible.
 * Saving and restoring copies the whole context, clip and open path included. Bitmap bytes are
 * wrapped as a BMP file in memory for Qt to decode.
 */
#include "display/picture/MetafileCanvas.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QImageReader>
#include <QLineF>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace sv::display::metafile {

namespace {

// A bitmap larger than this is refused before it is decoded: a logo never
// needs it, and a hostile header must not make us allocate gigabytes.
constexpr qint64 kMaxBitmapPixels = 64LL * 1024 * 1024;
// Saves beyond this depth are ignored. Every entry is a full copy of the context, path and clip
// included, so the depth has to be bounded.
constexpr size_t kMaxSavedDcs = 1024;

// Works at any alignment, but checks no length: the caller must know that four bytes are readable.
uint32_t le32(const uchar *p)
{
    return qFromLittleEndian<quint32>(p);
}
uint16_t le16(const uchar *p)
{
    return qFromLittleEndian<quint16>(p);
}

// Bytes of the colour table and bit masks that follow an info header.
std::optional<size_t> colorTableBytes(const uchar *info, size_t infoBytes)
{
    // Twelve bytes is the smallest header, and the reads up to offset 11 below rely on it.
    if (infoBytes < 12)
        return std::nullopt;
    const uint32_t headerSize = le32(info);
    if (headerSize == 12) { // BITMAPCOREHEADER: 3-byte entries
        const int bitCount = le16(info + 10);
        return bitCount <= 8 ? size_t(3) << bitCount : 0;
    }
    // From here on at least 40 bytes are present, which covers the reads up to offset 35.
    if (headerSize < 40 || headerSize > infoBytes)
        return std::nullopt;
    const int bitCount = le16(info + 14);
    const uint32_t compression = le32(info + 16);
    uint32_t used = le32(info + 32);
    if (bitCount <= 8) {
        // A count of zero means a full table, and a larger count is cut to that: 4 bits per pixel
        // with a count of 0 gives 16 entries, 64 bytes.
        const uint32_t full = 1u << bitCount;
        if (used == 0 || used > full)
            used = full;
    } else if (used > 256) {
        return std::nullopt;
    }
    size_t bytes = size_t(used) * 4;
    // Only the 40-byte header has its masks behind it, three or four of 4 bytes each; longer
    // headers hold them inside, so nothing is added for those.
    if (headerSize == 40 && (compression == 3 || compression == 6)) // bit-field masks
        bytes += compression == 3 ? 12 : 16;
    return bytes;
}

} // namespace

// Takes the header with its colour table and the pixel bits as two separate ranges. Returns a null
// image on any failure; the result owns its pixels.
QImage decodeDib(const uchar *info, size_t infoBytes, const uchar *bits, size_t bitsBytes)
{
    if (!info || infoBytes < 12 || !bits || bitsBytes == 0)
        return {};
    const uint32_t headerSize = le32(info);
    if (headerSize > infoBytes)
        return {};
    qint64 width = 0, height = 0;
    uint32_t compression = 0;
    if (headerSize == 12) {
        width = le16(info + 4);
        height = qint16(le16(info + 6));
    } else if (headerSize >= 40) {
        width = qint32(le32(info + 4));
        height = qint32(le32(info + 8));
        compression = le32(info + 16);
    } else {
        return {};
    }
    // Both sizes are 64-bit here, so neither the product nor the absolute value of the most
    // negative 32-bit height can overflow. A negative height marks top-down rows; the sign stays
    // in the header for the reader to act on.
    if (width <= 0 || height == 0 || width * std::abs(height) > kMaxBitmapPixels)
        return {};
    // JPEG or PNG inside the bitmap record.
    if (compression == 4 || compression == 5) {
        // The bits are a complete encoded image, so the colour table plays no part and Qt chooses
        // the decoder from the bytes.
        QImage img = QImage::fromData(bits, int(std::min<size_t>(bitsBytes, INT_MAX)));
        return img;
    }
    const std::optional<size_t> table = colorTableBytes(info, infoBytes);
    // Keeps the copy of header and table below inside `info`.
    if (!table || headerSize + *table > infoBytes)
        return {};
    // A whole BMP file in memory, for Qt's bitmap reader, which checks
    // every row against the data it is given.
    const size_t infoUsed = headerSize + *table;
    const size_t total = 14 + infoUsed + bitsBytes;
    if (total > size_t(INT_MAX))
        return {};
    QByteArray file(qsizetype(total), Qt::Uninitialized);
    uchar *p = reinterpret_cast<uchar *>(file.data());
    p[0] = 'B';
    p[1] = 'M';
    qToLittleEndian<quint32>(quint32(total), p + 2);
    qToLittleEndian<quint32>(0, p + 6);
    // Offset of the pixels from the start of the file: 14 bytes of file header plus the info part.
    // An 8-bit bitmap with a 40-byte header and a full table has 14 + 40 + 1024 = 1078.
    qToLittleEndian<quint32>(quint32(14 + infoUsed), p + 10);
    std::memcpy(p + 14, info, infoUsed);
    std::memcpy(p + 14 + infoUsed, bits, bitsBytes);
    QBuffer buffer(&file);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "bmp");
    // Holds the reader to the BMP format named above instead of letting it probe the content for
    // another one.
    reader.setAutoDetectImageFormat(false);
    QImage img = reader.read();
    if (img.isNull())
        return {};
    // A device-independent bitmap's fourth byte is not alpha.
    if (img.hasAlphaChannel())
        img = img.convertToFormat(QImage::Format_RGB32);
    return img;
}

// Splits a bitmap stored as one run (header, table, bits) and passes both parts to decodeDib().
// With a 40-byte header and 16 colours the bits start at 40 + 64 = 104.
QImage decodePackedDib(const uchar *data, size_t bytes)
{
    if (!data || bytes < 12)
        return {};
    const uint32_t headerSize = le32(data);
    if (headerSize > bytes)
        return {};
    const std::optional<size_t> table = colorTableBytes(data, bytes);
    if (!table)
        return {};
    // The 12-byte header has no compression field; offset 16 would already lie in its colour table
    // or bits.
    const uint32_t compression = headerSize >= 40 ? le32(data + 16) : 0;
    const size_t infoBytes = headerSize + ((compression == 4 || compression == 5) ? 0 : *table);
    // At least one byte of pixel data must remain after the header and table.
    if (infoBytes >= bytes)
        return {};
    return decodeDib(data, infoBytes, data + infoBytes, bytes - infoBytes);
}

// The painter must outlive the canvas. `base` takes page units to the painter's device, and `clip`
// is in device coordinates too. The render hints set here stay on the painter; restoring them is
// up to the caller.
Canvas::Canvas(QPainter &painter, const QTransform &base, QSizeF pxPerMm, size_t maxObjects, const QRectF &clip)
    : m_painter(painter)
    , m_base(base)
    , m_pxPerMm(pxPerMm)
    , m_maxObjects(maxObjects)
    , m_targetClip(clip)
{
    m_painter.setRenderHint(QPainter::Antialiasing);
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform);
    m_painter.setRenderHint(QPainter::TextAntialiasing);
}

// --- objects -------------------------------------------------------------------------

void Canvas::createAt(uint32_t index, GdiObject object)
{
    // The limit stops a single large index from growing the table without bound. Below it the
    // table grows on demand, leaving empty slots in between, and an object already in the slot is
    // replaced.
    if (index >= m_maxObjects)
        return;
    if (index >= m_objects.size())
        m_objects.resize(index + 1);
    m_objects[index] = std::move(object);
}

// The lowest empty slot is taken first, because WMF records refer to objects by the slot they land
// in: with 0, 1 and 2 in use and 1 deleted, the next object becomes 1. When the table is full the
// object is dropped.
void Canvas::createInFreeSlot(GdiObject object)
{
    for (auto &slot : m_objects) {
        if (!slot) {
            slot = std::move(object);
            return;
        }
    }
    if (m_objects.size() < m_maxObjects)
        m_objects.push_back(std::move(object));
}

// The top bit marks a stock object, so 0x80000005 selects stock number 5. Other objects are copied
// into the context, so deleting one later leaves the current pen, brush or font as it was.
void Canvas::selectObject(uint32_t index)
{
    if (index & 0x80000000u) {
        selectStock(index & 0x7FFFFFFFu);
        return;
    }
    if (index >= m_objects.size() || !m_objects[index])
        return;
    const GdiObject &o = *m_objects[index];
    if (const auto *pen = std::get_if<PenDesc>(&o))
        m_dc.pen = *pen;
    else if (const auto *brush = std::get_if<BrushDesc>(&o))
        m_dc.brush = *brush;
    else if (const auto *font = std::get_if<FontDesc>(&o))
        m_dc.font = *font;
}

// The numbers are those of GDI's GetStockObject: 0 to 4 are brushes from white to black, 5 is the
// null brush, 6 to 8 are pens.
void Canvas::selectStock(uint32_t stock)
{
    auto solid = [](int grey) {
        BrushDesc b;
        b.color = QColor(grey, grey, grey);
        return b;
    };
    switch (stock) {
    case 0:
        m_dc.brush = solid(255);
        break;
    case 1:
        m_dc.brush = solid(0xC0);
        break;
    case 2:
        m_dc.brush = solid(0x80);
        break;
    case 3:
        m_dc.brush = solid(0x40);
        break;
    case 4:
        m_dc.brush = solid(0);
        break;
    case 5:
        // Style 1 is what qbrush() turns into no brush.
        m_dc.brush = BrushDesc{1, 0, Qt::white, {}};
        break;
    case 6:
        m_dc.pen = PenDesc{0, 0, true, 0, 0, Qt::white};
        break;
    case 7:
        m_dc.pen = PenDesc{};
        break;
    case 8:
        // Style 5 is what qpen() turns into no pen.
        m_dc.pen = PenDesc{5, 0, true, 0, 0, Qt::black};
        break;
    case 18:
        m_dc.brush = solid(255);
        break;
    case 19:
        m_dc.pen = PenDesc{};
        break;
    default:
        if (stock >= 10 && stock <= 17)
            m_dc.font = FontDesc{};
        break;
    }
}

// The slot is emptied but not removed, so the other indices stay valid and createInFreeSlot() can
// use it again.
void Canvas::deleteObject(uint32_t index)
{
    if (index < m_objects.size())
        m_objects[index].reset();
}

// --- state -----------------------------------------------------------------------------

void Canvas::saveDc()
{
    if (m_saved.size() < kMaxSavedDcs)
        m_saved.push_back(m_dc);
}

// The restored entry and all above it are dropped. With three saved, -1 restores index 2 and keeps
// two, while -3 and 1 both restore index 0 and keep none. Zero or a level that does not exist
// changes nothing.
void Canvas::restoreDc(int relative)
{
    // Negative: that many levels back; positive: that saved instance.
    size_t keep = 0;
    if (relative < 0) {
        // Widened before the sign change, since the most negative int has no positive counterpart.
        const size_t back = size_t(-qint64(relative));
        if (back > m_saved.size())
            return;
        keep = m_saved.size() - back;
    } else if (relative > 0 && size_t(relative) <= m_saved.size()) {
        keep = size_t(relative) - 1;
    } else {
        return;
    }
    // Copy before the resize destroys the entry. The clip version comes back with the rest, so
    // apply() notices if the painter holds a different clip.
    m_dc = m_saved[keep];
    m_saved.resize(keep);
}

void Canvas::setMapMode(int mode)
{
    if (mode >= 1 && mode <= 8)
        m_dc.mapMode = MapMode(mode);
}

void Canvas::setWindowOrg(QPointF p)
{
    m_dc.winOrg = p;
}

void Canvas::setWindowExt(QSizeF s)
{
    // pageTransform() divides by the window extent, so a zero keeps the previous one.
    if (s.width() != 0 && s.height() != 0)
        m_dc.winExt = s;
}

void Canvas::setViewportOrg(QPointF p)
{
    m_dc.vpOrg = p;
}

void Canvas::setViewportExt(QSizeF s)
{
    // A zero here would flatten the page and leave fullTransform() without the inverse that
    // pattern brushes need.
    if (s.width() != 0 && s.height() != 0)
        m_dc.vpExt = s;
}

void Canvas::setWorldTransform(const QTransform &t)
{
    if (t.isInvertible())
        m_dc.world = t;
}

void Canvas::modifyWorldTransform(const QTransform &t, int mode)
{
    switch (mode) {
    case 1:
        m_dc.world = QTransform();
        break; // identity
    case 2:
        // Qt multiplies row vectors, so the left factor acts first: here `t` comes before the
        // existing world transform, in mode 3 after it.
        if (t.isInvertible())
            m_dc.world = t * m_dc.world;
        break; // left multiply
    case 3:
        if (t.isInvertible())
            m_dc.world = m_dc.world * t;
        break; // right multiply
    case 4:
        setWorldTransform(t);
        break;
    default:
        break;
    }
}

// The rectangle is mapped to device coordinates now, so later mapping changes do not move the
// clip. It travels as a path because a rotated rectangle is no longer a QRectF.
void Canvas::intersectClipRect(const QRectF &r)
{
    QPainterPath p;
    p.addRect(r.normalized());
    intersectClip(fullTransform().map(p));
}

void Canvas::intersectClip(const QPainterPath &device)
{
    QPainterPath target;
    target.addRect(m_targetClip);
    // Without a clip so far, the target rectangle is the starting point, so the result can only
    // shrink within it.
    m_dc.clip = (m_dc.clip ? *m_dc.clip : target).intersected(device);
    // The counter only goes up, so each new clip gets its own number and apply() can compare
    // numbers instead of paths, even after a restore.
    m_dc.clipVersion = ++m_clipCounter;
}

// Maps logical units to page units as (x - window origin) * scale + viewport origin. With window
// origin 100, window extent 1000, viewport origin 0 and viewport extent 500 the scale is 0.5, and
// x = 300 lands on 100.
QTransform Canvas::pageTransform() const
{
    double sx = 1, sy = 1;
    auto metric = [&](double mmPerUnit) {
        sx = m_pxPerMm.width() * mmPerUnit;
        // The y axis points up in the metric, English and twips modes, hence the minus sign.
        sy = -m_pxPerMm.height() * mmPerUnit;
    };
    switch (m_dc.mapMode) {
    case MapMode::Text:
        break;
    case MapMode::LoMetric:
        metric(0.1);
        break;
    case MapMode::HiMetric:
        metric(0.01);
        break;
    case MapMode::LoEnglish:
        metric(0.254);
        break;
    case MapMode::HiEnglish:
        metric(0.0254);
        break;
    case MapMode::Twips:
        metric(25.4 / 1440.0);
        break;
    case MapMode::Isotropic:
    case MapMode::Anisotropic:
        sx = m_dc.vpExt.width() / m_dc.winExt.width();
        sy = m_dc.vpExt.height() / m_dc.winExt.height();
        // Both axes take the smaller scale but keep their own direction: 2 and -3 become 2 and -2.
        if (m_dc.mapMode == MapMode::Isotropic) {
            const double s = std::min(std::abs(sx), std::abs(sy));
            sx = std::copysign(s, sx);
            sy = std::copysign(s, sy);
        }
        break;
    }
    return QTransform(sx, 0, 0, sy, m_dc.vpOrg.x() - m_dc.winOrg.x() * sx, m_dc.vpOrg.y() - m_dc.winOrg.y() * sy);
}

QTransform Canvas::fullTransform() const
{
    // Applied from left to right: world, then page, then the placement on the target.
    return m_dc.world * pageTransform() * m_base;
}

// Must run before each paint operation, as the painter may still hold an earlier clip or
// transform. On false the painter is left with the identity transform and the caller must not
// draw.
bool Canvas::apply()
{
    if (m_appliedClip != m_dc.clipVersion) {
        // The clip is stored in device coordinates, so it has to be set under the identity
        // transform.
        m_painter.setTransform(QTransform());
        // The target rectangle alone is the common case and the fast one.
        if (m_dc.clip)
            m_painter.setClipPath(*m_dc.clip);
        else
            m_painter.setClipRect(m_targetClip);
        m_appliedClip = m_dc.clipVersion;
    }
    const QTransform t = fullTransform();
    // A hostile transform can overflow to infinity: such a record is not drawn.
    m_drawable = std::isfinite(t.m11()) && std::isfinite(t.m12()) && std::isfinite(t.m21()) && std::isfinite(t.m22()) &&
                 std::isfinite(t.dx()) && std::isfinite(t.dy());
    m_painter.setTransform(m_drawable ? t : QTransform());
    return m_drawable;
}

QPen Canvas::qpen() const
{
    const PenDesc &p = m_dc.pen;
    if (p.style == 5)
        return Qt::NoPen;
    QPen pen(p.color);
    // GDI never draws a line thinner than one device pixel.
    const QTransform t = fullTransform();
    // The square root of the determinant is the mean scale of the two axes: factors 2 and 8 give
    // 4. A pen 3 units wide at scale 0.25 would be 0.75 pixels, so it becomes a one-pixel cosmetic
    // pen.
    const double scale = std::sqrt(std::abs(t.m11() * t.m22() - t.m12() * t.m21()));
    if (p.cosmetic || p.width <= 0 || p.width * scale < 1.0) {
        pen.setCosmetic(true);
        pen.setWidthF(1.0);
    } else {
        pen.setWidthF(std::min(p.width, 32767.0)); // QPen refuses wider ones
    }
    switch (p.style) {
    case 1:
        pen.setStyle(Qt::DashLine);
        break;
    case 2:
        pen.setStyle(Qt::DotLine);
        break;
    case 3:
        pen.setStyle(Qt::DashDotLine);
        break;
    case 4:
        pen.setStyle(Qt::DashDotDotLine);
        break;
    default:
        pen.setStyle(Qt::SolidLine);
        break;
    }
    pen.setCapStyle(p.endCap == 1 ? Qt::SquareCap : p.endCap == 2 ? Qt::FlatCap : Qt::RoundCap);
    pen.setJoinStyle(p.join == 1 ? Qt::BevelJoin : p.join == 2 ? Qt::MiterJoin : Qt::RoundJoin);
    return pen;
}

QBrush Canvas::qbrush() const
{
    const BrushDesc &b = m_dc.brush;
    switch (b.style) {
    case 1:
        return Qt::NoBrush;
    case 2: {
        static const Qt::BrushStyle hatches[] = {Qt::HorPattern,   Qt::VerPattern,   Qt::FDiagPattern,
                                                 Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
        // An unknown hatch number falls back to a solid fill.
        return QBrush(b.color, (b.hatch >= 0 && b.hatch < 6) ? hatches[b.hatch] : Qt::SolidPattern);
    }
    case 3:
    case 5:
    case 6:
        if (!b.pattern.isNull()) {
            // Patterns repeat in device pixels, as on the screen they were made for.
            QBrush brush(b.pattern);
            // Qt also runs a brush through the painter's transform. The inverse cancels that, so
            // the tiles keep their pixel size and are anchored at the device origin.
            brush.setTransform(fullTransform().inverted());
            return brush;
        }
        return QBrush(b.color);
    default:
        return QBrush(b.color);
    }
}

// Both pen and brush are set on every call, since the painter keeps whatever the previous drawing
// left in it.
void Canvas::fillAndStroke(const QPainterPath &shape, bool fill, bool stroke)
{
    if (!apply())
        return;
    m_painter.setPen(stroke ? qpen() : QPen(Qt::NoPen));
    m_painter.setBrush(fill ? qbrush() : QBrush(Qt::NoBrush));
    m_painter.drawPath(shape);
}

// In an open path the shape is only collected, and `closedShape` has no effect. When drawn at
// once, closed shapes are filled and outlined, open ones only outlined.
void Canvas::addToPathOrDraw(const QPainterPath &shape, bool closedShape)
{
    if (m_dc.pathOpen) {
        m_dc.path.addPath(shape);
        return;
    }
    QPainterPath s = shape;
    s.setFillRule(m_dc.fillRule);
    fillAndStroke(s, closedShape, true);
}

// --- drawing ----------------------------------------------------------------------------

void Canvas::moveTo(QPointF p)
{
    m_dc.cur = p;
    if (m_dc.pathOpen)
        m_dc.path.moveTo(p);
}

void Canvas::lineTo(QPointF p)
{
    if (m_dc.pathOpen) {
        // An empty QPainterPath would start its first line at (0, 0), so the current position is
        // put in first.
        if (m_dc.path.elementCount() == 0)
            m_dc.path.moveTo(m_dc.cur);
        m_dc.path.lineTo(p);
    } else {
        QPainterPath s(m_dc.cur);
        s.lineTo(p);
        fillAndStroke(s, false, true);
    }
    m_dc.cur = p;
}

// Does not read or move the current position, unlike polylineTo().
void Canvas::polyline(const QPolygonF &points)
{
    if (points.size() < 2)
        return;
    QPainterPath s;
    s.addPolygon(points);
    addToPathOrDraw(s, false);
}

void Canvas::polylineTo(const QPolygonF &points)
{
    if (points.isEmpty())
        return;
    if (m_dc.pathOpen) {
        if (m_dc.path.elementCount() == 0)
            m_dc.path.moveTo(m_dc.cur);
        for (const QPointF &p : points)
            m_dc.path.lineTo(p);
    } else {
        QPainterPath s(m_dc.cur);
        for (const QPointF &p : points)
            s.lineTo(p);
        fillAndStroke(s, false, true);
    }
    m_dc.cur = points.last();
}

void Canvas::polygon(const QPolygonF &points)
{
    if (points.size() < 2)
        return;
    QPainterPath s;
    s.addPolygon(points);
    s.closeSubpath();
    addToPathOrDraw(s, true);
}

// All polygons go into one path, so the fill rule works across them and an inner one can become a
// hole.
void Canvas::polyPolygon(const std::vector<QPolygonF> &polygons)
{
    QPainterPath s;
    for (const QPolygonF &poly : polygons) {
        if (poly.size() < 2)
            continue;
        s.addPolygon(poly);
        s.closeSubpath();
    }
    addToPathOrDraw(s, true);
}

void Canvas::polyPolyline(const std::vector<QPolygonF> &lines)
{
    QPainterPath s;
    for (const QPolygonF &line : lines)
        if (line.size() >= 2)
            s.addPolygon(line);
    addToPathOrDraw(s, false);
}

// One start point, then three points per curve. Leftovers are ignored: 8 points give two curves
// and the last point is unused.
void Canvas::polyBezier(const QPolygonF &points)
{
    if (points.size() < 4)
        return;
    QPainterPath s(points[0]);
    for (qsizetype i = 1; i + 2 < points.size(); i += 3)
        s.cubicTo(points[i], points[i + 1], points[i + 2]);
    addToPathOrDraw(s, false);
}

void Canvas::polyBezierTo(const QPolygonF &points)
{
    if (points.size() < 3)
        return;
    QPainterPath s(m_dc.cur);
    qsizetype i = 0;
    for (; i + 2 < points.size(); i += 3)
        s.cubicTo(points[i], points[i + 1], points[i + 2]);
    if (m_dc.pathOpen) {
        if (m_dc.path.elementCount() == 0)
            m_dc.path.moveTo(m_dc.cur);
        for (qsizetype j = 0; j + 2 < points.size(); j += 3)
            m_dc.path.cubicTo(points[j], points[j + 1], points[j + 2]);
    } else {
        fillAndStroke(s, false, true);
    }
    // `i` is the number of points used, at least 3 by the check above. With 7 points it is 6, and
    // the position moves to points[5], the end of the last curve.
    m_dc.cur = points[i - 1];
}

void Canvas::rectangle(const QRectF &r)
{
    QPainterPath s;
    s.addRect(r.normalized());
    addToPathOrDraw(s, true);
}

// `corner` is the full size of the corner ellipse while Qt wants radii: 20 by 10 gives 10 and 5.
void Canvas::roundRect(const QRectF &r, QSizeF corner)
{
    QPainterPath s;
    s.addRoundedRect(r.normalized(), std::abs(corner.width()) / 2, std::abs(corner.height()) / 2);
    addToPathOrDraw(s, true);
}

void Canvas::ellipse(const QRectF &r)
{
    QPainterPath s;
    s.addEllipse(r.normalized());
    addToPathOrDraw(s, true);
}

void Canvas::arc(const QRectF &boxIn, QPointF start, QPointF end, ArcKind kind)
{
    const QRectF box = boxIn.normalized();
    // An empty box would mean a division by a zero radius below.
    if (box.isEmpty())
        return;
    const QPointF c = box.center();
    const double rx = box.width() / 2, ry = box.height() / 2;
    // `start` and `end` need not lie on the ellipse; only their direction from the centre counts.
    // Dividing by the radii turns the ellipse into a circle, which gives the angle arcTo()
    // expects, and y is negated because Qt counts angles counter-clockwise.
    auto angleOf = [&](QPointF p) { return std::atan2(-(p.y() - c.y()) / ry, (p.x() - c.x()) / rx) * 180.0 / M_PI; };
    const double a1 = angleOf(start);
    // Always runs counter-clockwise: from 90 to 0 degrees gives -90, so 270. Equal angles give the
    // whole ellipse.
    double sweep = angleOf(end) - a1;
    if (sweep <= 0)
        sweep += 360;
    QPainterPath s;
    if (kind == ArcKind::Pie) {
        s.moveTo(c);
        s.arcTo(box, a1, sweep);
        s.closeSubpath();
    } else {
        s.arcMoveTo(box, a1);
        s.arcTo(box, a1, sweep);
        if (kind == ArcKind::Chord)
            s.closeSubpath();
    }
    addToPathOrDraw(s, kind != ArcKind::Arc);
}

void Canvas::textOut(QPointF ref, const QString &text, const std::vector<double> &dx,
                     const std::optional<QRectF> &opaque)
{
    if (m_dc.pathOpen)
        return;             // text outlines in a path: not drawn
    if (m_dc.textAlign & 1) // TA_UPDATECP
        ref = m_dc.cur;
    if (!apply())
        return;
    const QTransform t = fullTransform();
    // Filled before the empty-text check, so a record without text can still paint its rectangle.
    if (opaque) {
        m_painter.fillRect(opaque->normalized(), m_dc.bkColor);
    }
    if (text.isEmpty())
        return;

    const FontDesc &fd = m_dc.font;
    const double heightLogical = fd.height != 0 ? std::abs(fd.height) : 12.0;
    // Text is drawn in device pixels, so sizes are measured as mapped lengths, which a rotation or
    // a flipped axis does not change.
    const double heightDevice = QLineF(t.map(QPointF(0, 0)), t.map(QPointF(0, heightLogical))).length();
    const double xScale = QLineF(t.map(QPointF(0, 0)), t.map(QPointF(1, 0))).length();
    // Written as a negated comparison so that NaN is refused as well.
    if (!(heightDevice >= 0.5) || heightDevice > 100000)
        return;

    QFont font(fd.face.isEmpty() ? QStringLiteral("Sans Serif") : fd.face);
    font.setWeight(QFont::Weight(std::clamp(fd.weight == 0 ? 400 : fd.weight, 1, 1000)));
    font.setItalic(fd.italic);
    font.setUnderline(fd.underline);
    font.setStrikeOut(fd.strikeOut);
    font.setPixelSize(std::max(1, int(std::lround(heightDevice))));
    if (fd.height > 0) {
        // A positive height is the cell (ascent plus descent), not the em.
        const QFontMetricsF probe(font);
        const double cell = probe.ascent() + probe.descent();
        // Scales the em so that the cell gets the wanted height: for 20 pixels and a probe cell of
        // 25, 20 * 20 / 25 gives an em of 16.
        if (cell > 0)
            font.setPixelSize(std::max(1, int(std::lround(heightDevice * heightDevice / cell))));
    }
    const QFontMetricsF fm(font);

    // The given advances count only if there is one for each UTF-16 unit; otherwise the font's own
    // are used.
    const bool useDx = !dx.empty() && dx.size() >= size_t(text.size());
    double width = 0;
    if (useDx) {
        for (qsizetype i = 0; i < text.size(); ++i)
            width += dx[size_t(i)] * xScale;
    } else {
        width = fm.horizontalAdvance(text);
    }
    const int h = m_dc.textAlign & 6, v = m_dc.textAlign & 24;
    // Offsets from the reference point to the left end and the baseline. A width of 80 gives -80
    // for right and -40 for centred alignment; top alignment puts the baseline one ascent below
    // the point.
    const double x0 = h == 6 ? -width / 2 : h == 2 ? -width : 0;
    const double y0 = v == 0 ? fm.ascent() : v == 8 ? -fm.descent() : 0;

    // Text stays upright on the screen whatever way the page's axes point;
    // only the escapement and a world rotation turn it.
    const QTransform rot = m_dc.world;
    // Escapement is in tenths of a degree counter-clockwise, while QPainter rotates clockwise: 900
    // becomes -90.
    const double angle = -fd.escapement / 10.0 + std::atan2(rot.m12(), rot.m11()) * 180.0 / M_PI;
    m_painter.save();
    m_painter.setTransform(QTransform());
    m_painter.translate(t.map(ref));
    m_painter.rotate(angle);
    if (m_dc.bkOpaque)
        m_painter.fillRect(QRectF(x0, y0 - fm.ascent(), width, fm.ascent() + fm.descent()), m_dc.bkColor);
    m_painter.setPen(m_dc.textColor);
    m_painter.setFont(font);
    if (useDx) {
        double x = x0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            m_painter.drawText(QPointF(x, y0), QString(text[i]));
            x += dx[size_t(i)] * xScale;
        }
    } else {
        m_painter.drawText(QPointF(x0, y0), text);
    }
    m_painter.restore();
    // `width` is in device pixels and the current position in logical units: 50 pixels at scale 2
    // move it by 25.
    if (m_dc.textAlign & 1)
        m_dc.cur = ref + QPointF(xScale > 0 ? width / xScale : 0, 0);
}

void Canvas::drawBitmap(const QRectF &dest, const QImage &image, const QRectF &src, uint32_t rop)
{
    if (image.isNull() || dest.width() == 0 || dest.height() == 0 || m_dc.pathOpen)
        return;
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
    switch (rop) {
    case 0x008800C6:
        mode = QPainter::RasterOp_SourceAndDestination;
        break; // SRCAND
    case 0x00EE0086:
        mode = QPainter::RasterOp_SourceOrDestination;
        break; // SRCPAINT
    case 0x00660046:
        mode = QPainter::RasterOp_SourceXorDestination;
        break; // SRCINVERT
    case 0x00330008:
        mode = QPainter::RasterOp_NotSource;
        break; // NOTSRCCOPY
    default:
        break;
    }
    if (!apply())
        return;
    m_painter.save();
    // The image is drawn into a unit square stretched over `dest`, so a negative width or height
    // becomes a negative scale and mirrors it.
    m_painter.translate(dest.topLeft());
    m_painter.scale(dest.width(), dest.height());
    m_painter.setCompositionMode(mode);
    // `src` is in image pixels; an empty one stands for the whole image.
    const QRectF from = src.isEmpty() ? QRectF(image.rect()) : src;
    m_painter.drawImage(QRectF(0, 0, 1, 1), image, from);
    m_painter.restore();
}

void Canvas::patBlt(const QRectF &dest, uint32_t rop)
{
    if (m_dc.pathOpen || !apply())
        return;
    const QRectF r = dest.normalized();
    switch (rop) {
    case 0x00000042:
        m_painter.fillRect(r, Qt::black);
        break; // BLACKNESS
    case 0x00FF0062:
        m_painter.fillRect(r, Qt::white);
        break; // WHITENESS
    case 0x00AA0029:
        break; // destination unchanged
    default:
        m_painter.fillRect(r, qbrush());
        break; // PATCOPY and the rest
    }
}

// --- paths -----------------------------------------------------------------------------------

void Canvas::beginPath()
{
    // Any earlier path is discarded. The current position is not added here; lineTo() and its
    // relatives do that when they find the path empty.
    m_dc.path = QPainterPath();
    m_dc.pathOpen = true;
}

void Canvas::abortPath()
{
    m_dc.path = QPainterPath();
    m_dc.pathOpen = false;
}

void Canvas::closeFigure()
{
    if (m_dc.pathOpen)
        m_dc.path.closeSubpath();
}

// Uses up the path: it is copied out and the context's path closed and cleared before drawing, so
// a second call finds nothing. The fill rule is the one in force now, not the one at the start of
// the path.
void Canvas::fillPath()
{
    QPainterPath p = m_dc.path;
    p.setFillRule(m_dc.fillRule);
    m_dc.pathOpen = false;
    m_dc.path = QPainterPath();
    fillAndStroke(p, true, false);
}

void Canvas::strokePath()
{
    const QPainterPath p = m_dc.path;
    m_dc.pathOpen = false;
    m_dc.path = QPainterPath();
    fillAndStroke(p, false, true);
}

void Canvas::strokeAndFillPath()
{
    QPainterPath p = m_dc.path;
    p.setFillRule(m_dc.fillRule);
    m_dc.pathOpen = false;
    m_dc.path = QPainterPath();
    fillAndStroke(p, true, true);
}

// Uses up the path as fillPath() does, but maps it to device coordinates with the current
// transform and narrows the clip with it.
void Canvas::selectClipPath()
{
    QPainterPath p = m_dc.path;
    p.setFillRule(m_dc.fillRule);
    m_dc.pathOpen = false;
    m_dc.path = QPainterPath();
    intersectClip(fullTransform().map(p));
}

} // namespace sv::display::metafile
