// The kit with its real output: SDL's audio thread mixing into the "disk" driver's file.
#include "platform/sound/SoundKit.h"
#include "tests/support/DiskAudio.h"
#include "tests/support/WavFiles.h"

#include <gtest/gtest.h>

namespace
{

using platform::sound::NO_CHANNEL;
using platform::sound::SdlAudioDevice;
using platform::sound::SoundKit;

class SoundKitDisk : public testing::Test
{
protected:
    void SetUp() override
    {
        kit = std::make_unique<SoundKit>(std::make_unique<SdlAudioDevice>(512));
        ASSERT_TRUE(kit->init()) << "the disk audio driver did not open";
    }

    int load(const std::vector<int16_t>& samples, uint32_t mode = platform::sound::MODE_LOOP_OFF)
    {
        const std::vector<uint8_t> file = testsupport::makeWav16(1, 44100, samples);
        return kit->loadSampleMemory(file.data(), file.size(), mode);
    }

    // Plays what start() starts, lets the output run past its end, and returns everything written.
    template <class Start> std::vector<int16_t> record(Start start, int64_t framesAfter)
    {
        EXPECT_TRUE(disk.waitForFrames(disk.frames() + 1024));
        start();
        const int64_t begin = disk.frames();
        EXPECT_TRUE(disk.waitForFrames(begin + framesAfter));
        kit.reset();
        return disk.read();
    }

    testsupport::DiskAudio disk;
    std::unique_ptr<SoundKit> kit;
};

TEST_F(SoundKitDisk, HalfVolumeAndHardPansReachTheOutput)
{
    const struct
    {
        int volume, pan;
        int16_t left, right;
    } cases[] = {{127, 128, 4980, 4980}, {255, 1, 10000, 0}, {255, 255, 0, 10000}};
    const int sample = load(testsupport::constantSamples(4410, 10000));
    ASSERT_NE(sample, 0);
    std::vector<int> channels;
    for (const auto& c : cases)
    {
        // One after the other, each 4410 frames, starting paused so its settings apply from the first frame.
        const int channel = kit->playSoundEx(sample, true);
        ASSERT_NE(channel, NO_CHANNEL);
        kit->setVolume(channel, c.volume);
        kit->setPan(channel, c.pan);
        kit->setPaused(channel, false);
        ASSERT_TRUE(disk.waitForFrames(disk.frames() + 8000));
        EXPECT_FALSE(kit->isPlaying(channel));
        channels.push_back(channel);
    }
    kit.reset();
    const std::vector<int16_t> out = disk.read();
    // Each play shows as a run of 4410 frames at its own level.
    size_t at = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "volume " << c.volume << " pan " << c.pan);
        const int64_t first = testsupport::firstAudible(out, at);
        ASSERT_GE(first, 0);
        for (int i = 0; i < 4410; ++i)
        {
            const size_t frame = static_cast<size_t>(first) + i;
            ASSERT_NEAR(out[2 * frame], c.left, 1) << i;
            ASSERT_NEAR(out[2 * frame + 1], c.right, 1) << i;
        }
        EXPECT_EQ(out[2 * (first + 4410)], 0);
        at = static_cast<size_t>(first) + 4410;
    }
}

TEST_F(SoundKitDisk, DoubleFrequencyHalvesTheLength)
{
    const int sample = load(testsupport::constantSamples(8820, 3000));
    const std::vector<int16_t> out = record(
        [&]
        {
            const int channel = kit->playSoundEx(sample, true);
            kit->setFrequency(channel, 88200);
            kit->setPaused(channel, false);
        },
        20000);
    EXPECT_EQ(testsupport::audibleSpan(out), 4410);
}

TEST_F(SoundKitDisk, ALoopRepeatsItsSample)
{
    std::vector<int16_t> samples;
    for (int i = 0; i < 441; ++i)
        samples.push_back(static_cast<int16_t>(10 * (i + 1)));
    const int sample = load(samples, platform::sound::MODE_LOOP_NORMAL);
    const std::vector<int16_t> out = record([&] { kit->playSound(sample); }, 441 * 20);
    const int64_t first = testsupport::firstAudible(out);
    ASSERT_GE(first, 0);
    for (int64_t i = 0; i < 441 * 10; ++i)
        ASSERT_EQ(out[2 * (first + i)], 10 * (i % 441 + 1)) << i;
}

TEST_F(SoundKitDisk, StoppingIsImmediate)
{
    const int sample = load(testsupport::constantSamples(44100 * 5, 2000));
    const int channel = kit->playSound(sample);
    ASSERT_TRUE(disk.waitForFrames(disk.frames() + 4096));
    ASSERT_TRUE(kit->stopSound(channel));
    const int64_t stoppedAt = disk.frames();
    ASSERT_TRUE(disk.waitForFrames(stoppedAt + 12288));
    kit.reset();
    const std::vector<int16_t> out = disk.read();
    // The output may have mixed a buffer ahead of what the file showed when the stop came, and
    // the file's own write buffer may hold a little more.
    EXPECT_EQ(testsupport::firstAudible(out, static_cast<size_t>(stoppedAt) + 4096), -1);
    EXPECT_NE(testsupport::firstAudible(out), -1);
}

} // namespace
