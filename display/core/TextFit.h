#pragma once

// One fitting rule for every page a display shows, and the check that
// proves it: a page is a list of visible texts, each with its label's
// rectangle, the font it is drawn with and its text. A text is cut when what
// is drawn leaves its label (a label clips its text) or the page; two texts
// overlap when what they draw overlaps. Where a page's own rules would cut a
// text, its font steps down until it fits (fittingPixelSize); where a page
// is drawn for one shape, it keeps a band of shapes around it and is
// centred on the rest (fitAspect).
//
// Widget-free: the windows hand in their labels as ShownText values
// (display/PageTexts.h walks a real form).

#include <QFont>
#include <QRect>
#include <QSize>
#include <QString>

#include <vector>

namespace sv::display {

struct ShownText
{
    QString name; // the label's name, for the report
    QRect rect;   // the label, in page coordinates
    QFont font;   // as drawn (pixel size set)
    QString text;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    bool wordWrap = false;
};

// What the audience sees of a text, in page coordinates: across, the
// advance of the text where the alignment puts it; down, its ink (from the
// top of the highest glyph to the bottom of the lowest, or of the
// underline). A word-wrapped text: the box of its wrapped lines. Empty for
// an empty text.
QRect drawnRect(const ShownText &t);

// The drawn text lies inside the box (the ink's outermost rows, an
// antialiased edge, may reach one pixel beyond it).
bool drawnInside(const QRect &drawn, const QRect &box);
// The drawn text lies inside its label.
bool fitsLabel(const ShownText &t);

struct FitFault
{
    enum class Kind {
        Cut,     // drawn beyond its label
        OffPage, // drawn beyond the page
        Overlap, // drawn over another text
    };
    Kind kind = Kind::Cut;
    QString name;
    QString other; // the other text of an overlap
    QRect drawn;
    QRect against; // the label, the page or the other text's drawn rectangle

    QString describe() const;
};

// Every visible text (texts with an empty string draw nothing and are
// skipped) that is cut by its label or the page, and every pair whose drawn
// rectangles overlap. Empty for a page that fits.
std::vector<FitFault> findFitFaults(const std::vector<ShownText> &texts, const QRect &page);

// The largest pixel size, from the text's own down to minPx, at which it
// fits its label; minPx when none does. The text's own size when it fits.
int fittingPixelSize(const ShownText &t, int minPx);
// The same, drawn in t.rect and kept inside `within` (the part of the label
// on the page).
int fittingPixelSize(const ShownText &t, int minPx, const QRect &within);

// A text a little wider than its place is first drawn condensed, down to
// minPercent of its width: the QFont stretch to set so it fits across
// `within`, 0 when it fits as it is or no such condensing makes it fit.
// The height it was designed at stays.
int fittingStretch(const ShownText &t, const QRect &within, int minPercent);

// The part of a client of this size a page drawn for aspect ratios from
// minAspect to maxAspect (width / height) uses: the whole client inside the
// band; outside it the largest rectangle of the nearest ratio of the band,
// centred (the rest shows the page's background).
QRect fitAspect(QSize client, double minAspect, double maxAspect);

} // namespace sv::display
