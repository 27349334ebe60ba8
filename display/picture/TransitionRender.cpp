#include "display/picture/Transitions.h"

#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <limits>
#include <memory>
#include <mutex>
#include <numbers>
#include <tuple>

namespace sv::display {

namespace {

using Px = quint32;

// ---------------------------------------------------------------------------
// Frame access. All three images are Format_RGB32 of one size; rows are read
// through constScanLine so that shared inputs are never detached.

struct Frames
{
    const QImage &from;
    const QImage &to;
    QImage &out;
    int w = 0;
    int h = 0;
    uchar *outBits = nullptr;
    qsizetype outBpl = 0;

    const Px *fromRow(int y) const { return reinterpret_cast<const Px *>(from.constScanLine(y)); }
    const Px *toRow(int y) const { return reinterpret_cast<const Px *>(to.constScanLine(y)); }
    Px *outRow(int y) const { return reinterpret_cast<Px *>(outBits + y * outBpl); }
};

void copyImage(const Frames &fr, const QImage &src)
{
    const qsizetype rowBytes = qsizetype(fr.w) * 4;
    if (src.bytesPerLine() == fr.outBpl) {
        std::memcpy(fr.outBits, src.constBits(), std::size_t(fr.outBpl) * std::size_t(fr.h));
        return;
    }
    for (int y = 0; y < fr.h; ++y)
        std::memcpy(fr.outRow(y), src.constScanLine(y), std::size_t(rowBytes));
}

// Blends: an alpha of 256 is all `t`, 0 all `f`. Whole runs at one alpha,
// a byte at a time in 16-bit arithmetic, which the
// compiler turns into vector code even for plain SSE2. The alpha byte of
// RGB32 stays 0xff: 0xff * a + 0xff * (256 - a) = 0xff00.
void blendRun(Px *__restrict o, const Px *__restrict f, const Px *__restrict t, int n, uint a)
{
    auto *__restrict ob = reinterpret_cast<uchar *>(o);
    const auto *__restrict fb = reinterpret_cast<const uchar *>(f);
    const auto *__restrict tb = reinterpret_cast<const uchar *>(t);
    const quint16 aa = quint16(a), ia = quint16(256 - a);
    for (int i = 0, nb = n * 4; i < nb; ++i)
        ob[i] = uchar((tb[i] * aa + fb[i] * ia) >> 8);
}

// The same with an alpha for every byte (four per pixel).
void blendRunAlpha(Px *__restrict o, const Px *__restrict f, const Px *__restrict t, const quint16 *__restrict a4,
                   int n)
{
    auto *__restrict ob = reinterpret_cast<uchar *>(o);
    const auto *__restrict fb = reinterpret_cast<const uchar *>(f);
    const auto *__restrict tb = reinterpret_cast<const uchar *>(t);
    for (int i = 0, nb = n * 4; i < nb; ++i)
        ob[i] = uchar((tb[i] * a4[i] + fb[i] * quint16(256 - a4[i])) >> 8);
}

inline uint alpha256(double a)
{
    return uint(std::clamp(std::lround(a * 256.0), 0L, 256L));
}

// Copies runs of pixels into one output row, joining neighbouring runs that
// come from the same source row at the same shift into one memcpy.
class RowWriter
{
public:
    explicit RowWriter(Px *dst)
        : m_dst(dst)
    {}
    ~RowWriter() { flush(); }

    // Output pixels [a, b) take src[x + shift].
    void put(int a, int b, const Px *src, int shift = 0)
    {
        if (a >= b)
            return;
        if (src == m_src && shift == m_shift && a == m_end) {
            m_end = b;
            return;
        }
        flush();
        m_begin = a;
        m_end = b;
        m_src = src;
        m_shift = shift;
    }

