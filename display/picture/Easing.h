#pragma once

// Easing curves for transitions: each maps the elapsed fraction of a
// transition (0..1) to the fraction of the effect shown. Every curve meets
// 0 at 0 and 1 at 1 exactly, so the first and last frames are the old and
// the new picture whatever curve a style uses.

#include <QString>
#include <QStringView>

#include <optional>

namespace sv::display {

enum class Easing {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InOutSine,
};

inline constexpr Easing kAllEasings[] = {Easing::Linear,  Easing::InQuad,   Easing::OutQuad,    Easing::InOutQuad,
                                         Easing::InCubic, Easing::OutCubic, Easing::InOutCubic, Easing::InOutSine};

// t is clamped to 0..1.
double ease(Easing easing, double t);

// "linear", "inQuad", "outQuad", "inOutQuad", "inCubic", "outCubic",
// "inOutCubic", "inOutSine".
QString easingName(Easing easing);
std::optional<Easing> easingFromName(QStringView name);

} // namespace sv::display
