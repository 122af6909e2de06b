/*
 * Draws horizontal runs of pixels, either by shading into a buffer and then blending, or by fused
 * loops that do both in one pass. planSpans decides from the job and the per-pixel steps whether a
 * fused loop fits, and picks it. drawPlannedSpan then derives the span's colour, texture rows and
 * columns and runs the loop, or falls back to drawSpanPlain. The loops are templates over texture
 * source, blend kind and white colour, in SSE2 and AVX2 forms. A plan can serve further spans
 * while job and steps stay the same; drawSpan makes one for a single span.
 */
#include "platform/d3d9/SpanKernels.h"

#include "platform/d3d9/D3d9Constants.h"
#include "platform/d3d9/PixelPipeline.h"

#include <emmintrin.h>
#include <immintrin.h>

#include <algorithm>

// Allows AVX2 instructions in the marked functions while the others keep the baseline target. Such
// code may run only on a processor that has AVX2, so its entry point coreAvx2 is handed out by
// pickWhite only when avx2 is set.
#define LARKSPUR_AVX2 __attribute__((target("avx2")))
// The SSE2 and scalar helpers are folded into the AVX2 loops as well.
#define LARKSPUR_INLINE inline __attribute__((always_inline))

namespace platform::d3d9::raster
{

namespace
{

// The size of the stack buffer in drawSpanPlain, and so the most pixels it shades in one round.
constexpr int SpanChunk = 256;

using Source = SpanSource;

using Core = SpanCore;

// ---- one pixel, for the ends of a span that fill no vector ----------------------------------

LARKSPUR_INLINE uint32_t lerpPixel(uint32_t p, uint32_t q, uint32_t w)
{
    // w runs from 0 to 255 and the two weights sum to 256, so a channel reaches at most 255 * 256
    // = 65280 and does not carry into its neighbour. Two channels share one multiplication. The
    // alpha and green products already sit one byte higher, so they are masked and not shifted.
    // Mixing 0 and 255 at w = 128 gives 32640 >> 8 = 127.
    const uint32_t iw = 256 - w;
    const uint32_t rb = (((p & 0x00FF00FF) * iw + (q & 0x00FF00FF) * w) >> 8) & 0x00FF00FF;
    const uint32_t ag = ((((p >> 8) & 0x00FF00FF) * iw + ((q >> 8) & 0x00FF00FF) * w)) & 0xFF00FF00;
    return rb | ag;
}

// Multiplies channel by channel, alpha included. White as y stands for factor one, which lets the
// White variants skip this step.
LARKSPUR_INLINE uint32_t modulate(uint32_t x, uint32_t y)
{
    return (mul255(x >> 24, y >> 24) << 24) | (mul255((x >> 16) & 0xFF, (y >> 16) & 0xFF) << 16) |
           (mul255((x >> 8) & 0xFF, (y >> 8) & 0xFF) << 8) | mul255(x & 0xFF, y & 0xFF);
}

// Divides two 16-bit lanes by 255 with rounding, without a division. Lanes hold at most 255 * 255
// = 65025, and the additions bring that to 65407, so nothing crosses into the upper lane. For 200
// * 128 = 25600 the steps give 25728, then 25828, then 100.
LARKSPUR_INLINE uint32_t div255Lanes(uint32_t x)
{
    x += 0x00800080;
    x += (x >> 8) & 0x00FF00FF;
    return (x >> 8) & 0x00FF00FF;
}

// A channel sum above 255 sets bit 8 of its lane; that bit is spread into 0xFF and ORed over the
// sum. For 200 + 100 = 300, bit 8 is set and the channel becomes 255.
LARKSPUR_INLINE uint32_t saturatingAdd(uint32_t x, uint32_t y)
{
    const uint32_t rb = (x & 0x00FF00FF) + (y & 0x00FF00FF);
    const uint32_t ag = ((x >> 8) & 0x00FF00FF) + ((y >> 8) & 0x00FF00FF);
    const uint32_t rbSat = rb | (((rb & 0x01000100) >> 8) * 0xFF);
    const uint32_t agSat = ag | (((ag & 0x01000100) >> 8) * 0xFF);
    return (rbSat & 0x00FF00FF) | ((agSat & 0x00FF00FF) << 8);
}

// The unsigned comparison sends negative indices to addressSlow together with those past the end,
// so texels inside the texture cost a single test.
LARKSPUR_INLINE int addressTexel(int64_t i, int n, uint32_t mode)
{
    return uint64_t(i) < uint64_t(n) ? int(i) : addressSlow(i, n, mode);
}

// Pixel i of the span, its texels read through the address mode.
template <Source S, bool White> LARKSPUR_INLINE uint32_t sourcePixel(const Core& c, int i)
{
    uint32_t texel = 0xFFFFFFFF;
    // Without a texture the texel stays all ones, so the pixel is simply the span's colour.
    if constexpr (S == Source::Point)
    {
        texel = c.row0[addressTexel(c.column + i, c.width, c.addressU)] | c.texelOr;
    }
    else if constexpr (S == Source::Linear)
    {
        // The neighbour is addressed separately, because at the edge the address mode may place it
        // far from x0 in the row.
        const int x0 = addressTexel(c.column + i, c.width, c.addressU);
        const int x1 = addressTexel(c.column + i + 1, c.width, c.addressU);
        const uint32_t top = lerpPixel(c.row0[x0], c.row0[x1], c.fx);
        const uint32_t bottom = lerpPixel(c.row1[x0], c.row1[x1], c.fx);
        texel = lerpPixel(top, bottom, c.fy) | c.texelOr;
    }
    if constexpr (White)
    {
        return texel;
    }
    else
    {
        return modulate(texel, c.colour);
    }
}

// s is the shaded pixel and d the one in the target. alphaOr forces bits on in blended results.
// With zero source alpha the two alpha-weighted kinds return d as it is, without alphaOr, and the
// vector versions reproduce this.
template <BlendKind B> LARKSPUR_INLINE uint32_t blendPixel(uint32_t s, uint32_t d, uint32_t alphaOr)
{
    const uint32_t sa = s >> 24;
    if constexpr (B == BlendKind::Replace)
    {
        return s | alphaOr;
    }
    else if constexpr (B == BlendKind::AlphaBlend)
    {
        if (sa == 0)
        {
            return d;
        }
        // The weights sum to 255, which keeps each lane within 255 * 255 as div255Lanes requires.
        // Source 200 over target 100 at alpha 128 gives 25600 + 12700 = 38300, which rounds to
        // 150. Alpha is mixed with the same weights as the colours.
        const uint32_t ia = 255 - sa;
        const uint32_t rb = div255Lanes((s & 0x00FF00FF) * sa + (d & 0x00FF00FF) * ia);
        const uint32_t ag = div255Lanes(((s >> 8) & 0x00FF00FF) * sa + ((d >> 8) & 0x00FF00FF) * ia);
        return rb | (ag << 8) | alphaOr;
    }
    else if constexpr (B == BlendKind::Additive)
    {
        if (sa == 0)
        {
            return d;
        }
        const uint32_t rb = div255Lanes((s & 0x00FF00FF) * sa);
        const uint32_t ag = div255Lanes(((s >> 8) & 0x00FF00FF) * sa);
        return saturatingAdd(d, rb | (ag << 8)) | alphaOr;
    }
    else if constexpr (B == BlendKind::AddOne)
    {
        return saturatingAdd(d, s) | alphaOr;
    }
    else
    {
        return modulate(s, d) | alphaOr;
    }
}

template <Source S, BlendKind B, bool White>
LARKSPUR_INLINE void scalarRun(const Core& c, uint32_t* dst, int from, int to)
{
    // An empty range does nothing, so callers need not test for missing ends.
    for (int i = from; i < to; ++i)
    {
        dst[i] = blendPixel<B>(sourcePixel<S, White>(c, i), dst[i], c.targetOr);
    }
}

// ---- four pixels in SSE2 ---------------------------------------------------------------------
// Pixels are widened to 16-bit lanes; every product below stays under 65536, so the lanes
// compute the same integers as the scalar code.

LARKSPUR_INLINE __m128i lo16(__m128i v)
{
    // Interleaving with zero widens the lower two pixels to 16-bit channels; hi16 takes the upper
    // two. Packing the pair again restores the pixel order.
    return _mm_unpacklo_epi8(v, _mm_setzero_si128());
}

LARKSPUR_INLINE __m128i hi16(__m128i v)
{
    return _mm_unpackhi_epi8(v, _mm_setzero_si128());
}

LARKSPUR_INLINE __m128i lerp16(__m128i p, __m128i q, __m128i w, __m128i iw)
{
    // Sums reach 65280, beyond the signed 16-bit range, so the shift has to be the logical one.
    // The low half of the product is enough, because the products fit in 16 bits.
    return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(p, iw), _mm_mullo_epi16(q, w)), 8);
}

