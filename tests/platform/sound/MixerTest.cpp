// The mixer called directly, with no output thread: exact levels, positions and handles.
#include "platform/sound/Mixer.h"
#include "platform/sound/PcmSource.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using platform::sound::Mixer;
using platform::sound::MixerStream;
using platform::sound::NO_CHANNEL;
using platform::sound::PcmBuffer;

// A level that does not change makes the mixed output easy to work out. The sample count is frames
// times channels, so in stereo both sides carry the same level.
std::shared_ptr<const PcmBuffer> constant(int frames, int16_t level, int channels = 1, int rate = 44100)
{
    auto pcm = std::make_shared<PcmBuffer>();
    pcm->channels = channels;
    pcm->rate = rate;
    pcm->samples.assign(static_cast<size_t>(frames) * channels, level);
    return pcm;
}

// Sample i is 100 * (i + 1), so an output value tells which sample it came from and none is 0,
// which audibleFrames would take for silence. Keep it to 327 frames: 32700 still fits 16 bits,
// 32800 does not.
std::shared_ptr<const PcmBuffer> ramp(int frames)
{
    auto pcm = std::make_shared<PcmBuffer>();
    for (int i = 0; i < frames; ++i)
        pcm->samples.push_back(static_cast<int16_t>(100 * (i + 1)));
    return pcm;
}

// The output is stereo with the sides interleaved: frame i has its left value at 2 * i and its
// right value at 2 * i + 1.
std::vector<int16_t> mixFrames(Mixer& mixer, int frames)
{
    std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
    mixer.mix(out.data(), frames);
    return out;
}

// Counts frames with a value other than 0 on either side, so it measures playing length only for
// sounds that contain no zero samples.
int audibleFrames(const std::vector<int16_t>& out)
{
    int count = 0;
    for (size_t i = 0; i < out.size(); i += 2)
        count += out[i] != 0 || out[i + 1] != 0;
    return count;
}

TEST(Mixer, VolumePanAndMasterVolumeScaleTheSample)
{
    // Volume and master volume each scale by their value over 255: 10000 * 127 / 255 is 4980, and
    // 10000 * 51 / 255 is 2000. Pan turns down only the side it moves away from: at 64 the right
    // side gets 10000 * 63 / 127, or 4961.
    const struct
    {
        int volume, pan, master;
        int16_t left, right;
    } cases[] = {
        {255, 128, 255, 10000, 10000}, // centre plays both sides in full
        {127, 128, 255, 4980, 4980},   // a volume of 0.5 gives the byte 127: 127/255 of the level
        {255, 0, 255, 10000, 0},       // hard left
        {255, 1, 255, 10000, 0},       // the engine's -1 comes as 1: still hard left
        {255, 255, 255, 0, 10000},     // hard right
        {255, 64, 255, 10000, 4961},   // halfway left: right side at 63/127
        {255, 128, 0, 0, 0},           // master volume 0 silences samples
        {255, 128, 51, 2000, 2000},    // master 51/255
        {0, 128, 255, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << "volume " << c.volume << " pan " << c.pan << " master " << c.master);
        // A new mixer for each case, so no channel or master volume is left from the one before.
        Mixer mixer;
        mixer.setMasterVolume(c.master);
        const int channel = mixer.playSample(constant(100, 10000), 1, false, 44100, false);
        ASSERT_NE(channel, NO_CHANNEL);
        ASSERT_TRUE(mixer.setVolume(channel, c.volume));
        ASSERT_TRUE(mixer.setPan(channel, c.pan));
        const std::vector<int16_t> out = mixFrames(mixer, 10);
        // Off by one is allowed, so the test does not depend on how the mixer rounds.
        EXPECT_NEAR(out[0], c.left, 1);
        EXPECT_NEAR(out[1], c.right, 1);
    }
}

TEST(Mixer, AbsoluteVolumeAndStreamsIgnoreTheMasterVolume)
{
    Mixer mixer;
    // With the master at 0 an ordinary sample would be silent. The full sum of 1000 from the
    // sample and 2000 from the stream shows that neither is scaled by it.
    mixer.setMasterVolume(0);
    const int absolute = mixer.playSample(constant(100, 1000), 1, false, 44100, false);
    mixer.setVolumeAbsolute(absolute, 255);
    auto stream = std::make_shared<MixerStream>(
        std::make_unique<platform::sound::PcmBufferSource>(constant(100, 2000)), false);
    ASSERT_NE(mixer.playStream(stream, 2, false), NO_CHANNEL);
    EXPECT_EQ(mixFrames(mixer, 1)[0], 3000);
}

