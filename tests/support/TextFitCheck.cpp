/*
 * Finds captions that do not fit by measuring widgets, without rendering them. caption() decides
 * which widgets take part: an empty result leaves a widget out. For the rest, lines() gives the
 * text size and room() the space the style takes around it; their sum is the needed width, and
 * drawnRect() turns them into a rectangle that siblings can be compared by. Results are readable
 * strings, and an empty list means nothing was found. The tab variant switches pages while it
 * runs, so it needs a non-const window.
 */
#include "TextFitCheck.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTabWidget>
#include <QToolButton>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace svtest {

namespace {

// "&Connect" is drawn "Connect" with the C underlined; "&&" is one "&".
QString withoutMnemonic(const QString &text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Skipping the first '&' and copying whatever follows handles both cases: "a&&b" gives
        // "a&b". A lone '&' at the end has nothing after it and is kept.
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        out += text[i];
    }
    return out;
}

QString caption(const QWidget *w)
{
    if (const auto *l = qobject_cast<const QLabel *>(w)) {
        // Wrapped and rich text have no single line width to measure, so an empty caption takes
        // the label out of the check.
        if (l->wordWrap() || l->textFormat() == Qt::RichText)
            return {};
        // QLabel treats '&' as a mnemonic only when it has a buddy; otherwise the character is
        // drawn and takes up width.
        return l->buddy() ? withoutMnemonic(l->text()) : l->text();
    }
    if (const auto *b = qobject_cast<const QAbstractButton *>(w))
        return withoutMnemonic(b->text());
    return {};
}

// Width and height of the caption's lines in the widget's font.
QSize lines(const QWidget *w, const QString &text)
{
    const QFontMetrics fm(w->font());
    int width = 0;
    const QStringList parts = text.split(QLatin1Char('\n'));
    for (const QString &line : parts)
        width = std::max(width, fm.horizontalAdvance(line));
    // Text without a line break is one part, so the height is at least one line.
    return {width, fm.height() * int(parts.size())};
}

int metric(const QWidget *w, QStyle::PixelMetric m)
{
    QStyleOption opt;
    opt.initFrom(w);
    return w->style()->pixelMetric(m, &opt, w);
}

// Room left of the caption and the least room around it, as the style draws
// the control.
struct Room
{
    int before = 0; // indicator and spacing, or frame and margin
    int total = 0;  // everything that is not text
    bool centred = false;
};

Room room(const QWidget *w)
{
    if (qobject_cast<const QCheckBox *>(w)) {
        // The text starts after the indicator and nothing is reserved on its right, so both values
        // are the same.
        const int r = metric(w, QStyle::PM_IndicatorWidth) + metric(w, QStyle::PM_CheckBoxLabelSpacing);
        return {r, r, false};
    }
    if (qobject_cast<const QRadioButton *>(w)) {
        const int r = metric(w, QStyle::PM_ExclusiveIndicatorWidth) + metric(w, QStyle::PM_RadioButtonLabelSpacing);
        return {r, r, false};
    }
    if (const auto *t = qobject_cast<const QToolButton *>(w)) {
        const int arrow = t->menu() ? metric(w, QStyle::PM_MenuButtonIndicator) : 0;
        return {2, 4 + arrow, true};
    }
    if (qobject_cast<const QPushButton *>(w)) {
        const int r = metric(w, QStyle::PM_DefaultFrameWidth) + 2;
        return {r, 2 * r, true};
    }
    const auto *l = qobject_cast<const QLabel *>(w);
    // The difference covers both sides: a frame of 1 px gives 2 here, and with a margin of 3 the
    // caption starts at 1 + 3 = 4 and needs 2 + 6 = 8 px besides its text.
    const int frame = l->width() - l->contentsRect().width();
    return {frame / 2 + l->margin(), frame + 2 * l->margin(), false};
}

// The caption's drawn rectangle in the parent's coordinates, cut to the
// widget (a label or button never draws outside itself).
QRect drawnRect(const QWidget *w, const QString &text)
{
    const QSize size = lines(w, text);
    const Room r = room(w);
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    if (const auto *l = qobject_cast<const QLabel *>(w))
        align = l->alignment();
    else if (r.centred)
        align = Qt::AlignCenter;
    const QRect inside = w->rect().adjusted(r.before, 0, 0, 0);
    const QRect text_ = QStyle::alignedRect(w->layoutDirection(), align, size, inside);
    // Cutting first keeps clipped text from counting as an overlap.
    return text_.intersected(w->rect()).translated(w->pos());
}

QString name(const QWidget *w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

} // namespace

QStringList textFitFaults(const QWidget *window)
{
    QStringList faults;
    QList<const QWidget *> shown;
    const QList<QWidget *> all = window->findChildren<QWidget *>();
    for (const QWidget *w : all) {
        // isVisibleTo() also holds for a window not shown yet; the second test leaves out child
        // windows such as dialogs.
        if (!w->isVisibleTo(window) || w->window() != window)
            continue;
        const QString text = caption(w);
        if (text.isEmpty())
            continue;
        shown << w;
        const int needed = lines(w, text).width() + room(w).total;
        if (needed > w->width())
            faults << QStringLiteral("%1 \"%2\": needs %3 px, has %4").arg(name(w), text).arg(needed).arg(w->width());
    }
    for (int i = 0; i < shown.size(); ++i) {
        for (int j = i + 1; j < shown.size(); ++j) {
            const QWidget *a = shown[i];
            const QWidget *b = shown[j];
            // drawnRect() answers in the parent's coordinates, so only siblings can be compared.
            if (a->parentWidget() != b->parentWidget())
                continue;
            if (drawnRect(a, caption(a)).intersects(drawnRect(b, caption(b))))
                faults << QStringLiteral("%1 and %2: captions overlap").arg(name(a), name(b));
            // A label's caption drawn into a button's face.
            for (const auto &[label, button] : {std::pair{a, b}, std::pair{b, a}})
                if (qobject_cast<const QLabel *>(label) && qobject_cast<const QAbstractButton *>(button) &&
                    drawnRect(label, caption(label)).intersects(button->geometry()))
                    faults << QStringLiteral("%1 runs into %2").arg(name(label), name(button));
        }
    }
    return faults;
}

QStringList textFitFaultsOnEveryTab(QWidget *window)
{
    QStringList faults = textFitFaults(window);
    const QList<QTabWidget *> tabs = window->findChildren<QTabWidget *>();
    for (QTabWidget *tab : tabs) {
        const int was = tab->currentIndex();
        for (int i = 0; i < tab->count(); ++i) {
            if (i == was)
                continue;
            tab->setCurrentIndex(i);
            for (const QString &f : textFitFaults(window))
                faults << tab->tabText(i) + QStringLiteral(" page: ") + f;
        }
        // Restored before the next tab widget is tried, so one tab widget at a time is varied.
        tab->setCurrentIndex(was);
    }
    faults.removeDuplicates();
    return faults;
}

} // namespace svtest