// round(x / 255) for x ≤ 255 · 255.
LARKSPUR_INLINE __m128i div255(__m128i x)
{
    // The same rounding steps as div255Lanes, on eight lanes at once. The largest intermediate
    // value, 65407, still fits an unsigned lane.
    const __m128i t = _mm_add_epi16(x, _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

LARKSPUR_INLINE __m128i alpha16(__m128i x)
{
    // Selector 0xFF copies lane 3 of each group of four, which is the pixel's alpha, over the
    // whole group.
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, 0xFF), 0xFF);
}

// Loads texels straight from the row without the address mode, so columns i to i + 3, and i + 4
// when filtering, must lie inside the texture. The lo and hi limits from drawPlannedSpan guarantee
// that.
template <Source S, bool White> LARKSPUR_INLINE __m128i source4(const Core& c, int i)
{
    __m128i texel;
    if constexpr (S == Source::Point)
    {
        texel = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c.row0 + c.column + i));
    }
    else if constexpr (S == Source::Linear)
    {
        // The weights fit a signed 16-bit lane, being at most 256. The scalar order is kept,
        // across first and then down, because both lerps truncate and another order could give
        // other values.
        const __m128i wx = _mm_set1_epi16(short(c.fx)), iwx = _mm_set1_epi16(short(256 - c.fx));
        const __m128i wy = _mm_set1_epi16(short(c.fy)), iwy = _mm_set1_epi16(short(256 - c.fy));
        const uint32_t* top = c.row0 + c.column + i;
        const uint32_t* bottom = c.row1 + c.column + i;
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top));
        const __m128i q = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top + 1));
        const __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom));
        const __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + 1));
        const __m128i lo =
            lerp16(lerp16(lo16(p), lo16(q), wx, iwx), lerp16(lo16(r), lo16(u), wx, iwx), wy, iwy);
        const __m128i hi =
            lerp16(lerp16(hi16(p), hi16(q), wx, iwx), lerp16(hi16(r), hi16(u), wx, iwx), wy, iwy);
        texel = _mm_packus_epi16(lo, hi);
    }
    else
    {
        texel = _mm_set1_epi32(-1);
    }
    // Forces on the texel bits the plan asks for before the colour is applied, so that they are
    // scaled by the colour like sampled ones.
    texel = _mm_or_si128(texel, _mm_set1_epi32(int(c.texelOr)));
    if constexpr (White)
    {
        return texel;
    }
    else
    {
        const __m128i colour = lo16(_mm_set1_epi32(int(c.colour)));
        return _mm_packus_epi16(div255(_mm_mullo_epi16(lo16(texel), colour)),
                                div255(_mm_mullo_epi16(hi16(texel), colour)));
    }
}

