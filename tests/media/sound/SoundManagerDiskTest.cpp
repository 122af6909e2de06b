// The sound manager over the real output: SDL's audio thread mixing into the "disk" driver's file.
// Each frame of the test advances the manager by 10 ms once the output has reached that time, so
// positions in the file are times of the fade.
#include "engine/core/message/Message.h"
#include "engine/core/message/MessageIds.h"
#include "engine/core/message/MessageSender.h"
#include "engine/media/sound/Sound.h"
#include "engine/media/sound/SoundManager.h"
#include "engine/media/sound/SoundStream.h"
#include "tests/media/sound/SoundTestSupport.h"
#include "tests/support/DiskAudio.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace
{

using namespace Tovan2;

constexpr double FRAMES_PER_MS = 44.1;

class SoundManagerDisk : public testing::Test
{
protected:
    void SetUp() override
    {
        kit = std::make_shared<platform::sound::SoundKit>(
            std::make_unique<platform::sound::SdlAudioDevice>(512));
        manager = std::make_unique<SoundManager>(nullptr, kit);
        ASSERT_TRUE(manager->isAvailable()) << "the disk audio driver did not open";
        context.soundManager = manager.get();
    }

    // A looping stereo stream at a constant level on each side.
    std::shared_ptr<SoundStream> makeStream(const std::string& name, int16_t left, int16_t right)
    {
        std::vector<int16_t> samples;
        for (int i = 0; i < 44100; ++i)
        {
            samples.push_back(left);
            samples.push_back(right);
        }
        const std::string path = folder / name;
        testsupport::writeBytes(path, testsupport::makeWav16(2, 44100, samples));
        auto stream = std::make_shared<SoundStream>(kit);
        stream->fileName = path;
        return stream;
    }

    // The mean absolute level of one side over the 10 ms around a time after start.
    static double level(const std::vector<int16_t>& out, int64_t start, int ms, int which)
    {
        const int64_t from = start + static_cast<int64_t>((ms - 5) * FRAMES_PER_MS);
        const int64_t to = start + static_cast<int64_t>((ms + 5) * FRAMES_PER_MS);
        double sum = 0;
        for (int64_t i = from; i < to; ++i)
            sum += std::abs(out.at(static_cast<size_t>(2 * i + which)));
        return sum / static_cast<double>(to - from);
    }

    void finish()
    {
        manager.reset();
        kit.reset();
        out = disk.read();
    }

    testsupport::TempFolder folder{"sound-disk-test"};
    testsupport::DiskAudio disk;
    testsupport::TestSoundContext context;
    std::shared_ptr<platform::sound::SoundKit> kit;
    std::unique_ptr<SoundManager> manager;
    std::vector<int16_t> out;
};

TEST_F(SoundManagerDisk, MusicCrossFadesOverItsTimes)
{
    auto old = makeStream("disk-old.wav", 8000, 0);
    auto incoming = makeStream("disk-new.wav", 0, 8000);
    ASSERT_TRUE(manager->playMusic(old));
    manager->update(10);
    ASSERT_TRUE(disk.waitForFrames(disk.frames() + 4410));
    const int64_t start = disk.frames();
    manager->crossfadeMusic(1000, 1.0f, 2000, incoming, 500);
    // 270 frames of 10 ms, each once the output has reached its time; where the output stood
    // before and after each one is kept.
    std::vector<int64_t> before{start};
    std::vector<int64_t> after{start};
    for (int t = 10; t <= 2700; t += 10)
    {
        ASSERT_TRUE(disk.waitForFrames(start + static_cast<int64_t>(t * FRAMES_PER_MS)));
        before.push_back(disk.frames());
        manager->update(10);
        after.push_back(disk.frames());
    }
    finish();

    // The levels after k frames: the old music falls by 0.001 per ms; the new one waits 500 ms
    // and rises by 1/2000 per ms from the frame after.
    auto levels = [](size_t k)
    {
        const double oldVolume = std::max(0.0, 1.0 - 0.01 * static_cast<double>(k));
        const double newVolume = k <= 50 ? 0.0 : std::min(1.0, 0.005 * static_cast<double>(k - 50));
        return std::make_pair(8000.0 * static_cast<int>(oldVolume * 255.0 + 1e-6) / 255.0,
                              8000.0 * static_cast<int>(newVolume * 255.0 + 1e-6) / 255.0);
    };
    // A frame written before the output reached an update was mixed before it; one written well
    // after was mixed after it. "Well after" is past everything mixed but not yet seen in the file:
    // the file's stdio buffer (up to 2,048 frames), the device buffer being mixed and the one SDL
    // holds behind it (1,024 each), with room to spare for a loaded machine.
    constexpr int64_t LAG = 8192;
    int checked = 0;
    for (int64_t frame = start; frame < after.back(); frame += 97)
    {
        size_t first = 0;
        while (first + 1 < after.size() && after[first + 1] + LAG <= frame)
            ++first;
        size_t last = first;
        while (last + 1 < before.size() && before[last + 1] <= frame)
            ++last;
        const auto low = levels(last);
        const auto high = levels(first);
        const double left = out.at(static_cast<size_t>(2 * frame));
        const double right = out.at(static_cast<size_t>(2 * frame + 1));
        ASSERT_GE(left, low.first - 2) << (frame - start) / FRAMES_PER_MS << " ms";
        ASSERT_LE(left, high.first + 2) << (frame - start) / FRAMES_PER_MS << " ms";
        ASSERT_GE(right, high.second - 2) << (frame - start) / FRAMES_PER_MS << " ms";
        ASSERT_LE(right, low.second + 2) << (frame - start) / FRAMES_PER_MS << " ms";
        ++checked;
    }
    EXPECT_GT(checked, 1000);
    // The old music is closed at the end: silent on its side, the new one at its full level.
    EXPECT_EQ(old->kitStream, 0);
    const size_t end = static_cast<size_t>(after.back()) - 100;
    EXPECT_EQ(out[2 * end], 0);
    EXPECT_EQ(out[2 * end + 1], 8000);
}

TEST_F(SoundManagerDisk, EverythingMutesWhileTheWindowIsInactive)
{
    MessageSender bus;
    bus.addListener(manager.get());
    auto music = makeStream("disk-music.wav", 0, 8000);
    auto sound = soundtest::makeSound(kit, 4410, 44100, 1.0f, 1.0f, 1.0f, 5000);
    ASSERT_TRUE(manager->playMusic(music));
    manager->update(10);
    ASSERT_NE(sound->play(1, 0, 1, true), -1);

    ASSERT_TRUE(disk.waitForFrames(disk.frames() + 4410));
    const int64_t audible = disk.frames();
    ASSERT_TRUE(disk.waitForFrames(audible + 4410));
    context.windowActive = false;
    bus.send(Message(MessageId::ActiveChanged, std::make_shared<TemplateMessageData<bool>>(false)));
    const int64_t muted = disk.frames();
    ASSERT_TRUE(disk.waitForFrames(muted + 13230));
    context.windowActive = true;
    bus.send(Message(MessageId::ActiveChanged, std::make_shared<TemplateMessageData<bool>>(true)));
    const int64_t restored = disk.frames();
    ASSERT_TRUE(disk.waitForFrames(restored + 8820));
    finish();

    EXPECT_NEAR(level(out, audible, 50, 0), 5000, 1);
    EXPECT_NEAR(level(out, audible, 50, 1), 13000, 1);
    // Within one output buffer of the message, silence until the window is active again.
    for (int64_t i = muted + 4096; i < restored; ++i)
        ASSERT_EQ(out[2 * i] | out[2 * i + 1], 0) << i - muted;
    EXPECT_NEAR(level(out, restored, 100, 0), 5000, 1);
    EXPECT_NEAR(level(out, restored, 100, 1), 13000, 1);
}

} // namespace