TEST(Mixer, PlaysASampleAtItsRateForExactlyItsLengthAndThenFreesTheChannel)
{
    Mixer mixer;
    const int channel = mixer.playSample(ramp(300), 1, false, 44100, false);
    // Asks for 100 frames more than the sample has, so the end falls inside one mix call and the
    // rest must be silence.
    const std::vector<int16_t> out = mixFrames(mixer, 400);
    // Exact equality: at the sample's own rate the mixer must pass the values through unchanged.
    for (int i = 0; i < 300; ++i)
        ASSERT_EQ(out[2 * i], 100 * (i + 1)) << i;
    EXPECT_EQ(audibleFrames(out), 300);
    EXPECT_FALSE(mixer.isPlaying(channel));
    EXPECT_EQ(mixer.getPlayingCount(), 0);
}

// The length is 1000 * 44100 / frequency: 500 frames at 88200, 2000 at 22050 and 250 at 176400.
// Mixing 3000 frames leaves room for the longest.
TEST(Mixer, FrequencyChangesThePlayingLength)
{
    const struct
    {
        int frequency;
        int frames;
    } cases[] = {{44100, 1000}, {88200, 500}, {22050, 2000}, {176400, 250}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.frequency);
        Mixer mixer;
        const int channel = mixer.playSample(constant(1000, 5000), 1, false, 44100, false);
        mixer.setFrequency(channel, c.frequency);
        EXPECT_EQ(audibleFrames(mixFrames(mixer, 3000)), c.frames);
    }
}

// At 88200 the position moves on by 2 for each output frame, reading samples 0, 2, 4, 6 and 8. The
// sixth frame would need sample 10, which is past the end, so it is 0.
TEST(Mixer, DoubleFrequencyTakesEverySecondSample)
{
    Mixer mixer;
    mixer.playSample(ramp(10), 1, false, 88200, false);
    const std::vector<int16_t> out = mixFrames(mixer, 6);
    EXPECT_EQ((std::vector<int16_t>{out[0], out[2], out[4], out[6], out[8], out[10]}),
              (std::vector<int16_t>{100, 300, 500, 700, 900, 0}));
}

// The position moves by a half, so 1.5 gives the mean of 200 and 300. At 2.5 there is no next
// sample to blend with; the last value is held at 300 instead of sinking towards 0.
TEST(Mixer, HalfFrequencyInterpolatesBetweenSamples)
{
    Mixer mixer;
    mixer.playSample(ramp(3), 1, false, 22050, false);
    const std::vector<int16_t> out = mixFrames(mixer, 6);
    EXPECT_EQ((std::vector<int16_t>{out[0], out[2], out[4], out[6], out[8], out[10]}),
              (std::vector<int16_t>{100, 150, 200, 250, 300, 300}));
}

// Values outside the limits are moved to the nearest one and not refused: 50 becomes 100 and
// 800000 becomes 705600.
TEST(Mixer, FrequencyIsClampedToTheKitsLimits)
{
    Mixer mixer;
    const int channel = mixer.playSample(constant(10, 1), 1, false, 44100, false);
    mixer.setFrequency(channel, 50);
    EXPECT_EQ(mixer.getFrequency(channel), 100);
    mixer.setFrequency(channel, 800000);
    EXPECT_EQ(mixer.getFrequency(channel), 705600);
}

TEST(Mixer, ALoopRepeatsUntilStopped)
{
    Mixer mixer;
    const int channel = mixer.playSample(ramp(4), 1, true, 44100, false);
    // Ten frames cover the four samples twice and two frames more, so the join is crossed twice
    // and must neither drop nor repeat a sample.
    const std::vector<int16_t> out = mixFrames(mixer, 10);
    const std::vector<int16_t> left = {out[0],  out[2],  out[4],  out[6],  out[8],
                                       out[10], out[12], out[14], out[16], out[18]};
    EXPECT_EQ(left, (std::vector<int16_t>{100, 200, 300, 400, 100, 200, 300, 400, 100, 200}));
    EXPECT_TRUE(mixer.isPlaying(channel));
    EXPECT_TRUE(mixer.stop(channel));
    EXPECT_EQ(audibleFrames(mixFrames(mixer, 10)), 0);
}

TEST(Mixer, StoppingIsImmediateAndPausingHoldsThePlace)
{
    Mixer mixer;
    const int channel = mixer.playSample(ramp(100), 1, false, 44100, false);
    mixFrames(mixer, 10);
    ASSERT_TRUE(mixer.setPaused(channel, true));
    EXPECT_EQ(audibleFrames(mixFrames(mixer, 10)), 0);
    mixer.setPaused(channel, false);
    // Ten frames were played before the pause, so the eleventh sample, 1100, comes next. A value
    // of 2100 would mean that the position had moved on during the pause.
    EXPECT_EQ(mixFrames(mixer, 1)[0], 1100);
    mixer.stop(channel);
    EXPECT_EQ(audibleFrames(mixFrames(mixer, 1)), 0);
}

