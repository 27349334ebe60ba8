/*
 * Draws four demo pictures of different shapes as PNG, JPEG and SVG, and writes a display list
 * that pairs each path with a number of seconds. A drawing function gets a painter and a size and
 * places its parts as fractions of that size; the two save functions supply the paint device and
 * the file format. The list returned by writeDemoLogos has the form writeDemoDisplayList takes. A
 * file that cannot be written ends in a std::runtime_error.
 */
#include "tools/MeetSim.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QSaveFile>
#include <QSvgGenerator>
#include <QTextStream>

#include <cmath>
#include <stdexcept>

namespace sv::meetsim {

namespace {

// Sized in pixels, so the text keeps its proportion to the picture whatever resolution the paint
// device reports.
QFont logoFont(int px, bool bold = true)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(px);
    f.setBold(bold);
    return f;
}

// The font at `px` or smaller, so that `text` fits in `width`.
QFont fittedFont(const QString &text, int px, double width, bool bold = true)
{
    QFont f = logoFont(px, bold);
    // Goes down a pixel at a time and stops at 8, even if the text is still too wide then.
    while (px > 8 && QFontMetricsF(f).horizontalAdvance(text) > width)
        f.setPixelSize(--px);
    return f;
}

// Walks 2 * points corners around the centre, alternating between the two radii. The default five
// points give ten corners 36 degrees apart. The start angle of -90 degrees is straight up, as y
// grows downwards, so the first tip points to the top.
QPainterPath star(QPointF centre, double outer, double inner, int points = 5)
{
    QPainterPath path;
    for (int i = 0; i < 2 * points; ++i) {
        const double r = i % 2 == 0 ? outer : inner;
        const double a = -M_PI / 2 + i * M_PI / points;
        const QPointF p(centre.x() + r * std::cos(a), centre.y() + r * std::sin(a));
        if (i == 0)
            path.moveTo(p);
        else
            path.lineTo(p);
    }
    path.closeSubpath();
    return path;
}

// 4:3 on white: the club crest. White edges give white bars on a wide screen.
void drawClub(QPainter &p, QSize size)
{
    const double w = size.width(), h = size.height();
    p.fillRect(QRectF(0, 0, w, h), Qt::white);
    QRadialGradient disc(QPointF(w / 2, h * 0.42), h * 0.32);
    disc.setColorAt(0, QColor(0x42, 0xA5, 0xF5));
    disc.setColorAt(1, QColor(0x0D, 0x47, 0xA1));
    p.setPen(QPen(QColor(0xFF, 0xC1, 0x07), h * 0.02));
    p.setBrush(disc);
    p.drawEllipse(QPointF(w / 2, h * 0.42), h * 0.3, h * 0.3);
    // A gymnast's arc: a ribbon sweeping over the disc.
    QPainterPath ribbon;
    // The offsets from the centre are fractions of the height, like the disc's radius, so ribbon
    // and disc stay together when the aspect ratio changes.
    ribbon.moveTo(w / 2 - h * 0.26, h * 0.52);
    ribbon.cubicTo(w / 2 - h * 0.1, h * 0.12, w / 2 + h * 0.1, h * 0.72, w / 2 + h * 0.26, h * 0.3);
    p.setPen(QPen(Qt::white, h * 0.035, Qt::SolidLine, Qt::RoundCap));
    // Without this the disc's gradient would fill the open curve as well.
    p.setBrush(Qt::NoBrush);
    p.drawPath(ribbon);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF, 0xC1, 0x07));
    p.drawPath(star(QPointF(w / 2, h * 0.24), h * 0.06, h * 0.025));
    // Text is drawn with the pen, which was switched off for the star.
    p.setPen(QColor(0x0D, 0x47, 0xA1));
    const QString name = QStringLiteral("SKYVANE GYMNASTICS");
    p.setFont(fittedFont(name, int(h * 0.09), w * 0.92));
    p.drawText(QRectF(0, h * 0.74, w, h * 0.12), Qt::AlignCenter, name);
    p.setPen(QColor(0x55, 0x55, 0x55));
    p.setFont(logoFont(int(h * 0.05), false));
    p.drawText(QRectF(0, h * 0.86, w, h * 0.08), Qt::AlignCenter, QStringLiteral("Spring Invitational"));
}

