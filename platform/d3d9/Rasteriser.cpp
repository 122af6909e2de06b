/*
 * Scan-converts triangles, lines and points into horizontal spans and passes them on to be shaded
 * and blended. begin() fixes the state of a draw; each primitive after it reads that state. A
 * triangle goes through setup(), which builds edge functions and attribute planes, then row() for
 * each scanline, then emit() for the covered pixels, while lines and points reach emit() one pixel
 * at a time through pixel(). Reference mode searches each row's limits and shades into a buffer;
 * otherwise the limits are stepped in integers and a prepared plan draws the span. emit() relies
 * on m_shade, m_job and m_plan, so these must be pointed at the right primitive before each call.
 */
#include "platform/d3d9/Rasteriser.h"

#include "platform/d3d9/D3d9Constants.h"

#include <algorithm>
#include <cmath>

namespace platform::d3d9::raster
{

namespace
{

// Positions are snapped to 1/256 of a pixel: an x of 10.5 becomes 2688.
constexpr double Subpixel = 256.0;
// Vertices further out than this are not drawn; the fixed-point edge functions stay inside 64 bits.
constexpr double CoordLimit = double(1 << 21);
// Size of the stack buffer in emit(); longer spans are shaded and blended in pieces of this
// length.
constexpr int SpanChunk = 256;
constexpr double Fixed16 = 65536.0;

// A vertex must be finite and inside the coordinate limit. Below 2^21 pixels a snapped position is
// at most 2^29, a difference of two at most 2^30 and a product of differences at most 2^60, so the
// sums in setup() fit 64 bits. Texture coordinates are not checked here; roundToInt() bounds them
// later.
bool usable(const RasterVertex& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::fabs(v.x) < CoordLimit &&
           std::fabs(v.y) < CoordLimit;
}

// Division rounding towards minus infinity, where C++ rounds towards zero. For -7 / 2 the quotient
// is -3 with remainder -1; the signs differ, so the result becomes -4. b must not be zero.
int64_t floorDiv(int64_t a, int64_t b)
{
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
    {
        --q;
    }
    return q;
}

// Uses ceil(a / b) = -floor(-a / b): for 300 and 256, floorDiv(-300, 256) is -2, so the result is
// 2.
int64_t ceilDiv(int64_t a, int64_t b)
{
    return -floorDiv(-a, b);
}

// value(px, py) = base + dx · px + dy · py over pixel coordinates.
struct Plane
{
    double base = 0;
    double dx = 0;
    double dy = 0;

