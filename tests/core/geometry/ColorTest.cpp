/*
 * Checks a colour that is held twice, as four float channels and as one packed ARGB number. The
 * setters, takeRGB, the channel constructor and the named lookup bring both forms into step, but
 * writing a channel directly leaves the packed form stale until updateColor32() is called.
 * Equality looks at the channels alone, so tests that care about the packed form compare it
 * separately.
 */
#include "engine/core/geometry/Color.h"
#include "engine/core/geometry/Vertex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

using Tovan2::Color;

TEST(Color, DefaultIsOpaqueWhite)
{
    const Color c;
    EXPECT_EQ(c, Color::WHITE);
    EXPECT_EQ(c.packed, 0xFFFFFFFFu);

    const Tovan2::Vertex v;
    EXPECT_EQ(v.x, 0.0f);
    EXPECT_EQ(v.y, 0.0f);
    EXPECT_EQ(v.u, 0.0f);
    EXPECT_EQ(v.v, 0.0f);
    EXPECT_EQ(v.color, Color::WHITE);
    EXPECT_EQ(v.color.packed, 0xFFFFFFFFu);
}

TEST(Color, ChannelToByteRoundsAndClamps)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The channel is scaled by 255 and rounded to nearest: 0.5 gives 127.5 and so 128, 0.001 gives
    // 0.255 and so 0, and 0.002 gives 0.51 and so 1. Infinities, huge values and NaN need handling
    // before the conversion, because C++ leaves casting them to an integer undefined.
    const struct
    {
        float channel;
        uint32_t byte;
    } cases[] = {
        {0.0f, 0},    {1.0f, 255},  {0.5f, 128},
        {1.2f, 255},  {-0.3f, 0},   {0.001f, 0},
        {0.002f, 1},  {-0.001f, 0}, {254.6f / 255.0f, 255},
        {1e30f, 255}, {-1e30f, 0},  {inf, 255},
        {-inf, 0},    {nan, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Color::channelToByte(c.channel), c.byte) << "channel " << c.channel;
}

TEST(Color, UpdateColor32PacksArgbFromChannels)
{
    Color c;
    c.alpha = 1.2f;
    c.red = -0.3f;
    c.green = 0.5f;
    c.blue = 1.0f;
    // Assigning the channels doesn't touch packed. This call clamps and packs them: alpha 1.2 to
    // FF, red -0.3 to 00, green 0.5 to 80 and blue 1.0 to FF.
    c.updateColor32();
    EXPECT_EQ(c.packed, 0xFF0080FFu);
}

TEST(Color, SetColor32SplitsBytesAlphaFirst)
{
    Color c;
    c.setColor32(0x80FF0000u);
    EXPECT_EQ(c.packed, 0x80FF0000u);
    // Byte 0x80 is 128/255, about 0.502 and not 0.5, hence the comparison with a tolerance.
    EXPECT_FLOAT_EQ(c.alpha, 128.0f / 255.0f);
    EXPECT_EQ(c.red, 1.0f);
    EXPECT_EQ(c.green, 0.0f);
    EXPECT_EQ(c.blue, 0.0f);
}

TEST(Color, EveryByteSurvivesUnpackAndRepack)
{
    for (uint32_t b = 0; b < 256; ++b)
    {
        for (int shift : {0, 8, 16, 24})
        {
            // The other three bytes hold 0x5A, so a byte that spills into its neighbour is
            // noticed: 0xFF at shift 8 gives 0x5A5AFF5A.
            const uint32_t argb = (b << shift) | (0x5A5A5A5Au & ~(0xFFu << shift));
            Color c = Color::fromColor32(argb);
            // Clearing the packed form forces the result to come from the channels rather than
            // from the number passed in.
            c.packed = 0;
            c.updateColor32();
            ASSERT_EQ(c.packed, argb) << "byte " << b << " at shift " << shift;
        }
    }
}