// Square on navy: a sponsor's card with stars. Navy bars on either side.
void drawSponsor(QPainter &p, QSize size)
{
    const double w = size.width(), h = size.height();
    p.fillRect(QRectF(0, 0, w, h), QColor(0x0B, 0x1F, 0x4B));
    QLinearGradient band(0, h * 0.35, 0, h * 0.65);
    band.setColorAt(0, QColor(0xE5, 0x39, 0x35));
    band.setColorAt(1, QColor(0x8E, 0x24, 0xAA));
    p.fillRect(QRectF(0, h * 0.38, w, h * 0.24), band);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF, 0xEB, 0x3B));
    for (int i = 0; i < 7; ++i)
        p.drawPath(star(QPointF(w * (0.1 + 0.13 * i), h * (i % 2 ? 0.2 : 0.14)), w * 0.04, w * 0.017));
    p.setPen(Qt::white);
    p.setFont(logoFont(int(h * 0.075)));
    p.drawText(QRectF(0, h * 0.38, w, h * 0.24), Qt::AlignCenter, QStringLiteral("Northfield\nSports Physio"));
    p.setFont(logoFont(int(h * 0.045), false));
    p.drawText(QRectF(0, h * 0.74, w, h * 0.1), Qt::AlignCenter, QStringLiteral("Proud sponsor of the meet"));
}

// Wide on maroon: a banner with diagonal stripes. Maroon bars above and below.
void drawBanner(QPainter &p, QSize size)
{
    const double w = size.width(), h = size.height();
    p.fillRect(QRectF(0, 0, w, h), QColor(0x6D, 0x10, 0x1C));
    // The clip for the stripes must end before the greeting is drawn, which lies to the left of
    // the clipped area and would otherwise vanish.
    p.save();
    p.setClipRect(QRectF(w * 0.72, 0, w * 0.28, h));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF, 0xFF, 0xFF, 40));
    for (int i = 0; i < 12; ++i) {
        const double x = w * 0.7 + i * h * 0.18;
        p.drawPolygon(
            QPolygonF({QPointF(x, h), QPointF(x + h * 0.09, h), QPointF(x + h * 0.5, 0), QPointF(x + h * 0.41, 0)}));
    }
    p.restore();
    QLinearGradient gold(0, h * 0.3, 0, h * 0.7);
    gold.setColorAt(0, QColor(0xFF, 0xE0, 0x82));
    gold.setColorAt(1, QColor(0xFF, 0xA0, 0x00));
    p.setPen(QPen(QBrush(gold), 1));
    const QString text = QStringLiteral("Good luck, gymnasts!");
    p.setFont(fittedFont(text, int(h * 0.22), w * 0.66));
    p.drawText(QRectF(w * 0.04, 0, w * 0.68, h), Qt::AlignVCenter | Qt::AlignLeft, text);
}

// 16:9 vector: a welcome card, drawn sharp at any screen size.
void drawWelcome(QPainter &p, QSize size)
{
    const double w = size.width(), h = size.height();
    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0, QColor(0x00, 0x69, 0x5C));
    sky.setColorAt(1, QColor(0x00, 0x1F, 0x2E));
    p.fillRect(QRectF(0, 0, w, h), sky);
    p.setPen(QPen(QColor(0x80, 0xCB, 0xC4), h * 0.012));
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 5; ++i)
        p.drawEllipse(QPointF(w * (0.2 + 0.15 * i), h * 0.3), h * 0.1, h * 0.1);
    p.setPen(Qt::white);
    const QString welcome = QStringLiteral("Welcome to the Arena");
    p.setFont(fittedFont(welcome, int(h * 0.12), w * 0.9));
    p.drawText(QRectF(0, h * 0.5, w, h * 0.2), Qt::AlignCenter, welcome);
    p.setFont(logoFont(int(h * 0.05), false));
    p.drawText(QRectF(0, h * 0.72, w, h * 0.1), Qt::AlignCenter,
               QStringLiteral("Scores appear here as they are posted"));
}

