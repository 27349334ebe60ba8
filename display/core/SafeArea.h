#pragma once

// The safe area of a display window: the part of it that a projector or an
// LED wall shows whole. Everything the audience reads is laid out inside it;
// the background still fills the window.
//
//   QRect r = safeAreaRect({1920, 1080}, {5, 10});   // (96, 108) 1728 x 864

#include <QRect>
#include <QSize>

namespace sv::display {

struct SafeArea
{
    int widthPercent = 0;  // of the width, taken off the left and the right
    int heightPercent = 0; // of the height, taken off the top and the bottom

    friend bool operator==(const SafeArea &, const SafeArea &) = default;
};

// The window's rectangle (origin 0, 0) less the margins, each side rounded to
// the nearest pixel, so the inset is centred. Percents are clamped to
// 0 ... sv::setting::kMaxSafeAreaPercent; an empty window gives an empty
// rectangle.
QRect safeAreaRect(QSize window, SafeArea margins);

} // namespace sv::display