template <BlendKind B> LARKSPUR_INLINE __m128i blend4(__m128i s, __m128i d, __m128i alphaOr)
{
    if constexpr (B == BlendKind::Replace)
    {
        return _mm_or_si128(s, alphaOr);
    }
    else if constexpr (B == BlendKind::AddOne)
    {
        // The saturating byte addition does in one instruction what saturatingAdd does with masks.
        return _mm_or_si128(_mm_adds_epu8(d, s), alphaOr);
    }
    else if constexpr (B == BlendKind::Multiply)
    {
        const __m128i lo = div255(_mm_mullo_epi16(lo16(s), lo16(d)));
        const __m128i hi = div255(_mm_mullo_epi16(hi16(s), hi16(d)));
        return _mm_or_si128(_mm_packus_epi16(lo, hi), alphaOr);
    }
    else
    {
        const __m128i sLo = lo16(s), sHi = hi16(s);
        const __m128i aLo = alpha16(sLo), aHi = alpha16(sHi);
        __m128i out;
        if constexpr (B == BlendKind::AlphaBlend)
        {
            const __m128i full = _mm_set1_epi16(255);
            const __m128i lo = div255(
                _mm_add_epi16(_mm_mullo_epi16(sLo, aLo), _mm_mullo_epi16(lo16(d), _mm_sub_epi16(full, aLo))));
            const __m128i hi = div255(
                _mm_add_epi16(_mm_mullo_epi16(sHi, aHi), _mm_mullo_epi16(hi16(d), _mm_sub_epi16(full, aHi))));
            out = _mm_or_si128(_mm_packus_epi16(lo, hi), alphaOr);
        }
        else
        {
            const __m128i lo = div255(_mm_mullo_epi16(sLo, aLo));
            const __m128i hi = div255(_mm_mullo_epi16(sHi, aHi));
            out = _mm_or_si128(_mm_adds_epu8(d, _mm_packus_epi16(lo, hi)), alphaOr);
        }
        // Fully transparent source pixels leave the target as it is.
        const __m128i clear =
            _mm_cmpeq_epi32(_mm_and_si128(s, _mm_set1_epi32(int(0xFF000000u))), _mm_setzero_si128());
        // Chooses per pixel between d and the blended value. This takes the place of the scalar
        // early return and keeps alphaOr out of transparent pixels.
        return _mm_or_si128(_mm_and_si128(clear, d), _mm_andnot_si128(clear, out));
    }
}