    void flush()
    {
        if (m_src && m_end > m_begin)
            std::memcpy(m_dst + m_begin, m_src + m_begin + m_shift, std::size_t(m_end - m_begin) * sizeof(Px));
        m_src = nullptr;
        m_begin = m_end = 0;
    }

private:
    Px *m_dst;
    const Px *m_src = nullptr;
    int m_shift = 0;
    int m_begin = 0;
    int m_end = 0;
};

// Fixed-seed hash for patterns that should look random but never change.
inline quint32 hash2(quint32 x, quint32 y, quint32 seed)
{
    quint32 h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    return h;
}

// Direction of travel away from a side or corner, as a position along it:
// s(x, y) = ax * (x + 0.5) + ay * (y + 0.5) + c, 0 at `from`, 1 opposite.
struct Travel
{
    double ax = 0;
    double ay = 0;
    double c = 0;
};

void originVector(Origin o, int &dx, int &dy)
{
    dx = dy = 0;
    switch (o) {
    case Origin::Left:
        dx = 1;
        break;
    case Origin::Right:
        dx = -1;
        break;
    case Origin::Top:
        dy = 1;
        break;
    case Origin::Bottom:
        dy = -1;
        break;
    case Origin::TopLeft:
        dx = 1;
        dy = 1;
        break;
    case Origin::TopRight:
        dx = -1;
        dy = 1;
        break;
    case Origin::BottomLeft:
        dx = 1;
        dy = -1;
        break;
    case Origin::BottomRight:
        dx = -1;
        dy = -1;
        break;
    case Origin::Centre:
        break;
    }
}

Travel travelFrom(Origin from, int w, int h)
{
    int dx = 0, dy = 0;
    originVector(from, dx, dy);
    const int n = std::max(1, std::abs(dx) + std::abs(dy));
    Travel t;
    t.ax = double(dx) / (double(w) * n);
    t.ay = double(dy) / (double(h) * n);
    t.c = double((dx < 0 ? 1 : 0) + (dy < 0 ? 1 : 0)) / n;
    return t;
}

QPointF anchorPoint(Origin o, int w, int h)
{
    switch (o) {
    case Origin::Left:
        return {0, h / 2.0};
    case Origin::Right:
        return {double(w), h / 2.0};
    case Origin::Top:
        return {w / 2.0, 0};
    case Origin::Bottom:
        return {w / 2.0, double(h)};
    case Origin::TopLeft:
        return {0, 0};
    case Origin::TopRight:
        return {double(w), 0};
    case Origin::BottomLeft:
        return {0, double(h)};
    case Origin::BottomRight:
        return {double(w), double(h)};
    case Origin::Centre:
        break;
    }
    return {w / 2.0, h / 2.0};
}

// First x in [lo, hi) where the monotone predicate turns true (hi if never),
// starting the search at an estimate so a row costs a step or two.
template <class Pred>
int firstTrue(int lo, int hi, double estimate, Pred pred)
{
    int x = std::isfinite(estimate) ? int(std::clamp(std::floor(estimate), double(lo), double(hi))) : lo;
    while (x > lo && pred(x - 1))
        --x;
    while (x < hi && !pred(x))
        ++x;
    return x;
}

// A small cache for cell orders that take a while to build (a shuffle of
// every cell) but depend only on the grid.
template <class Key, class Value>
class SharedCache
{
public:
    template <class Make>
    std::shared_ptr<const Value> get(const Key &key, Make make)
    {
        {
            std::lock_guard lock(m_mutex);
            for (const auto &[k, v] : m_entries)
                if (k == key)
                    return v;
        }
        auto value = std::make_shared<const Value>(make());
        std::lock_guard lock(m_mutex);
        m_entries.emplace_front(key, value);
        if (m_entries.size() > 6)
            m_entries.pop_back();
        return value;
    }

private:
    std::mutex m_mutex;
    std::deque<std::pair<Key, std::shared_ptr<const Value>>> m_entries;
};

// ---------------------------------------------------------------------------
// Fade

void renderFade(const Frames &fr, const FadeParams &p, double e)
{
    if (p.through == FadeParams::Through::Nothing) {
        const uint a = alpha256(e);
        for (int y = 0; y < fr.h; ++y)
            blendRun(fr.outRow(y), fr.fromRow(y), fr.toRow(y), fr.w, a);
        return;
    }
    // Into the colour during the first half, out of it during the second.
    const std::vector<Px> colour(std::size_t(fr.w),
                                 p.through == FadeParams::Through::Black ? 0xff000000u : 0xffffffffu);
    const bool firstHalf = e < 0.5;
    const uint a = alpha256(firstHalf ? 2.0 * e : 2.0 * (1.0 - e));
    for (int y = 0; y < fr.h; ++y)
        blendRun(fr.outRow(y), firstHalf ? fr.fromRow(y) : fr.toRow(y), colour.data(), fr.w, a);
}

// ---------------------------------------------------------------------------
// Wipe: the edge is a line across the travel; along any row the new part,
// the blended band and the old part are three runs.

void renderWipe(const Frames &fr, const WipeParams &p, double e)
{
    const Travel tr = travelFrom(p.from, fr.w, fr.h);
    const double soft = std::max(0.0, p.softness);
    const double edge = e * (1.0 + soft);
    std::vector<quint16> a4;
    int bandBegin = -1, bandEnd = -1;
    for (int y = 0; y < fr.h; ++y) {
        const double rowC = tr.ay * (y + 0.5) + tr.c;
        // Alpha of the new picture at x: 256 inside the edge, 0 beyond it,
        // linear in x across the soft edge.
        const double a0 = soft > 0 ? (edge - rowC - tr.ax * 0.5) / soft * 256.0 : 0.0;
        const double da = soft > 0 ? -tr.ax / soft * 256.0 : 0.0;
        auto alphaAt = [&](int x) -> uint {
            if (soft <= 0)
                return tr.ax * (x + 0.5) + rowC < edge ? 256u : 0u;
            const double a = a0 + da * x;
            return a >= 256.0 ? 256u : a <= 0.0 ? 0u : uint(a + 0.5);
        };
        const Px *f = fr.fromRow(y);
        const Px *t = fr.toRow(y);
        Px *o = fr.outRow(y);
        auto band = [&](int a, int b) {
            if (a >= b)
                return;
            // A row of a side-to-side wipe is like every other: reuse it.
            const bool sameAsLastRow = tr.ay == 0 && a == bandBegin && b == bandEnd;
            if (!sameAsLastRow) {
                a4.resize(std::size_t(b - a) * 4);
                qint64 acc = std::llround((a0 + da * a) * 65536.0);
                const qint64 step = std::llround(da * 65536.0);
                for (int x = a; x < b; ++x, acc += step) {
                    const quint16 v = quint16(std::clamp<qint64>((acc + 32768) >> 16, 0, 256));
                    quint16 *q = a4.data() + std::size_t(x - a) * 4;
                    q[0] = q[1] = q[2] = q[3] = v;
                }
                bandBegin = a;
                bandEnd = b;
            }
            blendRunAlpha(o + a, f + a, t + a, a4.data(), b - a);
        };
        if (tr.ax == 0) {
            const uint a = alphaAt(0);
            if (a >= 256)
                std::memcpy(o, t, std::size_t(fr.w) * sizeof(Px));
            else if (a == 0)
                std::memcpy(o, f, std::size_t(fr.w) * sizeof(Px));
            else
                blendRun(o, f, t, fr.w, a);
            continue;
        }
        // Where s reaches the inner and the outer side of the edge.
        const double xInner = (edge - soft - rowC) / tr.ax - 0.5;
        const double xOuter = (edge - rowC) / tr.ax - 0.5;
        if (tr.ax > 0) {
            const int newEnd = firstTrue(0, fr.w, xInner, [&](int x) { return alphaAt(x) < 256; });
            const int oldBegin = firstTrue(newEnd, fr.w, xOuter, [&](int x) { return alphaAt(x) == 0; });
            std::memcpy(o, t, std::size_t(newEnd) * sizeof(Px));
            band(newEnd, oldBegin);
            std::memcpy(o + oldBegin, f + oldBegin, std::size_t(fr.w - oldBegin) * sizeof(Px));
        } else {
            const int oldEnd = firstTrue(0, fr.w, xOuter, [&](int x) { return alphaAt(x) > 0; });
            const int newBegin = firstTrue(oldEnd, fr.w, xInner, [&](int x) { return alphaAt(x) >= 256; });
            std::memcpy(o, f, std::size_t(oldEnd) * sizeof(Px));
            band(oldEnd, newBegin);
            std::memcpy(o + newBegin, t + newBegin, std::size_t(fr.w - newBegin) * sizeof(Px));
        }
    }
}

// ---------------------------------------------------------------------------
// Slide: two layers, each the whole picture at an offset; the upper one wins.
// Uncovered pixels (none in practice) are black.

struct Layer
{
    const QImage *image;
    int dx;
    int dy;
};

void renderLayers(const Frames &fr, Layer lower, Layer upper)
{
    const std::vector<Px> black(std::size_t(fr.w), 0xff000000u);
    for (int y = 0; y < fr.h; ++y) {
        RowWriter wr(fr.outRow(y));
        auto rowOf = [&](const Layer &l) -> const Px * {
            const int sy = y - l.dy;
            return (sy >= 0 && sy < fr.h) ? reinterpret_cast<const Px *>(l.image->constScanLine(sy)) : nullptr;
        };
        auto span = [&](const Px *row, const Layer &l, int &a, int &b) {
            a = row ? std::clamp(l.dx, 0, fr.w) : 0;
            b = row ? std::clamp(l.dx + fr.w, 0, fr.w) : 0;
        };
        const Px *lo = rowOf(lower);
        const Px *up = rowOf(upper);
        int la = 0, lb = 0, ua = 0, ub = 0;
        span(lo, lower, la, lb);
        span(up, upper, ua, ub);
        // Pixels [a, b) not under the upper layer: the lower layer or black.
        auto lowerRun = [&](int a, int b) {
            const int ia = std::max(a, la), ib = std::min(b, lb);
            if (ia >= ib) {
                wr.put(a, b, black.data());
                return;
            }
            wr.put(a, ia, black.data());
            wr.put(ia, ib, lo, -lower.dx);
            wr.put(ib, b, black.data());
        };
        if (ua < ub) {
            lowerRun(0, ua);
            wr.put(ua, ub, up, -upper.dx);
            lowerRun(ub, fr.w);
        } else {
            lowerRun(0, fr.w);
        }
    }
}

void renderSlide(const Frames &fr, const SlideParams &p, double e)
{
    int dx = 0, dy = 0;
    originVector(p.side, dx, dy); // pointing away from the side, into the picture
    const int ox = int(std::lround(e * fr.w));
    const int oy = int(std::lround(e * fr.h));
    switch (p.kind) {
    case SlideParams::Kind::Cover:
        renderLayers(fr, {&fr.from, 0, 0}, {&fr.to, dx * (ox - fr.w), dy * (oy - fr.h)});
        break;
    case SlideParams::Kind::Uncover:
        renderLayers(fr, {&fr.to, 0, 0}, {&fr.from, -dx * ox, -dy * oy});
        break;
    case SlideParams::Kind::Push:
        renderLayers(fr, {&fr.from, dx * ox, dy * oy}, {&fr.to, dx * (ox - fr.w), dy * (oy - fr.h)});
        break;
    }
}

// ---------------------------------------------------------------------------
// Strips: a grid of cells, each running its own little wipe.

struct Grid
{
    std::vector<int> xs; // cols + 1 boundaries
    std::vector<int> ys; // rows + 1 boundaries
    int cols() const { return int(xs.size()) - 1; }
    int rows() const { return int(ys.size()) - 1; }
};

std::vector<int> bounds(int length, int count, int cellPx)
{
    std::vector<int> b;
    if (cellPx > 0) {
        for (int v = 0; v < length; v += cellPx)
            b.push_back(v);
        b.push_back(length);
        return b;
    }
    count = std::clamp(count, 1, std::max(1, length));
    for (int i = 0; i <= count; ++i)
        b.push_back(int(qint64(i) * length / count));
    return b;
}

Grid makeGrid(const StripParams &p, int w, int h)
{
    Grid g;
    g.xs = bounds(w, p.cols, p.cellWidthPx);
    int rows = p.rows;
    if (rows <= 0 && p.cellHeightPx <= 0 && p.squareCells)
        rows = int(std::lround(double(g.cols()) * h / std::max(1, w)));
    g.ys = bounds(h, std::max(1, rows), p.cellHeightPx);
    return g;
}

// Rank of every cell (row-major) in a clockwise spiral from the top-left
// corner inward.
std::vector<int> spiralRanks(int cols, int rows)
{
    std::vector<int> rank(std::size_t(cols) * rows, 0);
    int top = 0, bottom = rows - 1, left = 0, right = cols - 1, r = 0;
    while (top <= bottom && left <= right) {
        for (int i = left; i <= right; ++i)
            rank[std::size_t(top) * cols + i] = r++;
        for (int j = top + 1; j <= bottom; ++j)
            rank[std::size_t(j) * cols + right] = r++;
        if (top < bottom)
            for (int i = right - 1; i >= left; --i)
                rank[std::size_t(bottom) * cols + i] = r++;
        if (left < right)
            for (int j = bottom - 1; j > top; --j)
                rank[std::size_t(j) * cols + left] = r++;
        ++top, --bottom, ++left, --right;
    }
    return rank;
}

// A fixed shuffle: every cell gets its own rank, so exactly the expected
// share of cells has turned at any moment.
std::vector<int> randomRanks(int cols, int rows)
{
    const std::size_t n = std::size_t(cols) * rows;
    std::vector<std::pair<quint32, int>> keyed(n);
    for (std::size_t k = 0; k < n; ++k)
        keyed[k] = {hash2(quint32(k % cols), quint32(k / cols), 0x5eed), int(k)};
    std::sort(keyed.begin(), keyed.end());
    std::vector<int> rank(n);
    for (std::size_t r = 0; r < n; ++r)
        rank[std::size_t(keyed[r].second)] = int(r);
    return rank;
}

using RankKey = std::tuple<int, int, int>;
SharedCache<RankKey, std::vector<int>> &rankCache()
{
    static SharedCache<RankKey, std::vector<int>> cache;
    return cache;
}

// Delay of every cell, 0..1, row-major.
std::vector<float> cellDelays(StripParams::Order order, int cols, int rows)
{
    using O = StripParams::Order;
    const std::size_t n = std::size_t(cols) * rows;
    std::vector<float> d(n, 0.0f);
    auto frac = [](int k, int count) { return count > 1 ? float(k) / float(count - 1) : 0.0f; };
    std::shared_ptr<const std::vector<int>> ranks;
    if (order == O::SpiralIn || order == O::SpiralOut)
        ranks = rankCache().get({1, cols, rows}, [&] { return spiralRanks(cols, rows); });
    else if (order == O::Random)
        ranks = rankCache().get({2, cols, rows}, [&] { return randomRanks(cols, rows); });
    for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < cols; ++i) {
            const std::size_t k = std::size_t(j) * cols + i;
            const int diag = cols + rows - 1;
            float v = 0;
            switch (order) {
            case O::Together:
                v = 0;
                break;
            case O::Parity:
                v = float((i + j) & 1);
                break;
            case O::Rows:
                v = frac(j, rows);
                break;
            case O::Cols:
                v = frac(i, cols);
                break;
            case O::FromTopLeft:
                v = frac(i + j, diag);
                break;
            case O::FromTopRight:
                v = frac(cols - 1 - i + j, diag);
                break;
            case O::FromBottomLeft:
                v = frac(i + rows - 1 - j, diag);
                break;
            case O::FromBottomRight:
                v = frac(cols - 1 - i + rows - 1 - j, diag);
                break;
            case O::SpiralIn:
                v = frac((*ranks)[k], int(n));
                break;
            case O::SpiralOut:
                v = 1.0f - frac((*ranks)[k], int(n));
                break;
            case O::SnakeRows:
                v = frac(j * cols + ((j & 1) ? cols - 1 - i : i), int(n));
                break;
            case O::SnakeCols:
                v = frac(i * rows + ((i & 1) ? rows - 1 - j : j), int(n));
                break;
            case O::Random:
                v = frac((*ranks)[k], int(n));
                break;
            }
            d[k] = v;
        }
    }
    return d;
}