TEST(Color, SetRGB32KeepsAlphaAndPutsItsByteOnTop)
{
    // The alpha channel keeps its value even out of range, and only its byte is clamped: 2.0 stays
    // 2.0 while the top byte becomes FF.
    const struct
    {
        float alpha;
        uint32_t rgb;
        uint32_t packed;
    } cases[] = {
        {1.0f, 0x123456u, 0xFF123456u},
        {0.5f, 0x00FF00u, 0x8000FF00u},
        {2.0f, 0xABCDEFu, 0xFFABCDEFu},
        {-1.0f, 0x000001u, 0x00000001u},
        // Only the low 24 bits of the argument count.
        {0.0f, 0xEE010203u, 0x00010203u},
    };
    for (const auto& c : cases)
    {
        Color color;
        // Set without repacking, so the top byte checked below must come from the channel and not
        // from the old packed value.
        color.alpha = c.alpha;
        color.setRGB32(c.rgb);
        EXPECT_EQ(color.packed, c.packed) << std::hex << c.rgb;
        EXPECT_EQ(color.alpha, c.alpha);
        EXPECT_FLOAT_EQ(color.red, static_cast<float>((c.rgb >> 16) & 0xFF) / 255.0f);
        EXPECT_FLOAT_EQ(color.green, static_cast<float>((c.rgb >> 8) & 0xFF) / 255.0f);
        EXPECT_FLOAT_EQ(color.blue, static_cast<float>(c.rgb & 0xFF) / 255.0f);
    }
}

TEST(Color, TakeRGBKeepsItsOwnAlphaAndRepacks)
{
    Color color(0.1f, 0.2f, 0.3f, 0.5f);
    // The source's alpha of 0.25 is ignored and the target's 0.5 supplies the top byte 80.
    color.takeRGB(Color(1.0f, 0.0f, 0.5f, 0.25f));
    EXPECT_EQ(color, Color(1.0f, 0.0f, 0.5f, 0.5f));
    // The packed cache follows, so drawing sees the new colour.
    EXPECT_EQ(color.packed, 0x80FF0080u);
}

TEST(Color, NamedColoursAndTheirPackedForms)
{
    const struct
    {
        const char* name;
        uint32_t packed;
    } cases[] = {
        {"gray", 0xFF808080u},    {"grey", 0xFF808080u},   {"black", 0xFF000000u}, {"white", 0xFFFFFFFFu},
        {"red", 0xFFFF0000u},     {"green", 0xFF00FF00u},  {"blue", 0xFF0000FFu},  {"cyan", 0xFF00FFFFu},
        {"magenta", 0xFFFF00FFu}, {"yellow", 0xFFFFFF00u},
    };
    for (const auto& c : cases)
    {
        // Starts with an alpha of 0.4, so the check for 1.0 proves that the lookup writes alpha
        // too.
        Color out(0.1f, 0.2f, 0.3f, 0.4f);
        ASSERT_TRUE(Color::findNamed(c.name, out)) << c.name;
        EXPECT_EQ(out.packed, c.packed) << c.name;
        EXPECT_EQ(out.alpha, 1.0f) << c.name;
        // Repacking must give the same number, so the channels and the packed form of a named
        // colour can't disagree.
        Color repacked = out;
        repacked.updateColor32();
        EXPECT_EQ(repacked.packed, out.packed) << c.name;
    }
}

TEST(Color, UnknownNameLeavesTheColourAsItWas)
{
    // Names match exactly, with no trimming or case folding, and hex notations are not handled by
    // this lookup.
    for (const char* name : {"purple", "", "White", "grey ", "#ffffff", "0xFF00FF00"})
    {
        Color out(0.1f, 0.2f, 0.3f, 0.4f);
        const Color before = out;
        EXPECT_FALSE(Color::findNamed(name, out)) << '"' << name << '"';
        EXPECT_EQ(out, before);
        EXPECT_EQ(out.packed, before.packed);
    }
}

TEST(Color, EqualityComparesChannelsExactlyAndIgnoresThePackedCache)
{
    Color a(0.25f, 0.5f, 0.75f, 1.0f);
    Color b = a;
    b.packed = 0;
    EXPECT_EQ(a, b);

    for (float Color::*channel : {&Color::alpha, &Color::red, &Color::green, &Color::blue})
    {
        Color c = a;
        // Moves one channel to the next representable float, the smallest change possible, so a
        // comparison with a tolerance would fail here. For channels at 1.0 the step goes just
        // above the normal range.
        c.*channel = std::nextafter(c.*channel, 2.0f);
        EXPECT_NE(a, c);
    }
}

TEST(Color, ChannelConstructorTakesRedGreenBlueThenAlpha)
{
    // Alpha comes last in the arguments but takes the top byte when packed: 0, 1, 0, 0.5 becomes
    // 0x8000FF00.
    const Color c(0.0f, 1.0f, 0.0f, 0.5f);
    EXPECT_EQ(c.red, 0.0f);
    EXPECT_EQ(c.green, 1.0f);
    EXPECT_EQ(c.alpha, 0.5f);
    EXPECT_EQ(c.packed, 0x8000FF00u);
}

} // namespace
