/*
 * Works out how far text colours stand out from a background: each channel is made linear, the
 * three are weighted into a luminance, and two luminances form the ratio that lowContrastTexts
 * tests.
 */
#include "settings/Contrast.h"

#include <algorithm>
#include <cmath>

namespace sv {

namespace {

// One sRGB channel (0 ... 255) to linear light.
double linear(int channel)
{
    const double c = channel / 255.0;
    // Channel 10 (0.039) takes the straight part, 11 (0.043) the power curve.
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

} // namespace

double relativeLuminance(BgrColor colour)
{
    return 0.2126 * linear(colour.red()) + 0.7152 * linear(colour.green()) + 0.0722 * linear(colour.blue());
}

double contrastRatio(BgrColor a, BgrColor b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QList<LowContrast> lowContrastTexts(std::optional<BgrColor> background, const QList<std::optional<BgrColor>> &texts)
{
    QList<LowContrast> low;
    if (!background)
        return low;
    for (int i = 0; i < texts.size(); ++i) {
        if (!texts[i])
            continue;
        const double ratio = contrastRatio(*texts[i], *background);
        // Strictly below, so a ratio of exactly 4.5 passes; i counts missing colours too.
        if (ratio < kMinTextContrast)
            low.push_back({i, ratio});
    }
    return low;
}

} // namespace sv
