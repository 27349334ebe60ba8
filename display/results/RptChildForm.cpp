#include "display/results/RptChildForm.h"

#include "display/core/ScoreLayouts.h"
#include "display/core/TextFit.h"

#include <QEvent>
#include <QLabel>

namespace sv::display {

namespace {

const char *const kShapeNames[] = {"shpTop", "shpBottom", "shpLeft", "shpRight", "shpLine1", "shpLine2"};

void setFill(QWidget *w, BgrColor colour)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colorFromBgr(colour.value));
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

void setTextColour(QLabel *label, BgrColor colour)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colorFromBgr(colour.value));
    label->setPalette(p);
}

} // namespace

TRptChildForm::TRptChildForm(const QString &objectName, bool framed, QWidget *parent)
    : QWidget(parent)
    , Panel1(new QWidget(this))
{
    setObjectName(objectName);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    // The design size until the parent hands over its own.
    resize(1024, 768);
    Panel1->setGeometry(rect());
    setFill(Panel1, m_background);
    if (framed) {
        // Shapes first: the labels are drawn over them.
        for (const char *name : kShapeNames) {
            auto *w = new QWidget(Panel1);
            w->setObjectName(QLatin1String(name));
            setFill(w, m_border);
            m_shapes.push_back(w);
            m_controls.insert(w->objectName(), w);
        }
    }
    hide();
}

QLabel *TRptChildForm::addLabel(const QString &name, const QString &text, Qt::Alignment alignment, Role role)
{
    auto *l = new QLabel(Panel1);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText); // "&" and "<" in a name or team show as they are
    l->setAlignment(alignment | Qt::AlignTop);
    l->setWordWrap(false);
    l->setFont(meetBoardFont(kDesignRowFontPx));
    l->setText(text);
    m_controls.insert(name, l);
    m_roles[int(role)].push_back(l);
    // Drawn in its role's colour from the start: the stored colour and the
    // drawn one never differ.
    const BgrColor colours[] = {m_header, m_name, m_score};
    setTextColour(l, colours[int(role)]);
    return l;
}

void TRptChildForm::created()
{
    Panel1->installEventFilter(this);
    if (QWidget *parent = parentWidget()) {
        parent->installEventFilter(this);
        setGeometry(parent->rect());
    }
    LayOut();
}

QLabel *TRptChildForm::Label(const QString &name) const
{
    return qobject_cast<QLabel *>(m_controls.value(name));
}

QWidget *TRptChildForm::Shape(const QString &name) const
{
    QWidget *w = m_controls.value(name);
    return qobject_cast<QLabel *>(w) ? nullptr : w;
}

const std::vector<QLabel *> &TRptChildForm::RoleLabels(Role role) const
{
    return m_roles[int(role)];
}

bool TRptChildForm::eventFilter(QObject *watched, QEvent *event)
{
    // The page fills its parent and Panel1 fills the page.
    if (event->type() == QEvent::Resize && (watched == Panel1 || watched == parentWidget()))
        LayOut();
    return QWidget::eventFilter(watched, event);
}

void TRptChildForm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    LayOut();
}

void TRptChildForm::LayOut()
{
    if (m_layingOut)
        return;
    m_layingOut = true;
    // A hidden widget gets its resize event only when shown: take the sizes
    // from the parent directly.
    if (parentWidget())
        setGeometry(parentWidget()->rect());
    Panel1->setGeometry(rect());
    m_layout = computeLayout(Panel1->size());
    // Captions that follow the page's mode, written before they are fitted.
    if (QLabel *team = Label(QStringLiteral("lblTeam")); team && !m_layout.teamHeading.isEmpty())
        team->setText(m_layout.teamHeading);
    if (QLabel *session = Label(QStringLiteral("lblSession")); session && !m_layout.sessionCaption.isEmpty())
        session->setText(m_layout.sessionCaption);
    for (const PageItem &item : m_layout.items) {
        QWidget *w = m_controls.value(item.name);
        Q_ASSERT_X(w, "TRptChildForm", qPrintable(item.name));
        if (!w)
            continue;
        w->setGeometry(item.rect);
        w->setVisible(item.visible);
        if (item.fontPx > 0) {
            m_layoutPx.insert(item.name, item.fontPx);
            if (auto *l = qobject_cast<QLabel *>(w))
                fitLabel(l);
        }
    }
    m_layingOut = false;
}

void TRptChildForm::setLabelText(QLabel *label, const QString &text)
{
    label->setText(text);
    fitLabel(label);
}

void TRptChildForm::fitLabel(QLabel *l)
{
    // The page's size, or the largest below it at which the text is not cut
    // by its label (a long name, team or title).
    const int px = m_layoutPx.value(l->objectName(), 0);
    if (px <= 0)
        return;
    QFont f = meetBoardFont(px);
    if (!l->text().isEmpty())
        f.setPixelSize(fittingPixelSize(
            {l->objectName(), QRect(QPoint(0, 0), l->size()), f, l->text(), l->alignment(), false}, 1));
    if (l->font() != f)
        l->setFont(f);
}

// --- Colours -------------------------------------------------------------

void TRptChildForm::SetBackgroundColor(BgrColor colour)
{
    if (colour == m_background)
        return;
    m_background = colour;
    setFill(Panel1, colour);
}

void TRptChildForm::SetHeaderColor(BgrColor colour)
{
    if (colour == m_header)
        return;
    m_header = colour;
    applyRole(Role::Header);
}

void TRptChildForm::SetBorderColor(BgrColor colour)
{
    if (colour == m_border)
        return;
    m_border = colour;
    applyBorder();
}

void TRptChildForm::SetNameColor(BgrColor colour)
{
    if (colour == m_name)
        return;
    m_name = colour;
    applyRole(Role::Name);
}

void TRptChildForm::SetScoreColor(BgrColor colour)
{
    if (colour == m_score)
        return;
    m_score = colour;
    applyRole(Role::Score);
}

void TRptChildForm::applyRole(Role role)
{
    const BgrColor colours[] = {m_header, m_name, m_score};
    for (QLabel *l : m_roles[int(role)])
        setTextColour(l, colours[int(role)]);
}

void TRptChildForm::applyBorder()
{
    for (QWidget *w : m_shapes)
        setFill(w, m_border);
}

} // namespace sv::display
