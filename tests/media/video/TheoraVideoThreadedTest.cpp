// Videos with sound over the real output: SDL's audio thread mixes the video's user stream into the
// "disk" driver's file while the test ticks the video on the main thread. The pictures must come
// when the sound reaches their time, the sound must play whole, and the end is reported once.
// ThreadSanitizer runs this program too (make tsan).
#include "tests/media/video/VideoTestSupport.h"

#include "engine/core/message/MessageIds.h"
#include "engine/media/sound/SoundManager.h"
#include "platform/sound/AudioDevice.h"
#include "platform/sound/SoundKit.h"
#include "tests/support/DiskAudio.h"

#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

namespace VideoTesting
{
namespace
{

constexpr double OUTPUT_RATE = 44100.0;

class VideoDisk : public VideoSoundTest
{
protected:
    void SetUp() override
    {
        VideoTest::SetUp();
        // The output at about real time, so the clock between hand-overs keeps its pace.
        setenv("SDL_DISKAUDIODELAY", "11", 1);
        ASSERT_TRUE(startSound(std::make_shared<platform::sound::SoundKit>(
            std::make_unique<platform::sound::SdlAudioDevice>(512))))
            << "the disk audio driver did not open";
        context.windowActive = true;
        manager->update(0);
    }

    testsupport::DiskAudio disk;
};

class TheoraVideoThreadedEndCounter : public iMessageListener
{
public:
    void onMessage(const Message& message) override { ended += message.getId() == MessageId::VideoEnded; }
    int ended = 0;
};

TEST_F(VideoDisk, PicturesFollowTheSoundToTheEnd)
{
    for (int channels : {1, 2})
    {
        SCOPED_TRACE(channels);
        videoenc::VideoSpec spec;
        spec.audioChannels = channels;
        spec.frames = 20;
        spec.framesPerSecond = 10;
        auto* video = new TheoraVideo();
        nodes.push_back(SmartPtr<GameNode>(video));
        const int64_t outputBefore = disk.frames();
        ASSERT_TRUE(video->open(writeFile("disk.ogv", encode(spec))));
        ASSERT_TRUE(video->getData()->hasAudio());
        TheoraVideoThreadedEndCounter counter;
        video->addListener(&counter);
        video->play();

        // (picture time, output frame when it was shown)
        std::vector<std::pair<double, int64_t>> shown;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (video->getData() && std::chrono::steady_clock::now() < deadline)
        {
            const int before = video->getData()->getFramesShown();
            video->tick(1);
            if (video->getData() && video->getData()->getFramesShown() != before)
                shown.emplace_back(video->getData()->getFrameTime(), disk.frames());
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        ASSERT_EQ(video->getData(), nullptr) << "the video did not end";
        EXPECT_EQ(counter.ended, 1);
        EXPECT_GE(shown.size(), 15u);
        disk.waitForFrames(disk.frames() + 4096);

        const std::vector<int16_t> out = disk.read();
        const int64_t first = testsupport::firstAudible(out, static_cast<size_t>(outputBefore));
        ASSERT_GE(first, 0) << "no sound came out";
        // Each picture came while the output played its time. The first is shown as playing
        // starts, before the device has written any sound: a busy machine delays that start.
        for (const auto& [time, frame] : shown)
        {
            if (time <= 0.0)
                continue;
            const double soundTime = static_cast<double>(frame - first) / OUTPUT_RATE;
            EXPECT_NEAR(soundTime, time, 0.1) << "picture at " << time;
        }
        // The tone's beeps (0.6 s in each second) came out whole: from the first to the last
        // audible sample about 1.6 s.
        int64_t last = first;
        for (size_t i = static_cast<size_t>(first); i < out.size() / 2; ++i)
            if (std::abs(out[2 * i]) > 40)
                last = static_cast<int64_t>(i);
        EXPECT_NEAR(static_cast<double>(last - first) / OUTPUT_RATE, 1.6, 0.1);
        // A mono stream plays the same on both sides; the encoder's right side is half the left.
        const size_t peak = static_cast<size_t>(first + static_cast<int64_t>(0.3 * OUTPUT_RATE));
        double left = 0, right = 0;
        for (size_t i = peak; i < peak + 2000; ++i)
        {
            left += std::abs(out[2 * i]);
            right += std::abs(out[2 * i + 1]);
        }
        EXPECT_NEAR(right / left, channels == 1 ? 1.0 : 0.5, 0.1);
    }
}

TEST_F(VideoDisk, TheVolumeReachesTheChannel)
{
    videoenc::VideoSpec spec;
    spec.audioChannels = 2;
    auto* video = new TheoraVideo();
    nodes.push_back(SmartPtr<GameNode>(video));
    ASSERT_TRUE(video->open(writeFile("volume.ogv", encode(spec))));
    const int channel = video->getData()->getChannel();
    ASSERT_NE(channel, platform::sound::NO_CHANNEL);
    video->play();
    video->tick(1);
    EXPECT_EQ(kit->getVolume(channel), 255);
    manager->setSoundVolume(0.5f);
    video->setVolume(0.5f);
    video->tick(1);
    EXPECT_EQ(kit->getVolume(channel), 63);
    video->pause();
    EXPECT_TRUE(kit->getPaused(channel));
    video->stop();
    EXPECT_FALSE(kit->isPlaying(channel));
}

TEST_F(VideoDisk, AVolumeThatIsNoNumberOrHugeGivesADefinedChannelVolume)
{
    const float inf = std::numeric_limits<float>::infinity();
    const struct
    {
        float volume;
        int channelVolume;
    } cases[] = {{std::nanf(""), 0}, {inf, 255}, {-inf, 0}, {1e30f, 255}, {-1e30f, 0}};
    videoenc::VideoSpec spec;
    spec.audioChannels = 2;
    auto* video = new TheoraVideo();
    nodes.push_back(SmartPtr<GameNode>(video));
    ASSERT_TRUE(video->open(writeFile("hostile.ogv", encode(spec))));
    const int channel = video->getData()->getChannel();
    ASSERT_NE(channel, platform::sound::NO_CHANNEL);
    video->play();
    for (const auto& c : cases)
    {
        video->setVolume(c.volume);
        video->tick(1);
        EXPECT_EQ(kit->getVolume(channel), c.channelVolume) << c.volume;
    }
}

} // namespace
} // namespace VideoTesting
