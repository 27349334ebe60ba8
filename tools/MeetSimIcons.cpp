/*
 * Renders a square PNG icon for a gymnastics apparatus: a white line drawing on a coloured rounded
 * tile with transparent corners. The exported function sets up a scaled painter, paints the tile
 * in the colour looked up for the apparatus, then has the drawing helper add the symbol on top.
 * The finished image is encoded in memory and handed back as bytes, so no file is touched.
 */
#include "tools/MeetSim.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace sv::meetsim {

namespace {

// The switch has no default, so compilers that warn about unhandled enumerators will point here
// when one is added. A value outside the cases falls through to grey.
QColor tileColour(Apparatus a)
{
    switch (a) {
    case Apparatus::Vault:
        return QColor(0xC6, 0x28, 0x28);
    case Apparatus::UnevenBars:
        return QColor(0x1E, 0x63, 0xB8);
    case Apparatus::Beam:
        return QColor(0x2E, 0x7D, 0x32);
    case Apparatus::Floor:
        return QColor(0xEF, 0x8F, 0x00);
    case Apparatus::PommelHorse:
        return QColor(0x6A, 0x1B, 0x9A);
    case Apparatus::Rings:
        return QColor(0x00, 0x83, 0x8F);
    case Apparatus::ParallelBars:
        return QColor(0x5D, 0x40, 0x37);
    case Apparatus::HighBar:
        return QColor(0x37, 0x47, 0x4F);
    }
    return Qt::gray;
}

// Shapes on a 100 x 100 grid, scaled to the picture.
void drawApparatus(QPainter &p, Apparatus a)
{
    const QColor ink(Qt::white);
    // Widths are in grid units because the painter's scale applies to the pen too: at 50 pixels,
    // this 5 becomes 2.5 pixels.
    QPen pen(ink, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (a) {
    case Apparatus::Vault: {
        p.setBrush(ink);
        p.drawRoundedRect(QRectF(22, 30, 56, 14), 7, 7); // table
        // Clears the fill so that the body below is only outlined.
        p.setBrush(Qt::NoBrush);
        p.drawPolygon(QPolygonF({QPointF(40, 44), QPointF(60, 44), QPointF(68, 80), QPointF(32, 80)}));
        p.drawLine(QPointF(8, 80), QPointF(20, 74)); // springboard
        break;
    }
    case Apparatus::UnevenBars:
        p.drawLine(QPointF(30, 20), QPointF(30, 84));
        p.drawLine(QPointF(70, 38), QPointF(70, 84));
        p.setPen(QPen(ink, 7, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(18, 24), QPointF(42, 24)); // high bar
        p.drawLine(QPointF(58, 42), QPointF(82, 42)); // low bar
        break;
    case Apparatus::Beam:
        p.setBrush(ink);
        p.drawRect(QRectF(10, 40, 80, 9));
        p.setBrush(Qt::NoBrush);
        p.drawLine(QPointF(24, 49), QPointF(18, 82));
        p.drawLine(QPointF(76, 49), QPointF(82, 82));
        break;
    case Apparatus::Floor:
        p.drawPolygon(QPolygonF({QPointF(28, 26), QPointF(90, 26), QPointF(72, 80), QPointF(10, 80)}));
        p.setPen(QPen(ink, 3, Qt::DashLine, Qt::RoundCap));
        p.drawLine(QPointF(20, 74), QPointF(82, 32)); // the diagonal run
        break;
    case Apparatus::PommelHorse: {
        p.setBrush(ink);
        p.drawRoundedRect(QRectF(14, 44, 72, 16), 8, 8);
        p.setBrush(Qt::NoBrush);
        QPainterPath handles;
        handles.moveTo(36, 44);
        // The curve does not reach its control points: with ends at y 44 and controls at 30, the
        // top of the handle is at 33.5.
        handles.cubicTo(36, 30, 46, 30, 46, 44);
        handles.moveTo(54, 44);
        handles.cubicTo(54, 30, 64, 30, 64, 44);
        p.drawPath(handles);
        p.drawLine(QPointF(50, 60), QPointF(50, 84));
        p.drawLine(QPointF(36, 84), QPointF(64, 84));
        break;
    }
    case Apparatus::Rings:
        p.drawLine(QPointF(36, 10), QPointF(36, 52));
        p.drawLine(QPointF(64, 10), QPointF(64, 52));
        p.drawEllipse(QPointF(36, 64), 12, 12);
        p.drawEllipse(QPointF(64, 64), 12, 12);
        break;
    case Apparatus::ParallelBars:
        p.setPen(QPen(ink, 6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(10, 34), QPointF(78, 34));
        p.drawLine(QPointF(22, 46), QPointF(90, 46));
        // Back to the 5-unit pen, so the uprights are thinner than the rails.
        p.setPen(pen);
        p.drawLine(QPointF(28, 34), QPointF(28, 84));
        p.drawLine(QPointF(62, 34), QPointF(62, 84));
        p.drawLine(QPointF(40, 46), QPointF(40, 88));
        p.drawLine(QPointF(74, 46), QPointF(74, 88));
        break;
    case Apparatus::HighBar:
        p.drawLine(QPointF(24, 18), QPointF(24, 86));
        p.drawLine(QPointF(76, 18), QPointF(76, 86));
        p.setPen(QPen(ink, 7, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(16, 20), QPointF(84, 20));
        p.setPen(QPen(ink, 2));
        p.drawLine(QPointF(24, 20), QPointF(6, 86)); // guy wires
        p.drawLine(QPointF(76, 20), QPointF(94, 86));
        break;
    }
}

} // namespace

// A size of zero or less gives a null image, so nothing is encoded and the returned array is
// empty.
QByteArray apparatusIconPng(Apparatus apparatus, int sizePx)
{
    QImage image(sizePx, sizePx, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The inner scope destroys the painter, which ends painting before the image is saved.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        // Dividing by 100.0 keeps the fraction; integer division would give a scale of 0 for sizes
        // below 100.
        p.scale(sizePx / 100.0, sizePx / 100.0);
        p.setPen(Qt::NoPen);
        p.setBrush(tileColour(apparatus));
        p.drawRoundedRect(QRectF(2, 2, 96, 96), 16, 16);
        drawApparatus(p, apparatus);
    }
    QByteArray bytes;
    // The buffer writes straight into bytes, which must therefore be declared first and outlive
    // it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace sv::meetsim