    double at(double px, double py) const { return base + dx * px + dy * py; }
};

// One side of a triangle as the half-plane a · x + b · y + c >= bias, with x and y in 1/256 pixel.
// A pixel is covered when its centre passes all three. A bias of 1 turns the test into "greater
// than zero" for integers, so a centre lying exactly on an edge shared by two triangles is drawn
// by one of them and not twice.
struct Edge
{
    int64_t a = 0; // coefficient of the fixed-point x
    int64_t b = 0; // coefficient of the fixed-point y
    int64_t c = 0;
    int64_t bias = 0;   // 0 on top and left edges: their pixel centres belong to the triangle
    double inverse = 0; // 1 / (256 a), to estimate where a row crosses the edge
};

// Rounds half away from zero, as llround does, without the library call. Values are held
// within ±2^46 (2^30 texels in 16.16), so stepping along any span stays inside 64 bits.
inline __attribute__((always_inline)) int64_t roundToInt(double v)
{
    constexpr double Limit = double(int64_t(1) << 46);
    // The range test is negated so that NaN enters the branch as well; it fails both sign tests
    // and becomes 0, while an infinity takes the nearer limit.
    if (!(v > -Limit && v < Limit))
    {
        return v > 0 ? int64_t(Limit) : (v < 0 ? -int64_t(Limit) : 0);
    }
    return v >= 0 ? int64_t(v + 0.5) : -int64_t(0.5 - v);
}

// Colour values and steps in 16.16. Inside a triangle every covered centre has a value in
// 0..255, so a legitimate step never exceeds 2^24; the bound keeps slivers from overflowing.
inline int32_t toFixedColour(double value)
{
    // The added 32768 is the half that makes a later cut of the low 16 bits round: 127.5 is
    // 8355840, plus 32768 gives 8388608, which is exactly 128.0.
    return int32_t(std::clamp<int64_t>(roundToInt(value * Fixed16), -(1 << 25), 1 << 25)) + 32768;
}

// Unlike toFixedColour(), no half is added: the start value carries it already, and adding it
// again at each step would make the colour drift.
inline int32_t toColourStep(double step)
{
    return int32_t(std::clamp<int64_t>(roundToInt(step * Fixed16), -(1 << 24), 1 << 24));
}

double channel(uint32_t colour, int shift)
{
    return double((colour >> shift) & 0xFF);
}

// The reference way to find where row y enters and leaves the triangle: an estimate in floating
// point, settled exactly.
void searchRow(const Edge (&edges)[3], int64_t y, int64_t left, int64_t right, int64_t& xl, int64_t& xr)
{
    // Each edge can only raise xl or lower xr, so the caller must start them at the full bounds,
    // and a row once empty stays empty whatever the later edges do.
    for (const Edge& e : edges)
    {
        // Pixel centres are 256 units apart, so k is the change of the edge function from one
        // pixel to the next, and row is its value at x = 0 of this scanline.
        const int64_t k = e.a * 256;
        const int64_t row = e.b * (y * 256) + e.c;
        if (k == 0)
        {
            // A horizontal edge has no crossing: the whole row is inside or outside. Outside, xl
            // is put past xr to mark the row empty.
            if (row < e.bias)
            {
                xl = xr + 1;
            }
            continue;
        }
        // Estimate the crossing in floating point, then settle it exactly.
        double estimate = double(e.bias - row) * e.inverse;
        // An almost horizontal edge can cross the row far outside the triangle. Holding the
        // estimate near the bounds keeps the casts below in range and the settling loops short.
        estimate = std::clamp(estimate, double(left - 2), double(right + 2));
        if (k > 0)
        {
            // With k > 0 the function grows to the right, so this edge limits the row on the left.
            // The first loop moves right past pixels that fail, the second moves back while the
            // pixel before still passes; x ends at the first pixel inside.
            int64_t x = int64_t(estimate); // truncation, then up to the ceiling
            x += double(x) < estimate ? 1 : 0;
            while (k * x + row < e.bias && x <= right)
            {
                ++x;
            }
            while (k * (x - 1) + row >= e.bias && x > left)
            {
                --x;
            }
            xl = std::max(xl, x);
        }
        else
        {
            // The mirror case: the function falls to the right, so the search ends at the last
            // pixel inside and lowers xr.
            int64_t x = int64_t(estimate);
            x -= double(x) > estimate ? 1 : 0;
            while (k * x + row < e.bias && x >= left)
            {
                --x;
            }
            while (k * (x + 1) + row >= e.bias && x < right)
            {
                ++x;
            }
            xr = std::min(xr, x);
        }
    }
}

// One edge's crossing with successive rows, stepped exactly in integers: q = floor(M / K), where
// M grows by D a row. Left edges give the first pixel inside (-q), right edges the last (q).
struct EdgeWalk
{
    enum Kind
    {
        Flat,
        Left,
        Right
    };

    EdgeWalk() = default;
    EdgeWalk(const Edge& e, int64_t y)
    {
        // y is the row the walk starts on. With K = 512 and row - bias = -700 on a left edge, q is
        // -2 and r is 324, so the first pixel inside is 2 (512 · 2 reaches 700, 512 · 1 does not).
        // r and dr both lie in 0..K - 1.
        const int64_t k = e.a * 256;
        row = e.b * (y * 256) + e.c;
        rowStep = e.b * 256;
        bias = e.bias;
        if (k == 0)
        {
            kind = Flat;
            return;
        }
        kind = k > 0 ? Left : Right;
        K = k > 0 ? k : -k;
        q = floorDiv(row - bias, K);
        r = row - bias - q * K;
        dq = floorDiv(rowStep, K);
        dr = rowStep - dq * K;
    }