TEST(Mixer, AnOldHandleNeverReachesAReusedChannel)
{
    // With one channel, the second sample has to take the place the first one has left.
    Mixer mixer(44100, 1);
    const int first = mixer.playSample(constant(10, 1000), 1, false, 44100, false);
    mixer.stop(first);
    const int second = mixer.playSample(constant(10, 1000), 1, false, 44100, false);
    ASSERT_NE(second, NO_CHANNEL);
    EXPECT_NE(first, second);
    // Calls with the old handle must fail and change nothing, so the second sample keeps playing
    // at its full volume of 255.
    EXPECT_FALSE(mixer.setVolume(first, 0));
    EXPECT_FALSE(mixer.stop(first));
    EXPECT_TRUE(mixer.isPlaying(second));
    EXPECT_EQ(mixer.getVolume(second), 255);
}

TEST(Mixer, ThirtyTwoChannelsThenNoMore)
{
    Mixer mixer;
    // Looping samples do not end by themselves, so the channels stay taken while the next one is
    // asked for.
    for (int i = 0; i < 32; ++i)
        ASSERT_NE(mixer.playSample(constant(10, 10), 1, true, 44100, false), NO_CHANNEL) << i;
    EXPECT_EQ(mixer.playSample(constant(10, 10), 1, true, 44100, false), NO_CHANNEL);
    // 32 channels at level 10 add up to 320, which shows that all of them are heard; the low level
    // keeps the sum far from clipping.
    EXPECT_EQ(mixFrames(mixer, 1)[0], 320);
}

TEST(Mixer, MixingClipsInsteadOfWrapping)
{
    Mixer mixer;
    mixer.playSample(constant(10, 30000), 1, false, 44100, false);
    mixer.playSample(constant(10, 30000), 1, false, 44100, false);
    mixer.playSample(constant(10, -30000), 2, false, 44100, false);
    // Removes the negative sample by its tag before anything is mixed. If it still played, the sum
    // would be 30000 and nothing would clip.
    mixer.stopTagged(2);
    const std::vector<int16_t> out = mixFrames(mixer, 1);
    // The two that remain add up to 60000, which is held at the 16-bit maximum. Wrapped, it would
    // come out as -5536.
    EXPECT_EQ(out[0], 32767);
}

TEST(Mixer, StereoSamplesKeepTheirSides)
{
    auto pcm = std::make_shared<PcmBuffer>();
    pcm->channels = 2;
    // Two frames, left value first. Different sizes and signs would reveal sides that were swapped
    // or blended.
    pcm->samples = {1000, -2000, 1000, -2000};
    Mixer mixer;
    mixer.playSample(pcm, 1, false, 44100, false);
    const std::vector<int16_t> out = mixFrames(mixer, 1);
    EXPECT_EQ(out[0], 1000);
    EXPECT_EQ(out[1], -2000);
}

TEST(Mixer, AStreamLoopsAcrossItsBufferAndRewindsOnRequest)
{
    // Longer than the stream's decoding buffer, so the refill path runs.
    auto pcm = std::make_shared<PcmBuffer>();
    // Each sample holds its own index, so any frame lost or repeated at a refill or at the loop
    // shows up as a wrong number.
    for (int i = 0; i < 5000; ++i)
        pcm->samples.push_back(static_cast<int16_t>(i));
    auto stream =
        std::make_shared<MixerStream>(std::make_unique<platform::sound::PcmBufferSource>(pcm), true);
    Mixer mixer;
    const int channel = mixer.playStream(stream, 7, false);
    // 12000 frames are two full passes of 5000 and 2000 frames of a third, so the loop is crossed
    // at 5000 and 10000.
    const std::vector<int16_t> out = mixFrames(mixer, 12000);
    for (int i = 0; i < 12000; ++i)
        ASSERT_EQ(out[2 * i], i % 5000) << i;
    // Without the seek the next frame would be 2000. The channel goes on playing from the new
    // place under the same handle.
    mixer.seekStream(stream, 0);
    EXPECT_EQ(mixFrames(mixer, 1)[0], 0);
    EXPECT_TRUE(mixer.isPlaying(channel));
}

TEST(Mixer, AStreamWithoutLoopEndsAndFreesItsChannel)
{
    auto stream = std::make_shared<MixerStream>(
        std::make_unique<platform::sound::PcmBufferSource>(constant(4100, 7)), false);
    Mixer mixer;
    const int channel = mixer.playStream(stream, 7, false);
    // 4100 of the 5000 frames are sound. The channel must be free when this one mix call returns,
    // with no further call to clear it.
    EXPECT_EQ(audibleFrames(mixFrames(mixer, 5000)), 4100);
    EXPECT_FALSE(mixer.isPlaying(channel));
}

} // namespace
