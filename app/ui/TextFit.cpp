#include "app/ui/TextFit.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionToolButton>
#include <QTabWidget>
#include <QToolButton>

#include <algorithm>
#include <vector>

namespace sv::ui {

namespace {

QSize textSize(const QFont &font, const QString &text, int flags)
{
    if (text.isEmpty())
        return {};
    return QFontMetrics(font).boundingRect(QRect(0, 0, 100000, 100000), flags, text).size();
}

const QLabel *textLabel(const QWidget *w)
{
    const auto *l = qobject_cast<const QLabel *>(w);
    if (!l || l->text().isEmpty() || l->wordWrap() || l->textFormat() == Qt::RichText)
        return nullptr;
    return l;
}

QStyleOptionButton buttonOption(const QAbstractButton *b)
{
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    opt.rect = b->rect();
    return opt;
}

// The box a check box or radio button draws its caption in.
QRect indicatorContents(const QAbstractButton *b)
{
    const QStyleOptionButton opt = buttonOption(b);
    const bool radio = qobject_cast<const QRadioButton *>(b) != nullptr;
    return b->style()->subElementRect(radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &opt, b);
}

bool isIndicatorButton(const QWidget *w)
{
    return qobject_cast<const QCheckBox *>(w) || qobject_cast<const QRadioButton *>(w);
}

int labelChrome(const QLabel *l)
{
    int extra = l->width() - l->contentsRect().width() + 2 * l->margin();
    if (l->indent() > 0)
        extra += l->indent();
    else if (l->indent() < 0 && l->frameWidth() > 0)
        extra += QFontMetrics(l->font()).horizontalAdvance(QLatin1Char('x')) / 2;
    return extra;
}

int labelFlags(const QLabel *l)
{
    return int(l->alignment()) | Qt::TextExpandTabs;
}

} // namespace

int textWidthNeeded(const QWidget *w)
{
    if (const QLabel *l = textLabel(w))
        return textSize(l->font(), l->text(), labelFlags(l)).width() + labelChrome(l);
    const auto *b = qobject_cast<const QAbstractButton *>(w);
    if (!b || b->text().isEmpty())
        return 0;
    const int textWidth = textSize(b->font(), b->text(), Qt::TextShowMnemonic).width();
    QStyle *style = b->style();
    if (isIndicatorButton(b))
        return indicatorContents(b).left() + textWidth + 1;
    if (const auto *t = qobject_cast<const QToolButton *>(b)) {
        QStyleOptionToolButton opt;
        opt.initFrom(t);
        opt.text = t->text();
        opt.toolButtonStyle = t->toolButtonStyle();
        const bool textBeside = t->toolButtonStyle() == Qt::ToolButtonTextBesideIcon;
        const int iconWidth = t->toolButtonStyle() == Qt::ToolButtonTextOnly ? 0 : t->iconSize().width();
        int contents = textBeside ? iconWidth + 4 + textWidth : std::max(iconWidth, textWidth);
        // The tool button's own padding of its label, then the style's frame.
        contents += 8;
        int width = style->sizeFromContents(QStyle::CT_ToolButton, &opt, QSize(contents, 16), t).width();
        if (t->menu() || t->popupMode() == QToolButton::MenuButtonPopup)
            width += style->pixelMetric(QStyle::PM_MenuButtonIndicator, &opt, t);
        return width;
    }
    // Push buttons: the text with the style's margin on both sides inside
    // the frame.
    const QStyleOptionButton opt = buttonOption(b);
    return textWidth + 2 * style->pixelMetric(QStyle::PM_ButtonMargin, &opt, b) +
           2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, b);
}

QRect drawnTextRect(const QWidget *w)
{
    if (const QLabel *l = textLabel(w)) {
        const QRect box = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
        return QStyle::alignedRect(l->layoutDirection(), l->alignment(), textSize(l->font(), l->text(), labelFlags(l)),
                                   box);
    }
    const auto *b = qobject_cast<const QAbstractButton *>(w);
    if (!b || b->text().isEmpty())
        return {};
    const QSize size = textSize(b->font(), b->text(), Qt::TextShowMnemonic);
    if (isIndicatorButton(b))
        return QStyle::alignedRect(b->layoutDirection(), Qt::AlignLeft | Qt::AlignVCenter, size, indicatorContents(b));
    const auto *t = qobject_cast<const QToolButton *>(b);
    if (t && t->toolButtonStyle() == Qt::ToolButtonTextUnderIcon)
        return QStyle::alignedRect(b->layoutDirection(), Qt::AlignHCenter | Qt::AlignBottom, size,
                                   b->rect().adjusted(0, 0, 0, -3));
    return QStyle::alignedRect(b->layoutDirection(), Qt::AlignCenter, size, b->rect());
}