    void clip(int64_t& xl, int64_t& xr) const
    {
        switch (kind)
        {
        case Flat:
            if (row < bias)
            {
                xl = xr + 1;
            }
            break;
        case Left:
            xl = std::max(xl, -q);
            break;
        case Right:
            xr = std::min(xr, q);
            break;
        }
    }

    void step()
    {
        // A flat edge has no quotient to follow, only its value for the row test in clip().
        if (kind == Flat)
        {
            row += rowStep;
            return;
        }
        // r and dr are both below K, so their sum is below 2K and one carry is enough. Going on
        // from q = -2, r = 324, K = 512 with a rowStep of -256: dq is -1 and dr is 256, r becomes
        // 580, carries to 68, and q is -2 again.
        q += dq;
        r += dr;
        if (r >= K)
        {
            r -= K;
            ++q;
        }
    }

    Kind kind = Flat;
    int64_t row = 0, rowStep = 0, bias = 0;
    int64_t K = 1, q = 0, r = 0, dq = 0, dr = 0;
};

} // namespace

void Rasteriser::begin(const TargetSetup& target, const TextureSetup& texture, const StageSetup& stage,
                       const BlendSetup& blend, uint32_t cullMode, bool flat)
{
    m_target = target;
    m_texture = texture;
    m_stage = stage;
    m_blend = blend;
    m_cull = cullMode;
    m_flat = flat;
    // Texture coordinates are worked out only if a texture is bound and the stage reads it.
    m_textured = texture.pixels != nullptr && stage.usesTexture;
    // Both loops are chosen here because the filter depends on the scale of each triangle, which
    // setup() finds out later.
    m_pointShade = selectShade(texture, stage, false);
    m_linearShade = selectShade(texture, stage, true);
    m_job.texture = texture;
    m_job.stage = stage;
    m_job.blend = blend;
    m_job.textured = m_textured;
    m_job.avx2 = m_avx2;
    selectFilter(false);
}

void Rasteriser::setMode(bool reference, bool avx2)
{
    m_reference = reference;
    // A request for AVX2 is dropped on a processor without it. The job is updated here too, so
    // setMode() may come before or after begin() as far as AVX2 is concerned.
    m_avx2 = avx2 && cpuHasAvx2();
    m_job.avx2 = m_avx2;
}

void Rasteriser::setBand(int top, int bottom)
{
    m_bandTop = top;
    m_bandBottom = bottom;
}

void Rasteriser::selectFilter(bool linear)
{
    m_shade = linear ? m_linearShade : m_pointShade;
    if (!m_reference)
    {
        m_job.shade = m_shade;
        m_job.linear = linear;
    }
}

bool Rasteriser::depthPasses(float z, float stored) const
{
    switch (m_target.depthFunc)
    {
    case cmp::Never:
        return false;
    case cmp::Less:
        return z < stored;
    case cmp::Equal:
        return z == stored;
    case cmp::LessEqual:
        return z <= stored;
    case cmp::Greater:
        return z > stored;
    case cmp::NotEqual:
        return z != stored;
    case cmp::GreaterEqual:
        return z >= stored;
    // Covers the function that accepts everything and also values outside the known set.
    default:
        return true;
    }
}

// Draws count pixels from (x, y). Nothing is clipped here: callers must pass a span inside the
// target.
void Rasteriser::emit(int x, int y, int count, const SpanStart& first, float z, float dz)
{
    uint32_t* row = m_target.pixels + size_t(y) * size_t(m_target.pitch);
    // The quick route shades and blends in one go from the plan m_plan points at. It knows no
    // depth, so draws with a depth buffer take the buffered route below even outside reference
    // mode.
    if (!m_target.depth && !m_reference)
    {
        drawPlannedSpan(m_job, *m_plan, first, count, row + x);
        return;
    }
    uint32_t buffer[SpanChunk];
    SpanStart start = first;
    float* depthRow = m_target.depth ? m_target.depth + size_t(y) * size_t(m_target.depthPitch) : nullptr;
    while (count > 0)
    {
        const int n = std::min(count, SpanChunk);
        m_shade(m_texture, m_stage, start, n, buffer);
        if (!depthRow)
        {
            blendSpan(m_blend, row + x, buffer, n);
        }
        else
        {
            // Blend each run of pixels that pass the depth test.
            int i = 0;
            while (i < n)
            {
                if (!depthPasses(z + dz * float(i), depthRow[x + i]))
                {
                    ++i;
                    continue;
                }
                int j = i;
                // Each pixel is tested against its own stored depth, so writing the depth during
                // the scan does not affect the pixels after it. If the tests pass, pass, fail,
                // pass, blendSpan() is called for a run of 2 and then a run of 1.
                while (j < n && depthPasses(z + dz * float(j), depthRow[x + j]))
                {
                    if (m_target.depthWrite)
                    {
                        depthRow[x + j] = z + dz * float(j);
                    }
                    ++j;
                }
                blendSpan(m_blend, row + x + i, buffer + i, j - i);
                i = j;
            }
        }
        start = advanced(start, n);
        z += dz * float(n);
        x += n;
        count -= n;
    }
}

// A triangle set up for walking row by row.
struct TriangleSetup
{
    // The reference route reads edges; the other route reads walks, which change as rows are
    // taken.
    Edge edges[3];
    EdgeWalk walks[3];
    // Inclusive bounds in whole pixels, already cut to the clip rectangle and, for the rows, to
    // the band.
    int64_t left = 0, right = 0, rowFirst = 0, rowLast = 0;
    Plane r, g, b, a, z, s, t;
    // What the spans of the triangle have in common: the steps per pixel and, with a constant
    // colour, the colour itself. row() copies it and fills in the rest.
    SpanStart steps;
    bool constantColour = false;
    bool linear = false;
    ShadeFn shade = nullptr;
    SpanPlan plan;
};

// Returns false when there is nothing to draw: an unusable vertex, no area, a culled side, or
// bounds that hold no pixel centre. T is then only partly filled and must not be walked.
bool Rasteriser::setup(const RasterVertex& va, const RasterVertex& vb, const RasterVertex& vc,
                       TriangleSetup& T)
{
    if (!usable(va) || !usable(vb) || !usable(vc))
    {
        return false;
    }
    const RasterVertex* v[3] = {&va, &vb, &vc};
    int64_t X[3], Y[3];
    for (int i = 0; i < 3; ++i)
    {
        X[i] = roundToInt(double(v[i]->x) * Subpixel);
        Y[i] = roundToInt(double(v[i]->y) * Subpixel);
    }
    // Twice the signed area in 1/256-pixel units; its sign gives the winding.
    const int64_t area = (X[1] - X[0]) * (Y[2] - Y[0]) - (X[2] - X[0]) * (Y[1] - Y[0]);
    // Positive area is clockwise on the screen (y grows downwards).
    if (area == 0 || (m_cull == cull::Clockwise && area > 0) ||
        (m_cull == cull::CounterClockwise && area < 0))
    {
        return false;
    }
    // The last two vertices change places when the area is negative. The edges then run clockwise
    // either way, and the inside is on the positive side of all three.
    const int order[3] = {0, area > 0 ? 1 : 2, area > 0 ? 2 : 1};
    Edge* edges = T.edges;
    for (int k = 0; k < 3; ++k)
    {
        const int i = order[k];
        const int j = order[(k + 1) % 3];
        const int64_t dx = X[j] - X[i];
        const int64_t dy = Y[j] - Y[i];
        edges[k].a = -dy;
        edges[k].b = dx;
        edges[k].c = dy * X[i] - dx * Y[i];
        // Walking clockwise with y downwards, an edge going up (dy < 0) is a left edge and a level
        // one going right is a top edge. These keep centres that lie on them.
        edges[k].bias = (dy < 0 || (dy == 0 && dx > 0)) ? 0 : 1;
        edges[k].inverse = dy != 0 ? 1.0 / double(-dy * 256) : 0.0;
    }

    const int64_t minX = std::min({X[0], X[1], X[2]}), maxX = std::max({X[0], X[1], X[2]});
    const int64_t minY = std::min({Y[0], Y[1], Y[2]}), maxY = std::max({Y[0], Y[1], Y[2]});
    // Only pixels with a centre inside the bounding box count: an extent of 300 to 1024 in 1/256
    // pixel gives columns 2 to 4. The clip's right and bottom are exclusive, hence the - 1.
    T.left = std::max<int64_t>(ceilDiv(minX, 256), m_target.clipLeft);
    T.right = std::min<int64_t>(floorDiv(maxX, 256), m_target.clipRight - 1);
    const int64_t top = std::max<int64_t>(ceilDiv(minY, 256), m_target.clipTop);
    const int64_t bottom = std::min<int64_t>(floorDiv(maxY, 256), m_target.clipBottom - 1);
    // The band limits only which rows are walked. Edges and planes are computed from the whole
    // triangle, so neighbouring bands agree on them.
    T.rowFirst = std::max<int64_t>(top, m_bandTop);
    T.rowLast = std::min<int64_t>(bottom, int64_t(m_bandBottom) - 1);
    if (T.left > T.right || T.rowFirst > T.rowLast)
    {
        return false;
    }

    // Attribute planes over the snapped positions.
    double px[3], py[3];
    for (int i = 0; i < 3; ++i)
    {
        px[i] = double(X[i]) / Subpixel;
        py[i] = double(Y[i]) / Subpixel;
    }
    const double det = (px[1] - px[0]) * (py[2] - py[0]) - (px[2] - px[0]) * (py[1] - py[0]);
    const auto plane = [&](double f0, double f1, double f2)
    {
        // Solves for the plane through the three vertex values. With 0 at (0,0), 100 at (10,0) and
        // 0 at (0,10), det is 100, dx is 10 and dy is 0. base is the value carried back to pixel
        // (0,0).
        Plane p;
        p.dx = ((f1 - f0) * (py[2] - py[0]) - (f2 - f0) * (py[1] - py[0])) / det;
        p.dy = ((f2 - f0) * (px[1] - px[0]) - (f1 - f0) * (px[2] - px[0])) / det;
        p.base = f0 - p.dx * px[0] - p.dy * py[0];
        return p;
    };
    const auto colourPlane = [&](int shift)
    { return plane(channel(va.colour, shift), channel(vb.colour, shift), channel(vc.colour, shift)); };
    // Sprites are mostly one colour: its fixed-point value then serves every span.
    T.constantColour = m_flat || (va.colour == vb.colour && va.colour == vc.colour);
    // Only the planes a draw reads are worked out.
    if (!T.constantColour)
    {
        T.r = colourPlane(16);
        T.g = colourPlane(8);
        T.b = colourPlane(0);
        T.a = colourPlane(24);
    }
    if (m_target.depth)
    {
        T.z = plane(va.z, vb.z, vc.z);
    }
    T.linear = false;
    if (m_textured)
    {
        const double w = m_texture.width, h = m_texture.height;
        T.s = plane(double(va.u) * w, double(vb.u) * w, double(vc.u) * w);
        T.t = plane(double(va.v) * h, double(vb.v) * h, double(vc.v) * h);
        // The larger squared distance in texels between neighbouring pixels, along x or along y.
        // 64 texels over 32 pixels give 4 and the minifying filter; over 128 pixels they give 0.25
        // and the magnifying one. The small margin keeps rounding from turning a 1:1 sprite into a
        // minified one.
        const double rho = std::max(T.s.dx * T.s.dx + T.t.dx * T.t.dx, T.s.dy * T.s.dy + T.t.dy * T.t.dy);
        T.linear = rho > 1.0 + 1e-9 ? m_texture.minLinear : m_texture.magLinear;
    }
    T.shade = T.linear ? m_linearShade : m_pointShade;

    SpanStart& steps = T.steps;
    steps = SpanStart();
    steps.ds = roundToInt(T.s.dx * Fixed16);
    steps.dt = roundToInt(T.t.dx * Fixed16);
    steps.dr = toColourStep(T.r.dx);
    steps.dg = toColourStep(T.g.dx);
    steps.db = toColourStep(T.b.dx);
    steps.da = toColourStep(T.a.dx);
    if (T.constantColour)
    {
        steps.dr = steps.dg = steps.db = steps.da = 0;
        steps.r = toFixedColour(channel(va.colour, 16));
        steps.g = toFixedColour(channel(va.colour, 8));
        steps.b = toFixedColour(channel(va.colour, 0));
        steps.a = toFixedColour(channel(va.colour, 24));
    }
    if (!m_reference)
    {
        // The plan is made for this triangle's filter, so the job must hold it first. pair() sets
        // up a second triangle before drawing the first, which overwrites these fields; use()
        // restores them.
        m_job.linear = T.linear;
        m_job.shade = T.shade;
        planSpans(m_job, steps, T.plan);
        for (int k = 0; k < 3; ++k)
        {
            // The walks stand at rowFirst, so row() must then be called for each row from there,
            // in order and without gaps.
            T.walks[k] = EdgeWalk(edges[k], T.rowFirst);
        }
    }
    return true;
}

bool Rasteriser::row(TriangleSetup& T, int64_t y, int64_t& xl, int64_t& xr, SpanStart& start)
{
    xl = T.left;
    xr = T.right;
    if (m_reference)
    {
        searchRow(T.edges, y, T.left, T.right, xl, xr);
    }
    else
    {
        for (EdgeWalk& w : T.walks)
        {
            w.clip(xl, xr);
            // The walks step on even if the row turns out empty; otherwise they would fall behind
            // y.
            w.step();
        }
    }
    if (xl > xr)
    {
        return false;
    }
    const double fx = double(xl), fy = double(y);
    // Start values are taken from the planes at the first covered pixel of each row, not added up
    // from row to row, so no error builds up down the triangle.
    start = T.steps;
    if (m_textured)
    {
        start.s = roundToInt(T.s.at(fx, fy) * Fixed16);
        start.t = roundToInt(T.t.at(fx, fy) * Fixed16);
    }
    if (!T.constantColour)
    {
        start.r = toFixedColour(T.r.at(fx, fy));
        start.g = toFixedColour(T.g.at(fx, fy));
        start.b = toFixedColour(T.b.at(fx, fy));
        start.a = toFixedColour(T.a.at(fx, fy));
    }
    return true;
}

void Rasteriser::use(const TriangleSetup& T)
{
    m_shade = T.shade;
    m_job.shade = T.shade;
    m_job.linear = T.linear;
    m_plan = &T.plan;
}

void Rasteriser::prefetchRow(int64_t y, int64_t xl, int64_t xr) const
{
    // Rows of a frame lie far apart in memory; fetching the next rows' pixels early hides most of
    // the wait for them.
    const uint32_t* ahead = m_target.pixels + size_t(y) * size_t(m_target.pitch);
    // The 1 announces a write. The columns are those of the current row, a guess at where the
    // later row will lie; a prefetch is only a hint and does not fault on a bad address.
    __builtin_prefetch(ahead + xl, 1);
    __builtin_prefetch(ahead + xr, 1);
}

void Rasteriser::walk(TriangleSetup& T)
{
    use(T);
    for (int64_t y = T.rowFirst; y <= T.rowLast; ++y)
    {
        int64_t xl, xr;
        SpanStart start;
        if (!row(T, y, xl, xr, start))
        {
            continue;
        }
        if (y + 2 <= T.rowLast)
        {
            prefetchRow(y + 2, xl, xr);
        }
        // Both ends are inclusive, hence the + 1. Without a depth buffer the z plane is all zeros
        // and emit() does not use it.
        emit(int(xl), int(y), int(xr - xl + 1), start, float(T.z.at(double(xl), double(y))), float(T.z.dx));
    }
}

void Rasteriser::triangle(const RasterVertex& va, const RasterVertex& vb, const RasterVertex& vc)
{
    TriangleSetup T;
    if (setup(va, vb, vc, T))
    {
        walk(T);
    }
}

namespace
{

bool sameStart(const SpanStart& x, const SpanStart& y)
{
    // The comparison is exact: a start differing in the last bit could round some pixel
    // differently from the triangle drawn alone.
    return x.s == y.s && x.t == y.t && x.ds == y.ds && x.dt == y.dt && x.r == y.r && x.g == y.g &&
           x.b == y.b && x.a == y.a && x.dr == y.dr && x.dg == y.dg && x.db == y.db && x.da == y.da;
}

} // namespace

void Rasteriser::pair(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c,
                      const RasterVertex& d, const RasterVertex& e, const RasterVertex& f)
{
    // Every pixel still sees the first triangle before the second, as each row draws the first's
    // span before the second's. Where the two spans of a row meet and step alike (the halves of
    // a sprite), they are drawn as one.
    TriangleSetup A, B;
    const bool hasA = setup(a, b, c, A);
    const bool hasB = setup(d, e, f, B);
    // The row-by-row route passes no depth to emit(), so with a depth buffer, in reference mode or
    // with one triangle missing, what is left is walked in order instead.
    if (!hasA || !hasB || m_reference || m_target.depth)
    {
        if (hasA)
        {
            walk(A);
        }
        if (hasB)
        {
            walk(B);
        }
        return;
    }
    const int64_t first = std::min(A.rowFirst, B.rowFirst), last = std::max(A.rowLast, B.rowLast);
    for (int64_t y = first; y <= last; ++y)
    {
        // The ranges start out empty for a row that one of the triangles does not reach.
        int64_t la = 0, ra = -1, lb = 0, rb = -1;
        SpanStart sa, sb;
        // The row limits are tested before row() is called, so each triangle's walks first step on
        // its own rowFirst.
        const bool inA = y >= A.rowFirst && y <= A.rowLast && row(A, y, la, ra, sa);
        const bool inB = y >= B.rowFirst && y <= B.rowLast && row(B, y, lb, rb, sb);
        if (y + 2 <= last)
        {
            prefetchRow(y + 2, inA ? la : lb, inB ? rb : ra);
        }
        if (inA && inB && A.linear == B.linear)
        {
            // If A covers 10..19 and B 20..29, A's start moved on by 10 pixels must equal B's;
            // then one span of 20 pixels is drawn from 10.
            if (ra + 1 == lb && sameStart(advanced(sa, int(lb - la)), sb))
            {
                use(A);
                emit(int(la), int(y), int(rb - la + 1), sa, 0.0f, 0.0f);
                continue;
            }
            // The same with B on the left. The spans do not overlap, so their order does not
            // matter here.
            if (rb + 1 == la && sameStart(advanced(sb, int(la - lb)), sa))
            {
                use(B);
                emit(int(lb), int(y), int(ra - lb + 1), sb, 0.0f, 0.0f);
                continue;
            }
        }
        if (inA)
        {
            // Spans that cannot be joined may overlap, so A is drawn first.
            use(A);
            emit(int(la), int(y), int(ra - la + 1), sa, 0.0f, 0.0f);
        }
        if (inB)
        {
            use(B);
            emit(int(lb), int(y), int(rb - lb + 1), sb, 0.0f, 0.0f);
        }
    }
}

void Rasteriser::pixel(int x, int y, const RasterVertex& a, const RasterVertex& b, double t, uint32_t colour)
{
    // emit() does not clip, so the clip rectangle and the band are both checked here.
    if (x < m_target.clipLeft || x >= m_target.clipRight || y < m_target.clipTop ||
        y >= m_target.clipBottom || y < m_bandTop || y >= m_bandBottom)
    {
        return;
    }
    const auto mix = [t](double p, double q) { return p + (q - p) * t; };
    SpanStart start;
    for (int shift : {24, 16, 8, 0})
    {
        const double value =
            m_flat ? channel(colour, shift) : mix(channel(a.colour, shift), channel(b.colour, shift));
        const int32_t fixed = toFixedColour(value);
        (shift == 24 ? start.a : shift == 16 ? start.r : shift == 8 ? start.g : start.b) = fixed;
    }
    if (m_textured)
    {
        start.s = roundToInt(mix(a.u, b.u) * m_texture.width * Fixed16);
        start.t = roundToInt(mix(a.v, b.v) * m_texture.height * Fixed16);
    }
    // A single pixel has no steps to measure a scale from, so lines and points take the magnifying
    // filter.
    selectFilter(m_texture.magLinear);
    if (!m_reference)
    {
        planSpans(m_job, start, m_pixelPlan);
        m_plan = &m_pixelPlan;
    }
    emit(x, y, 1, start, float(mix(a.z, b.z)), 0.0f);
}

void Rasteriser::line(const RasterVertex& a, const RasterVertex& b)
{
    if (!usable(a) || !usable(b))
    {
        return;
    }
    const double dx = double(b.x) - a.x;
    const double dy = double(b.y) - a.y;
    const bool xMajor = std::fabs(dx) >= std::fabs(dy);
    const double major0 = xMajor ? a.x : a.y;
    const double major1 = xMajor ? b.x : b.y;
    const double dMajor = xMajor ? dx : dy;
    const double dMinor = xMajor ? dy : dx;
    const double minor0 = xMajor ? a.y : a.x;
    // The major axis has the larger extent, so zero here means both ends coincide and no pixel is
    // drawn.
    if (dMajor == 0)
    {
        return;
    }
    // Pixel centres from the start inclusive to the end exclusive along the major axis.
    const int64_t from = int64_t(std::floor(major0 + 0.5));
    const int64_t to = int64_t(std::floor(major1 + 0.5));
    // A line from x = 2 to 5 draws 2, 3, 4; from 5 to 2 it draws 5, 4, 3. The end pixel is left
    // out in both directions, so joined segments do not draw it twice.
    int64_t lo = dMajor > 0 ? from : to + 1;
    int64_t hi = dMajor > 0 ? to - 1 : from;
    // Clipping along the major axis before the loop saves stepping over the part off the target;
    // pixel() checks the other axis.
    lo = std::max<int64_t>(lo, xMajor ? m_target.clipLeft : m_target.clipTop);
    hi = std::min<int64_t>(hi, (xMajor ? m_target.clipRight : m_target.clipBottom) - 1);
    for (int64_t m = lo; m <= hi; ++m)
    {
        // The first centre can lie up to half a pixel before the start; clamping keeps colour and
        // depth from running past the end values.
        const double t = std::clamp((double(m) - major0) / dMajor, 0.0, 1.0);
        const int64_t n = int64_t(std::floor(minor0 + t * dMinor + 0.5));
        if (n < INT32_MIN || n > INT32_MAX)
        {
            continue;
        }
        pixel(int(xMajor ? m : n), int(xMajor ? n : m), a, b, t, a.colour);
    }
}

void Rasteriser::point(const RasterVertex& a)
{
    if (!usable(a))
    {
        return;
    }
    // The vertex serves as both ends with t = 0, so mixing gives back its own values.
    pixel(int(std::floor(a.x + 0.5)), int(std::floor(a.y + 0.5)), a, a, 0.0, a.colour);
}

} // namespace platform::d3d9::raster
