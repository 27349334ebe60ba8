/*
 * Loads picture files and draws them as opaque frames of a requested size. Loading goes by content
 * in a fixed order: metafile, then SVG, then a raster format through QImageReader, and failures
 * leave as PictureError. Vector sources are kept undrawn and rasterised again for each frame,
 * while rasters are decoded once and only scaled. The edge colour lookup stands apart: it opens
 * the file itself, goes by the extension and returns nothing instead of throwing.
 */
#include "display/picture/Picture.h"

#include "display/picture/Metafile.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>

namespace sv::display {

namespace {

QString errorText(const QString &path, const QString &reason)
{
    return QStringLiteral("Cannot show the picture \"%1\": %2").arg(path, reason);
}

bool isSvgName(const QString &suffix)
{
    return suffix == QLatin1String("svg") || suffix == QLatin1String("svgz");
}

// A logo metafile is kilobytes; anything near this is not one.
constexpr qint64 kMaxMetafileBytes = 64LL * 1024 * 1024;

// Decoded as 32-bit pixels, the picture needs more than the limit.
bool tooLarge(QSize size)
{
    // Widening before the multiplication keeps a huge declared size from overflowing int. Exactly
    // at the limit still passes: 8192 x 8192 x 4 is 268435456 bytes, equal to kMaxPictureBytes.
    return qint64(size.width()) * qint64(size.height()) * 4 > kMaxPictureBytes;
}

QString tooLargeText(QSize size)
{
    // The limit is shown in decimal megapixels, rounded down: 67108864 pixels read as 67.
    return QStringLiteral("the picture is too large (%1 x %2 pixels; at most %3 megapixels)")
        .arg(size.width())
        .arg(size.height())
        .arg(kMaxPictureBytes / 4 / 1000000);
}

// The reader refuses to allocate above the limit too, for formats whose
// size is only known while decoding.
void limitReader(QImageReader &reader)
{
    // Qt takes this limit in megabytes, here 256.
    reader.setAllocationLimit(int(kMaxPictureBytes / (1024 * 1024)));
}

} // namespace

// what() carries the whole sentence as UTF-8; path and reason are also kept apart for callers that
// word their own message.
PictureError::PictureError(const QString &path, const QString &reason)
    : std::runtime_error(errorText(path, reason).toStdString())
    , m_path(path)
    , m_reason(reason)
{}

// Example: 400 x 300 into 1920 x 1080 compares 432000 with 576000, so the height fits; the width
// becomes 864300 / 600 = 1440 and the left margin 240. Adding half the divisor rounds to nearest,
// and the minimum of 1 keeps an extremely thin picture from vanishing.
QRect fitRect(QSize picture, QSize target)
{
    if (picture.isEmpty() || target.isEmpty())
        return {};
    const qint64 pw = picture.width(), ph = picture.height();
    const qint64 tw = target.width(), th = target.height();
    qint64 w = tw, h = th;
    // Compare the aspect ratios in integers: pw/ph > tw/th means the width
    // is the side that fits.
    if (pw * th > ph * tw)
        h = std::max<qint64>(1, (ph * tw * 2 + pw) / (2 * pw));
    else
        w = std::max<qint64>(1, (pw * th * 2 + ph) / (2 * ph));
    return QRect(int((tw - w) / 2), int((th - h) / 2), int(w), int(h));
}

Picture Picture::fromFile(const QString &path)
{
    if (path.isEmpty())
        throw PictureError(path, QStringLiteral("no file name given"));
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        throw PictureError(path, QStringLiteral("the file does not exist"));

    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            throw PictureError(path, f.errorString());
        // peek leaves the read position at the start, so readAll below still delivers the header.
        if (Metafile::looksLikeMetafile(f.peek(64))) {
            if (f.size() > kMaxMetafileBytes)
                throw PictureError(path, QStringLiteral("the metafile is too large"));
            QString why;
            std::optional<Metafile> m = Metafile::parse(f.readAll(), &why);
            if (!m)
                throw PictureError(path, why);
            Picture p;
            p.m_path = path;
            p.m_size = m->size();
            p.m_metafile = std::make_shared<const Metafile>(std::move(*m));
            return p;
        }
    }

    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QByteArray format = reader.format().toLower();
    const QString suffix = info.suffix().toLower();

