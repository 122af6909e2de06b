#pragma once
// Shading and blending fused in one pass over a span, in SIMD where the draw allows: a constant
// vertex colour, a texture read one texel per pixel along a row (so a bilinear sample's weights
// are the same for the whole span), one of the common blends. Other spans take the plain loops.
// Both give the same bytes: the SIMD lanes keep the exact /255 rounding of the plain loops.
#include "platform/d3d9/PixelPipeline.h"

namespace platform::d3d9::raster
{

struct SpanJob
{
    TextureSetup texture;
    StageSetup stage;
    BlendSetup blend;
    ShadeFn shade = nullptr; // the plain loop for the span's filter
    bool textured = false;
    bool linear = false;
    bool avx2 = false;
};

enum class SpanSource
{
    None,   // the vertex colour alone
    Point,  // one texel per pixel, consecutive along the row
    Linear, // four texels per pixel, with the same weights for the whole span
};

// What the fused loops need: the texel rows (a span reads along one row, or two when filtering,
// already addressed), the column of its first texel, the weights, the constants.
struct SpanCore
{
    const uint32_t* row0 = nullptr;
    const uint32_t* row1 = nullptr;
    int64_t column = 0;
    int width = 0;
    uint32_t addressU = 1;
    uint32_t fx = 0, fy = 0;
    uint32_t texelOr = 0; // the texture's opaque alpha, and the colour a mask stage keeps
    uint32_t colour = 0xFFFFFFFF;
    uint32_t targetOr = 0;
};

// Draws pixels [0, count): those in [lo, hi) read their texels straight from the rows.
using SpanCoreFn = void (*)(const SpanCore& core, uint32_t* dst, int count, int lo, int hi);

// What every span of a primitive shares, worked out once from its steps.
struct SpanPlan
{
    bool fused = false; // false: the plain loops
    bool sampled = false;
    bool filtered = false;
    SpanCoreFn fns[2][2] = {}; // [bilinear][white vertex colour]
    SpanCore core;
};

// Whether this processor runs the AVX2 loops.
bool cpuHasAvx2();

// Plans the spans of a primitive whose attributes step by `steps`.
void planSpans(const SpanJob& job, const SpanStart& steps, SpanPlan& plan);
void drawPlannedSpan(const SpanJob& job, const SpanPlan& plan, const SpanStart& start, int count,
                     uint32_t* dst);

// Shades `count` pixels from `start` and blends them into `dst`.
void drawSpan(const SpanJob& job, const SpanStart& start, int count, uint32_t* dst);

// The plain way: shading into a buffer, then blending it.
void drawSpanPlain(const SpanJob& job, ShadeFn shade, const SpanStart& start, int count, uint32_t* dst);

} // namespace platform::d3d9::raster