template <Source S, BlendKind B, bool White>
LARKSPUR_INLINE void sse2Group(const Core& c, uint32_t* dst, int i)
{
    __m128i* at = reinterpret_cast<__m128i*>(dst + i);
    const __m128i d = _mm_loadu_si128(at);
    _mm_storeu_si128(at, blend4<B>(source4<S, White>(c, i), d, _mm_set1_epi32(int(c.targetOr))));
}

// Pixels [lo, hi) read inside the texture, straight from its rows; the others at either end go
// through the address mode one by one.
template <Source S, BlendKind B, bool White>
void coreSse2(const Core& c, uint32_t* dst, int count, int lo, int hi)
{
    // Needs 0 <= lo <= hi <= count. With count 10, lo 1 and hi 9, pixel 0 is scalar, 1 to 4 and 5
    // to 8 go as groups, and 9 is scalar.
    scalarRun<S, B, White>(c, dst, 0, lo);
    int i = lo;
    for (; i + 4 <= hi; i += 4)
    {
        sse2Group<S, B, White>(c, dst, i);
    }
    // Takes the up to three inside pixels that fill no group, along with those past hi.
    scalarRun<S, B, White>(c, dst, i, count);
}

// ---- eight pixels in AVX2 --------------------------------------------------------------------
// The same steps on 256-bit vectors; unpacking and packing both work within 128-bit halves, so
// pixels come back where they were.

LARKSPUR_AVX2 LARKSPUR_INLINE __m256i lo16x8(__m256i v)
{
    return _mm256_unpacklo_epi8(v, _mm256_setzero_si256());
}

LARKSPUR_AVX2 LARKSPUR_INLINE __m256i hi16x8(__m256i v)
{
    return _mm256_unpackhi_epi8(v, _mm256_setzero_si256());
}

LARKSPUR_AVX2 LARKSPUR_INLINE __m256i lerp16x8(__m256i p, __m256i q, __m256i w, __m256i iw)
{
    // Follows lerp16 step by step; the loops must agree to the bit, or the result would depend on
    // the processor.
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(p, iw), _mm256_mullo_epi16(q, w)), 8);
}

LARKSPUR_AVX2 LARKSPUR_INLINE __m256i div255x8(__m256i x)
{
    const __m256i t = _mm256_add_epi16(x, _mm256_set1_epi16(128));
    return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
}

LARKSPUR_AVX2 LARKSPUR_INLINE __m256i alpha16x8(__m256i x)
{
    // The shuffles act on both 128-bit halves alike, so this is alpha16 for four widened pixels.
    return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(x, 0xFF), 0xFF);
}

LARKSPUR_AVX2 LARKSPUR_INLINE __m256i load8(const uint32_t* p)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

