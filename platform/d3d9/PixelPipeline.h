#pragma once
// Per-pixel work of the software device: texture sampling, the texture stage, blending. The
// rasteriser hands out horizontal spans; each stage works on a whole span through a function
// chosen once per draw, so the inner loops have no per-pixel dispatch.
#include <cstdint>

namespace platform::d3d9::raster
{

struct TextureSetup
{
    const uint32_t* pixels = nullptr; // null: no texture bound
    int width = 0;
    int height = 0;
    int pitch = 0;        // in pixels
    uint32_t alphaOr = 0; // 0xFF000000 for textures without alpha
    uint32_t addressU = 1;
    uint32_t addressV = 1;
    bool magLinear = false;
    bool minLinear = false;
};

// The texture stage combinations with their own loops; everything else is General.
enum class StageKind
{
    Diffuse,   // colour and alpha from the vertices
    Modulate,  // texture × vertex colour, texture alpha × vertex alpha
    AlphaMask, // vertex colour, texture alpha × vertex alpha
    General,
};

struct StageSetup
{
    StageKind kind = StageKind::General;
    uint32_t colorOp = 4;
    uint32_t colorArg1 = 2;
    uint32_t colorArg2 = 1;
    uint32_t alphaOp = 2;
    uint32_t alphaArg1 = 2;
    uint32_t alphaArg2 = 1;
    uint32_t textureFactor = 0xFFFFFFFF;
    bool usesTexture = true;
};

// Reads the stage-0 states into a setup and picks its kind.
StageSetup makeStage(uint32_t colorOp, uint32_t colorArg1, uint32_t colorArg2, uint32_t alphaOp,
                     uint32_t alphaArg1, uint32_t alphaArg2, uint32_t textureFactor);

// Attribute values at the first pixel of a span and their steps per pixel. Texel coordinates
// are u · width and v · height in 16.16; colour channels are 0..255 in 16.16, already offset
// by one half so that dropping the fraction rounds.
struct SpanStart
{
    int64_t s = 0;
    int64_t t = 0;
    int64_t ds = 0;
    int64_t dt = 0;
    int32_t r = 0, g = 0, b = 0, a = 0;
    int32_t dr = 0, dg = 0, db = 0, da = 0;
};

// The span start moved n pixels along its row.
inline SpanStart advanced(SpanStart s, int n)
{
    s.s += s.ds * n;
    s.t += s.dt * n;
    s.r += s.dr * n;
    s.g += s.dg * n;
    s.b += s.db * n;
    s.a += s.da * n;
    return s;
}

using ShadeFn = void (*)(const TextureSetup& texture, const StageSetup& stage, const SpanStart& start,
                         int count, uint32_t* out);

// The shading loop for a draw: `linear` picks bilinear filtering (only with a texture).
ShadeFn selectShade(const TextureSetup& texture, const StageSetup& stage, bool linear);

enum class BlendKind
{
    Replace,    // blending off, or one and zero
    AlphaBlend, // source alpha, inverse source alpha, add
    Additive,   // source alpha, one, add
    AddOne,     // one, one, add
    Multiply,   // destination colour, zero, add
    General,
};

struct BlendSetup
{
    BlendKind kind = BlendKind::Replace;
    uint32_t src = 2;
    uint32_t dst = 1;
    uint32_t op = 1;
    uint32_t srcAlpha = 2;
    uint32_t dstAlpha = 1;
    uint32_t opAlpha = 1;
    uint32_t factor = 0xFFFFFFFF;
    uint32_t alphaOr = 0; // 0xFF000000 when the target keeps no alpha
};

// Reads the blend states into a setup and picks its kind. Without separate alpha the alpha
// channel blends with the colour factors, as Direct3D does.
BlendSetup makeBlend(bool enabled, uint32_t src, uint32_t dst, uint32_t op, bool separate, uint32_t srcAlpha,
                     uint32_t dstAlpha, uint32_t opAlpha, uint32_t factor, bool opaqueTarget);

void blendSpan(const BlendSetup& blend, uint32_t* dst, const uint32_t* src, int count);

// Exact round(a · b / 255) for bytes.
inline uint32_t mul255(uint32_t a, uint32_t b)
{
    const uint32_t x = a * b + 128;
    return (x + (x >> 8)) >> 8;
}

// A texel index outside 0 … n − 1 brought inside by the addressing mode (wrap, mirror, or clamp for
// every other mode).
int addressSlow(int64_t i, int n, uint32_t mode);

} // namespace platform::d3d9::raster
