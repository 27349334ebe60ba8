#include "display/ScoreLayoutForm.h"

#include "display/core/DisplayFonts.h"
#include "display/core/LayoutResizer.h"
#include "display/core/TextFit.h"

#include <QLabel>
#include <QPixmap>
#include <QResizeEvent>
#include <QSet>

#include <limits>

namespace sv::display {

namespace {

constexpr int kMinStretch = 85; // condensed no further: narrower reads badly

void setTextColor(QLabel *label, const QColor &c)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, c);
    label->setPalette(p);
}

} // namespace

TScoreLayoutForm::TScoreLayoutForm(LayoutId id, QWidget *parent)
    : QWidget(parent)
    , m_table(layoutTable(id))
    , m_colors(id)
{
    setObjectName(m_table.className);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, m_table.background);
    setPalette(p);
    for (const LabelSpec &spec : m_table.labels) {
        auto *label = new QLabel(this);
        label->setObjectName(spec.name);
        if (spec.picture) {
            label->setAlignment(Qt::AlignCenter);
            label->setScaledContents(true);
        } else {
            label->setText(spec.caption);
            label->setAlignment(spec.alignment);
            label->setWordWrap(spec.wordWrap);
            setTextColor(label, spec.color);
        }
        label->setVisible(spec.visible);
        m_labels.insert(spec.name, label);
    }
    // Creation's own colours through the setters, so the stored colours are
    // the ones drawn: a stored black name colour (the white-background
    // preset) must then repaint the labels the design made white.
    const std::vector<QColor> &creation = LayoutColors::creationColors();
    const auto bgr = [](const QColor &c) { return BgrColor::fromRgb(c.red(), c.green(), c.blue()); };
    SetBackgroundColor(bgr(creation[0]));
    SetNameColor(bgr(creation[1]));
    SetScoreColor(bgr(creation[2]));
    SetDetailColor(bgr(creation[3]));
    SetJudgeColor(bgr(creation[4]));
    if (parent)
        setGeometry(parent->rect());
    placeLabels();
    fitTexts();
}

void TScoreLayoutForm::SetBackgroundColor(BgrColor c)
{
    const QColor colour(c.red(), c.green(), c.blue());
    if (!m_colors.SetBackgroundColor(colour))
        return;
    QPalette p = palette();
    p.setColor(QPalette::Window, colour);
    setPalette(p);
}

void TScoreLayoutForm::SetNameColor(BgrColor c)
{
    const QColor colour(c.red(), c.green(), c.blue());
    recolor(m_colors.SetNameColor(colour), colour);
}

void TScoreLayoutForm::SetScoreColor(BgrColor c)
{
    const QColor colour(c.red(), c.green(), c.blue());
    recolor(m_colors.SetScoreColor(colour), colour);
}

void TScoreLayoutForm::SetDetailColor(BgrColor c)
{
    const QColor colour(c.red(), c.green(), c.blue());
    recolor(m_colors.SetDetailColor(colour), colour);
}

void TScoreLayoutForm::SetJudgeColor(BgrColor c)
{
    const QColor colour(c.red(), c.green(), c.blue());
    recolor(m_colors.SetJudgeColor(colour), colour);
}

void TScoreLayoutForm::recolor(const QStringList &names, const QColor &c)
{
    for (const QString &name : names)
        if (QLabel *label = m_labels.value(name))
            setTextColor(label, c);
}

void TScoreLayoutForm::ApplyFill(const PanelFill &fill)
{
    for (const auto &[name, update] : fill.labels) {
        QLabel *label = m_labels.value(name);
        if (!label)
            continue;
        if (update.text)
            label->setText(*update.text);
        if (update.alignment)
            label->setAlignment(*update.alignment);
        if (update.visible)
            label->setVisible(*update.visible);
    }
    // Autosize labels follow their new texts before the fill's own positions.
    placeLabels();
    const QPoint origin = ContentRect().topLeft();
    for (const auto &[name, update] : fill.labels) {
        QLabel *label = m_labels.value(name);
        if (!label)
            continue;
        QRect r = label->geometry();
        if (update.top)
            r.moveTop(*update.top + origin.y());
        if (update.left)
            r.moveLeft(*update.left + origin.x());
        if (update.width)
            r.setWidth(*update.width);
        label->setGeometry(r);
    }
    fitTexts();
    if (fill.icon)
        if (QLabel *icon = m_labels.value(QStringLiteral("imgEventIcon")))
            icon->setPixmap(QPixmap::fromImage(*fill.icon));
}

QRect TScoreLayoutForm::ContentRect() const
{
    return layoutArea(m_table, size());
}

void TScoreLayoutForm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A form sized while hidden gets its resize event when first shown,
    // after a fill may have moved rows: only a new size places again.
    if (event->size() == m_placedSize)
        return;
    placeLabels();
    fitTexts();
}

