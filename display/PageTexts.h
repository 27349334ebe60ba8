#pragma once

// The visible texts of a real page (a score layout, the meet board, a
// display window's clock or countdown, a results page) as the fitting check
// takes them: every label under the page that is visible to it and shows a
// text, and the text clock's time, with rectangles in page coordinates.

#include "display/core/TextFit.h"

#include <vector>

class QWidget;

namespace sv::display {

std::vector<ShownText> visibleTexts(const QWidget *page);

// findFitFaults over the page's visible texts, within the page's rectangle.
std::vector<FitFault> pageFitFaults(const QWidget *page);

} // namespace sv::display