inline int part(double l, int length)
{
    return int(std::lround(l * length));
}

// A run of an output row: pixels [x0, x1) take the old (src 0) or the new
// (src 1) picture's pixel at (x + dx, y + dy).
struct Seg
{
    int x0;
    int x1;
    int src;
    int dx;
    int dy;
};

class SegList
{
public:
    void clear() { m_segs.clear(); }
    const std::vector<Seg> &segs() const { return m_segs; }

    void put(int x0, int x1, int src, int dx = 0, int dy = 0)
    {
        if (x0 >= x1)
            return;
        if (!m_segs.empty()) {
            Seg &b = m_segs.back();
            if (b.x1 == x0 && b.src == src && b.dx == dx && b.dy == dy) {
                b.x1 = x1;
                return;
            }
        }
        m_segs.push_back({x0, x1, src, dx, dy});
    }

private:
    std::vector<Seg> m_segs;
};

// One cell at its progress l, with the sizes its runs need worked out once
// per frame rather than once per row.
struct Cell
{
    StripParams::Cell mode = StripParams::Cell::Appear;
    double l = 0;
    bool odd = false;
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    int nw = 0, nh = 0;   // the new part's width and height
    int mx = 0, my = 0;   // the middle, for doors
    int slH = 0, srH = 0; // how far the left and right halves have moved
    int slV = 0, srV = 0; // the top and bottom halves
    int cw() const { return x1 - x0; }
    int ch() const { return y1 - y0; }
};