    Picture p;
    p.m_path = path;
    // The suffix counts only when the reader recognises no format, so a raster file misnamed .svg
    // is still read as a raster.
    if (format == "svg" || format == "svgz" || (format.isEmpty() && isSvgName(suffix))) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            throw PictureError(path, f.errorString());
        p.m_svg = f.readAll();
        QSvgRenderer renderer(p.m_svg);
        if (!renderer.isValid())
            throw PictureError(path, QStringLiteral("not a valid SVG picture"));
        QSize size = renderer.defaultSize();
        // An SVG without a usable default size falls back to its view box; without either there is
        // no aspect ratio to fit.
        if (size.isEmpty())
            size = renderer.viewBoxF().size().toSize();
        if (size.isEmpty())
            throw PictureError(path, QStringLiteral("the SVG picture has no size"));
        p.m_size = size;
        return p;
    }

    if (format.isEmpty()) {
        const QString reason = (suffix == QLatin1String("emf") || suffix == QLatin1String("wmf"))
                                   ? QStringLiteral("not a valid %1 picture").arg(suffix.toUpper())
                                   : QStringLiteral("not a picture format this program can read");
        throw PictureError(path, reason);
    }
    // Checked from the header, before pixels are allocated. A format that cannot tell its size yet
    // passes here and meets the reader's limit and the second check after decoding.
    if (const QSize declared = reader.size(); declared.isValid() && tooLarge(declared))
        throw PictureError(path, tooLargeText(declared));
    limitReader(reader);
    QImage image = reader.read();
    if (image.isNull())
        throw PictureError(path, reader.errorString());
    if (tooLarge(image.size()))
        throw PictureError(path, tooLargeText(image.size()));
    // Alpha is kept so that the background colour shows through when the picture is drawn. The
    // size is taken from the decoded image, after the orientation stored in the file was applied.
    p.m_image =
        image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    p.m_size = p.m_image.size();
    return p;
}

Picture Picture::fromImage(const QImage &image)
{
    Picture p;
    if (image.isNull())
        return p;
    p.m_image =
        image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    p.m_size = p.m_image.size();
    return p;
}

QImage Picture::render(QSize target, const QColor &background) const
{
    if (target.isEmpty())
        return {};
    QImage frame(target, QImage::Format_RGB32);
    frame.fill(background.isValid() ? background.rgb() : qRgb(0, 0, 0));
    const QRect r = fitRect(m_size, target);
    // A null picture has an empty size and ends here, leaving the plain background.
    if (r.isEmpty())
        return frame;

    QPainter painter(&frame);
    if (m_metafile) {
        m_metafile->render(painter, QRectF(r));
    } else if (isVector()) {
        // The renderer is rebuilt from the source bytes on each call, so the picture itself stays
        // unchanged and copyable.
        QSvgRenderer renderer(m_svg);
        renderer.setAspectRatioMode(Qt::KeepAspectRatio);
        renderer.render(&painter, QRectF(r));
    } else if (r.size() == m_image.size()) {
        painter.drawImage(r.topLeft(), m_image);
    } else {
        // scaled() averages when shrinking, which drawImage's bilinear
        // filter does not; large photographs stay free of moiré.
        painter.drawImage(r.topLeft(), m_image.scaled(r.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    return frame;
}

std::optional<QColor> pictureEdgeColor(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    QByteArray format;
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg"))
        format = "jpeg";
    else if (suffix == QLatin1String("png"))
        format = "png";
    else if (suffix == QLatin1String("bmp"))
        format = "bmp";
    else
        return std::nullopt;

    QImageReader reader(path, format);
    // Without this the reader could fall back on the content, and a PNG named .jpg would give a
    // colour instead of nothing.
    reader.setAutoDetectImageFormat(false);
    if (const QSize declared = reader.size(); declared.isValid() && tooLarge(declared))
        return std::nullopt;
    limitReader(reader);
    const QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    const QRgb px = image.pixel(0, 0);
    // The colour is built without alpha, so even a transparent corner pixel gives an opaque
    // colour.
    return QColor(qRed(px), qGreen(px), qBlue(px));
}

} // namespace sv::display
