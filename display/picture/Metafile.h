#pragma once

// Windows metafiles (EMF and WMF) as vector pictures: the file is checked
// once when it is loaded and kept as its bytes; every draw plays its records
// into a QPainter, so a logo is as sharp on a 4K wall as on a 640-pixel
// preview. libUEMF supplies the record layouts and its consistency checks;
// the drawing (device context, objects, mapping, text, bitmaps) is ours.

#include <QByteArray>
#include <QPainter>
#include <QRectF>
#include <QSize>
#include <QString>

#include <optional>

namespace sv::display {

class Metafile
{
public:
    enum class Kind { Emf, Wmf };

    // True when `head` (the first bytes of a file) starts like an EMF or a
    // WMF, placeable or not. Decides the format by content, not by name.
    static bool looksLikeMetafile(const QByteArray &head);

    // Checks the whole file: header, every record's size inside the file,
    // the end record, a usable picture frame. On failure `error` says why.
    static std::optional<Metafile> parse(const QByteArray &bytes, QString *error = nullptr);

    Kind kind() const { return m_kind; }
    // The picture's size in pixels at 96 per inch (for the fit rule: only
    // its proportions matter).
    QSize size() const { return m_size; }

    // Plays the records with the picture's frame mapped onto `target`.
    // The painter's state is restored afterwards.
    void render(QPainter &painter, const QRectF &target) const;

private:
    Kind m_kind = Kind::Emf;
    QByteArray m_bytes;
    QSize m_size;
    // The frame: EMF in reference-device pixels; WMF in logical units.
    QRectF m_frame;
    QSizeF m_pxPerMm;        // EMF reference device
    size_t m_maxObjects = 0; // object table size from the header
    qsizetype m_firstRecord = 0;
    qsizetype m_end = 0; // the records end here (the file may run on)
};

} // namespace sv::display
