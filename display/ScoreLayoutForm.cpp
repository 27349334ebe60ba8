#include "display/ScoreLayoutForm.h"

#include "display/core/LayoutResizer.h"

#include <QLabel>
#include <QPixmap>
#include <QResizeEvent>

namespace sv::display {

namespace {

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
    for (const auto &[name, update] : fill.labels) {
        QLabel *label = m_labels.value(name);
        if (!label)
            continue;
        QRect r = label->geometry();
        if (update.top)
            r.moveTop(*update.top);
        if (update.left)
            r.moveLeft(*update.left);
        if (update.width)
            r.setWidth(*update.width);
        label->setGeometry(r);
    }
    if (fill.icon)
        if (QLabel *icon = m_labels.value(QStringLiteral("imgEventIcon")))
            icon->setPixmap(QPixmap::fromImage(*fill.icon));
}

void TScoreLayoutForm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeLabels();
}

void TScoreLayoutForm::placeLabels()
{
    const TextOf textOf = [this](const QString &name) -> std::optional<LabelText> {
        const QLabel *label = m_labels.value(name);
        if (!label)
            return std::nullopt;
        return LabelText{label->text(), label->alignment()};
    };
    for (const PlacedLabel &placed : resizeLayout(m_table, size(), textOf)) {
        QLabel *label = m_labels.value(placed.name);
        const LabelSpec *spec = m_table.find(placed.name);
        if (!label || !spec)
            continue;
        label->setGeometry(placed.rect);
        if (!spec->picture)
            label->setFont(labelFont(*spec, placed));
    }
}

} // namespace sv::display
