#pragma once

// The drawing side of the metafile player: one graphics device context
// (pen, brush, font, colours, modes, window and viewport, world transform,
// current position, path) with its object table, drawing into a QPainter.
// The EMF and WMF record loops decode records and call these operations;
// everything here takes plain values, so no record layout reaches it.

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QTransform>

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

namespace sv::display::metafile {

// 0x00BBGGRR as stored in both formats.
inline QColor colorRef(uint32_t c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// A bitmap given as its info header with colour table, and its pixel bits
// (they follow each other in a WMF record, and lie apart in an EMF one).
// Null when the bytes are not a bitmap this decoder accepts.
QImage decodeDib(const uchar *info, size_t infoBytes, const uchar *bits, size_t bitsBytes);
// A packed bitmap: the info header, its colour table and the bits in one run.
QImage decodePackedDib(const uchar *data, size_t bytes);

struct PenDesc
{
    int style = 0;        // PS_SOLID … PS_INSIDEFRAME, low nibble
    double width = 0;     // logical units; 0: one device pixel
    bool cosmetic = true; // one device pixel whatever the width
    int endCap = 0;       // PS_ENDCAP_* >> 8
    int join = 0;         // PS_JOIN_* >> 12
    QColor color = Qt::black;
};

struct BrushDesc
{
    int style = 0; // BS_SOLID, BS_NULL, BS_HATCHED, BS_PATTERN/BS_DIBPATTERN
    int hatch = 0;
    QColor color = Qt::white;
    QImage pattern;
};

struct FontDesc
{
    double height = 0;  // logical; < 0: character height, > 0: cell height
    int escapement = 0; // tenths of a degree, counter-clockwise
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    QString face;
};

// Any other object (palette, region, colour space): it holds a slot.
struct OtherObject
{
};

using GdiObject = std::variant<PenDesc, BrushDesc, FontDesc, OtherObject>;

enum class MapMode { Text = 1, LoMetric, HiMetric, LoEnglish, HiEnglish, Twips, Isotropic, Anisotropic };

class Canvas
{
public:
    // `base` maps the reference device onto the target; `pxPerMm` is the
    // reference device's resolution, for the metric and English map modes.
    // Nothing is drawn outside `clip` (target pixels).
    Canvas(QPainter &painter, const QTransform &base, QSizeF pxPerMm, size_t maxObjects, const QRectF &clip);

    // --- object table ---------------------------------------------------------
    // EMF: the record names the slot. WMF: the lowest free slot is taken.
    void createAt(uint32_t index, GdiObject object);
    void createInFreeSlot(GdiObject object);
    void selectObject(uint32_t index);
    void selectStock(uint32_t stock);
    void deleteObject(uint32_t index);

    // --- state ----------------------------------------------------------------
    void saveDc();
    void restoreDc(int relative);
    void setMapMode(int mode);
    void setWindowOrg(QPointF p);
    void setWindowExt(QSizeF s);
    void setViewportOrg(QPointF p);
    void setViewportExt(QSizeF s);
    void setWorldTransform(const QTransform &t);
    void modifyWorldTransform(const QTransform &t, int mode);
    void setTextColor(QColor c) { m_dc.textColor = c; }
    void setBkColor(QColor c) { m_dc.bkColor = c; }
    void setBkMode(int mode) { m_dc.bkOpaque = (mode == 2); }
    void setPolyFillMode(int mode) { m_dc.fillRule = (mode == 2) ? Qt::WindingFill : Qt::OddEvenFill; }
    void setTextAlign(int align) { m_dc.textAlign = align; }
    void intersectClipRect(const QRectF &r);

    // --- drawing (logical coordinates) -----------------------------------------
    void moveTo(QPointF p);
    void lineTo(QPointF p);
    void polyline(const QPolygonF &points);
    void polylineTo(const QPolygonF &points);
    void polygon(const QPolygonF &points);
    void polyPolygon(const std::vector<QPolygonF> &polygons);
    void polyPolyline(const std::vector<QPolygonF> &lines);
    void polyBezier(const QPolygonF &points);   // first point, then triples
    void polyBezierTo(const QPolygonF &points); // triples from the current position
    void rectangle(const QRectF &r);
    void roundRect(const QRectF &r, QSizeF corner);
    void ellipse(const QRectF &r);
    enum class ArcKind { Arc, Chord, Pie };
    void arc(const QRectF &box, QPointF start, QPointF end, ArcKind kind);
    void textOut(QPointF ref, const QString &text, const std::vector<double> &dx, const std::optional<QRectF> &opaque);
    // The bitmap's part `src` (pixels, top-down) into the logical `dest`.
    void drawBitmap(const QRectF &dest, const QImage &image, const QRectF &src, uint32_t rop);
    void patBlt(const QRectF &dest, uint32_t rop);

    // --- paths ---------------------------------------------------------------------
    void beginPath();
    void endPath() { m_dc.pathOpen = false; }
    void abortPath();
    void closeFigure();
    void fillPath();
    void strokePath();
    void strokeAndFillPath();
    void selectClipPath();

private:
    struct Dc
    {
        PenDesc pen;
        BrushDesc brush;
        FontDesc font;
        QColor textColor = Qt::black;
        QColor bkColor = Qt::white;
        bool bkOpaque = true;
        Qt::FillRule fillRule = Qt::OddEvenFill;
        int textAlign = 0;
        MapMode mapMode = MapMode::Text;
        QPointF winOrg, vpOrg;
        QSizeF winExt{1, 1}, vpExt{1, 1};
        QTransform world;
        QPointF cur;
        bool pathOpen = false;
        QPainterPath path;
        std::optional<QPainterPath> clip; // in target pixels, inside the target; none: the target
        quint64 clipVersion = 0;
    };

    QTransform pageTransform() const;
    QTransform fullTransform() const;
    bool apply(); // false: nothing can be drawn with the current transform
    QPen qpen() const;
    QBrush qbrush() const;
    void fillAndStroke(const QPainterPath &shape, bool fill, bool stroke);
    void addToPathOrDraw(const QPainterPath &shape, bool closedShape);
    void intersectClip(const QPainterPath &device);

    QPainter &m_painter;
    QTransform m_base;
    QSizeF m_pxPerMm;
    size_t m_maxObjects;
    QRectF m_targetClip;
    Dc m_dc;
    std::vector<Dc> m_saved;
    std::vector<std::optional<GdiObject>> m_objects;
    quint64 m_clipCounter = 0;
    quint64 m_appliedClip = ~quint64(0);
    bool m_drawable = true;
};

} // namespace sv::display::metafile
