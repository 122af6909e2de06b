/*
 * Turns spans of interpolated colour and 16.16 texture coordinates into packed pixels with alpha
 * in the top byte. A stage's settings are first classed by makeStage; selectShade reads that class
 * and returns one template instance, so the choices of operation and filter are made once and not
 * per pixel. The returned function splits a span into parts that may leave the texture and a part
 * that can't, then fetches, combines and writes each pixel. No state is kept between calls:
 * everything comes from the setups and the span start, so spans can be shaded in any order.
 */
#include "platform/d3d9/PixelPipeline.h"

#include "platform/d3d9/D3d9Constants.h"

#include <algorithm>

namespace platform::d3d9::raster
{

namespace
{

// ---- texture stage ------------------------------------------------------------------------

bool isDiffuseArg(uint32_t arg)
{
    // The whole argument is compared, modifier bits included, so a complemented or
    // alpha-replicated diffuse doesn't match and the stage falls to the general path. Current
    // counts as diffuse because stageArgument also gives the diffuse colour for it.
    return arg == textureArg::Diffuse || arg == textureArg::Current;
}

bool isTextureArg(uint32_t arg)
{
    return arg == textureArg::Texture;
}

bool selectsDiffuse(uint32_t op, uint32_t arg1, uint32_t arg2)
{
    return (op == textureop::SelectArg1 && isDiffuseArg(arg1)) ||
           (op == textureop::SelectArg2 && isDiffuseArg(arg2));
}

// Multiplying gives the same result either way round, so both argument orders qualify for the fast
// loop.
bool modulatesTextureByDiffuse(uint32_t op, uint32_t arg1, uint32_t arg2)
{
    return op == textureop::Modulate &&
           ((isTextureArg(arg1) && isDiffuseArg(arg2)) || (isDiffuseArg(arg1) && isTextureArg(arg2)));
}

// Interpolated colours are 16.16 and can step slightly past either end of the byte range. The
// shift keeps the sign, so -1 becomes -1 and clamps to 0, while 256 << 16 becomes 256 and clamps
// to 255.
inline uint32_t clampByte(int32_t fixed)
{
    const int32_t v = fixed >> 16;
    return uint32_t(v < 0 ? 0 : (v > 255 ? 255 : v));
}

inline uint32_t modulate(uint32_t x, uint32_t y)
{
    return (mul255(x >> 24, y >> 24) << 24) | (mul255((x >> 16) & 0xFF, (y >> 16) & 0xFF) << 16) |
           (mul255((x >> 8) & 0xFF, (y >> 8) & 0xFF) << 8) | mul255(x & 0xFF, y & 0xFF);
}

// Gives all four channels packed; callers pick out the ones they need. Any selector other than
// texture or factor reads the diffuse colour. With both modifiers set, an alpha of 0x40 spreads to
// 0x40404040 and then inverts to 0xBFBFBFBF.
uint32_t stageArgument(uint32_t arg, uint32_t diffuse, uint32_t texel, uint32_t factor)
{
    uint32_t value;
    switch (arg & textureArg::SelectMask)
    {
    case textureArg::Texture:
        value = texel;
        break;
    case textureArg::TFactor:
        value = factor;
        break;
    default:
        value = diffuse;
        break;
    }
    if (arg & textureArg::AlphaReplicate)
    {
        const uint32_t alpha = value >> 24;
        value = (alpha << 24) | (alpha << 16) | (alpha << 8) | alpha;
    }
    if (arg & textureArg::Complement)
    {
        value = ~value;
    }
    return value;
}

// Works on one channel, with x and y in 0..255, and keeps the result in that range so that
// generalStage can shift it into place without spilling into its neighbour.
uint32_t stageChannel(uint32_t op, uint32_t x, uint32_t y)
{
    switch (op)
    {
    case textureop::SelectArg2:
        return y;
    case textureop::Modulate:
        return mul255(x, y);
    case textureop::Modulate2x:
        return std::min(255u, 2 * mul255(x, y));
    case textureop::Modulate4x:
        return std::min(255u, 4 * mul255(x, y));
    case textureop::Add:
        return std::min(255u, x + y);
    case textureop::AddSigned:
        // 128 stands for zero here: 200 and 100 give 172. The sum is made signed before the
        // subtraction, as 20 + 30 - 128 would wrap to a huge unsigned value instead of clamping to
        // 0.
        return uint32_t(std::clamp(int(x + y) - 128, 0, 255));
    case textureop::Subtract:
        return x > y ? x - y : 0;
    default:
        // Select the first argument; operations the renderer never uses fall back to it.
        return x;
    }
}

uint32_t generalStage(const StageSetup& stage, uint32_t diffuse, uint32_t texel)
{
    // A disabled colour operation turns off the alpha operation too, whatever it is set to.
    // makeStage classes such a stage as Diffuse by the same rule.
    if (stage.colorOp == textureop::Disable)
    {
        return diffuse;
    }
    const uint32_t c1 = stageArgument(stage.colorArg1, diffuse, texel, stage.textureFactor);
    const uint32_t c2 = stageArgument(stage.colorArg2, diffuse, texel, stage.textureFactor);
    // The diffuse alpha stands unless an alpha operation replaces it.
    uint32_t alpha = diffuse >> 24;
    if (stage.alphaOp != textureop::Disable)
    {
        const uint32_t a1 = stageArgument(stage.alphaArg1, diffuse, texel, stage.textureFactor);
        const uint32_t a2 = stageArgument(stage.alphaArg2, diffuse, texel, stage.textureFactor);
        alpha = stageChannel(stage.alphaOp, a1 >> 24, a2 >> 24);
    }
    return (alpha << 24) | (stageChannel(stage.colorOp, (c1 >> 16) & 0xFF, (c2 >> 16) & 0xFF) << 16) |
           (stageChannel(stage.colorOp, (c1 >> 8) & 0xFF, (c2 >> 8) & 0xFF) << 8) |
           stageChannel(stage.colorOp, c1 & 0xFF, c2 & 0xFF);
}

// ---- sampling -----------------------------------------------------------------------------

} // namespace

// Maps an index outside 0..n - 1 back onto a texel; n must be above zero. For n = 4, wrap takes -1
// to 3, and mirror takes 4 to 3 and -1 to 0. The clamp case relies on the index being outside
// already: an inside one would come back as n - 1, which is why addressTexel tests the range
// first.
int addressSlow(int64_t i, int n, uint32_t mode)
{
    switch (mode)
    {
    case address::Wrap:
    {
        int64_t m = i % n;
        return int(m < 0 ? m + n : m);
    }
    case address::Mirror:
    {
        int64_t m = i % (2 * int64_t(n));
        if (m < 0)
        {
            m += 2 * int64_t(n);
        }
        return int(m < n ? m : 2 * int64_t(n) - 1 - m);
    }
    default:
        // Clamp; border and mirror-once are never set by the renderer and clamp as well.
        return i < 0 ? 0 : n - 1;
    }
}

namespace
{

inline int addressTexel(int64_t i, int n, uint32_t mode)
{
    // A negative index becomes a huge unsigned number, so one comparison catches both ends.
    if (uint64_t(i) < uint64_t(n))
    {
        return int(i);
    }
    return addressSlow(i, n, mode);
}

// The right shift rounds down even for negative coordinates, so -0.25 lands on texel -1 and is
// then addressed, not folded onto texel 0. The pitch counts pixels, not bytes.
inline uint32_t fetchPoint(const TextureSetup& tex, int64_t s, int64_t t)
{
    const int x = addressTexel(s >> 16, tex.width, tex.addressU);
    const int y = addressTexel(t >> 16, tex.height, tex.addressV);
    return tex.pixels[size_t(y) * size_t(tex.pitch) + size_t(x)] | tex.alphaOr;
}

// Two channels at once: lanes of 16 bits hold byte values, weights sum to 256.
inline uint32_t lerpPixel(uint32_t p, uint32_t q, uint32_t w)
{
    const uint32_t iw = 256 - w;
    // A lane's sum is at most 255 * 256 = 65280, so it never carries into the next lane. A weight
    // of 0 gives back p exactly, which shadeSpanLinear depends on.
    const uint32_t rb = (((p & 0x00FF00FF) * iw + (q & 0x00FF00FF) * w) >> 8) & 0x00FF00FF;
    // Alpha and green are shifted down before multiplying, so their results already sit in the
    // high byte of each lane and need a mask but no shift back.
    const uint32_t ag = ((((p >> 8) & 0x00FF00FF) * iw + ((q >> 8) & 0x00FF00FF) * w)) & 0xFF00FF00;
    return rb | ag;
}

inline uint32_t fetchLinear(const TextureSetup& tex, int64_t s, int64_t t)
{
    // Texel centres sit at half coordinates.
    s -= 32768;
    // With s = 65536, the edge between texels 0 and 1, the subtraction leaves 32768: i is 0 and fx
    // is 128, an even mix of the two. Below 32768 the index i is -1, so each neighbour is
    // addressed separately and may wrap to the far side of the texture.
    t -= 32768;
    const int64_t i = s >> 16;
    const int64_t j = t >> 16;
    const uint32_t fx = uint32_t(s >> 8) & 0xFF;
    const uint32_t fy = uint32_t(t >> 8) & 0xFF;
    const int x0 = addressTexel(i, tex.width, tex.addressU);
    const int x1 = addressTexel(i + 1, tex.width, tex.addressU);
    const size_t row0 = size_t(addressTexel(j, tex.height, tex.addressV)) * size_t(tex.pitch);
    const size_t row1 = size_t(addressTexel(j + 1, tex.height, tex.addressV)) * size_t(tex.pitch);
    const uint32_t top = lerpPixel(tex.pixels[row0 + x0], tex.pixels[row0 + x1], fx);
    const uint32_t bottom = lerpPixel(tex.pixels[row1 + x0], tex.pixels[row1 + x1], fx);
    return lerpPixel(top, bottom, fy) | tex.alphaOr;
}

// ---- shading loops ------------------------------------------------------------------------

enum class Sample
{
    None,
    Point,
    Linear
};

// Valid only for coordinates that insideRun has accepted: a negative one would turn into an
// enormous offset.
inline uint32_t fetchPointDirect(const TextureSetup& tex, int64_t s, int64_t t)
{
    return tex.pixels[size_t(t >> 16) * size_t(tex.pitch) + size_t(s >> 16)] | tex.alphaOr;
}

// Also reads the texel to the right and the row below, so the coordinates must stay half a texel
// clear of each edge. shadeSpanWith sets its limits for this.
inline uint32_t fetchLinearDirect(const TextureSetup& tex, int64_t s, int64_t t)
{
    s -= 32768;
    t -= 32768;
    const uint32_t fx = uint32_t(s >> 8) & 0xFF;
    const uint32_t fy = uint32_t(t >> 8) & 0xFF;
    const uint32_t* p = tex.pixels + size_t(t >> 16) * size_t(tex.pitch) + size_t(s >> 16);
    const uint32_t top = lerpPixel(p[0], p[1], fx);
    const uint32_t bottom = lerpPixel(p[tex.pitch], p[tex.pitch + 1], fx);
    return lerpPixel(top, bottom, fy) | tex.alphaOr;
}

// `Addressed` runs may step outside the texture and go through the address modes; the others
// are known to stay inside.
template <Sample S, bool Addressed> inline uint32_t sample(const TextureSetup& tex, int64_t s, int64_t t)
{
    if constexpr (S == Sample::Point)
    {
        return Addressed ? fetchPoint(tex, s, t) : fetchPointDirect(tex, s, t);
    }
    else if constexpr (S == Sample::Linear)
    {
        return Addressed ? fetchLinear(tex, s, t) : fetchLinearDirect(tex, s, t);
    }
    else
    {
        // Opaque white stands in when no texture is read.
        return 0xFFFFFFFF;
    }
}

template <StageKind K> inline uint32_t combineStage(const StageSetup& stage, uint32_t diffuse, uint32_t texel)
{
    if constexpr (K == StageKind::Diffuse)
    {
        return diffuse;
    }
    else if constexpr (K == StageKind::Modulate)
    {
        return modulate(texel, diffuse);
    }
    else if constexpr (K == StageKind::AlphaMask)
    {
        // Colour comes from the diffuse alone; the texture contributes just its alpha.
        return (diffuse & 0x00FFFFFF) | (mul255(texel >> 24, diffuse >> 24) << 24);
    }
    else
    {
        return generalStage(stage, diffuse, texel);
    }
}

inline uint32_t diffuseAt(int32_t a, int32_t r, int32_t g, int32_t b)
{
    return (clampByte(a) << 24) | (clampByte(r) << 16) | (clampByte(g) << 8) | clampByte(b);
}

template <Sample S, StageKind K, bool Addressed, bool ConstColour>
void shadeRun(const TextureSetup& tex, const StageSetup& stage, const SpanStart& start, int count,
              uint32_t* out)
{
    int64_t s = start.s;
    int64_t t = start.t;
    int32_t r = start.r, g = start.g, b = start.b, a = start.a;
    // Taken from the first pixel and valid for the whole run only when ConstColour is set;
    // otherwise the loop below works the colour out again for each pixel.
    const uint32_t constant = diffuseAt(a, r, g, b);
    if constexpr (ConstColour && K == StageKind::Modulate && S != Sample::None)
    {
        // Sprites mostly carry white: the texel passes unchanged, or only its alpha is scaled.
        if ((constant & 0x00FFFFFF) == 0x00FFFFFF)
        {
            const uint32_t alpha = constant >> 24;
            if constexpr (S == Sample::Point && !Addressed)
            {
                // One texel per pixel along a single row means the source texels are consecutive
                // in memory, so the coordinates needn't be stepped. This holds only for runs
                // without addressing, since a wrap or clamp would break the sequence.
                if (start.dt == 0 && start.ds == 65536)
                {
                    const uint32_t* texels =
                        tex.pixels + size_t(t >> 16) * size_t(tex.pitch) + size_t(s >> 16);
                    for (int i = 0; i < count; ++i)
                    {
                        const uint32_t texel = texels[i] | tex.alphaOr;
                        out[i] =
                            alpha == 255 ? texel : (texel & 0x00FFFFFF) | (mul255(texel >> 24, alpha) << 24);
                    }
                    return;
                }
            }
            for (int i = 0; i < count; ++i)
            {
                const uint32_t texel = sample<S, Addressed>(tex, s, t);
                out[i] = alpha == 255 ? texel : (texel & 0x00FFFFFF) | (mul255(texel >> 24, alpha) << 24);
                s += start.ds;
                t += start.dt;
            }
            return;
        }
    }
    for (int i = 0; i < count; ++i)
    {
        uint32_t diffuse = constant;
        if constexpr (!ConstColour)
        {
            diffuse = diffuseAt(a, r, g, b);
            r += start.dr;
            g += start.dg;
            b += start.db;
            a += start.da;
        }
        out[i] = combineStage<K>(stage, diffuse, sample<S, Addressed>(tex, s, t));
        s += start.ds;
        t += start.dt;
    }
}

// Rounds towards minus infinity where C++ division rounds towards zero: -7 / 2 gives -4 here, not
// -3. The divisor must not be zero; insideRun deals with a zero step before calling.
int64_t floorDivide(int64_t a, int64_t b)
{
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
    {
        --q;
    }
    return q;
}

// The pixels [lo, hi) of a span over which c + dc · i stays within [low, high].
void insideRun(int64_t c, int64_t dc, int n, int64_t low, int64_t high, int& lo, int& hi)
{
    if (dc == 0)
    {
        const bool inside = c >= low && c <= high;
        lo = 0;
        hi = inside ? n : 0;
        return;
    }
    int64_t first, last;
    if (dc > 0)
    {
        // Negating the floor of the negated distance rounds up, giving the first pixel at or past
        // low. With c = -100000, dc = 65536, low = 0 and high = 262143, first is 2 and last is 5,
        // so a span of 8 pixels yields [2, 6).
        first = -floorDivide(c - low, dc);
        last = floorDivide(high - c, dc);
    }
    else
    {
        first = -floorDivide(high - c, -dc);
        last = floorDivide(c - low, -dc);
    }
    lo = int(std::clamp<int64_t>(first, 0, n));
    // Using lo as the lower bound makes an empty run come out as hi == lo, never hi < lo.
    hi = int(std::clamp<int64_t>(last + 1, lo, n));
}

template <Sample S, StageKind K, bool ConstColour>
void shadeSpanWith(const TextureSetup& tex, const StageSetup& stage, const SpanStart& start, int count,
                   uint32_t* out)
{
    if constexpr (S == Sample::None)
    {
        shadeRun<S, K, false, ConstColour>(tex, stage, start, count, out);
    }
    else
    {
        // Texel coordinates (16.16) that need no addressing: every texel read lies inside.
        const int64_t margin = S == Sample::Linear ? 32768 : 0;
        // Linear filtering reads texel i + 1 as well, so the last usable i is width - 2. For a
        // width of 4 the range is 32768 to 229375, where i is at most 2. A width of 1 leaves the
        // range empty and the whole span is addressed.
        const int64_t extra = S == Sample::Linear ? 1 : 0;
        int loS, hiS, loT, hiT;
        insideRun(start.s, start.ds, count, margin, (int64_t(tex.width) - extra) * 65536 + margin - 1, loS,
                  hiS);
        insideRun(start.t, start.dt, count, margin, (int64_t(tex.height) - extra) * 65536 + margin - 1, loT,
                  hiT);
        const int lo = std::max(loS, loT);
        const int hi = std::min(hiS, hiT);
        // With no pixel inside on both axes, the span is one addressed run. Splitting it below
        // would need lo <= hi to keep the counts from going negative.
        if (lo >= hi)
        {
            shadeRun<S, K, true, ConstColour>(tex, stage, start, count, out);
            return;
        }
        // The three runs cover the span without gap or overlap; the outer two may have a count of
        // zero, which writes nothing.
        shadeRun<S, K, true, ConstColour>(tex, stage, start, lo, out);
        shadeRun<S, K, false, ConstColour>(tex, stage, advanced(start, lo), hi - lo, out + lo);
        shadeRun<S, K, true, ConstColour>(tex, stage, advanced(start, hi), count - hi, out + hi);
    }
}

template <Sample S, StageKind K>
void shadeSpan(const TextureSetup& tex, const StageSetup& stage, const SpanStart& start, int count,
               uint32_t* out)
{
    // The OR is zero only if all four steps are zero, so one test finds a span of constant colour.
    if ((start.dr | start.dg | start.db | start.da) == 0)
    {
        shadeSpanWith<S, K, true>(tex, stage, start, count, out);
    }
    else
    {
        shadeSpanWith<S, K, false>(tex, stage, start, count, out);
    }
}

// Bilinear filtering at exact texel centres is point sampling: a 1:1 sprite takes the cheap loop.
template <StageKind K>
void shadeSpanLinear(const TextureSetup& tex, const StageSetup& stage, const SpanStart& start, int count,
                     uint32_t* out)
{
    // Whole-texel steps from a centre land on centres again, so the test on the start holds for
    // the entire span. At s = 98304 both fractions of the filter's weight are zero on that axis
    // and either method reads texel 1.
    if (((start.s - 32768) & 0xFFFF) == 0 && ((start.t - 32768) & 0xFFFF) == 0 && (start.ds & 0xFFFF) == 0 &&
        (start.dt & 0xFFFF) == 0)
    {
        shadeSpan<Sample::Point, K>(tex, stage, start, count, out);
    }
    else
    {
        shadeSpan<Sample::Linear, K>(tex, stage, start, count, out);
    }
}

template <StageKind K> ShadeFn selectForKind(bool textured, bool linear)
{
    if (!textured)
    {
        return &shadeSpan<Sample::None, K>;
    }
    return linear ? &shadeSpanLinear<K> : &shadeSpan<Sample::Point, K>;
}

} // namespace

StageSetup makeStage(uint32_t colorOp, uint32_t colorArg1, uint32_t colorArg2, uint32_t alphaOp,
                     uint32_t alphaArg1, uint32_t alphaArg2, uint32_t textureFactor)
{
    StageSetup stage;
    stage.colorOp = colorOp;
    stage.colorArg1 = colorArg1;
    stage.colorArg2 = colorArg2;
    stage.alphaOp = alphaOp;
    stage.alphaArg1 = alphaArg1;
    stage.alphaArg2 = alphaArg2;
    stage.textureFactor = textureFactor;

    const bool colourDisabled = colorOp == textureop::Disable;
    const bool colourDiffuse = colourDisabled || selectsDiffuse(colorOp, colorArg1, colorArg2);
    // Mirrors generalStage: alpha is the diffuse alpha when either operation is disabled, so these
    // stages can skip it.
    const bool alphaDiffuse =
        colourDisabled || alphaOp == textureop::Disable || selectsDiffuse(alphaOp, alphaArg1, alphaArg2);
    const bool colourModulate = modulatesTextureByDiffuse(colorOp, colorArg1, colorArg2);
    const bool alphaModulate = modulatesTextureByDiffuse(alphaOp, alphaArg1, alphaArg2);

    if (colourDiffuse && alphaDiffuse)
    {
        stage.kind = StageKind::Diffuse;
    }
    else if (colourModulate && alphaModulate)
    {
        stage.kind = StageKind::Modulate;
    }
    else if (colourDiffuse && alphaModulate)
    {
        stage.kind = StageKind::AlphaMask;
    }
    else
    {
        // Everything else is worked out per pixel by generalStage, including a modulated colour
        // whose alpha operation is disabled.
        stage.kind = StageKind::General;
    }
    const auto readsTexture = [](uint32_t arg)
    { return (arg & textureArg::SelectMask) == textureArg::Texture; };
    // The mask drops modifier bits, so a complemented texture argument still counts. An argument
    // the operation ignores counts too, which costs a fetch but doesn't alter the result.
    stage.usesTexture =
        stage.kind != StageKind::Diffuse && (readsTexture(colorArg1) || readsTexture(colorArg2) ||
                                             readsTexture(alphaArg1) || readsTexture(alphaArg2));
    return stage;
}

// The stage must come from makeStage, which fills in kind and usesTexture. A null pixel pointer
// selects the untextured loops, so the texture is then not read at all.
ShadeFn selectShade(const TextureSetup& texture, const StageSetup& stage, bool linear)
{
    const bool textured = texture.pixels != nullptr && stage.usesTexture;
    switch (stage.kind)
    {
    case StageKind::Diffuse:
        return &shadeSpan<Sample::None, StageKind::Diffuse>;
    case StageKind::Modulate:
        return selectForKind<StageKind::Modulate>(textured, linear);
    case StageKind::AlphaMask:
        return selectForKind<StageKind::AlphaMask>(textured, linear);
    default:
        return selectForKind<StageKind::General>(textured, linear);
    }
}

} // namespace platform::d3d9::raster