Cell makeCell(StripParams::Cell mode, double l, bool odd, int x0, int x1, int y0, int y1)
{
    using C = StripParams::Cell;
    Cell c{mode, l, odd, x0, x1, y0, y1};
    c.mx = x0 + c.cw() / 2;
    c.my = y0 + c.ch() / 2;
    // Only what the mode uses: fine grids have tens of thousands of cells.
    switch (mode) {
    case C::Appear:
        break;
    case C::DoorsOpenH:
    case C::DoorsCloseH:
        c.slH = part(l, c.mx - x0);
        c.srH = part(l, x1 - c.mx);
        break;
    case C::DoorsOpenV:
    case C::DoorsCloseV:
        c.slV = part(l, c.my - y0);
        c.srV = part(l, y1 - c.my);
        break;
    default:
        c.nw = part(l, c.cw());
        c.nh = part(l, c.ch());
        break;
    }
    return c;
}

// Rows of the cell at which its runs change; between them every row of the
// cell is copied the same way.
void cellBreaks(const Cell &c, std::vector<int> &breaks)
{
    using C = StripParams::Cell;
    const int ch = c.ch();
    switch (c.mode) {
    case C::WipeDown:
        breaks.push_back(c.y0 + c.nh);
        break;
    case C::WipeUp:
        breaks.push_back(c.y1 - c.nh);
        break;
    case C::OpenV:
    case C::Box: {
        const int a = c.y0 + (ch - c.nh) / 2;
        breaks.push_back(a);
        breaks.push_back(a + c.nh);
        break;
    }
    case C::CloseV: {
        const int m = ch - c.nh, a = c.y0 + (ch - m) / 2;
        breaks.push_back(a);
        breaks.push_back(a + m);
        break;
    }
    case C::SlideV:
        breaks.push_back(c.odd ? c.y1 - c.nh : c.y0 + c.nh);
        break;
    case C::DoorsOpenV:
        breaks.push_back(c.my - c.slV);
        breaks.push_back(c.my);
        breaks.push_back(c.my + c.srV);
        break;
    case C::DoorsCloseV:
        breaks.push_back(c.y0 + c.slV);
        breaks.push_back(c.my);
        breaks.push_back(c.y1 - c.srV);
        break;
    default: // the same runs on every row
        break;
    }
}

// The runs of row y of one cell.
void cellSegs(const Cell &c, int y, SegList &out)
{
    using C = StripParams::Cell;
    const int x0 = c.x0, x1 = c.x1, y0 = c.y0, y1 = c.y1, cw = c.cw(), ch = c.ch();
    const int nw = c.nw, nh = c.nh, mx = c.mx, my = c.my;
    auto whole = [&](int src, int dy = 0) { out.put(x0, x1, src, 0, dy); };
    switch (c.mode) {
    case C::WipeRight:
        out.put(x0, x0 + nw, 1);
        out.put(x0 + nw, x1, 0);
        break;
    case C::WipeLeft:
        out.put(x0, x1 - nw, 0);
        out.put(x1 - nw, x1, 1);
        break;
    case C::WipeDown:
        whole(y - y0 < nh ? 1 : 0);
        break;
    case C::WipeUp:
        whole(y1 - 1 - y < nh ? 1 : 0);
        break;
    case C::OpenH: {
        const int a = x0 + (cw - nw) / 2;
        out.put(x0, a, 0);
        out.put(a, a + nw, 1);
        out.put(a + nw, x1, 0);
        break;
    }
    case C::CloseH: {
        const int m = cw - nw, a = x0 + (cw - m) / 2;
        out.put(x0, a, 1);
        out.put(a, a + m, 0);
        out.put(a + m, x1, 1);
        break;
    }
    case C::OpenV: {
        const int a = y0 + (ch - nh) / 2;
        whole(y >= a && y < a + nh ? 1 : 0);
        break;
    }
    case C::CloseV: {
        const int m = ch - nh, a = y0 + (ch - m) / 2;
        whole(y >= a && y < a + m ? 0 : 1);
        break;
    }
    case C::Box: {
        const int ax = x0 + (cw - nw) / 2, ay = y0 + (ch - nh) / 2;
        if (y >= ay && y < ay + nh) {
            out.put(x0, ax, 0);
            out.put(ax, ax + nw, 1);
            out.put(ax + nw, x1, 0);
        } else {
            whole(0);
        }
        break;
    }
    case C::Appear:
        whole(c.l >= 0.5 ? 1 : 0);
        break;
    case C::SlideH:
        if (!c.odd) {
            out.put(x0, x0 + nw, 1, cw - nw);
            out.put(x0 + nw, x1, 0);
        } else {
            out.put(x0, x1 - nw, 0);
            out.put(x1 - nw, x1, 1, -(cw - nw));
        }
        break;
    case C::SlideV:
        if (!c.odd)
            y - y0 < nh ? whole(1, ch - nh) : whole(0);
        else
            y1 - 1 - y < nh ? whole(1, -(ch - nh)) : whole(0);
        break;
    case C::DoorsOpenH:
        out.put(x0, mx - c.slH, 0, c.slH);
        out.put(mx - c.slH, mx + c.srH, 1);
        out.put(mx + c.srH, x1, 0, -c.srH);
        break;
    case C::DoorsCloseH:
        out.put(x0, x0 + c.slH, 1, mx - x0 - c.slH);
        out.put(x0 + c.slH, x1 - c.srH, 0);
        out.put(x1 - c.srH, x1, 1, -(x1 - mx - c.srH));
        break;
    case C::DoorsOpenV:
        if (y < my)
            y < my - c.slV ? whole(0, c.slV) : whole(1);
        else
            y >= my + c.srV ? whole(0, -c.srV) : whole(1);
        break;
    case C::DoorsCloseV:
        if (y < my)
            y < y0 + c.slV ? whole(1, my - y0 - c.slV) : whole(0);
        else
            y >= y1 - c.srV ? whole(1, -(y1 - my - c.srV)) : whole(0);
        break;
    }
}

