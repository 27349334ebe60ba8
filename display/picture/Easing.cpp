/*
 * Evaluates the easing curves and converts them to and from their text names. easingName holds the
 * only name list, and easingFromName searches it through kAllEasings, so a curve missing from that
 * array cannot be found by name.
 */
#include "display/picture/Easing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sv::display {

double ease(Easing easing, double t)
{
    // Without this, a late frame with t = 1.2 would give 1.44 for InQuad, past the full effect.
    t = std::clamp(t, 0.0, 1.0);
    switch (easing) {
    case Easing::Linear:
        return t;
    case Easing::InQuad:
        return t * t;
    case Easing::OutQuad:
        return 1.0 - (1.0 - t) * (1.0 - t);
    case Easing::InOutQuad:
        // The halves join at 0.5, where both formulas give 0.5.
        return t < 0.5 ? 2.0 * t * t : 1.0 - 2.0 * (1.0 - t) * (1.0 - t);
    case Easing::InCubic:
        return t * t * t;
    case Easing::OutCubic: {
        const double u = 1.0 - t;
        return 1.0 - u * u * u;
    }
    case Easing::InOutCubic: {
        if (t < 0.5)
            return 4.0 * t * t * t;
        // At t = 0.75, u is 0.25 and the result 0.9375, mirroring the 0.0625 at t = 0.25.
        const double u = 1.0 - t;
        return 1.0 - 4.0 * u * u * u;
    }
    case Easing::InOutSine:
        // The cosine does not give exactly 0 and 1 at the ends.
        if (t <= 0.0 || t >= 1.0)
            return t;
        return 0.5 - 0.5 * std::cos(std::numbers::pi * t);
    }
    return t;
}

QString easingName(Easing easing)
{
    switch (easing) {
    case Easing::Linear:
        return QStringLiteral("linear");
    case Easing::InQuad:
        return QStringLiteral("inQuad");
    case Easing::OutQuad:
        return QStringLiteral("outQuad");
    case Easing::InOutQuad:
        return QStringLiteral("inOutQuad");
    case Easing::InCubic:
        return QStringLiteral("inCubic");
    case Easing::OutCubic:
        return QStringLiteral("outCubic");
    case Easing::InOutCubic:
        return QStringLiteral("inOutCubic");
    case Easing::InOutSine:
        return QStringLiteral("inOutSine");
    }
    return {};
}

// The match is case-sensitive; an unknown or empty name gives nullopt.
std::optional<Easing> easingFromName(QStringView name)
{
    for (Easing e : kAllEasings)
        if (easingName(e) == name)
            return e;
    return std::nullopt;
}

} // namespace sv::display