namespace {

// A child placed by hand, not by a layout, and not a window of its own.
bool placedByHand(const QWidget *child)
{
    if (child->isWindow())
        return false;
    const QWidget *parent = child->parentWidget();
    return !parent || !parent->layout() || parent->layout()->indexOf(child) < 0;
}

int neededWidth(const QWidget *child)
{
    if (const int text = textWidthNeeded(child))
        return text;
    // A laid-out container (a tab widget, a panel with a layout) needs its
    // layout's minimum.
    if (child->layout() || qobject_cast<const QTabWidget *>(child))
        return child->minimumSizeHint().width();
    return 0;
}

void fitChildren(QWidget *container)
{
    std::vector<QWidget *> children;
    for (QObject *o : container->children()) {
        auto *w = qobject_cast<QWidget *>(o);
        if (w && placedByHand(w))
            children.push_back(w);
    }
    if (children.empty())
        return;

    std::vector<QRect> design;
    int designRight = 0;
    for (QWidget *w : children) {
        design.push_back(w->geometry());
        designRight = std::max(designRight, w->geometry().right());
    }

    bool changed = false;
    for (size_t i = 0; i < children.size(); ++i) {
        QWidget *w = children[i];
        const int needed = neededWidth(w);
        if (needed <= w->width())
            continue;
        changed = true;
        // A right-aligned or centred caption first takes free room on its
        // left (up to its neighbour there), so a column of such captions
        // keeps its right edge or centre; what is still missing goes to the
        // right, where the pass below makes room.
        const auto *label = qobject_cast<const QLabel *>(w);
        const Qt::Alignment align = label ? label->alignment() : Qt::AlignLeft;
        const QRect r = w->geometry();
        int missing = needed - r.width();
        int left = r.left();
        if (align & (Qt::AlignRight | Qt::AlignHCenter)) {
            int limit = 0;
            for (size_t j = 0; j < children.size(); ++j) {
                const QRect o = design[j];
                if (j != i && o.right() < r.left() && o.top() <= r.bottom() && o.bottom() >= r.top())
                    limit = std::max(limit, o.right() + 2);
            }
            const int wantLeft = (align & Qt::AlignRight) ? missing : (missing + 1) / 2;
            const int takeLeft = std::clamp(r.left() - limit, 0, wantLeft);
            left -= takeLeft;
            missing -= takeLeft;
        }
        w->setGeometry(left, r.top(), r.width() + (r.left() - left) + missing, r.height());
    }
    if (!changed)
        return;

    // Push right whatever a widened control now runs into, keeping the
    // design gap between them; repeat until nothing moves.
    const size_t n = children.size();
    for (int pass = 0; pass < 100; ++pass) {
        bool moved = false;
        for (size_t i = 0; i < n; ++i) {
            for (size_t j = 0; j < n; ++j) {
                if (i == j || design[i].intersects(design[j]) || design[j].left() < design[i].left())
                    continue;
                const QRect a = children[i]->geometry();
                const QRect b = children[j]->geometry();
                if (!a.intersects(b))
                    continue;
                const int gap = std::max(0, design[j].left() - design[i].right() - 1);
                children[j]->move(a.right() + 1 + gap, b.top());
                moved = true;
            }
        }
        if (!moved)
            break;
    }

    int right = 0;
    for (QWidget *w : children)
        right = std::max(right, w->geometry().right());
    const int margin = std::max(0, container->width() - 1 - designRight);
    const int width = right + 1 + margin;
    if (width <= container->width())
        return;
    const bool fixed = container->minimumWidth() == container->maximumWidth();
    if (fixed && container->isWindow())
        container->setFixedWidth(width);
    else {
        if (container->minimumWidth() > 0)
            container->setMinimumWidth(width);
        container->resize(width, container->height());
    }
}

// Controls whose inner parts are their own business.
bool isComposite(const QWidget *w)
{
    return qobject_cast<const QAbstractScrollArea *>(w) || qobject_cast<const QComboBox *>(w) ||
           qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QLineEdit *>(w) ||
           qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QLabel *>(w);
}

void fitTree(QWidget *w)
{
    // A tab widget places its bar and pages itself: only the pages' own
    // controls are ours.
    if (auto *tabs = qobject_cast<QTabWidget *>(w)) {
        for (int i = 0; i < tabs->count(); ++i)
            fitTree(tabs->widget(i));
        return;
    }
    for (QObject *o : w->children()) {
        auto *child = qobject_cast<QWidget *>(o);
        if (child && !child->isWindow() && !isComposite(child))
            fitTree(child);
    }
    if (!w->layout())
        fitChildren(w);
}

} // namespace

void growToFitTexts(QWidget *window)
{
    // Sizes are only right once the style has seen every control.
    window->ensurePolished();
    fitTree(window);
    // A window with a layout: the layout grows its children once the window
    // is no smaller than the layout's minimum.
    if (window->layout()) {
        const QSize minimum = window->layout()->totalMinimumSize();
        if (minimum.width() > window->width()) {
            if (window->minimumWidth() == window->maximumWidth())
                window->setFixedWidth(minimum.width());
            else
                window->resize(minimum.width(), window->height());
        }
    }
}

void widenComboToItems(QComboBox *box)
{
    int widest = 0;
    const QFontMetrics fm(box->font());
    for (int i = 0; i < box->count(); ++i)
        widest = std::max(widest, fm.horizontalAdvance(box->itemText(i)));
    QStyleOptionComboBox opt;
    opt.initFrom(box);
    opt.editable = box->isEditable();
    const int needed =
        box->style()->sizeFromContents(QStyle::CT_ComboBox, &opt, QSize(widest, fm.height()), box).width();
    if (needed <= box->width())
        return;
    QWidget *parent = box->parentWidget();
    if (!parent)
        return;
    // Up to the nearest neighbour on the same line, or the parent's edge,
    // keeping the parent's frame and a small gap.
    int limit = parent->contentsRect().right() - 6;
    const QRect me = box->geometry();
    for (QObject *o : parent->children()) {
        auto *w = qobject_cast<QWidget *>(o);
        if (!w || w == box || w->isWindow())
            continue;
        const QRect r = w->geometry();
        if (r.left() > me.right() && r.top() <= me.bottom() && r.bottom() >= me.top())
            limit = std::min(limit, r.left() - 3);
    }
    const int width = std::min(needed, limit - me.left() + 1);
    if (width > box->width())
        box->resize(width, box->height());
}

} // namespace sv::ui