// The shaded texels of eight pixels: p and q the texels of the top row at each pixel's column and
// the next, r and u those of the bottom row (only p is read without filtering).
template <Source S, bool White>
LARKSPUR_AVX2 LARKSPUR_INLINE __m256i shade8(const Core& c, __m256i p, __m256i q, __m256i r, __m256i u)
{
    __m256i texel;
    if constexpr (S == Source::Point)
    {
        texel = p;
    }
    else if constexpr (S == Source::Linear)
    {
        const __m256i wx = _mm256_set1_epi16(short(c.fx)), iwx = _mm256_set1_epi16(short(256 - c.fx));
        const __m256i wy = _mm256_set1_epi16(short(c.fy)), iwy = _mm256_set1_epi16(short(256 - c.fy));
        const __m256i lo = lerp16x8(lerp16x8(lo16x8(p), lo16x8(q), wx, iwx),
                                    lerp16x8(lo16x8(r), lo16x8(u), wx, iwx), wy, iwy);
        const __m256i hi = lerp16x8(lerp16x8(hi16x8(p), hi16x8(q), wx, iwx),
                                    lerp16x8(hi16x8(r), hi16x8(u), wx, iwx), wy, iwy);
        texel = _mm256_packus_epi16(lo, hi);
    }
    else
    {
        (void)p;
        texel = _mm256_set1_epi32(-1);
    }
    (void)q;
    (void)r;
    (void)u;
    // Texels arrive as arguments, so the straight loads of source8 and the gathers of maskedGroup
    // share the same filtering, bit forcing and colouring.
    texel = _mm256_or_si256(texel, _mm256_set1_epi32(int(c.texelOr)));
    if constexpr (White)
    {
        return texel;
    }
    else
    {
        const __m256i colour = lo16x8(_mm256_set1_epi32(int(c.colour)));
        return _mm256_packus_epi16(div255x8(_mm256_mullo_epi16(lo16x8(texel), colour)),
                                   div255x8(_mm256_mullo_epi16(hi16x8(texel), colour)));
    }
}

template <Source S, bool White> LARKSPUR_AVX2 LARKSPUR_INLINE __m256i source8(const Core& c, int i)
{
    const __m256i none = _mm256_setzero_si256();
    if constexpr (S == Source::None)
    {
        return shade8<S, White>(c, none, none, none, none);
    }
    else
    {
        // As in source4, there is no address mode here: eight columns, or nine when filtering,
        // must lie inside the texture.
        const uint32_t* top = c.row0 + c.column + i;
        if constexpr (S == Source::Point)
        {
            return shade8<S, White>(c, load8(top), none, none, none);
        }
        else
        {
            const uint32_t* bottom = c.row1 + c.column + i;
            return shade8<S, White>(c, load8(top), load8(top + 1), load8(bottom), load8(bottom + 1));
        }
    }
}

template <BlendKind B> LARKSPUR_AVX2 LARKSPUR_INLINE __m256i blend8(__m256i s, __m256i d, __m256i alphaOr)
{
    if constexpr (B == BlendKind::Replace)
    {
        return _mm256_or_si256(s, alphaOr);
    }
    else if constexpr (B == BlendKind::AddOne)
    {
        return _mm256_or_si256(_mm256_adds_epu8(d, s), alphaOr);
    }
    else if constexpr (B == BlendKind::Multiply)
    {
        const __m256i lo = div255x8(_mm256_mullo_epi16(lo16x8(s), lo16x8(d)));
        const __m256i hi = div255x8(_mm256_mullo_epi16(hi16x8(s), hi16x8(d)));
        return _mm256_or_si256(_mm256_packus_epi16(lo, hi), alphaOr);
    }
    else
    {
        const __m256i sLo = lo16x8(s), sHi = hi16x8(s);
        const __m256i aLo = alpha16x8(sLo), aHi = alpha16x8(sHi);
        __m256i out;
        if constexpr (B == BlendKind::AlphaBlend)
        {
            const __m256i full = _mm256_set1_epi16(255);
            const __m256i lo = div255x8(_mm256_add_epi16(
                _mm256_mullo_epi16(sLo, aLo), _mm256_mullo_epi16(lo16x8(d), _mm256_sub_epi16(full, aLo))));
            const __m256i hi = div255x8(_mm256_add_epi16(
                _mm256_mullo_epi16(sHi, aHi), _mm256_mullo_epi16(hi16x8(d), _mm256_sub_epi16(full, aHi))));
            out = _mm256_or_si256(_mm256_packus_epi16(lo, hi), alphaOr);
        }
        else
        {
            const __m256i lo = div255x8(_mm256_mullo_epi16(sLo, aLo));
            const __m256i hi = div255x8(_mm256_mullo_epi16(sHi, aHi));
            out = _mm256_or_si256(_mm256_adds_epu8(d, _mm256_packus_epi16(lo, hi)), alphaOr);
        }
        const __m256i clear = _mm256_cmpeq_epi32(_mm256_and_si256(s, _mm256_set1_epi32(int(0xFF000000u))),
                                                 _mm256_setzero_si256());
        // The comparison fills whole 32-bit lanes, so this bytewise choice takes d for a complete
        // pixel or not at all.
        return _mm256_blendv_epi8(out, d, clear);
    }
}