void selectRun(Px *__restrict o, const Px *__restrict f, const Px *__restrict t, const Px *__restrict mask, int n)
{
    for (int x = 0; x < n; ++x)
        o[x] = (t[x] & mask[x]) | (f[x] & ~mask[x]);
}

// Copies rows [r0, r1) by the runs. Many short unshifted runs (random lines,
// fine blocks) go through a per-pixel select instead of one memcpy each.
void applySegs(const Frames &fr, const SegList &list, int r0, int r1, std::vector<Px> &mask)
{
    const auto &segs = list.segs();
    const bool unshifted = std::all_of(segs.begin(), segs.end(), [](const Seg &s) { return s.dx == 0 && s.dy == 0; });
    if (unshifted && int(segs.size()) > fr.w / 16) {
        mask.assign(std::size_t(fr.w), 0u);
        for (const Seg &s : segs)
            if (s.src == 1)
                std::fill(mask.begin() + s.x0, mask.begin() + s.x1, ~0u);
        for (int y = r0; y < r1; ++y)
            selectRun(fr.outRow(y), fr.fromRow(y), fr.toRow(y), mask.data(), fr.w);
        return;
    }
    for (int y = r0; y < r1; ++y) {
        Px *o = fr.outRow(y);
        for (const Seg &s : segs) {
            const Px *src = s.src ? fr.toRow(y + s.dy) : fr.fromRow(y + s.dy);
            std::memcpy(o + s.x0, src + s.x0 + s.dx, std::size_t(s.x1 - s.x0) * sizeof(Px));
        }
    }
}

bool movesPixels(StripParams::Cell mode)
{
    using C = StripParams::Cell;
    return mode == C::SlideH || mode == C::SlideV || mode == C::DoorsOpenH || mode == C::DoorsOpenV ||
           mode == C::DoorsCloseH || mode == C::DoorsCloseV;
}

// Many cells in place (random lines, rain, fine blocks): a mask of the row,
// repainted only for the cells that change at a row, picks each pixel.
void maskBand(const Frames &fr, const std::vector<Cell> &band, std::vector<Px> &mask, SegList &segs)
{
    const int y0 = band.front().y0, y1 = band.front().y1;
    auto paint = [&](const Cell &c, int y) {
        segs.clear();
        cellSegs(c, y, segs);
        for (const Seg &s : segs.segs())
            std::fill(mask.begin() + s.x0, mask.begin() + s.x1, s.src ? ~0u : 0u);
    };
    std::vector<int> breaks;
    std::vector<std::pair<int, std::size_t>> events;
    for (std::size_t i = 0; i < band.size(); ++i) {
        paint(band[i], y0);
        breaks.clear();
        cellBreaks(band[i], breaks);
        for (int b : breaks)
            if (b > y0 && b < y1)
                events.emplace_back(b, i);
    }
    std::sort(events.begin(), events.end());
    std::size_t next = 0;
    for (int y = y0; y < y1; ++y) {
        for (; next < events.size() && events[next].first <= y; ++next)
            paint(band[events[next].second], y);
        selectRun(fr.outRow(y), fr.fromRow(y), fr.toRow(y), mask.data(), fr.w);
    }
}

// Few cells, or cells that move pixels: rows are copied in runs between the
// rows where some cell changes.
void runBand(const Frames &fr, const std::vector<Cell> &band, std::vector<Px> &mask, SegList &segs)
{
    const int y0 = band.front().y0, y1 = band.front().y1;
    std::vector<int> breaks{y0, y1};
    for (const Cell &c : band)
        cellBreaks(c, breaks);
    std::sort(breaks.begin(), breaks.end());
    breaks.erase(std::unique(breaks.begin(), breaks.end()), breaks.end());
    for (std::size_t b = 0; b + 1 < breaks.size(); ++b) {
        const int r0 = std::max(breaks[b], y0), r1 = std::min(breaks[b + 1], y1);
        if (r0 >= r1)
            continue;
        segs.clear();
        for (const Cell &c : band)
            cellSegs(c, r0, segs);
        applySegs(fr, segs, r0, r1, mask);
    }
}

void renderStrips(const Frames &fr, const StripParams &p, double e)
{
    const Grid g = makeGrid(p, fr.w, fr.h);
    const int cols = g.cols(), rows = g.rows();
    const std::vector<float> delay = cellDelays(p.order, cols, rows);
    const double span = std::clamp(p.span, 1e-3, 1.0);
    const bool byMask = cols > 16 && !movesPixels(p.cell);

    std::vector<Px> mask(std::size_t(fr.w), 0u);
    if (byMask && p.cell == StripParams::Cell::Appear) {
        // Whole cells at once (random blocks): a band's mask comes straight
        // from the cells' progress, with no runs to build. Fine grids have
        // tens of thousands of cells.
        for (int j = 0; j < rows; ++j) {
            const int y0 = g.ys[std::size_t(j)], y1 = g.ys[std::size_t(j) + 1];
            for (int i = 0; i < cols; ++i) {
                const double l = std::clamp((e - delay[std::size_t(j) * cols + i] * (1.0 - span)) / span, 0.0, 1.0);
                std::fill(mask.begin() + g.xs[std::size_t(i)], mask.begin() + g.xs[std::size_t(i) + 1],
                          l >= 0.5 ? ~0u : 0u);
            }
            for (int y = y0; y < y1; ++y)
                selectRun(fr.outRow(y), fr.fromRow(y), fr.toRow(y), mask.data(), fr.w);
        }
        return;
    }

    std::vector<Cell> band;
    SegList segs;
    for (int j = 0; j < rows; ++j) {
        const int y0 = g.ys[std::size_t(j)], y1 = g.ys[std::size_t(j) + 1];
        if (y0 >= y1)
            continue;
        band.clear();
        for (int i = 0; i < cols; ++i) {
            const int x0 = g.xs[std::size_t(i)], x1 = g.xs[std::size_t(i) + 1];
            if (x0 >= x1)
                continue;
            const double l = std::clamp((e - delay[std::size_t(j) * cols + i] * (1.0 - span)) / span, 0.0, 1.0);
            band.push_back(makeCell(p.cell, l, ((i + j) & 1) != 0, x0, x1, y0, y1));
        }
        if (band.empty())
            continue;
        if (byMask)
            maskBand(fr, band, mask, segs);
        else
            runBand(fr, band, mask, segs);
    }
}

// ---------------------------------------------------------------------------
// Dissolve: every pixel has a threshold 0..255 and shows the new picture once
// the progress passes it. The threshold is a column term plus a row term
// plus a 256 x 256 tile of noise or of the ordered pattern, so nothing of
// the frame's size is ever built: each row's thresholds are summed into a
// line buffer and the pixels picked in one vectorised pass.

constexpr int kTile = 256;

constexpr int kBayer8[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},    {48, 16, 56, 24, 50, 18, 58, 26}, {12, 44, 4, 36, 14, 46, 6, 38},
    {60, 28, 52, 20, 62, 30, 54, 22}, {3, 35, 11, 43, 1, 33, 9, 41},    {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37},   {63, 31, 55, 23, 61, 29, 53, 21},
};

