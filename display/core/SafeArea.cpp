/*
 * Computes one pixel inset per axis and applies it to both opposite sides.
 */
#include "display/core/SafeArea.h"

#include "settings/SettingsTable.h"

#include <algorithm>
#include <cmath>

namespace sv::display {

QRect safeAreaRect(QSize window, SafeArea margins)
{
    if (window.isEmpty())
        return {};
    auto side = [](int length, int percent) {
        // Clamped before use: -5 counts as 0. At 5 percent, a length of 1366 gives 68.3, so 68
        // pixels come off each side.
        const int p = std::clamp(percent, 0, sv::setting::kMaxSafeAreaPercent);
        return int(std::lround(double(length) * p / 100.0));
    };
    const int dx = side(window.width(), margins.widthPercent);
    const int dy = side(window.height(), margins.heightPercent);
    return QRect(0, 0, window.width(), window.height()).adjusted(dx, dy, -dx, -dy);
}

} // namespace sv::display
