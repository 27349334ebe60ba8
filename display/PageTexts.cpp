/*
 * Walks a page's widget tree and turns its labels and text clocks into text records, which
 * pageFitFaults passes to the fit check together with the page's own rectangle.
 */
#include "display/PageTexts.h"

#include "display/clock/DxfClock.h"

#include <QLabel>

namespace sv::display {

std::vector<ShownText> visibleTexts(const QWidget *page)
{
    std::vector<ShownText> out;
    const QList<QWidget *> widgets = page->findChildren<QWidget *>();
    for (const QWidget *w : widgets) {
        // Asks whether the widget would show if the page did, so a page that is itself hidden can
        // still be checked.
        if (!w->isVisibleTo(page))
            continue;
        const QRect rect(w->mapTo(page, QPoint(0, 0)), w->size());
        if (rect.isEmpty())
            continue; // a label of no size draws nothing (the board's details without open scoring)
        if (const auto *label = qobject_cast<const QLabel *>(w)) {
            if (label->text().isEmpty())
                continue;
            // contentsRect() is in the label's own coordinates: a 100x20 label at (30, 40) with 2
            // px margins gives 96x16 at (32, 42).
            const QRect contents = label->contentsRect().translated(rect.topLeft());
            out.push_back(
                {label->objectName(), contents, label->font(), label->text(), label->alignment(), label->wordWrap()});
        } else if (const auto *clock = qobject_cast<const TdxfClock *>(w)) {
            if (clock->style() == TdxfClock::Style::Text)
                out.push_back({clock->objectName(), rect, clock->textFont(), clock->text(), Qt::AlignCenter, false});
        }
    }
    return out;
}

std::vector<FitFault> pageFitFaults(const QWidget *page)
{
    return findFitFaults(visibleTexts(page), page->rect());
}

} // namespace sv::display