// Up to eight pixels from i on, their texels read through the address mode; only the pixels asked
// for are read from and written to the target. The texels are gathered by their addressed columns
// rather than copied through memory, whose narrow stores a wide load could not take over.
template <Source S, BlendKind B, bool White>
LARKSPUR_AVX2 LARKSPUR_INLINE void maskedGroup(const Core& c, uint32_t* dst, int i, int n, __m256i alphaOr)
{
    __m256i s;
    if constexpr (S == Source::None)
    {
        // Without a texture the source does not depend on the position, so the index passed is
        // irrelevant.
        s = source8<S, White>(c, 0);
    }
    else
    {
        // Nine columns for eight pixels, because filtering the last pixel needs its right-hand
        // neighbour as well.
        int x[9];
        for (int k = 0; k < 9; ++k)
        {
            x[k] = addressTexel(c.column + i + k, c.width, c.addressU);
        }
        const __m256i at = _mm256_setr_epi32(x[0], x[1], x[2], x[3], x[4], x[5], x[6], x[7]);
        const int* top = reinterpret_cast<const int*>(c.row0);
        // The scale of 4 is the byte size of a texel, which turns columns into offsets.
        const __m256i p = _mm256_i32gather_epi32(top, at, 4);
        if constexpr (S == Source::Point)
        {
            s = shade8<S, White>(c, p, p, p, p);
        }
        else
        {
            const __m256i next = _mm256_setr_epi32(x[1], x[2], x[3], x[4], x[5], x[6], x[7], x[8]);
            const int* bottom = reinterpret_cast<const int*>(c.row1);
            s = shade8<S, White>(c, p, _mm256_i32gather_epi32(top, next, 4),
                                 _mm256_i32gather_epi32(bottom, at, 4),
                                 _mm256_i32gather_epi32(bottom, next, 4));
        }
    }
    // Selects the lanes below n: n = 3 sets lanes 0, 1 and 2. The masked load and store then leave
    // target memory past the span alone, which matters at the end of a row.
    const __m256i mask = _mm256_cmpgt_epi32(_mm256_set1_epi32(n), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    int* to = reinterpret_cast<int*>(dst + i);
    const __m256i d = _mm256_maskload_epi32(to, mask);
    _mm256_maskstore_epi32(to, mask, blend8<B>(s, d, alphaOr));
}

template <Source S, BlendKind B, bool White>
LARKSPUR_AVX2 void coreAvx2(const Core& c, uint32_t* dst, int count, int lo, int hi)
{
    const __m256i alphaOr = _mm256_set1_epi32(int(c.targetOr));
    // With count 20, lo 1 and hi 20, pixels 0 to 7 go through the address mode, 8 to 15 as a
    // straight group and 16 to 19 as a masked one.
    int i = 0;
    // A group that starts outside the texture takes whole eight pixels, those inside as well:
    // a span that starts one texel early then needs one group less.
    while (i < lo)
    {
        const int n = std::min(8, count - i);
        maskedGroup<S, B, White>(c, dst, i, n, alphaOr);
        i += n;
    }
    // The groups above may have carried i past lo, or even past hi; the loop then does not run and
    // the last one finishes the span.
    for (; i + 8 <= hi; i += 8)
    {
        __m256i* at = reinterpret_cast<__m256i*>(dst + i);
        const __m256i d = _mm256_loadu_si256(at);
        _mm256_storeu_si256(at, blend8<B>(source8<S, White>(c, i), d, alphaOr));
    }
    while (i < count)
    {
        const int n = std::min(8, count - i);
        maskedGroup<S, B, White>(c, dst, i, n, alphaOr);
        i += n;
    }
}

// ---- choosing the loop -----------------------------------------------------------------------

using CoreFn = SpanCoreFn;

// The last of three steps that turn run-time choices into a template instance, so the loops
// themselves contain no tests of source, blend or colour.
template <Source S, BlendKind B> CoreFn pickWhite(bool white, bool avx2)
{
    if (avx2)
    {
        return white ? &coreAvx2<S, B, true> : &coreAvx2<S, B, false>;
    }
    return white ? &coreSse2<S, B, true> : &coreSse2<S, B, false>;
}

template <Source S> CoreFn pickBlend(BlendKind blend, bool white, bool avx2)
{
    switch (blend)
    {
    case BlendKind::Replace:
        return pickWhite<S, BlendKind::Replace>(white, avx2);
    case BlendKind::AlphaBlend:
        return pickWhite<S, BlendKind::AlphaBlend>(white, avx2);
    case BlendKind::Additive:
        return pickWhite<S, BlendKind::Additive>(white, avx2);
    case BlendKind::AddOne:
        return pickWhite<S, BlendKind::AddOne>(white, avx2);
    case BlendKind::Multiply:
        return pickWhite<S, BlendKind::Multiply>(white, avx2);
    // planSpans does not plan a fused span for BlendKind::General, so the null result is not
    // called.
    default:
        return nullptr;
    }
}

CoreFn pickCore(Source source, BlendKind blend, bool white, bool avx2)
{
    switch (source)
    {
    case Source::Point:
        return pickBlend<Source::Point>(blend, white, avx2);
    case Source::Linear:
        return pickBlend<Source::Linear>(blend, white, avx2);
    default:
        return pickBlend<Source::None>(blend, white, avx2);
    }
}

inline uint32_t clampByte(int32_t fixed)
{
    // Drops the 16 fraction bits and limits the result to a byte: 0x01000000 is 256 and becomes
    // 255, and a negative value becomes 0.
    const int32_t v = fixed >> 16;
    return uint32_t(v < 0 ? 0 : (v > 255 ? 255 : v));
}

} // namespace

