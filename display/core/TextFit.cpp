#include "display/core/TextFit.h"

#include <QFontMetrics>

#include <algorithm>
#include <cmath>
#include <limits>

namespace sv::display {

namespace {

// A word-wrapped label lays its text out on the label's width; the height
// it may use is the label's, but the measure must not stop there.
constexpr int kUnbounded = 1 << 20;

QRect wrappedRect(const ShownText &t)
{
    const QFontMetrics fm(t.font);
    const int flags = int(t.alignment) | Qt::TextWordWrap;
    // Laid out on the label's width and unbounded downwards, then placed in
    // the label by its vertical alignment, as a label draws it.
    const QRect lines =
        fm.boundingRect(QRect(0, 0, t.rect.width(), kUnbounded), flags & ~Qt::AlignVertical_Mask, t.text);
    int top = t.rect.top();
    if (t.alignment & Qt::AlignBottom)
        top = t.rect.top() + t.rect.height() - lines.height();
    else if (t.alignment & Qt::AlignVCenter)
        top = t.rect.top() + (t.rect.height() - lines.height()) / 2;
    return QRect(t.rect.left() + lines.left(), top, lines.width(), lines.height());
}

} // namespace

QRect drawnRect(const ShownText &t)
{
    if (t.text.isEmpty())
        return {};
    if (t.wordWrap)
        return wrappedRect(t);
    const QFontMetrics fm(t.font);
    const int advance = fm.horizontalAdvance(t.text);
    const int lineHeight = fm.ascent() + fm.descent();
    int left = t.rect.left();
    if (t.alignment & Qt::AlignRight)
        left = t.rect.left() + t.rect.width() - advance;
    else if (t.alignment & Qt::AlignHCenter)
        left = t.rect.left() + (t.rect.width() - advance) / 2;
    int top = t.rect.top();
    if (t.alignment & Qt::AlignBottom)
        top = t.rect.top() + t.rect.height() - lineHeight;
    else if (t.alignment & Qt::AlignVCenter)
        top = t.rect.top() + (t.rect.height() - lineHeight) / 2;
    const int baseline = top + fm.ascent();
    const QRect ink = fm.tightBoundingRect(t.text);
    int inkTop = baseline + ink.top();
    int inkBottom = baseline + ink.top() + ink.height();
    if (t.font.underline()) {
        const int underlineBottom = baseline + fm.underlinePos() + std::max(1, fm.lineWidth());
        inkBottom = std::max(inkBottom, underlineBottom);
        inkTop = std::min(inkTop, baseline + fm.underlinePos());
    }
    if (ink.isEmpty() && !t.font.underline())
        return {}; // blanks only: nothing to see
    return QRect(left, inkTop, advance, inkBottom - inkTop);
}

bool drawnInside(const QRect &drawn, const QRect &box)
{
    // Ink is measured to whole pixels, outwards; its last row at the top or
    // bottom is an antialiased edge, so a pixel of it may reach beyond.
    return drawn.isEmpty() || box.adjusted(0, -1, 0, 1).contains(drawn);
}

bool fitsLabel(const ShownText &t)
{
    return drawnInside(drawnRect(t), t.rect);
}

QString FitFault::describe() const
{
    auto r = [](const QRect &q) {
        return QStringLiteral("(%1,%2 %3x%4)").arg(q.x()).arg(q.y()).arg(q.width()).arg(q.height());
    };
    switch (kind) {
    case Kind::Cut:
        return QStringLiteral("%1 %2 is cut by its label %3").arg(name, r(drawn), r(against));
    case Kind::OffPage:
        return QStringLiteral("%1 %2 runs off the page %3").arg(name, r(drawn), r(against));
    case Kind::Overlap:
        return QStringLiteral("%1 %2 overlaps %3 %4").arg(name, r(drawn), other, r(against));
    }
    return {};
}

std::vector<FitFault> findFitFaults(const std::vector<ShownText> &texts, const QRect &page)
{
    std::vector<FitFault> faults;
    std::vector<std::pair<const ShownText *, QRect>> drawn;
    for (const ShownText &t : texts) {
        const QRect d = drawnRect(t);
        if (d.isEmpty())
            continue;
        if (!drawnInside(d, t.rect))
            faults.push_back({FitFault::Kind::Cut, t.name, {}, d, t.rect});
        if (!drawnInside(d, page))
            faults.push_back({FitFault::Kind::OffPage, t.name, {}, d, page});
        drawn.emplace_back(&t, d);
    }
    for (size_t i = 0; i < drawn.size(); ++i)
        for (size_t j = i + 1; j < drawn.size(); ++j)
            if (drawn[i].second.intersects(drawn[j].second))
                faults.push_back({FitFault::Kind::Overlap, drawn[i].first->name, drawn[j].first->name, drawn[i].second,
                                  drawn[j].second});
    return faults;
}

int fittingPixelSize(const ShownText &t, int minPx)
{
    return fittingPixelSize(t, minPx, t.rect);
}

int fittingPixelSize(const ShownText &t, int minPx, const QRect &within)
{
    const int own = t.font.pixelSize();
    auto fitsAt = [&t, &within](int px) {
        ShownText s = t;
        s.font.setPixelSize(px);
        return drawnInside(drawnRect(s), within);
    };
    if (own <= minPx || fitsAt(own))
        return std::max(own, 1);
    // Sizes fit from the smallest up to some size: the largest that fits,
    // by halving.
    int lo = minPx; // taken when nothing fits
    int hi = own - 1;
    while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        if (fitsAt(mid))
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}

int fittingStretch(const ShownText &t, const QRect &within, int minPercent)
{
    auto fitsAcross = [&](const QFont &font) {
        ShownText s = t;
        s.font = font;
        const QRect d = drawnRect(s);
        return d.isEmpty() || (d.left() >= within.left() && d.right() <= within.right());
    };
    if (fitsAcross(t.font))
        return 0;
    // A stretch is taken relative to the face's own width class (a narrow
    // face is drawn wider at 100): find the face's own from its advance.
    QFont full = t.font;
    full.setStretch(100);
    const int natural = QFontMetrics(t.font).horizontalAdvance(t.text);
    const int at100 = QFontMetrics(full).horizontalAdvance(t.text);
    if (natural <= 0 || at100 <= 0)
        return 0;
    const double own = 100.0 * natural / at100;
    for (int percent = 99; percent >= minPercent; --percent) {
        QFont f = t.font;
        f.setStretch(std::max(1, int(std::lround(own * percent / 100.0))));
        if (fitsAcross(f))
            return f.stretch();
    }
    return 0;
}

QRect fitAspect(QSize client, double minAspect, double maxAspect)
{
    const int W = client.width();
    const int H = client.height();
    if (W <= 0 || H <= 0)
        return QRect(QPoint(0, 0), client);
    const double a = double(W) / double(H);
    if (a < minAspect) {
        const int h = std::min(H, int(std::lround(W / minAspect)));
        return QRect(0, (H - h) / 2, W, h);
    }
    if (a > maxAspect) {
        const int w = std::min(W, int(std::lround(H * maxAspect)));
        return QRect((W - w) / 2, 0, w, H);
    }
    return QRect(0, 0, W, H);
}

} // namespace sv::display
