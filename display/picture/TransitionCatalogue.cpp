/*
 * Builds the fixed table of numbered picture transitions and looks styles up in it by number. The
 * table is assembled once, on first use, by appending name, family, easing and parameters to a
 * growing list, and a style's number is simply its position in that list plus one. Small helpers
 * fill in the names and the strip parameters, and shared side tables let one loop produce a run of
 * related styles. The renderer reads the finished entries and picks its drawing routine from the
 * kind of parameters they hold, so the order of the append calls is what decides which effect a
 * number gives.
 */
#include "display/picture/Transitions.h"

#include <stdexcept>
#include <string>

namespace sv::display {

namespace {

// Pairs a direction for the renderer with the word that goes into the style's name, so the two
// cannot drift apart inside a loop.
struct Side
{
    Origin origin;
    const char *name;
};

// Order matters: style 5 is the first reveal, "Reveal from left".
constexpr Side kEightSides[] = {
    {Origin::Left, "left"},
    {Origin::Right, "right"},
    {Origin::Top, "top"},
    {Origin::Bottom, "bottom"},
    {Origin::TopLeft, "top left"},
    {Origin::TopRight, "top right"},
    {Origin::BottomLeft, "bottom left"},
    {Origin::BottomRight, "bottom right"},
};
// Same order as the first four entries of kEightSides. The loops over this table hand out
// consecutive numbers, so reordering it renumbers pushes, dissolves and zooms.
constexpr Side kFourSides[] = {
    {Origin::Left, "left"}, {Origin::Right, "right"}, {Origin::Top, "top"}, {Origin::Bottom, "bottom"}};
// The corner loops for boxes and sweeps index this table together with cornerOrders and
// cornerStart, so the three must keep the same order of corners.
constexpr Side kCorners[] = {{Origin::TopLeft, "top left"},
                             {Origin::TopRight, "top right"},
                             {Origin::BottomLeft, "bottom left"},
                             {Origin::BottomRight, "bottom right"}};

class Builder
{
public:
    void add(const QString &name, TransitionFamily family, Easing easing, TransitionParams params)
    {
        // The size is read before the new entry goes in, so the first style gets 1 and the number
        // is always index + 1, which transitionStyle relies on. Inserting a style in the middle
        // shifts every later number.
        styles.push_back({int(styles.size()) + 1, name, family, easing, std::move(params)});
    }
    void add(const char *name, TransitionFamily family, Easing easing, TransitionParams params)
    {
        add(QString::fromLatin1(name), family, easing, std::move(params));
    }

