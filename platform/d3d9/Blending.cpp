// Blending of shaded spans into the render target (declared in PixelPipeline.h).
#include "platform/d3d9/D3d9Constants.h"
#include "platform/d3d9/PixelPipeline.h"

#include <algorithm>

namespace platform::d3d9::raster
{

namespace
{

// Exact round(x / 255) in both 16-bit lanes of x; each lane at most 65025 + 255.
inline uint32_t div255Lanes(uint32_t x)
{
    // Adding 128 and then the lane's own high byte replaces a division by 255. For 38300: 38428,
    // plus 150 is 38578, and the high byte is 150 (38300 / 255 = 150.2). The blends below pass at
    // most 255 * 255 = 65025 in a lane, which cannot carry into the next one.
    x += 0x00800080;
    x += (x >> 8) & 0x00FF00FF;
    return (x >> 8) & 0x00FF00FF;
}

inline uint32_t saturatingAdd(uint32_t x, uint32_t y)
{
    // Splitting the pixel into two pairs of bytes leaves eight free bits above each byte for its
    // carry. For 200 + 100 the lane holds 300 (0x12C); bit 8 turns its low byte into 0xFF, so the
    // sum stops at 255.
    const uint32_t rb = (x & 0x00FF00FF) + (y & 0x00FF00FF);
    const uint32_t ag = ((x >> 8) & 0x00FF00FF) + ((y >> 8) & 0x00FF00FF);
    // A lane that overflowed has its bit 8 set: spread it into a full byte.
    const uint32_t rbSat = rb | (((rb & 0x01000100) >> 8) * 0xFF);
    const uint32_t agSat = ag | (((ag & 0x01000100) >> 8) * 0xFF);
    return (rbSat & 0x00FF00FF) | ((agSat & 0x00FF00FF) << 8);
}

void blendReplace(const BlendSetup& blend, uint32_t* dst, const uint32_t* src, int count)
{
    for (int i = 0; i < count; ++i)
    {
        dst[i] = src[i] | blend.alphaOr;
    }
}

void blendAlpha(const BlendSetup& blend, uint32_t* dst, const uint32_t* src, int count)
{
    for (int i = 0; i < count; ++i)
    {
        const uint32_t s = src[i];
        const uint32_t sa = s >> 24;
        // The two ends need no arithmetic: full alpha gives the source exactly, and zero alpha
        // gives the destination back, so that pixel is not written.
        if (sa == 255)
        {
            dst[i] = s | blend.alphaOr;
        }
        else if (sa != 0)
        {
            const uint32_t d = dst[i];
            const uint32_t ia = 255 - sa;
            // The weights sa and ia add up to 255, so the weighted sum of two bytes stays within a
            // lane. Source 200 at alpha 128 over 100 gives 200 * 128 + 100 * 127 = 38300, which
            // becomes 150.
            const uint32_t rb = div255Lanes((s & 0x00FF00FF) * sa + (d & 0x00FF00FF) * ia);
            // Alpha is weighted like the colours: 128 over 255 gives (128 * 128 + 255 * 127) /
            // 255, rounded to 191.
            const uint32_t ag = div255Lanes(((s >> 8) & 0x00FF00FF) * sa + ((d >> 8) & 0x00FF00FF) * ia);
            dst[i] = rb | (ag << 8) | blend.alphaOr;
        }
    }
}

void blendAdditive(const BlendSetup& blend, uint32_t* dst, const uint32_t* src, int count)
{
    for (int i = 0; i < count; ++i)
    {
        const uint32_t s = src[i];
        const uint32_t sa = s >> 24;
        if (sa != 0)
        {
            // The source is rounded before the addition. This agrees with blendGeneral, because
            // the destination's weight of 255 adds a whole number after the division.
            const uint32_t rb = div255Lanes((s & 0x00FF00FF) * sa);
            const uint32_t ag = div255Lanes(((s >> 8) & 0x00FF00FF) * sa);
            dst[i] = saturatingAdd(dst[i], rb | (ag << 8)) | blend.alphaOr;
        }
    }
}

void blendAddOne(const BlendSetup& blend, uint32_t* dst, const uint32_t* src, int count)
{
    for (int i = 0; i < count; ++i)
    {
        dst[i] = saturatingAdd(dst[i], src[i]) | blend.alphaOr;
    }
}

void blendMultiply(const BlendSetup& blend, uint32_t* dst, const uint32_t* src, int count)
{
    for (int i = 0; i < count; ++i)
    {
        const uint32_t s = src[i];
        const uint32_t d = dst[i];
        // Alpha is multiplied by alpha here, as in factorFor, where DestColor returns the
        // destination's alpha for channel 0.
        dst[i] = ((mul255(s >> 24, d >> 24) << 24) | (mul255((s >> 16) & 0xFF, (d >> 16) & 0xFF) << 16) |
                  (mul255((s >> 8) & 0xFF, (d >> 8) & 0xFF) << 8) | mul255(s & 0xFF, d & 0xFF)) |
                 blend.alphaOr;
    }
}

// ---- every factor and operation -----------------------------------------------------------

struct Channels
{
    uint32_t c[4]; // alpha, red, green, blue
};

inline Channels unpack(uint32_t p)
{
    return Channels{{p >> 24, (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF}};
}

// The factor for channel `i` (0 alpha, 1..3 colour).
uint32_t factorFor(uint32_t factor, int i, const Channels& s, const Channels& d, const Channels& constant)
{
    // Factors run from 0 to 255, with 255 standing for one. The colour factors index by channel,
    // so for channel 0 they give the alpha.
    switch (factor)
    {
    case blend::Zero:
        return 0;
    case blend::SrcColor:
        return s.c[i];
    case blend::InvSrcColor:
        return 255 - s.c[i];
    case blend::SrcAlpha:
        return s.c[0];
    case blend::InvSrcAlpha:
        return 255 - s.c[0];
    case blend::DestAlpha:
        return d.c[0];
    case blend::InvDestAlpha:
        return 255 - d.c[0];
    case blend::DestColor:
        return d.c[i];
    case blend::InvDestColor:
        return 255 - d.c[i];
    case blend::SrcAlphaSat:
        // For the colours this is the smaller of the source alpha and the room left in the
        // destination alpha: 200 over 100 gives min(200, 155) = 155.
        return i == 0 ? 255 : std::min(s.c[0], 255 - d.c[0]);
    case blend::BlendFactor:
        return constant.c[i];
    case blend::InvBlendFactor:
        return 255 - constant.c[i];
    default:
        return 255; // One
    }
}

uint32_t combine(uint32_t op, uint32_t s, uint32_t d, uint32_t fs, uint32_t fd)
{
    // Signed, because a subtraction can go below zero. Each product is at most 65025, so even
    // their sum fits easily.
    const int ws = int(s * fs);
    const int wd = int(d * fd);
    int v;
    switch (op)
    {
    case blendop::Subtract:
        v = ws - wd;
        break;
    case blendop::RevSubtract:
        v = wd - ws;
        break;
    case blendop::Min:
        return std::min(s, d); // minimum and maximum ignore the factors
    case blendop::Max:
        return std::max(s, d);
    // Add, and any operation without a case above.
    default:
        v = ws + wd;
        break;
    }
    if (v <= 0)
    {
        return 0;
    }
    // Adding 127 rounds to the nearest value; 255 is odd, so an exact half cannot occur. Two full
    // products give 130050, which divides to 510 and is cut to 255.
    return std::min(255u, (uint32_t(v) + 127) / 255);
}

void blendGeneral(const BlendSetup& blend, uint32_t* dst, const uint32_t* src, int count)
{
    const Channels constant = unpack(blend.factor);
    for (int i = 0; i < count; ++i)
    {
        // Both pixels are unpacked before dst[i] is written, so every channel's factor sees the
        // old destination, its alpha included.
        const Channels s = unpack(src[i]);
        const Channels d = unpack(dst[i]);
        uint32_t out[4];
        for (int k = 1; k < 4; ++k)
        {
            out[k] = combine(blend.op, s.c[k], d.c[k], factorFor(blend.src, k, s, d, constant),
                             factorFor(blend.dst, k, s, d, constant));
        }
        out[0] = combine(blend.opAlpha, s.c[0], d.c[0], factorFor(blend.srcAlpha, 0, s, d, constant),
                         factorFor(blend.dstAlpha, 0, s, d, constant));
        dst[i] = ((out[0] << 24) | (out[1] << 16) | (out[2] << 8) | out[3]) | blend.alphaOr;
    }
}

} // namespace

BlendSetup makeBlend(bool enabled, uint32_t src, uint32_t dst, uint32_t op, bool separate, uint32_t srcAlpha,
                     uint32_t dstAlpha, uint32_t opAlpha, uint32_t factor, bool opaqueTarget)
{
    BlendSetup setup;
    // Every blend ORs this into the pixels it writes, which forces their alpha to 255 on an opaque
    // target and changes nothing on others.
    setup.alphaOr = opaqueTarget ? 0xFF000000u : 0u;
    setup.factor = factor;
    // The factors keep their defaults here, since blendReplace reads only alphaOr.
    if (!enabled)
    {
        setup.kind = BlendKind::Replace;
        return setup;
    }
    setup.src = src;
    setup.dst = dst;
    setup.op = op;
    setup.srcAlpha = separate ? srcAlpha : src;
    setup.dstAlpha = separate ? dstAlpha : dst;
    setup.opAlpha = separate ? opAlpha : op;

    // The short paths treat all four channels alike, so they apply only when alpha follows the
    // colour factors and the operation is Add. Separate alpha goes to General even if its factors
    // are the same.
    const bool plain = !separate && op == blendop::Add;
    if (plain && src == blend::One && dst == blend::Zero)
    {
        setup.kind = BlendKind::Replace;
    }
    else if (plain && src == blend::SrcAlpha && dst == blend::InvSrcAlpha)
    {
        setup.kind = BlendKind::AlphaBlend;
    }
    else if (plain && src == blend::SrcAlpha && dst == blend::One)
    {
        setup.kind = BlendKind::Additive;
    }
    else if (plain && src == blend::One && dst == blend::One)
    {
        setup.kind = BlendKind::AddOne;
    }
    else if (plain && src == blend::DestColor && dst == blend::Zero)
    {
        // Only this form of multiplying is recognised; Zero with SrcColor takes the general path.
        setup.kind = BlendKind::Multiply;
    }
    else
    {
        setup.kind = BlendKind::General;
    }
    return setup;
}

void blendSpan(const BlendSetup& blend, uint32_t* dst, const uint32_t* src, int count)
{
    switch (blend.kind)
    {
    case BlendKind::Replace:
        blendReplace(blend, dst, src, count);
        break;
    case BlendKind::AlphaBlend:
        blendAlpha(blend, dst, src, count);
        break;
    case BlendKind::Additive:
        blendAdditive(blend, dst, src, count);
        break;
    case BlendKind::AddOne:
        blendAddOne(blend, dst, src, count);
        break;
    case BlendKind::Multiply:
        blendMultiply(blend, dst, src, count);
        break;
    default:
        blendGeneral(blend, dst, src, count);
        break;
    }
}

} // namespace platform::d3d9::raster