// Noise with values 0..1 (exclusive) in a tile of grain-sized blocks.
const std::vector<float> &noiseTile(int grain)
{
    static std::mutex mutex;
    static std::vector<std::pair<int, std::unique_ptr<std::vector<float>>>> tiles;
    std::lock_guard lock(mutex);
    for (const auto &[g, tile] : tiles)
        if (g == grain)
            return *tile;
    auto tile = std::make_unique<std::vector<float>>(std::size_t(kTile) * kTile);
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x)
            (*tile)[std::size_t(y) * kTile + x] =
                float(hash2(quint32(x / grain), quint32(y / grain), 0x0d15u) >> 8) / float(1 << 24);
    tiles.emplace_back(grain, std::move(tile));
    return *tiles.back().second;
}

// Pixels whose threshold (column term + row term + tile) is below the level
// take the new picture.
void dissolveRun(Px *__restrict o, const Px *__restrict f, const Px *__restrict t, const qint16 *__restrict col,
                 const quint8 *__restrict tile, qint16 row, int n, qint32 level)
{
    for (int i = 0; i < n; ++i) {
        const qint32 threshold = col[i] + row + tile[i];
        const Px pick = Px((threshold - level) >> 31); // all ones below the level
        o[i] = f[i] ^ ((f[i] ^ t[i]) & pick);
    }
}

void renderDissolve(const Frames &fr, const DissolveParams &p, double e)
{
    using M = DissolveParams::Mask;
    const int grain = std::clamp(p.grainPx, 1, 32);
    // Shares of the threshold: where the pixel lies, and the pattern.
    const double placeShare = (p.mask == M::Linear || p.mask == M::Radial) ? 0.7 * 255.0 : 0.0;
    const double patternShare = 255.0 - placeShare;

    std::vector<quint8> tile(std::size_t(kTile) * kTile);
    if (p.mask == M::Ordered) {
        for (int y = 0; y < kTile; ++y)
            for (int x = 0; x < kTile; ++x)
                tile[std::size_t(y) * kTile + x] =
                    quint8((kBayer8[(y / grain) & 7][(x / grain) & 7] + 0.5) / 64.0 * patternShare);
    } else {
        const std::vector<float> &noise = noiseTile(grain);
        for (std::size_t k = 0; k < tile.size(); ++k)
            tile[k] = quint8(noise[k] * patternShare);
    }

    // Column and row terms of the place: a side's distance along the travel,
    // or the squared distance from the centre (so the area shown grows
    // evenly with time).
    std::vector<qint16> col(std::size_t(fr.w), 0), row(std::size_t(fr.h), 0);
    if (p.mask == M::Linear) {
        int dx = 0, dy = 0;
        originVector(p.from, dx, dy);
        const double share = placeShare / std::max(1, std::abs(dx) + std::abs(dy));
        auto along = [](int d, int v, int length) {
            const double s = (v + 0.5) / length;
            return d > 0 ? s : d < 0 ? 1.0 - s : 0.0;
        };
        for (int x = 0; x < fr.w; ++x)
            col[std::size_t(x)] = qint16(std::floor(share * along(dx, x, fr.w)));
        for (int y = 0; y < fr.h; ++y)
            row[std::size_t(y)] = qint16(std::floor(share * along(dy, y, fr.h)));
    } else if (p.mask == M::Radial) {
        const double cx = fr.w / 2.0, cy = fr.h / 2.0, d2 = cx * cx + cy * cy;
        const bool outward = p.from == Origin::Centre;
        for (int x = 0; x < fr.w; ++x) {
            const double q = (x + 0.5 - cx) * (x + 0.5 - cx) / d2;
            col[std::size_t(x)] = qint16(std::floor(placeShare * (outward ? q : 0.5 - q)));
        }
        for (int y = 0; y < fr.h; ++y) {
            const double q = (y + 0.5 - cy) * (y + 0.5 - cy) / d2;
            row[std::size_t(y)] = qint16(std::floor(placeShare * (outward ? q : 0.5 - q)));
        }
    }

    const qint32 level = qint32(std::lround(e * 256.0));
    for (int y = 0; y < fr.h; ++y) {
        const quint8 *tileRow = tile.data() + std::size_t(y % kTile) * kTile;
        const Px *f = fr.fromRow(y);
        const Px *t = fr.toRow(y);
        Px *o = fr.outRow(y);
        for (int x0 = 0; x0 < fr.w; x0 += kTile)
            dissolveRun(o + x0, f + x0, t + x0, col.data() + x0, tileRow, row[std::size_t(y)],
                        std::min(kTile, fr.w - x0), level);
    }
}

// ---------------------------------------------------------------------------
// Iris: a shape scaled about an anchor, filled with the picture it reveals.

QPolygonF regular(int n, double radius, double startDeg)
{
    QPolygonF p;
    for (int k = 0; k < n; ++k) {
        const double a = (startDeg + 360.0 * k / n) * std::numbers::pi / 180.0;
        p << QPointF(radius * std::sin(a), -radius * std::cos(a));
    }
    return p;
}

// Unit shapes about the origin; `stretched` shapes follow the picture's
// aspect ratio, the others keep their proportions.
QPolygonF unitShape(IrisParams::Shape shape, bool &stretched)
{
    using S = IrisParams::Shape;
    stretched = false;
    switch (shape) {
    case S::Circle:
        return regular(256, 1.0, 0); // facets stay under a quarter pixel at 4K
    case S::Box:
        stretched = true;
        return QPolygonF({{-1, -1}, {1, -1}, {1, 1}, {-1, 1}});
    case S::Diamond:
        stretched = true;
        return QPolygonF({{0, -1}, {1, 0}, {0, 1}, {-1, 0}});
    case S::Star: {
        QPolygonF p;
        for (int k = 0; k < 10; ++k) {
            const double r = (k % 2 == 0) ? 1.0 : 0.45;
            const double a = 36.0 * k * std::numbers::pi / 180.0;
            p << QPointF(r * std::sin(a), -r * std::cos(a));
        }
        return p;
    }
    case S::Cross: {
        const double a = 0.3;
        return QPolygonF({{-a, -1},
                          {a, -1},
                          {a, -a},
                          {1, -a},
                          {1, a},
                          {a, a},
                          {a, 1},
                          {-a, 1},
                          {-a, a},
                          {-1, a},
                          {-1, -a},
                          {-a, -a}});
    }
    case S::Heart: {
        QPolygonF p;
        const int n = 96;
        for (int k = 0; k < n; ++k) {
            const double t = 2.0 * std::numbers::pi * k / n;
            const double x = 16.0 * std::pow(std::sin(t), 3);
            const double y = 13.0 * std::cos(t) - 5.0 * std::cos(2 * t) - 2.0 * std::cos(3 * t) - std::cos(4 * t);
            // The curve spans y -17..12; centre it and put the lobes on top.
            p << QPointF(x / 17.0, -(y + 2.5) / 17.0);
        }
        return p;
    }
    case S::Triangle:
        return regular(3, 1.0, 0);
    case S::Hexagon:
        return regular(6, 1.0, 30);
    }
    return regular(128, 1.0, 0);
}