    std::vector<TransitionStyle> styles;
};

// Puts the word in place of %1: "Reveal from %1" with "top left" gives "Reveal from top left".
QString named(const char *pattern, const char *word)
{
    return QString::fromLatin1(pattern).arg(QLatin1String(word));
}

QString named(const char *pattern, int n)
{
    return QString::fromLatin1(pattern).arg(n);
}

// Span is the share of the transition one cell needs for its own change. The renderer starts a
// cell at delay * (1 - span), so with 0.4 the last cell (delay 1) starts at 0.6 and ends exactly
// at 1. A span of 1 cancels the delays and moves the cells in step.
StripParams strips(StripParams::Cell cell, StripParams::Order order, double span = 1.0)
{
    StripParams p;
    p.cell = cell;
    p.order = order;
    p.span = span;
    return p;
}

// Works on its own copy of p and returns it, so calls can be nested around strips(). With rows 0
// and square set, the renderer derives the rows from the picture's shape: 16 columns on 1920 x
// 1080 give 16 * 1080 / 1920 = 9 rows.
StripParams grid(StripParams p, int cols, int rows, bool square = false)
{
    p.cols = cols;
    p.rows = rows;
    p.squareCells = square;
    return p;
}

std::vector<TransitionStyle> buildCatalogue()
{
    using F = TransitionFamily;
    using C = StripParams::Cell;
    using O = StripParams::Order;
    Builder b;

    // 1-4 fades
    b.add("Cross-fade", F::Fade, Easing::Linear, FadeParams{});
    b.add("Smooth cross-fade", F::Fade, Easing::InOutCubic, FadeParams{});
    // The colour is reached at half the eased progress: at 0.25 the old picture is half black, at
    // 0.5 the frame is all black, and then the new picture emerges.
    b.add("Fade through black", F::Fade, Easing::Linear, FadeParams{FadeParams::Through::Black});
    b.add("Fade through white", F::Fade, Easing::Linear, FadeParams{FadeParams::Through::White});

    // 5-20 reveals, hard and soft edged
    for (const Side &s : kEightSides)
        b.add(named("Reveal from %1", s.name), F::Wipe, Easing::Linear, WipeParams{s.origin, 0.0});
    // A softness of 0.2 blends over a fifth of the travel. The edge runs to 1.2 rather than 1 so
    // that the band leaves the picture completely; at eased progress 0.5 it lies between 0.4 and
    // 0.6.
    for (const Side &s : kEightSides)
        b.add(named("Soft reveal from %1", s.name), F::Wipe, Easing::InOutQuad, WipeParams{s.origin, 0.2});

    // 21-40 slides and pushes
    for (const Side &s : kEightSides)
        b.add(named("Slide in from %1", s.name), F::Slide, Easing::OutCubic,
              SlideParams{SlideParams::Kind::Cover, s.origin});
    for (const Side &s : kEightSides)
        b.add(named("Slide out to %1", s.name), F::Slide, Easing::InCubic,
              SlideParams{SlideParams::Kind::Uncover, s.origin});
    // Sides only: both pictures move here, and a diagonal push would leave two corners covered by
    // neither. Halfway through, half the frame would be black.
    for (const Side &s : kFourSides)
        b.add(named("Push from %1", s.name), F::Slide, Easing::InOutCubic,
              SlideParams{SlideParams::Kind::Push, s.origin});

    // 41-52 blinds
    for (int n : {4, 8, 16}) {
        // Slats that wipe vertically are stacked rows, so n is the row count; the sideways blinds
        // below swap the two and use n columns.
        b.add(named("Blinds down, %1 slats", n), F::Strips, Easing::InOutQuad,
              grid(strips(C::WipeDown, O::Together), 1, n));
        b.add(named("Blinds up, %1 slats", n), F::Strips, Easing::InOutQuad,
              grid(strips(C::WipeUp, O::Together), 1, n));
        b.add(named("Blinds right, %1 slats", n), F::Strips, Easing::InOutQuad,
              grid(strips(C::WipeRight, O::Together), n, 1));
        b.add(named("Blinds left, %1 slats", n), F::Strips, Easing::InOutQuad,
              grid(strips(C::WipeLeft, O::Together), n, 1));
    }

    // 53-60 splits and doors
    b.add("Split open sideways", F::Strips, Easing::InOutQuad, strips(C::OpenH, O::Together));
    b.add("Split close sideways", F::Strips, Easing::InOutQuad, strips(C::CloseH, O::Together));
    b.add("Split open up and down", F::Strips, Easing::InOutQuad, strips(C::OpenV, O::Together));
    b.add("Split close up and down", F::Strips, Easing::InOutQuad, strips(C::CloseV, O::Together));
    b.add("Doors open sideways", F::Strips, Easing::InCubic, strips(C::DoorsOpenH, O::Together));
    b.add("Doors open up and down", F::Strips, Easing::InCubic, strips(C::DoorsOpenV, O::Together));
    b.add("Doors close sideways", F::Strips, Easing::OutCubic, strips(C::DoorsCloseH, O::Together));
    b.add("Doors close up and down", F::Strips, Easing::OutCubic, strips(C::DoorsCloseV, O::Together));

    // 61-68 combs: neighbouring strips slide in from opposite sides
    for (int n : {4, 8, 16, 32}) {
        // The renderer flips the direction by the parity of column + row. With a single column the
        // even rows enter from the left and the odd ones from the right.
        b.add(named("Comb sideways, %1 teeth", n), F::Strips, Easing::OutCubic,
              grid(strips(C::SlideH, O::Together), 1, n));
        b.add(named("Comb up and down, %1 teeth", n), F::Strips, Easing::OutCubic,
              grid(strips(C::SlideV, O::Together), n, 1));
    }

    // 69-76 stairs: strips wiping one after another
    for (int n : {8, 16}) {
        // With 8 rows the delays are j / 7, so row 3 starts at 3 / 7 * 0.6 = 0.26 and ends at
        // 0.66. The strips lie across the stair's direction of delay, hence Rows for sideways
        // wipes and Cols for vertical ones.
        b.add(named("Stairs from left, %1 steps", n), F::Strips, Easing::Linear,
              grid(strips(C::WipeRight, O::Rows, 0.4), 1, n));
        b.add(named("Stairs from right, %1 steps", n), F::Strips, Easing::Linear,
              grid(strips(C::WipeLeft, O::Rows, 0.4), 1, n));
        b.add(named("Stairs from top, %1 steps", n), F::Strips, Easing::Linear,
              grid(strips(C::WipeDown, O::Cols, 0.4), n, 1));
        b.add(named("Stairs from bottom, %1 steps", n), F::Strips, Easing::Linear,
              grid(strips(C::WipeUp, O::Cols, 0.4), n, 1));
    }

    // 77-84 checkerboards: every other cell first, the rest overlapping
    for (int n : {8, 12, 16, 24}) {
        // Parity gives delays of 0 and 1 only. With span 0.6 the first cells run from 0 to 0.6 and
        // the others from 0.4 to 1, so both move between 0.4 and 0.6.
        b.add(named("Checkerboard across, %1 columns", n), F::Strips, Easing::Linear,
              grid(strips(C::WipeRight, O::Parity, 0.6), n, 0, true));
        b.add(named("Checkerboard down, %1 columns", n), F::Strips, Easing::Linear,
              grid(strips(C::WipeDown, O::Parity, 0.6), n, 0, true));
    }

    // 85-92 boxes in orders
    const O cornerOrders[] = {O::FromTopLeft, O::FromTopRight, O::FromBottomLeft, O::FromBottomRight};
    // On a 16 x 9 grid a cell's delay is its diagonal distance from the corner over 23, so the
    // opposite corner starts last, at 0.7.
    for (int i = 0; i < 4; ++i)
        b.add(named("Boxes from %1", kCorners[i].name), F::Strips, Easing::Linear,
              grid(strips(C::Box, cornerOrders[i], 0.3), 16, 0, true));
    // The short span keeps the path readable: 12 columns on a 16:9 picture make 7 rows and 84
    // cells, starting about 0.011 apart, so roughly seven boxes are growing at a time.
    b.add("Spiral inward", F::Strips, Easing::Linear, grid(strips(C::Box, O::SpiralIn, 0.08), 12, 0, true));
    b.add("Spiral outward", F::Strips, Easing::Linear, grid(strips(C::Box, O::SpiralOut, 0.08), 12, 0, true));
    b.add("Snake across", F::Strips, Easing::Linear, grid(strips(C::Box, O::SnakeRows, 0.08), 12, 0, true));
    b.add("Snake down", F::Strips, Easing::Linear, grid(strips(C::Box, O::SnakeCols, 0.08), 12, 0, true));

    // 93-97 random blocks; sizes relative to the width (8 to 64 px at 1920)
    b.add("Random blocks, fine", F::Strips, Easing::Linear, grid(strips(C::Appear, O::Random, 0.02), 240, 0, true));
    // Appear switches a cell when its own progress reaches 0.5. With span 0.02 the switches spread
    // from 0.01 to 0.99, and a small span keeps them close to the cell's rank in the shuffle.
    b.add("Random blocks, small", F::Strips, Easing::Linear, grid(strips(C::Appear, O::Random, 0.02), 120, 0, true));
    b.add("Random blocks, medium", F::Strips, Easing::Linear, grid(strips(C::Appear, O::Random, 0.02), 60, 0, true));
    b.add("Random blocks, large", F::Strips, Easing::Linear, grid(strips(C::Appear, O::Random, 0.02), 30, 0, true));
    b.add("Growing random boxes", F::Strips, Easing::Linear, grid(strips(C::Box, O::Random, 0.3), 24, 0, true));

    // 98-103 random lines and bars
    {
        // A cell size in pixels overrides the count, so there is one strip per pixel row whatever
        // the picture's height.
        StripParams lines = strips(C::Appear, O::Random, 0.02);
        lines.cellHeightPx = 1;
        b.add("Random horizontal lines", F::Strips, Easing::Linear, lines);
    }
    b.add("Random horizontal bars, thin", F::Strips, Easing::Linear, grid(strips(C::Appear, O::Random, 0.02), 1, 135));
    b.add("Random horizontal bars, thick", F::Strips, Easing::Linear, grid(strips(C::Appear, O::Random, 0.02), 1, 34));
    {
        StripParams lines = strips(C::Appear, O::Random, 0.02);
        lines.cellWidthPx = 1;
        b.add("Random vertical lines", F::Strips, Easing::Linear, lines);
    }
    b.add("Random vertical bars, thin", F::Strips, Easing::Linear, grid(strips(C::Appear, O::Random, 0.02), 240, 1));
    b.add("Random vertical bars, thick", F::Strips, Easing::Linear, grid(strips(C::Appear, O::Random, 0.02), 60, 1));

    // 104-107 rain and streaks: narrow strips wiping at staggered times
    b.add("Rain down", F::Strips, Easing::Linear, grid(strips(C::WipeDown, O::Random, 0.5), 480, 1));
    // 480 columns are 4 pixels wide at 1920; a picture narrower than 480 gets one strip per pixel
    // instead. With span 0.5 a strip of delay 0.5 runs from 0.25 to 0.75.
    b.add("Rain up", F::Strips, Easing::Linear, grid(strips(C::WipeUp, O::Random, 0.5), 480, 1));
    b.add("Streaks from left", F::Strips, Easing::Linear, grid(strips(C::WipeRight, O::Random, 0.5), 1, 270));
    b.add("Streaks from right", F::Strips, Easing::Linear, grid(strips(C::WipeLeft, O::Random, 0.5), 1, 270));

    // 108-120 dissolves
    using M = DissolveParams::Mask;
    // The number after the mask is the grain in pixels: the side of a noise block, or of one step
    // of the 8 x 8 ordered pattern, which at grain 8 repeats every 64 pixels.
    b.add("Dissolve", F::Dissolve, Easing::Linear, DissolveParams{M::Noise, 1});
    b.add("Grainy dissolve", F::Dissolve, Easing::Linear, DissolveParams{M::Noise, 2});
    b.add("Coarse dissolve", F::Dissolve, Easing::Linear, DissolveParams{M::Noise, 4});
    b.add("Pattern dissolve, fine", F::Dissolve, Easing::Linear, DissolveParams{M::Ordered, 1});
    b.add("Pattern dissolve", F::Dissolve, Easing::Linear, DissolveParams{M::Ordered, 2});
    b.add("Pattern dissolve, coarse", F::Dissolve, Easing::Linear, DissolveParams{M::Ordered, 4});
    b.add("Pattern dissolve, large", F::Dissolve, Easing::Linear, DissolveParams{M::Ordered, 8});
    // Position makes up 70 percent of a pixel's threshold and noise the rest. At half time about
    // the first 29 percent of the travel is fully new and what lies beyond about 72 percent still
    // old.
    for (const Side &s : kFourSides)
        b.add(named("Dissolve from %1", s.name), F::Dissolve, Easing::Linear, DissolveParams{M::Linear, 1, s.origin});
    b.add("Dissolve from centre", F::Dissolve, Easing::Linear, DissolveParams{M::Radial, 1, Origin::Centre});
    // For the radial mask the renderer only asks whether the origin is Centre; Left stands here
    // for "not Centre" and turns the order inward.
    b.add("Dissolve to centre", F::Dissolve, Easing::Linear, DissolveParams{M::Radial, 1, Origin::Left});

    // 121-140 irises and shapes
    using S = IrisParams::Shape;
    const std::pair<S, const char *> shapes[] = {
        {S::Circle, "Circle"}, {S::Box, "Box"},     {S::Diamond, "Diamond"},   {S::Star, "Star"},
        {S::Cross, "Cross"},   {S::Heart, "Heart"}, {S::Triangle, "Triangle"}, {S::Hexagon, "Hexagon"}};
    for (const auto &[shape, name] : shapes) {
        b.add(named("%1 out", name), F::Iris, Easing::InQuad, IrisParams{shape, Origin::Centre, false});
        // The last flag makes the shape hold the old picture and shrink over the new one, instead
        // of holding the new one and growing.
        b.add(named("%1 in", name), F::Iris, Easing::OutQuad, IrisParams{shape, Origin::Centre, true});
    }
    for (const Side &s : kCorners)
        b.add(named("Circle from %1", s.name), F::Iris, Easing::InOutQuad, IrisParams{S::Circle, s.origin, false});

    // 141-162 sweeps
    const std::pair<double, int> hours[] = {{0, 12}, {90, 3}, {180, 6}, {270, 9}};
    for (const auto &[deg, hour] : hours) {
        b.add(named("Clock sweep from %1, clockwise", hour), F::Sweep, Easing::Linear,
              SweepParams{Origin::Centre, deg, 360, 1, true, false});
        // Same start angle, but the wedge grows backwards from it, from deg - sweep to deg.
        b.add(named("Clock sweep from %1, counter-clockwise", hour), F::Sweep, Easing::Linear,
              SweepParams{Origin::Centre, deg, 360, 1, false, false});
    }
    // Blades times degrees per blade must come to 360 about the centre. Less would leave old
    // wedges until the final frame, and more would overlap, where the even-odd fill shows the old
    // picture again.
    b.add("Double sweep from 12 and 6", F::Sweep, Easing::Linear, SweepParams{Origin::Centre, 0, 180, 2, true, false});
    b.add("Double sweep from 3 and 9", F::Sweep, Easing::Linear, SweepParams{Origin::Centre, 90, 180, 2, true, false});
    // A pivot on an edge needs only the half turn that faces the picture. Angles run clockwise
    // from 12 o'clock, so from the top edge the wedge goes from 90 (right) through 180 (down) to
    // 270 (left).
    b.add("Fan from top", F::Sweep, Easing::InOutQuad, SweepParams{Origin::Top, 90, 180, 1, true, false});
    b.add("Fan from bottom", F::Sweep, Easing::InOutQuad, SweepParams{Origin::Bottom, 270, 180, 1, true, false});
    b.add("Fan from left", F::Sweep, Easing::InOutQuad, SweepParams{Origin::Left, 0, 180, 1, true, false});
    b.add("Fan from right", F::Sweep, Easing::InOutQuad, SweepParams{Origin::Right, 180, 180, 1, true, false});
    // Start angles in the order of kCorners, each chosen so that a clockwise quarter turn stays
    // inside the picture: from the top left, 90 to 180 is right to down.
    const double cornerStart[] = {90, 180, 0, 270};
    for (int i = 0; i < 4; ++i)
        b.add(named("Corner sweep from %1", kCorners[i].name), F::Sweep, Easing::InOutQuad,
              SweepParams{kCorners[i].origin, cornerStart[i], 90, 1, true, false});
    b.add("Windmill clockwise", F::Sweep, Easing::Linear, SweepParams{Origin::Centre, 0, 90, 4, true, false});
    b.add("Windmill counter-clockwise", F::Sweep, Easing::Linear, SweepParams{Origin::Centre, 0, 90, 4, false, false});
    // The last flag opens the wedge evenly to both sides of the start angle, and the clockwise
    // flag is then ignored. At eased progress 0.25 it spans -45 to 45 degrees.
    b.add("Split sweep from top", F::Sweep, Easing::InOutQuad, SweepParams{Origin::Centre, 0, 360, 1, true, true});
    b.add("Split sweep from bottom", F::Sweep, Easing::InOutQuad, SweepParams{Origin::Centre, 180, 360, 1, true, true});

    // 163-176 zooms
    b.add("Zoom in", F::Zoom, Easing::OutCubic, ZoomParams{Origin::Centre, false});
    // Here the old picture shrinks towards the anchor over the new one; with false the new picture
    // grows out of the anchor over the old.
    b.add("Zoom out", F::Zoom, Easing::InCubic, ZoomParams{Origin::Centre, true});
    for (const Side &s : kCorners)
        b.add(named("Zoom in from %1", s.name), F::Zoom, Easing::OutCubic, ZoomParams{s.origin, false});
    for (const Side &s : kCorners)
        b.add(named("Zoom out to %1", s.name), F::Zoom, Easing::InCubic, ZoomParams{s.origin, true});
    for (const Side &s : kFourSides)
        b.add(named("Zoom in from %1", s.name), F::Zoom, Easing::OutCubic, ZoomParams{s.origin, false});

    // A member of a local object is not moved implicitly on return, so without the explicit move
    // the whole vector would be copied.
    return std::move(b.styles);
}

} // namespace

QString transitionFamilyName(TransitionFamily family)
{
    switch (family) {
    case TransitionFamily::Cut:
        return QStringLiteral("Cut");
    case TransitionFamily::Fade:
        return QStringLiteral("Fade");
    case TransitionFamily::Wipe:
        return QStringLiteral("Wipe");
    case TransitionFamily::Slide:
        return QStringLiteral("Slide");
    case TransitionFamily::Strips:
        return QStringLiteral("Strips");
    case TransitionFamily::Dissolve:
        return QStringLiteral("Dissolve");
    case TransitionFamily::Iris:
        return QStringLiteral("Iris");
    case TransitionFamily::Sweep:
        return QStringLiteral("Sweep");
    case TransitionFamily::Zoom:
        return QStringLiteral("Zoom");
    }
    // Reached only for a value outside the enumerators, which yields a null string.
    return {};
}

const std::vector<TransitionStyle> &transitionCatalogue()
{
    // Initialising a local static is thread-safe, so the first call may come from a worker thread
    // as well as the user-interface thread. The vector is const afterwards, so references to its
    // entries stay valid until the program ends.
    static const std::vector<TransitionStyle> catalogue = buildCatalogue();
    return catalogue;
}

const TransitionStyle &transitionStyle(int number)
{
    // The cut lives outside the catalogue, which keeps number 1 at index 0. Its empty parameters
    // are never read when drawing, because the renderer tests for the Cut family first.
    static const TransitionStyle cut{0, QStringLiteral("None"), TransitionFamily::Cut, Easing::Linear, {}};
    if (number == 0)
        return cut;
    const auto &all = transitionCatalogue();
    // Unlike the renderer's overload taking a number, which falls back to the cut, this lookup
    // throws for negative numbers and those past the end.
    if (number < 1 || number > int(all.size()))
        throw std::out_of_range("no transition style " + std::to_string(number));
    return all[std::size_t(number - 1)];
}

} // namespace sv::display
