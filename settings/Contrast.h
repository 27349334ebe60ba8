#pragma once

// Contrast of text against its background, as the WCAG 2 formula measures
// it: relative luminance of each sRGB colour, then (lighter + 0.05) /
// (darker + 0.05), from 1 (same colour) to 21 (black on white). Below 4.5
// a text is hard to read from the far stands; the setup dialog warns then.
//
//   double r = sv::contrastRatio(sv::bgr::Yellow, sv::bgr::Black);   // 19.56
//   bool ok  = r >= sv::kMinTextContrast;

#include "settings/SettingsStore.h"

#include <QList>

#include <optional>

namespace sv {

inline constexpr double kMinTextContrast = 4.5;

// 0 (black) ... 1 (white).
double relativeLuminance(BgrColor colour);
// 1 ... 21, whichever of the two is lighter.
double contrastRatio(BgrColor a, BgrColor b);

struct LowContrast
{
    int index = 0;     // position of the text colour in the list given
    double ratio = 0;  // against the background
};

// The texts whose contrast against the background is below
// kMinTextContrast, in list order. A missing colour ("No Color") is not
// judged; without a background nothing is.
QList<LowContrast> lowContrastTexts(std::optional<BgrColor> background,
                                    const QList<std::optional<BgrColor>> &texts);

} // namespace sv