// Distance from the origin to the polygon's edge along direction (dx, dy).
double rayReach(const QPolygonF &poly, double dx, double dy)
{
    double best = std::numeric_limits<double>::infinity();
    for (qsizetype k = 0; k < poly.size(); ++k) {
        const QPointF a = poly[k], b = poly[(k + 1) % poly.size()];
        const double ex = b.x() - a.x(), ey = b.y() - a.y();
        const double den = dx * ey - dy * ex;
        if (std::abs(den) < 1e-12)
            continue;
        const double t = (a.x() * ey - a.y() * ex) / den;
        const double u = (a.x() * dy - a.y() * dx) / den;
        if (t > 0 && u >= -1e-9 && u <= 1 + 1e-9)
            best = std::min(best, t);
    }
    return best;
}

// The scale at which the shape, placed at `anchor` with unit size `unit`,
// covers the whole picture. The shapes are star-shaped about their centre,
// so covering the picture's outline is enough.
double coverScale(const QPolygonF &shape, QPointF anchor, QSizeF unit, int w, int h)
{
    double need = 0;
    const int samples = 64;
    auto check = [&](double px, double py) {
        const double qx = (px - anchor.x()) / unit.width(), qy = (py - anchor.y()) / unit.height();
        const double len = std::hypot(qx, qy);
        if (len < 1e-9)
            return;
        const double reach = rayReach(shape, qx / len, qy / len);
        if (std::isfinite(reach) && reach > 0)
            need = std::max(need, len / reach);
    };
    for (int k = 0; k <= samples; ++k) {
        const double fx = double(w) * k / samples, fy = double(h) * k / samples;
        check(fx, 0);
        check(fx, h);
        check(0, fy);
        check(w, fy);
    }
    return need * 1.02 + 1e-3;
}

// Scanline fill of polygons (even-odd) with `top` over `base`, antialiased:
// four sub-rows per pixel row, exact coverage across each sub-row. Between
// the points where a span starts or ends every pixel is covered alike, so
// rows are copied in runs and only edge pixels are blended.
void fillPolygons(const Frames &fr, const QImage &base, const QImage &top, const std::vector<QPolygonF> &polygons)
{
    constexpr int kSub = 4;
    struct Edge
    {
        double y0, y1, x0, slope;
    };
    std::vector<Edge> edges;
    for (const QPolygonF &poly : polygons)
        for (qsizetype k = 0; k < poly.size(); ++k) {
            QPointF a = poly[k], b = poly[(k + 1) % poly.size()];
            if (a.y() == b.y())
                continue;
            if (a.y() > b.y())
                std::swap(a, b);
            edges.push_back({a.y(), b.y(), a.x(), (b.x() - a.x()) / (b.y() - a.y())});
        }
    std::sort(edges.begin(), edges.end(), [](const Edge &a, const Edge &b) { return a.y0 < b.y0; });

    struct Span
    {
        double a, b;
    };
    std::vector<const Edge *> active;
    std::size_t next = 0;
    std::vector<Span> spans[kSub];
    std::vector<double> xs;
    std::vector<int> cuts;
    const double w = fr.w;

    for (int y = 0; y < fr.h; ++y) {
        const Px *bRow = reinterpret_cast<const Px *>(base.constScanLine(y));
        const Px *tRow = reinterpret_cast<const Px *>(top.constScanLine(y));
        Px *o = fr.outRow(y);

        // Edges reaching into this row.
        active.erase(std::remove_if(active.begin(), active.end(), [&](const Edge *e) { return e->y1 <= y; }),
                     active.end());
        while (next < edges.size() && edges[next].y0 < y + 1) {
            if (edges[next].y1 > y)
                active.push_back(&edges[next]);
            ++next;
        }
        bool any = false;
        for (int k = 0; k < kSub; ++k) {
            const double ys = y + (k + 0.5) / kSub;
            xs.clear();
            for (const Edge *e : active)
                if (e->y0 <= ys && ys < e->y1)
                    xs.push_back(e->x0 + (ys - e->y0) * e->slope);
            std::sort(xs.begin(), xs.end());
            spans[k].clear();
            for (std::size_t i = 0; i + 1 < xs.size(); i += 2) {
                const double a = std::clamp(xs[i], 0.0, w), b = std::clamp(xs[i + 1], 0.0, w);
                if (b > a)
                    spans[k].push_back({a, b});
            }
            any = any || !spans[k].empty();
        }
        if (!any) {
            std::memcpy(o, bRow, std::size_t(fr.w) * sizeof(Px));
            continue;
        }

        cuts.assign({0, fr.w});
        for (const auto &list : spans)
            for (const Span &sp : list)
                for (double v : {sp.a, sp.b}) {
                    const int px = int(std::floor(v));
                    cuts.push_back(std::clamp(px, 0, fr.w));
                    cuts.push_back(std::clamp(px + 1, 0, fr.w));
                }
        std::sort(cuts.begin(), cuts.end());
        cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());

        for (std::size_t c = 0; c + 1 < cuts.size(); ++c) {
            const int p0 = cuts[c], p1 = cuts[c + 1];
            // Coverage of the run's first pixel stands for the whole run.
            double cover = 0;
            for (const auto &list : spans)
                for (const Span &sp : list)
                    cover += std::max(0.0, std::min(double(p0 + 1), sp.b) - std::max(double(p0), sp.a));
            const uint a = alpha256(cover / kSub);
            if (a >= 256)
                std::memcpy(o + p0, tRow + p0, std::size_t(p1 - p0) * sizeof(Px));
            else if (a == 0)
                std::memcpy(o + p0, bRow + p0, std::size_t(p1 - p0) * sizeof(Px));
            else
                blendRun(o + p0, bRow + p0, tRow + p0, p1 - p0, a);
        }
    }
}

void renderIris(const Frames &fr, const IrisParams &p, double e)
{
    bool stretched = false;
    const QPolygonF shape = unitShape(p.shape, stretched);
    const QPointF anchor = anchorPoint(p.anchor, fr.w, fr.h);
    const double iso = std::max(1.0, std::min(fr.w, fr.h) / 2.0);
    const QSizeF unit = stretched ? QSizeF(fr.w / 2.0, fr.h / 2.0) : QSizeF(iso, iso);
    // The cover scale takes a few hundred rays against every edge of the
    // shape and is the same for every frame of a transition: worked out once.
    using CoverKey = std::tuple<int, int, int, int>;
    static SharedCache<CoverKey, double> covers;
    const double cover = *covers.get({int(p.shape), int(p.anchor), fr.w, fr.h},
                                     [&] { return coverScale(shape, anchor, unit, fr.w, fr.h); });
    const double scale = cover * (p.closing ? 1.0 - e : e);
    QTransform m;
    m.translate(anchor.x(), anchor.y());
    m.scale(unit.width() * scale, unit.height() * scale);
    if (p.closing)
        fillPolygons(fr, fr.to, fr.from, {m.map(shape)});
    else
        fillPolygons(fr, fr.from, fr.to, {m.map(shape)});
}

