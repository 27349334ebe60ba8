// A picture file of the display list: any bytes under any of the names a
// logo has either load and draw, or are refused with a PictureError. A
// picture too large for memory is refused before it is decoded.

#include "FuzzSupport.h"

#include "display/picture/Picture.h"

#include <QGuiApplication>

#include <array>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // Text in SVG and metafiles needs the font database, so a GUI
    // application on the offscreen platform.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace sv::display;
    // The first byte picks the name; the content decides the format.
    static const std::array<const char *, 8> names = {"logo.png", "logo.jpg", "logo.bmp", "logo.svg",
                                                      "logo.emf", "logo.wmf", "logo.gif", "logo"};
    if (size == 0)
        return 0;
    const QString name = QString::fromLatin1(names[data[0] % names.size()]);
    const QString path = sv::fuzz::writeScratch(name, sv::fuzz::bytes(data + 1, size - 1));

    Picture picture;
    try {
        picture = Picture::fromFile(path);
    } catch (const PictureError &) {
        return 0;
    }
    sv::fuzz::check(!picture.isNull(), "a loaded picture without a size", name);
    const qint64 pixels = qint64(picture.size().width()) * picture.size().height();
    sv::fuzz::check(picture.isVector() || pixels * 4 <= kMaxPictureBytes, "a raster picture above the limit", name);
    const QImage frame = picture.render(QSize(96, 54), Qt::black);
    sv::fuzz::check(frame.size() == QSize(96, 54), "a frame of another size", name);
    (void)pictureEdgeColor(path);
    return 0;
}