void saveRaster(const QString &path, QSize size, void (*draw)(QPainter &, QSize), const char *format)
{
    // A new QImage holds undefined pixels, so the drawing function has to cover the whole area
    // first; the drawing functions here begin with a full-size fill.
    QImage img(size, QImage::Format_RGB32);
    {
        // The block ends the painter before the save, so the drawing is finished when the image is
        // written out.
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        draw(p, size);
    }
    // Quality 90 is for JPEG; -1 leaves the format's default.
    if (!img.save(path, format, qstrcmp(format, "JPEG") == 0 ? 90 : -1))
        throw std::runtime_error(QStringLiteral("cannot write %1").arg(path).toStdString());
}

void saveSvg(const QString &path, QSize size, void (*draw)(QPainter &, QSize))
{
    QSvgGenerator svg;
    svg.setFileName(path);
    svg.setSize(size);
    // The view box equals the size, so the drawing function's coordinates go in unscaled and a
    // viewer can stretch the picture as a whole.
    svg.setViewBox(QRect(QPoint(0, 0), size));
    svg.setTitle(QStringLiteral("Welcome"));
    QPainter p;
    if (!p.begin(&svg))
        throw std::runtime_error(QStringLiteral("cannot write %1").arg(path).toStdString());
    p.setRenderHint(QPainter::Antialiasing);
    draw(p, size);
    // Ending the painter completes the SVG; there is no separate save as for the raster images.
    p.end();
}

} // namespace

QList<DemoLogo> writeDemoLogos(const QString &folder)
{
    if (!QDir().mkpath(folder))
        throw std::runtime_error(QStringLiteral("cannot create %1").arg(folder).toStdString());
    const QDir dir(folder);
    // The calls below pick their path by position, so a change in this order has to be made there
    // too. Absolute paths keep the list valid from another working directory.
    QList<DemoLogo> logos{
        {dir.absoluteFilePath(QStringLiteral("club.png")), 6},
        {dir.absoluteFilePath(QStringLiteral("sponsor.jpg")), 5},
        {dir.absoluteFilePath(QStringLiteral("welcome.svg")), 6},
        {dir.absoluteFilePath(QStringLiteral("banner.png")), 5},
    };
    saveRaster(logos[0].path, QSize(1024, 768), drawClub, "PNG");
    saveRaster(logos[1].path, QSize(900, 900), drawSponsor, "JPEG");
    saveSvg(logos[2].path, QSize(1600, 900), drawWelcome);
    saveRaster(logos[3].path, QSize(1600, 500), drawBanner, "PNG");
    return logos;
}

void writeDemoDisplayList(const QString &listPath, const QList<DemoLogo> &logos)
{
    QDir().mkpath(QFileInfo(listPath).absolutePath());
    // Writes to a temporary file that replaces the old list at commit(), so a failure before that
    // leaves the old one whole.
    QSaveFile file(listPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        throw std::runtime_error(QStringLiteral("cannot write %1").arg(listPath).toStdString());
    QTextStream out(&file);
    for (const DemoLogo &logo : logos)
        out << logo.path << ", " << logo.seconds << '\n';
    // The stream buffers its text; without a flush the last lines could be missing from what
    // commit() puts in place.
    out.flush();
    if (!file.commit())
        throw std::runtime_error(QStringLiteral("cannot write %1").arg(listPath).toStdString());
}

} // namespace sv::meetsim