bool cpuHasAvx2()
{
    // The processor is asked once, on the first call, and later calls reuse the answer.
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

void drawSpanPlain(const SpanJob& job, ShadeFn shade, const SpanStart& first, int count, uint32_t* dst)
{
    uint32_t buffer[SpanChunk];
    SpanStart start = first;
    while (count > 0)
    {
        // A span of 600 pixels is drawn in rounds of 256, 256 and 88. The start is advanced by the
        // same n as dst, so interpolation carries on across the cuts.
        const int n = std::min(count, SpanChunk);
        shade(job.texture, job.stage, start, n, buffer);
        blendSpan(job.blend, dst, buffer, n);
        start = advanced(start, n);
        dst += n;
        count -= n;
    }
}

// Reads only the per-pixel deltas of steps, not the starting values, so the plan holds for other
// spans with the same deltas and job. Unless fused is set, the core, fns and filtered fields are
// not filled in.
void planSpans(const SpanJob& job, const SpanStart& steps, SpanPlan& plan)
{
    const StageKind kind = job.stage.kind;
    plan.sampled = job.textured && kind != StageKind::Diffuse;
    // A fused loop needs one colour for the whole span, a stage and a blend that are not General
    // and, if a texture is read, exactly one texel per pixel along a row: 65536 is 1.0 in 16.16
    // fixed point. ORing the four colour steps gives zero only if they are all zero.
    plan.fused = (steps.dr | steps.dg | steps.db | steps.da) == 0 && kind != StageKind::General &&
                 job.blend.kind != BlendKind::General &&
                 (!plan.sampled || (steps.ds == 65536 && steps.dt == 0));
    if (!plan.fused)
    {
        return;
    }
    Core& core = plan.core;
    core = Core();
    core.targetOr = job.blend.alphaOr;
    if (kind == StageKind::AlphaMask)
    {
        core.texelOr = 0x00FFFFFF; // the mask stage takes only the texture's alpha
    }
    const Source point = plan.sampled ? Source::Point : Source::None;
    const Source linear = plan.sampled && job.linear ? Source::Linear : point;
    if (plan.sampled)
    {
        // ORed, not assigned, so the mask set for an AlphaMask stage is kept.
        core.texelOr |= job.texture.alphaOr;
        core.width = job.texture.width;
        core.addressU = job.texture.addressU;
    }
    // Row 0 of the table holds point loops and row 1 filtered ones, or point loops again without
    // filtering. The white column is chosen per span, since the colour is known only then.
    for (int white = 0; white < 2; ++white)
    {
        plan.fns[0][white] = pickCore(point, job.blend.kind, white != 0, job.avx2);
        plan.fns[1][white] = pickCore(linear, job.blend.kind, white != 0, job.avx2);
    }
    plan.filtered = linear == Source::Linear;
}

void drawPlannedSpan(const SpanJob& job, const SpanPlan& plan, const SpanStart& start, int count,
                     uint32_t* dst)
{
    if (!plan.fused)
    {
        drawSpanPlain(job, job.shade, start, count, dst);
        return;
    }
    // Copied because colour, rows and column belong to this span, while the plan stays unchanged
    // for the next one.
    Core core = plan.core;
    core.colour = (clampByte(start.a) << 24) | (clampByte(start.r) << 16) | (clampByte(start.g) << 8) |
                  clampByte(start.b);
    const int white = core.colour == 0xFFFFFFFF ? 1 : 0;
    if (!plan.sampled)
    {
        // Without a texture no column can fall outside, so the range covers the whole span.
        plan.fns[0][white](core, dst, count, 0, count);
        return;
    }
    const TextureSetup& tex = job.texture;
    // A bilinear sample on texel centres is the point sample.
    const bool linear = plan.filtered && (((start.s - 32768) | (start.t - 32768)) & 0xFFFF) != 0;
    // Filtering measures from texel centres, half a texel in. For s at 5.75 texels this leaves
    // 5.25: column 5 with fx = 64, a quarter of the next texel. The fraction holds for the whole
    // span because the step is exactly one texel.
    const int64_t margin = linear ? 32768 : 0;
    const int64_t s = start.s - margin;
    const int64_t t = start.t - margin;
    // The span stays on one texel row (two when filtering): its address mode applies once.
    const int64_t row = t >> 16;
    core.row0 = tex.pixels + size_t(addressTexel(row, tex.height, tex.addressV)) * size_t(tex.pitch);
    // The second row is addressed on its own, since with some address modes row + 1 does not
    // follow in memory.
    core.row1 = linear
                    ? tex.pixels + size_t(addressTexel(row + 1, tex.height, tex.addressV)) * size_t(tex.pitch)
                    : core.row0;
    // The shift rounds down for negative positions too, so -0.25 gives column -1 with a fraction
    // of 0.75.
    core.column = s >> 16;
    core.fx = uint32_t(s >> 8) & 0xFF;
    core.fy = uint32_t(t >> 8) & 0xFF;
    const int64_t last = int64_t(tex.width) - (linear ? 2 : 1); // the last column a pixel may start on
    // Bounds the pixels whose texels can be loaded directly. With width 64, column -3 and count
    // 100, lo is 3 and hi is 67, or 66 when filtering because of the extra neighbour. The lower
    // limit of hi keeps the range empty, not reversed, when the span misses the texture.
    const int lo = int(std::clamp<int64_t>(-core.column, 0, count));
    const int hi = int(std::clamp<int64_t>(last - core.column + 1, lo, count));
    plan.fns[linear ? 1 : 0][white](core, dst, count, lo, hi);
}

// Plans anew on each call; for many spans with equal steps, one planSpans followed by
// drawPlannedSpan calls avoids repeating that work.
void drawSpan(const SpanJob& job, const SpanStart& start, int count, uint32_t* dst)
{
    SpanPlan plan;
    planSpans(job, start, plan);
    drawPlannedSpan(job, plan, start, count, dst);
}

} // namespace platform::d3d9::raster
