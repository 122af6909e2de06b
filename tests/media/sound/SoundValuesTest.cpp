// The arithmetic between the engine's sound values and the kit's numbers.
#include "engine/media/sound/SoundValues.h"
#include "tests/media/sound/SoundTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

using namespace Tovan2;

// The volume is multiplied by 255 and the fraction dropped, never rounded: 0.999 gives 254.7 and
// so 254, 0.004 gives 1.02 and so 1, and 0.0039 gives 0.99 and so 0.
TEST(SoundValues, VolumeByteIsTruncatedToItsLowEightBits)
{
    const struct
    {
        float volume;
        int byte;
    } cases[] = {{0.0f, 0}, {1.0f, 255}, {0.5f, 127}, {0.4f, 102}, {0.999f, 254}, {0.004f, 1}, {0.0039f, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(soundVolumeByte(c.volume), c.byte) << c.volume;
}

// The byte is pan × 127 + 128, truncated. Hard left is therefore 1 and not 0, and 0.85 gives
// 235.95, so 235.
TEST(SoundValues, PanByteCentresAt128)
{
    const struct
    {
        float pan;
        int byte;
    } cases[] = {{-1.0f, 1}, {0.0f, 128}, {1.0f, 255}, {-0.5f, 64}, {0.5f, 191}, {-0.85f, 20}, {0.85f, 235}};
    for (const auto& c : cases)
        EXPECT_EQ(soundPanByte(c.pan), c.byte) << c.pan;
}

// Called directly, the pan conversion limits only the byte, so hugely negative values reach 0,
// which a pan of -1 does not.
TEST(SoundValues, NumbersThatAreNoneOrHugeGiveDefinedBytes)
{
    const float inf = std::numeric_limits<float>::infinity();
    const struct
    {
        float value;
        int volume, pan, frequency;
    } cases[] = {
        // NaN: silent, centred, the lowest frequency; beyond the range the nearest end of it.
        {std::nanf(""), 0, 128, 100}, {inf, 255, 255, 705600}, {-inf, 0, 0, 100},
        {1e30f, 255, 255, 705600},    {-1e30f, 0, 0, 100},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(soundVolumeByte(c.value), c.volume) << c.value;
        EXPECT_EQ(soundPanByte(c.value), c.pan) << c.value;
        EXPECT_EQ(soundFrequency(44100, c.value), c.frequency) << c.value;
    }
}

// Base times pitch is truncated, then held between 100 and 705600, which is 16 × 44100. 44101 ×
// 0.5 = 22050.5 gives 22050, 500 × 0.1 = 50 is raised to 100, and a negative pitch also ends at
// 100.
TEST(SoundValues, FrequencyIsTruncatedAndKeptWithinTheKitsLimits)
{
    const struct
    {
        int base;
        float pitch;
        int frequency;
    } cases[] = {
        {44100, 1.0f, 44100},    {44100, 2.0f, 88200},   {22050, 0.5f, 11025}, {44100, 0.0011337f, 100},
        {500, 0.1f, 100},        {1000, 0.1f, 100},      {1010, 0.1f, 101},    {44100, 16.0f, 705600},
        {44100, 16.01f, 705600}, {44100, 1e30f, 705600}, {44100, -3.0f, 100},  {44101, 0.5f, 22050},
    };
    for (const auto& c : cases)
        EXPECT_EQ(soundFrequency(c.base, c.pitch), c.frequency) << c.base << " x " << c.pitch;
}

// The window's width maps to -0.85 to 0.85, so the edges never reach hard left or right. At 250 of
// 1000 the place is halfway between left edge and centre: -0.5 × 0.85 = -0.425.
TEST(SoundValues, ScreenPanIsLinearAcrossTheWindowAndClampedOutside)
{
    testsupport::TestSoundContext context;
    context.windowWidth = 1000;
    const struct
    {
        float x;
        float pan;
    } cases[] = {{-50.0f, -0.85f}, {0.0f, -0.85f},   {250.0f, -0.425f},
                 {500.0f, 0.0f},   {1000.0f, 0.85f}, {1200.0f, 0.85f}};
    for (const auto& c : cases)
        EXPECT_NEAR(calcSoundPan(c.x), c.pan, 1e-6f) << c.x;
}

// 440 frames at 44100 last 9.98 ms and count as 9. In the fifty-second case, frames × 1000 is
// 2205000000, more than a 32-bit int holds, so the length must not be computed that way in int.
TEST(SoundValues, LengthInMillisecondsIsTruncatedAndFollowsTheSamplesOwnRate)
{
    auto kit = soundtest::makeKit();
    const struct
    {
        int frames;
        int rate;
        int ms;
    } cases[] = {{22050, 44100, 500}, {22050, 22050, 1000}, {441, 44100, 10},
                 {440, 44100, 9},     {1, 44100, 0},        {44100 * 50, 44100, 50000}};
    for (const auto& c : cases)
        EXPECT_EQ(soundtest::makeSound(kit, c.frames, c.rate)->getLengthMs(), c.ms)
            << c.frames << " at " << c.rate;
}

} // namespace
