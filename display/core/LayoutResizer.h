#pragma once

// Following the panel's size: every label of a layout placed again from its
// design rectangle, never from where it was, so repeated resizes do not
// drift. Pure functions; the widget side applies the results.

#include "display/core/ScoreLayouts.h"

#include <QFont>

#include <functional>
#include <optional>
#include <vector>

namespace sv::display {

inline constexpr int kMinFontPx = 6;
inline constexpr int kMaxFontPx = 999;

// value * current / design rounded to the nearest whole number, halves away
// from zero, in integers so a ratio like 1080 / 768 adds no binary error.
int scaleLength(int value, int current, int design);

// A design font size scaled by the height ratio, held within 6 ... 999.
int scaleFontPx(int designPx, int currentHeight, int designHeight);

// Lefts and widths by the width ratio, tops and heights by the height ratio.
QRect scaleRect(const QRect &design, QSize current, QSize designSize);

struct PlacedLabel
{
    QString name;
    QRect rect;
    int fontPx = 0; // 0 for the picture
};

// A label's own proportional placement, before the layout-wide rules.
PlacedLabel placeLabel(const LabelSpec &label, QSize client, QSize designSize);

// The font a label is drawn with at a scaled size.
QFont labelFont(const LabelSpec &label, int fontPx);
QFont labelFont(const LabelSpec &label, const PlacedLabel &placed);

// An autosize label's rectangle for a text of textWidth pixels: the width
// becomes the text width; a right-aligned label keeps its right edge, any
// other keeps its left. The height stays.
QRect autoSizedRect(const QRect &current, Qt::Alignment alignment, int textWidth);

// lblScore's rule: when its right edge lies beyond the client width, its
// left becomes client width - its width.
QRect pullInsideRight(const QRect &rect, int clientWidth);

// What an autosize label holds when the layout is resized.
struct LabelText
{
    QString text;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
};
using TextOf = std::function<std::optional<LabelText>(const QString &name)>;

// Every label of the layout at the client size: placed from its design
// rectangle; an autosize label for which textOf gives a text is then fitted
// to it in the scaled font (without one, it keeps its scaled design width);
// imgEventIcon is made square (width = height); lblScore is pulled back
// inside the right edge. In the table's order.
std::vector<PlacedLabel> resizeLayout(const LayoutTable &table, QSize client, const TextOf &textOf = {});

// The part of a client a score layout is laid out in. A layout follows
// the client's shape within a band around the screens it is drawn for
// (1280 x 768 layouts: ratios 1.5 to 1.8, 16:10 and 16:9 included; 1024 x
// 768 layouts: 1.25 to 1.8, 5:4 and 4:3 included, and the wider shapes as
// ever, where they are not chosen), so on those screens it
// fills the client as ever. Outside the band it keeps the nearest ratio of
// the band and is centred on its background: a portrait or ribbon screen
// gets the whole layout, not a squeezed one.
QRect layoutArea(const LayoutTable &table, QSize client);

// The label tops the score panel content moves rows to, captured from the
// layouts as sized to the client.
struct RowTops
{
    int caption = 0;    // lblA top
    int value = 0;      // lblAVal top
    int value1 = 0;     // lblAVal1 top
    int value2 = 0;     // lblAVal2 top
    int nameBottom = 0; // lblName top + height
};

struct SavedRowTops
{
    int joNumberTop = 0; // TfrmPlasmaDisplayJO lblNumber top
    int joName2Top = 0;  // TfrmPlasmaDisplayJO lblName2 top
    RowTops alt;         // TfrmPlasmaDisplayAlt
    RowTops bonus;       // TfrmPlasmaDisplayBonus
};

SavedRowTops captureSavedRowTops(QSize client);

} // namespace sv::display
