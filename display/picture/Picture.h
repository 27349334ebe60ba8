#pragma once

// Pictures for the idle cycle: loading, the fit rule and the background
// colour rule. No widgets here; the player and the tests share it.

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

#include <memory>
#include <optional>
#include <stdexcept>

namespace sv::display {

class Metafile;

// A picture file that cannot be shown. The idle cycle lets it reach the
// application's error handler and moves on to the next entry.
class PictureError : public std::runtime_error
{
public:
    PictureError(const QString &path, const QString &reason);

    QString path() const { return m_path; }
    QString reason() const { return m_reason; }

private:
    QString m_path;
    QString m_reason;
};

// A raster picture is decoded only when its pixels, at four bytes each, fit
// in this; a larger one (a poster scanned for print, a damaged header that
// claims a huge size) is refused before anything is allocated. 64 megapixels
// is far above any arena screen.
inline constexpr qint64 kMaxPictureBytes = 256LL * 1024 * 1024;

// The rectangle a picture of size `picture` takes in `target`: centred,
// proportional, stretched (scaled up or down until one side fits).
// Empty when either size is empty.
QRect fitRect(QSize picture, QSize target);

// A loaded picture: a decoded raster image, or a vector picture (SVG, EMF,
// WMF) kept as its source so that it is drawn sharp at whatever size the
// display has.
class Picture
{
public:
    Picture() = default;

    // PNG, JPEG, BMP, SVG, EMF, WMF (known by their content, whatever the
    // name), and any other format this system's image plug-ins read.
    // Throws PictureError.
    static Picture fromFile(const QString &path);
    static Picture fromImage(const QImage &image);

    bool isNull() const { return m_size.isEmpty(); }
    bool isVector() const { return !m_svg.isEmpty() || m_metafile; }
    QSize size() const { return m_size; }
    QString path() const { return m_path; }

    // A full frame of `target` size: the background colour, the picture
    // fitted into it (fitRect). Opaque (Format_RGB32); null for an empty
    // target. A null picture gives just the background.
    QImage render(QSize target, const QColor &background) const;

private:
    QImage m_image;
    QByteArray m_svg;
    std::shared_ptr<const Metafile> m_metafile;
    QSize m_size;
    QString m_path;
};

// The background colour rule: the file decoded once more by its extension,
// regardless of case (.jpg/.jpeg as JPEG, .png as PNG, .bmp as a bitmap),
// gives the colour of its top-left pixel, so the bars beside a fitted
// picture match its edge. Other files, and files that do not decode that
// way, give nothing: the background stays as it was.
std::optional<QColor> pictureEdgeColor(const QString &path);

} // namespace sv::display
