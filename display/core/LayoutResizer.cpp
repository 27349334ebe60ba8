/*
 * Computes where the labels of a layout go for a given client size. resizeLayout() passes each
 * label through placeLabel(), which scales its rectangle and font from the design values, and then
 * applies the autosize, square icon and right edge rules. captureSavedRowTops() uses the same
 * proportional placement without those later rules. Rectangles and font sizes are all scaled by
 * scaleLength(), so they round alike.
 */
#include "display/core/LayoutResizer.h"

#include "display/core/DisplayFonts.h"
#include "display/core/TextFit.h"

#include <algorithm>
#include <cstdlib>

namespace sv::display {

int scaleLength(int value, int current, int design)
{
    // Without a usable design size there is no ratio, so the value is returned unscaled and the
    // division by zero is avoided.
    if (design <= 0)
        return value;
    // Doubling both sides makes half the divisor the whole number design. For value 5, current 1
    // and design 2, (10 + 2) / 4 gives 3 for 2.5, and -5 gives -3. The 2LL comes first so that the
    // product is formed in long long and not in int.
    const long long num = 2LL * value * current;
    const long long den = 2LL * design;
    // Round half away from zero: (2 v c + d) div 2 d on magnitudes.
    const long long mag = (std::llabs(num) + design) / den;
    return int(num < 0 ? -mag : mag);
}

int scaleFontPx(int designPx, int currentHeight, int designHeight)
{
    return std::clamp(scaleLength(designPx, currentHeight, designHeight), kMinFontPx, kMaxFontPx);
}

QRect scaleRect(const QRect &design, QSize current, QSize designSize)
{
    // Each of the four numbers is rounded by itself, so a right or bottom edge can lie a pixel
    // away from the edge scaled directly. At half size, left 1 and width 1 both become 1, which
    // puts the right edge at 2.
    return QRect(scaleLength(design.x(), current.width(), designSize.width()),
                 scaleLength(design.y(), current.height(), designSize.height()),
                 scaleLength(design.width(), current.width(), designSize.width()),
                 scaleLength(design.height(), current.height(), designSize.height()));
}

PlacedLabel placeLabel(const LabelSpec &label, QSize client, QSize designSize)
{
    PlacedLabel p{label.name, scaleRect(label.rect, client, designSize), 0};
    if (!label.picture)
        p.fontPx = scaleFontPx(label.fontPx, client.height(), designSize.height());
    return p;
}

QFont labelFont(const LabelSpec &label, int fontPx)
{
    return displayFont(label.family, fontPx, label.bold, label.underline);
}

QFont labelFont(const LabelSpec &label, const PlacedLabel &placed)
{
    return labelFont(label, placed.fontPx);
}

QRect autoSizedRect(const QRect &current, Qt::Alignment alignment, int width)
{
    QRect r = current;
    // For a label at 100 with width 50 and a text of 30, the left becomes 120 and the right edge
    // stays at 150.
    if (alignment & Qt::AlignRight)
        r.setLeft(current.x() + current.width() - width);
    r.setWidth(width);
    return r;
}

QRect pullInsideRight(const QRect &rect, int clientWidth)
{
    QRect r = rect;
    // The edge is x + width because QRect::right() is one pixel less. A rectangle wider than the
    // client gets a negative left: width 120 in a client of 100 starts at -20.
    if (r.x() + r.width() > clientWidth)
        r.moveLeft(clientWidth - r.width());
    return r;
}

std::vector<PlacedLabel> resizeLayout(const LayoutTable &table, QSize client, const TextOf &textOf)
{
    std::vector<PlacedLabel> out;
    out.reserve(table.labels.size());
    for (const LabelSpec &label : table.labels) {
        PlacedLabel p = placeLabel(label, client, table.designSize);
        // The text is measured in the scaled font, so placeLabel() has to come first.
        if (label.autoSize && textOf) {
            if (const std::optional<LabelText> t = textOf(label.name))
                p.rect = autoSizedRect(p.rect, t->alignment, textWidth(labelFont(label, p), t->text));
        }
        // Width and height scale by different ratios, so the icon would be stretched in a client
        // of another shape without this.
        if (label.name == QLatin1String("imgEventIcon"))
            p.rect.setWidth(p.rect.height());
        // This comes after the autosize step because that step can change the width and so the
        // right edge.
        if (label.name == QLatin1String("lblScore"))
            p.rect = pullInsideRight(p.rect, client.width());
        out.push_back(p);
    }
    return out;
}

QRect layoutArea(const LayoutTable &table, QSize client)
{
    if (isWideLayout(table.id))
        return fitAspect(client, 1.5, 1.8);
    return fitAspect(client, 1.25, 1.8);
}

namespace {

// The results of find() are used directly, so a layout passed in must contain lblA, lblAVal,
// lblAVal1, lblAVal2 and lblName.
RowTops rowTops(const LayoutTable &t, QSize client)
{
    auto top = [&](const char *name) {
        return placeLabel(*t.find(QLatin1String(name)), client, t.designSize).rect.y();
    };
    const QRect name = placeLabel(*t.find(QStringLiteral("lblName")), client, t.designSize).rect;
    return {top("lblA"), top("lblAVal"), top("lblAVal1"), top("lblAVal2"), name.y() + name.height()};
}

} // namespace

// The tops are worked out from the layout tables alone, so rows already moved on screen do not
// affect them. They hold only for the client size given and must be captured again when it
// changes.
SavedRowTops captureSavedRowTops(QSize client)
{
    const LayoutTable &jo = layoutTable(LayoutId::PlasmaDisplayJO);
    SavedRowTops s;
    s.joNumberTop = placeLabel(*jo.find(QStringLiteral("lblNumber")), client, jo.designSize).rect.y();
    s.joName2Top = placeLabel(*jo.find(QStringLiteral("lblName2")), client, jo.designSize).rect.y();
    s.alt = rowTops(layoutTable(LayoutId::PlasmaDisplayAlt), client);
    s.bonus = rowTops(layoutTable(LayoutId::PlasmaDisplayBonus), client);
    return s;
}

} // namespace sv::display
