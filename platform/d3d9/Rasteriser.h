#pragma once
// Turns screen-space triangles, lines and points into spans, following Direct3D 9's rules:
// pixel centres at integer coordinates, a top-left fill rule on 1/256-pixel snapped vertices,
// lines by the diamond-exit rule (the last pixel of a segment is not drawn).
#include "platform/d3d9/PixelPipeline.h"
#include "platform/d3d9/SpanKernels.h"

#include <cstdint>

namespace platform::d3d9::raster
{

// A vertex after transformation: screen position, depth, packed ARGB colour, texture coordinates.
struct RasterVertex
{
    float x = 0, y = 0, z = 0;
    uint32_t colour = 0xFFFFFFFF;
    float u = 0, v = 0;
};

struct TargetSetup
{
    uint32_t* pixels = nullptr;
    int pitch = 0; // in pixels
    // The clip rectangle (viewport within the target): left, top inside; right, bottom outside.
    int clipLeft = 0, clipTop = 0, clipRight = 0, clipBottom = 0;
    float* depth = nullptr; // null: no depth test
    int depthPitch = 0;
    bool depthWrite = true;
    uint32_t depthFunc = 4; // less or equal
};

struct TriangleSetup;

// Each worker thread has one; the alignment keeps two from sharing a cache line.
class alignas(64) Rasteriser
{
public:
    // Prepares a draw. `cullMode` takes the Direct3D cull values; `flat` takes every triangle's
    // and line's colour from its first vertex.
    void begin(const TargetSetup& target, const TextureSetup& texture, const StageSetup& stage,
               const BlendSetup& blend, uint32_t cullMode, bool flat);

    // `reference` walks edges and shades pixels the plain way, as the fast paths are checked
    // against; `avx2` lets the fused span loops use AVX2.
    void setMode(bool reference, bool avx2);
    // Only rows top..bottom - 1 are drawn: the tile being rasterised. Primitives are set up and
    // stepped exactly as without it, so a frame drawn tile by tile matches one drawn whole.
    void setBand(int top, int bottom);

    void triangle(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c);
    // Two triangles of one draw, in that order: the same pixels as two triangle() calls.
    void pair(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c, const RasterVertex& d,
              const RasterVertex& e, const RasterVertex& f);
    void line(const RasterVertex& a, const RasterVertex& b);
    void point(const RasterVertex& a);

private:
    void pixel(int x, int y, const RasterVertex& a, const RasterVertex& b, double t, uint32_t colour);
    void emit(int x, int y, int count, const SpanStart& start, float z, float dz);
    bool depthPasses(float z, float stored) const;
    void selectFilter(bool linear);
    bool setup(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c, TriangleSetup& setup);
    // The span of row y, which must follow the last row asked of the setup; false when empty.
    bool row(TriangleSetup& setup, int64_t y, int64_t& left, int64_t& right, SpanStart& start);
    void use(const TriangleSetup& setup);
    void walk(TriangleSetup& setup);
    void prefetchRow(int64_t y, int64_t left, int64_t right) const;

    TargetSetup m_target;
    TextureSetup m_texture;
    StageSetup m_stage;
    BlendSetup m_blend;
    ShadeFn m_pointShade = nullptr;
    ShadeFn m_linearShade = nullptr;
    ShadeFn m_shade = nullptr;
    SpanJob m_job;
    const SpanPlan* m_plan = nullptr;
    SpanPlan m_pixelPlan;
    int m_bandTop = INT32_MIN;
    int m_bandBottom = INT32_MAX;
    bool m_reference = false;
    bool m_avx2 = false;
    uint32_t m_cull = 3;
    bool m_flat = false;
    bool m_textured = false;
};

} // namespace platform::d3d9::raster
