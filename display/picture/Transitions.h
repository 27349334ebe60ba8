#pragma once

// The transition catalogue: styles 1 to 176, each a family with its
// parameters, and the frame renderer. A frame is a pure function of the
// two pictures, the style and the progress: frame N of a transition is the
// same picture every time, whichever thread draws it. Patterns that look
// random come from a fixed hash, never from a random generator at paint time.

#include "display/picture/Easing.h"

#include <QImage>
#include <QString>

#include <variant>
#include <vector>

namespace sv::display {

inline constexpr int kTransitionStyleCount = 176;
// The style of static pictures (show-graphic window).
inline constexpr int kRevealFromLeft = 5;

enum class TransitionFamily {
    Cut,      // style 0: the new picture replaces the old at once
    Fade,     // cross-fades, fades through a colour
    Wipe,     // the new picture uncovered in place behind a moving edge
    Slide,    // pictures moving: slide in, slide out, push
    Strips,   // a grid of cells each wiping on its own schedule: blinds,
              // splits, combs, stairs, checkerboards, boxes, random blocks
    Dissolve, // per-pixel threshold masks: noise, ordered pattern, noisy wipes
    Iris,     // shapes growing or shrinking
    Sweep,    // wedges turning about a pivot
    Zoom,     // a picture scaled from or to a point
};

QString transitionFamilyName(TransitionFamily family);

// A side, a corner or the centre of the picture.
enum class Origin { Left, Right, Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Centre };

struct FadeParams
{
    enum class Through { Nothing, Black, White };
    Through through = Through::Nothing;
};

struct WipeParams
{
    Origin from = Origin::Left; // where the edge starts (a side or a corner)
    double softness = 0;        // width of a blended edge, as a fraction of the travel
};

struct SlideParams
{
    enum class Kind {
        Cover,   // the new picture enters from `side` over the old
        Uncover, // the old picture leaves toward `side`, the new is beneath
        Push,    // the new enters from `side`, pushing the old out
    };
    Kind kind = Kind::Cover;
    Origin side = Origin::Left;
};

struct StripParams
{
    // What the new picture does inside one cell, at the cell's own progress.
    enum class Cell {
        WipeRight,
        WipeLeft,
        WipeDown,
        WipeUp, // from the cell's left, right, top, bottom
        OpenH,
        CloseH,
        OpenV,
        CloseV, // from the centre line outward, or from both sides inward
        Box,    // a rectangle growing from the cell's centre
        Appear, // the whole cell at once, half-way through its time
        SlideH,
        SlideV, // the new cell slides in; neighbours alternate sides
        DoorsOpenH,
        DoorsOpenV, // the old cell's halves slide apart
        DoorsCloseH,
        DoorsCloseV, // the new cell's halves slide together
    };
    // When each cell starts: its delay is its rank in this order.
    enum class Order {
        Together,
        Parity,
        Rows,
        Cols,
        FromTopLeft,
        FromTopRight,
        FromBottomLeft,
        FromBottomRight,
        SpiralIn,
        SpiralOut,
        SnakeRows,
        SnakeCols,
        Random,
    };
    Cell cell = Cell::WipeRight;
    Order order = Order::Together;
    // The grid, as counts (relative to the picture, so a style looks the same
    // on every monitor) or as a cell size in pixels; 0 = one cell. With
    // squareCells the rows follow from the columns.
    int cols = 0;
    int rows = 0;
    int cellWidthPx = 0;
    int cellHeightPx = 0;
    bool squareCells = false;
    // Part of the whole transition that one cell takes (0 < span <= 1).
    double span = 1.0;
};

struct DissolveParams
{
    enum class Mask {
        Noise,   // fixed-seed noise
        Ordered, // 8 x 8 ordered dither pattern
        Linear,  // noise biased along the travel from `from`
        Radial,  // noise biased by the distance from the centre
    };
    Mask mask = Mask::Noise;
    int grainPx = 1;
    Origin from = Origin::Left; // Linear: a side; Radial: Centre grows outward, else inward
};

struct IrisParams
{
    enum class Shape { Circle, Box, Diamond, Star, Cross, Heart, Triangle, Hexagon };
    Shape shape = Shape::Circle;
    Origin anchor = Origin::Centre;
    bool closing = false; // the old picture shrinks away instead of the new one growing
};

struct SweepParams
{
    Origin pivot = Origin::Centre;
    double startDeg = 0;   // clockwise from 12 o'clock
    double totalDeg = 360; // angle each blade covers
    int blades = 1;        // evenly spaced
    bool clockwise = true;
    bool bothWays = false; // the wedge opens to both sides of startDeg
};

struct ZoomParams
{
    Origin anchor = Origin::Centre;
    bool closing = false; // the old picture shrinks into the anchor instead
};

using TransitionParams = std::variant<std::monostate, FadeParams, WipeParams, SlideParams, StripParams, DissolveParams,
                                      IrisParams, SweepParams, ZoomParams>;

struct TransitionStyle
{
    int number = 0;
    QString name;
    TransitionFamily family = TransitionFamily::Cut;
    Easing easing = Easing::Linear;
    TransitionParams params;
};

// Styles 1..176 in number order.
const std::vector<TransitionStyle> &transitionCatalogue();
// 0 gives the cut; 1..176 the catalogue. Throws std::out_of_range otherwise.
const TransitionStyle &transitionStyle(int number);

// One frame of `style` at `progress` (0..1, the elapsed fraction; the
// style's easing applies inside): progress 0 gives `from`, 1 gives `to`.
// Style 0 and unknown styles give `to`. The pictures should be the same
// size; `out` gets the size of `to` (or of `from` when `to` is null) in
// Format_RGB32, reusing its buffer when it already has that size. Either
// picture may be null (it counts as black); both null leave `out` null.
// Safe to call from any thread as long as nobody writes the inputs.
void renderTransitionFrame(const QImage &from, const QImage &to, int style, double progress, QImage &out);
void renderTransitionFrame(const QImage &from, const QImage &to, const TransitionStyle &style, double progress,
                           QImage &out);

} // namespace sv::display