QRect TScoreLayoutForm::textRoom(const LabelSpec &spec, const QLabel *label) const
{
    // An autosize label may grow up to the content's edge on the side its
    // text runs to.
    const QRect area = ContentRect();
    const QRect g = label->geometry();
    if (!spec.autoSize)
        return g;
    if (label->alignment() & Qt::AlignRight)
        return QRect(area.left(), g.top(), g.right() + 1 - area.left(), g.height());
    return QRect(g.left(), g.top(), area.right() + 1 - g.left(), g.height());
}

void TScoreLayoutForm::setTextSize(const LabelSpec &spec, QLabel *label, int px)
{
    QFont f = label->font();
    f.setPixelSize(px);
    label->setFont(f);
    if (spec.autoSize)
        label->setGeometry(autoSizedRect(label->geometry(), label->alignment(), textWidth(f, label->text())));
}

ShownText TScoreLayoutForm::shownText(const LabelSpec &spec, const QLabel *label, int px) const
{
    ShownText t{spec.name, label->geometry(), label->font(), label->text(), label->alignment(), label->wordWrap()};
    t.font.setPixelSize(px);
    if (spec.autoSize)
        t.rect = autoSizedRect(t.rect, t.alignment, textWidth(t.font, t.text));
    return t;
}

void TScoreLayoutForm::fitTexts()
{
    // Texts the layout's rules would cut: each to the largest size that fits.
    std::vector<std::pair<const LabelSpec *, QLabel *>> texts;
    for (const LabelSpec &spec : m_table.labels) {
        QLabel *label = m_labels.value(spec.name);
        if (spec.picture || !label || label->text().isEmpty())
            continue;
        ShownText t = shownText(spec, label, label->font().pixelSize());
        t.rect = textRoom(spec, label);
        const QRect within = t.rect & ContentRect(); // no text may leave the content
        // A little too wide: condensed first, so the designed height stays
        // (a stand-in font runs wider than the design's); then smaller.
        const int stretch = fittingStretch(t, within, kMinStretch);
        if (stretch > 0)
            t.font.setStretch(stretch);
        const int px = fittingPixelSize(t, kMinFontPx, within);
        if (stretch > 0 || px < label->font().pixelSize()) {
            label->setFont(t.font);
            setTextSize(spec, label, px);
        }
        texts.emplace_back(&spec, label);
    }

    // Texts drawn over each other: of each pair, the one whose smaller
    // size takes more of the overlap away steps down, until none overlap.
    // (A text aligned to its top draws its capitals higher when smaller, so
    // the upper of two texts is the one to shrink, not simply the larger.)
    constexpr int kMaxRounds = 200;
    for (int round = 0; round < kMaxRounds; ++round) {
        std::vector<std::pair<const LabelSpec *, QLabel *>> shown;
        std::vector<ShownText> drawn;
        for (const auto &[spec, label] : texts)
            if (label->isVisibleTo(this)) {
                shown.emplace_back(spec, label);
                drawn.push_back(shownText(*spec, label, label->font().pixelSize()));
            }
        QSet<QLabel *> stepped;
        bool overlapped = false;
        for (size_t i = 0; i < drawn.size(); ++i)
            for (size_t j = i + 1; j < drawn.size(); ++j) {
                const QRect a = drawnRect(drawn[i]);
                const QRect b = drawnRect(drawn[j]);
                if (!a.intersects(b))
                    continue;
                overlapped = true;
                auto areaAfter = [&](size_t k, const QRect &other) {
                    const int px = drawn[k].font.pixelSize();
                    if (px <= kMinFontPx)
                        return std::numeric_limits<long long>::max();
                    const QRect r = drawnRect(shownText(*shown[k].first, shown[k].second, px - std::max(1, px / 40)))
                                        .intersected(other);
                    return r.isEmpty() ? 0LL : (long long)r.width() * r.height();
                };
                const long long afterA = areaAfter(i, b);
                const long long afterB = areaAfter(j, a);
                if (afterA == std::numeric_limits<long long>::max() && afterB == afterA)
                    continue; // both at the smallest size
                const size_t k = afterA <= afterB ? i : j;
                QLabel *label = shown[k].second;
                if (stepped.contains(label))
                    continue;
                stepped.insert(label);
                const int px = label->font().pixelSize();
                setTextSize(*shown[k].first, label, px - std::max(1, px / 40));
            }
        if (!overlapped || stepped.isEmpty())
            break;
    }
}

void TScoreLayoutForm::placeLabels()
{
    const TextOf textOf = [this](const QString &name) -> std::optional<LabelText> {
        const QLabel *label = m_labels.value(name);
        if (!label)
            return std::nullopt;
        return LabelText{label->text(), label->alignment()};
    };
    const QRect area = ContentRect();
    m_placedSize = size();
    for (const PlacedLabel &placed : resizeLayout(m_table, area.size(), textOf)) {
        QLabel *label = m_labels.value(placed.name);
        const LabelSpec *spec = m_table.find(placed.name);
        if (!label || !spec)
            continue;
        label->setGeometry(placed.rect.translated(area.topLeft()));
        if (!spec->picture)
            label->setFont(labelFont(*spec, placed));
    }
}

} // namespace sv::display