// ---------------------------------------------------------------------------
// Sweep: wedges about a pivot, angles clockwise from 12 o'clock.

void renderSweep(const Frames &fr, const SweepParams &p, double e)
{
    const QPointF pivot = anchorPoint(p.pivot, fr.w, fr.h);
    double radius = 0;
    for (const QPointF c : {QPointF(0, 0), QPointF(fr.w, 0), QPointF(0, fr.h), QPointF(fr.w, fr.h)})
        radius = std::max(radius, std::hypot(c.x() - pivot.x(), c.y() - pivot.y()));
    radius += 2;

    const double sweep = e * p.totalDeg;
    const int blades = std::max(1, p.blades);
    std::vector<QPolygonF> wedges;
    for (int k = 0; k < blades; ++k) {
        const double base = p.startDeg + 360.0 * k / blades;
        double a0 = base, a1 = base + sweep;
        if (p.bothWays) {
            a0 = base - sweep / 2;
            a1 = base + sweep / 2;
        } else if (!p.clockwise) {
            a0 = base - sweep;
            a1 = base;
        }
        // The arc lies outside the picture, so a step of a degree is plenty.
        const int steps = std::max(2, int(std::ceil(a1 - a0)));
        QPolygonF wedge;
        wedge << pivot;
        for (int s = 0; s <= steps; ++s) {
            const double a = (a0 + (a1 - a0) * s / steps) * std::numbers::pi / 180.0;
            wedge << QPointF(pivot.x() + radius * std::sin(a), pivot.y() - radius * std::cos(a));
        }
        wedges.push_back(wedge);
    }
    fillPolygons(fr, fr.from, fr.to, wedges);
}

// ---------------------------------------------------------------------------
// Zoom: one picture scaled about an anchor over the other.

void renderZoom(const Frames &fr, const ZoomParams &p, double e)
{
    const double k = p.closing ? 1.0 - e : e;
    const QPointF a = anchorPoint(p.anchor, fr.w, fr.h);
    const QRect target(int(std::lround(a.x() * (1.0 - k))), int(std::lround(a.y() * (1.0 - k))),
                       int(std::lround(k * fr.w)), int(std::lround(k * fr.h)));
    const QImage &base = p.closing ? fr.to : fr.from;
    const QImage &scaled = p.closing ? fr.from : fr.to;
    const QRect shown = target.intersected(QRect(0, 0, fr.w, fr.h));
    if (shown.isEmpty()) {
        copyImage(fr, base);
        return;
    }
    // Nearest pixel: the picture is moving, and a filtered scale of a whole
    // frame would not fit in a frame's time.
    std::vector<int> srcX(std::size_t(shown.width()));
    for (int x = shown.left(); x <= shown.right(); ++x)
        srcX[std::size_t(x - shown.left())] =
            std::clamp(int((x - target.left() + 0.5) * fr.w / target.width()), 0, fr.w - 1);
    for (int y = 0; y < fr.h; ++y) {
        const Px *b = reinterpret_cast<const Px *>(base.constScanLine(y));
        Px *o = fr.outRow(y);
        if (y < shown.top() || y > shown.bottom()) {
            std::memcpy(o, b, std::size_t(fr.w) * sizeof(Px));
            continue;
        }
        const int sy = std::clamp(int((y - target.top() + 0.5) * fr.h / target.height()), 0, fr.h - 1);
        const Px *src = reinterpret_cast<const Px *>(scaled.constScanLine(sy));
        std::memcpy(o, b, std::size_t(shown.left()) * sizeof(Px));
        Px *d = o + shown.left();
        for (std::size_t i = 0; i < srcX.size(); ++i)
            d[i] = src[srcX[i]];
        const int right = shown.right() + 1;
        std::memcpy(o + right, b + right, std::size_t(fr.w - right) * sizeof(Px));
    }
}

// Inputs as opaque RGB32 of the frame size; pictures of another size are
// stretched to it so a mismatch never stops the show.
QImage asFrame(const QImage &img, QSize size)
{
    if (img.isNull()) {
        QImage black(size, QImage::Format_RGB32);
        black.fill(qRgb(0, 0, 0));
        return black;
    }
    if (img.size() == size && img.format() == QImage::Format_RGB32)
        return img;
    QImage frame(size, QImage::Format_RGB32);
    frame.fill(qRgb(0, 0, 0));
    QPainter painter(&frame);
    painter.drawImage(QRect(QPoint(0, 0), size), img);
    return frame;
}

} // namespace

void renderTransitionFrame(const QImage &from, const QImage &to, const TransitionStyle &style, double progress,
                           QImage &out)
{
    const QSize size = !to.isNull() ? to.size() : from.size();
    if (size.isEmpty()) {
        out = QImage();
        return;
    }
    const QImage f = asFrame(from, size);
    const QImage t = asFrame(to, size);
    if (out.size() != size || out.format() != QImage::Format_RGB32)
        out = QImage(size, QImage::Format_RGB32);
    Frames fr{f, t, out, size.width(), size.height(), out.bits(), out.bytesPerLine()};

    const double p = std::isnan(progress) ? 0.0 : std::clamp(progress, 0.0, 1.0);
    if (style.family == TransitionFamily::Cut || p >= 1.0) {
        copyImage(fr, t);
        return;
    }
    if (p <= 0.0) {
        copyImage(fr, f);
        return;
    }
    const double e = ease(style.easing, p);
    if (const auto *q = std::get_if<FadeParams>(&style.params))
        renderFade(fr, *q, e);
    else if (const auto *q = std::get_if<WipeParams>(&style.params))
        renderWipe(fr, *q, e);
    else if (const auto *q = std::get_if<SlideParams>(&style.params))
        renderSlide(fr, *q, e);
    else if (const auto *q = std::get_if<StripParams>(&style.params))
        renderStrips(fr, *q, e);
    else if (const auto *q = std::get_if<DissolveParams>(&style.params))
        renderDissolve(fr, *q, e);
    else if (const auto *q = std::get_if<IrisParams>(&style.params))
        renderIris(fr, *q, e);
    else if (const auto *q = std::get_if<SweepParams>(&style.params))
        renderSweep(fr, *q, e);
    else if (const auto *q = std::get_if<ZoomParams>(&style.params))
        renderZoom(fr, *q, e);
    else
        copyImage(fr, t);
}

void renderTransitionFrame(const QImage &from, const QImage &to, int style, double progress, QImage &out)
{
    const auto &all = transitionCatalogue();
    if (style < 1 || style > int(all.size()))
        renderTransitionFrame(from, to, transitionStyle(0), progress, out);
    else
        renderTransitionFrame(from, to, all[std::size_t(style - 1)], progress, out);
}

} // namespace sv::display
