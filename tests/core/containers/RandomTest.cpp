/*
 * Pins the generator down to exact numbers, since a seed has to reproduce the same sequence.
 * Expected values are literals for seed 0 or come from a twin generator with the same seed that
 * replays the raw draws. The state is compared as well, to prove how many draws a call used.
 */
#include "engine/core/containers/Random.h"
#include "tests/support/TestEngineContext.h"

#include <climits>
#include <gtest/gtest.h>

namespace
{

using Tovan2::Rand;
using Tovan2::Random;

TEST(Random, SeedZeroMatchesThePublishedSequence)
{
    Random r(0);
    EXPECT_EQ(r.state(), 0x5DEECE66DULL);
    EXPECT_EQ(r.nextInt(), -1155484576);
    EXPECT_EQ(r.nextInt(), -723955400);
    EXPECT_EQ(r.nextInt(), 1033096058);
}

// The state is the seed xor 0x5DEECE66D, cut to 48 bits. A seed with bits only above those equals
// seed 0, and the constant itself as seed gives state 0.
TEST(Random, OnlyTheLow48SeedBitsCount)
{
    EXPECT_EQ(Random(0xABCD000000000000ULL).state(), Random(0).state());
    EXPECT_EQ(Random(0x5DEECE66DULL).state(), 0u);
}

// For 0 to 10 the remainder is -6, which becomes 4; for -5 to 5 the same 4 is added to -5. With 10
// and 0 the span is -10, the -6 stays, and 10 - 6 is 4.
TEST(Random, NextIntRanges)
{
    // First draw from seed 0 is -1155484576; the remainder takes the sign of the span.
    const struct
    {
        int low, high, expected;
    } cases[] = {
        {0, 10, 4},
        {-5, 5, -1},
        {10, 0, 4},
        {0, 1, 0},
        {100, 101, 100},
        {-7, -3, -7},
        {INT_MIN, INT_MAX, 991999071}, // span wider than INT32_MAX
    };
    for (const auto& c : cases)
    {
        Random r(0);
        EXPECT_EQ(r.nextInt(c.low, c.high), c.expected) << c.low << ", " << c.high;
        EXPECT_NE(r.state(), Random(0).state());
    }
}

// An empty span returns the bound without a draw, which also avoids a remainder by zero.
TEST(Random, EqualBoundsDoNotAdvance)
{
    Random r(0);
    EXPECT_EQ(r.nextInt(7, 7), 7);
    EXPECT_EQ(r.state(), 0x5DEECE66DULL);
}

TEST(Random, NextIntStaysInRange)
{
    Random r(12345);
    for (int i = 0; i < 2000; ++i)
    {
        int a = r.nextInt(-3, 4);
        // The low bound can be drawn, the high one cannot.
        EXPECT_TRUE(a >= -3 && a < 4) << a;
        int b = r.nextInt(INT_MIN, INT_MAX);
        EXPECT_LT(b, INT_MAX);
    }
}

TEST(Random, FillBytesIsLowestByteFirst)
{
    Random r(0);
    Random twin(0);
    unsigned char bytes[Rand::kFillBytesSize + 1];
    // A guard byte just behind the filled range, checked at the end to notice a write that goes
    // too far.
    bytes[Rand::kFillBytesSize] = 0xEE;
    r.fillBytes(bytes);
    EXPECT_EQ(bytes[0], 0x60); // -1155484576 = 0xBB20B460
    EXPECT_EQ(bytes[1], 0xB4);
    EXPECT_EQ(bytes[2], 0x20);
    EXPECT_EQ(bytes[3], 0xBB);
    for (int i = 0; i < Rand::kFillBytesSize; i += 4)
    {
        const unsigned v = static_cast<unsigned>(twin.nextInt());
        EXPECT_EQ(bytes[i] | bytes[i + 1] << 8 | bytes[i + 2] << 16 | unsigned(bytes[i + 3]) << 24, v);
    }
    EXPECT_EQ(r.state(), twin.state()); // 64 steps
    EXPECT_EQ(bytes[Rand::kFillBytesSize], 0xEE);
}

TEST(Random, TheEngineContextsGeneratorStandsInForTheEnginesOwn)
{
    auto first = Tovan2::getRandom();
    ASSERT_TRUE(first);
    EXPECT_EQ(Tovan2::getRandom(), first);
    auto mine = std::make_shared<Random>(0);
    {
        testsupport::TestEngineContext context;
        context.random = mine;
        EXPECT_EQ(Tovan2::getRandom(), mine);
    }
    EXPECT_EQ(Tovan2::getRandom(), first) << "without a context's generator the engine's own is back";
}

} // namespace

TEST(Random, NextFloatScalesTheTop24StateBitsIntoItsRange)
{
    Tovan2::Rand r(0);
    Tovan2::Rand twin(0);
    for (int i = 0; i < 100; ++i)
    {
        // The cast to unsigned makes the shift fill with zeros. A 24-bit number fits a float
        // exactly, and dividing by 2 to the 24th keeps the fraction below 1.
        const float top24 = static_cast<float>(static_cast<uint32_t>(twin.nextInt()) >> 8);
        const float expected = 0.9f + 0.4f * (top24 / 16777216.0f);
        const float drawn = r.nextFloat(0.9f, 1.3f);
        EXPECT_FLOAT_EQ(drawn, expected) << i;
        EXPECT_GE(drawn, 0.9f);
        EXPECT_LT(drawn, 1.3f);
    }
}
