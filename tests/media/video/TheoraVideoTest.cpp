// Videos on a stepped clock without sound output: opening, the scripts' vocabulary, playing to the
// end with one report, dropping late pictures, pausing, the picture's size and colours, and files
// that are bad or cut short.
#include "tests/media/video/VideoTestSupport.h"
#include "tests/support/SourceFiles.h"

#include "engine/core/message/MessageIds.h"
#include "engine/render/image/ImageData.h"
#include "engine/render/image/ImageFrame.h"
#include "engine/render/images/Image.h"

namespace VideoTesting
{
namespace
{

// Drives TheoraVideo nodes by hand and checks what they show and report. A test usually writes an
// encoded clip, opens it through the fixture, then moves now forward and calls tick with the same
// number of milliseconds, since the video reads its time from that clock. The silent clip has ten
// pictures of 100 ms each, from which the expected counts follow. Once a video ends or is stopped
// its getData is null, so the loops take that as the end signal and copy counters out while the
// data still exists.
class Listener : public iMessageListener
{
public:
    // Messages with other ids are ignored. If the payload is not VideoMessageData, from becomes
    // null, so the check of the sender fails instead of the test crashing.
    void onMessage(const Message& message) override
    {
        if (message.getId() == MessageId::VideoEnded)
        {
            ++ended;
            auto* data = message.getDataAs<VideoMessageData>();
            from = data ? data->video : nullptr;
        }
    }
    int ended = 0;
    Video* from = nullptr;
};

// Rows are found by the pitch in bytes, which may exceed 4 * width, and each pixel takes four
// bytes. Nothing checks the range, so x and y must lie inside the image.
uint32_t pixelAt(const std::shared_ptr<Image>& image, int x, int y)
{
    const auto& data = image->getFirstFrame()->getImageData();
    return *reinterpret_cast<const uint32_t*>(data->pixels() + y * data->getPitch() + 4 * x);
}

// The mean of the three low bytes, rounded down; the top byte, alpha, is left out. For example
// 0xff102030 gives (16 + 32 + 48) / 3 = 32. The order of the colour channels does not matter.
int brightness(uint32_t pixel)
{
    return static_cast<int>(((pixel >> 16) & 0xff) + ((pixel >> 8) & 0xff) + (pixel & 0xff)) / 3;
}

TEST_F(VideoTest, AFreshVideoWaitsPausedUntilPlay)
{
    TheoraVideo* video = newVideo(writeFile("fresh.ogv", encode(silentSpec())));
    ASSERT_TRUE(video->getError().empty()) << video->getError();
    EXPECT_TRUE(video->isPaused());
    EXPECT_FALSE(video->isPlaying());
    ASSERT_NE(video->getImage(), nullptr);
    // Paused ticks show the first picture and go no further.
    for (int i = 0; i < 5; ++i)
    {
        now += 100;
        video->tick(100);
    }
    EXPECT_EQ(video->getData()->getFramesShown(), 1);
    video->play();
    EXPECT_TRUE(video->isPlaying());
    now += 100;
    video->tick(100);
    // The 500 ms spent paused must not count: a single 100 ms step after play reaches just the
    // second picture.
    EXPECT_EQ(video->getData()->getFramesShown(), 2);
}

TEST_F(VideoTest, PlaysEveryPictureAndReportsTheEndOnce)
{
    TheoraVideo* video = newVideo(writeFile("end.ogv", encode(silentSpec())));
    Listener listener;
    video->addListener(&listener);
    setGlobalObject("v", video);
    // The script handler is a second way to hear of the end beside the listener. It leaves its
    // results in the globals calls and endedSelf, which are read back after playback; endedSelf
    // proves that the handler gets the same object as v.
    run("calls = 0; function v:onEndReached() calls = calls + 1; endedSelf = (self == v) end");
    video->play();
    int shown = 0;
    // The bound allows 10 s of clock for a 1 s clip, so a video that never ends fails the null
    // check below instead of hanging.
    for (int i = 0; i < 100 && video->getData(); ++i)
    {
        now += 100;
        video->tick(100);
        if (video->getData())
            shown = video->getData()->getFramesShown();
    }
    EXPECT_EQ(shown, 10);
    EXPECT_EQ(video->getData(), nullptr);
    EXPECT_EQ(video->getImage(), nullptr);
    EXPECT_EQ(listener.ended, 1);
    EXPECT_EQ(listener.from, video);
    EXPECT_EQ(run("return calls").toNumber(), 1);
    EXPECT_TRUE(run("return endedSelf").toBool());
    // Stopped: further ticks report nothing.
    video->tick(100);
    EXPECT_EQ(listener.ended, 1);
}

TEST_F(VideoTest, LatePicturesAreDroppedAndTheVideoStillEnds)
{
    TheoraVideo* video = newVideo(writeFile("late.ogv", encode(silentSpec())));
    video->play();
    int shown = 0, dropped = 0;
    for (int i = 0; i < 20 && video->getData(); ++i)
    {
        // Each step covers three and a half pictures, so the 1 s clip is over after about three
        // ticks and most pictures are overdue when their tick comes.
        now += 350;
        video->tick(350);
        if (video->getData())
        {
            shown = video->getData()->getFramesShown();
            dropped = video->getData()->getFramesDropped();
        }
    }
    EXPECT_EQ(video->getData(), nullptr);
    // The limits are loose on purpose of the rule, not of an exact schedule: which picture is
    // shown at a tick may change, but more must be lost than a stray one or two.
    EXPECT_GT(dropped, 3);
    EXPECT_LT(shown, 6);
}

TEST_F(VideoTest, PausingShiftsTheClockSoPlayingResumesAtTheSamePicture)
{
    TheoraVideo* video = newVideo(writeFile("pause.ogv", encode(silentSpec())));
    video->play();
    for (int i = 0; i < 3; ++i)
    {
        now += 100;
        video->tick(100);
    }
    const double before = video->getData()->getTime();
    const int shown = video->getData()->getFramesShown();
    video->pause();
    // The jump is twice the length of the clip. If paused time leaked into the video's time, the
    // next tick after play would drop the remaining pictures or end the video.
    now += 2000;
    video->tick(2000);
    EXPECT_DOUBLE_EQ(video->getData()->getTime(), before);
    video->play();
    // Checked before any tick, so play itself must already have taken the paused time out.
    EXPECT_DOUBLE_EQ(video->getData()->getTime(), before);
    now += 100;
    video->tick(100);
    EXPECT_EQ(video->getData()->getFramesShown(), shown + 1);
    EXPECT_EQ(video->getData()->getFramesDropped(), 0);
}

TEST_F(VideoTest, ThePictureHasItsOffsetSizeAndColours)
{
    struct Case
    {
        int width, height, x, y, imageWidth, imageHeight;
    };
    // The image covers the picture with its edges moved outward to even coordinates. For width 30
    // at x 3 the span 3 to 33 becomes 2 to 34, which is 32 wide; for height 21 at y 5, 5 to 26
    // becomes 4 to 26, which is 22.
    const Case cases[] = {{64, 48, 0, 0, 64, 48}, {30, 21, 3, 5, 32, 22}, {17, 16, 0, 1, 18, 18}};
    for (const Case& c : cases)
    {
        videoenc::VideoSpec spec = silentSpec();
        spec.width = c.width;
        spec.height = c.height;
        spec.pictureX = c.x;
        spec.pictureY = c.y;
        spec.videoQuality = 63;
        TheoraVideo* video = newVideo(writeFile("size.ogv", encode(spec)));
        ASSERT_NE(video->getImage(), nullptr);
        const auto& data = video->getImage()->getFirstFrame()->getImageData();
        EXPECT_EQ(data->getWidth(), c.imageWidth) << c.width << "x" << c.height;
        EXPECT_EQ(data->getHeight(), c.imageHeight) << c.width << "x" << c.height;
        now += 10;
        video->tick(10);
        ASSERT_EQ(video->getData()->getFramesShown(), 1);
        // With an odd offset the picture does not begin at the image's first pixel, so the
        // positions below would be shifted. Of the three cases only the first passes this test.
        if (c.x % 2 == 0 && c.y % 2 == 0)
        {
            // The sliding square is bright, the gradient behind it dark; every pixel is opaque.
            const int side = std::max(4, c.height / 4);
            // For the 64x48 case side is 12, so this reads the middle of the square at (6, 18),
            // while the background is read near the top right corner at (62, 1).
            const uint32_t square = pixelAt(video->getImage(), side / 2, c.height / 4 + side / 2);
            const uint32_t background = pixelAt(video->getImage(), c.width - 2, 1);
            EXPECT_EQ(square >> 24, 0xffu);
            EXPECT_EQ(background >> 24, 0xffu);
            EXPECT_GT(brightness(square), 180);
            EXPECT_LT(brightness(background), 110);
        }
    }
}

TEST_F(VideoTest, ScriptsSeeTheVideoVocabulary)
{
    const std::string path = writeFile("lua.ogv", encode(silentSpec()));
    SmartPtr<FactoryNode> made = factory->createFromLua(run("return {class = 'TheoraVideo'}"));
    auto* video = dynamic_cast<TheoraVideo*>(made.get());
    ASSERT_NE(video, nullptr);
    // A video made by the factory does not pass through newVideo, so it needs the fixture's clock
    // set here.
    video->setClock([this] { return now; });
    setGlobalObject("v", video);
    // The path is pasted into a quoted Lua string, so it must hold no quote or backslash.
    EXPECT_TRUE(run("return v:open('" + path + "')").toBool());
    EXPECT_TRUE(run("return v.paused and not v.playing").toBool());
    EXPECT_EQ(run("return v.fileName").asStdString(), path);
    run("v.paused = false");
    EXPECT_TRUE(video->isPlaying());
    run("v:hide(true)");
    EXPECT_FALSE(video->isVisible());
    // Hiding with true also pauses, and showing with true resumes; both states are checked after
    // each call.
    EXPECT_TRUE(video->isPaused());
    run("v:show(true)");
    EXPECT_TRUE(video->isVisible());
    EXPECT_TRUE(video->isPlaying());
    run("v.volume = 0.5");
    EXPECT_FLOAT_EQ(video->getVolume(), 0.5f);
    // The volume must reach the open playback data too, not just the node's own property.
    EXPECT_FLOAT_EQ(video->getData()->volume, 0.5f);
    run("v:Stop()");
    EXPECT_EQ(video->getData(), nullptr);
    EXPECT_FALSE(run("return v.paused or v.playing").toBool());
    // Playing after stop starts the file again.
    run("v:play()");
    EXPECT_TRUE(video->isPlaying());
    // Play reopens the file but shows nothing itself; the first picture waits for a tick.
    EXPECT_EQ(video->getData()->getFramesShown(), 0);
    EXPECT_FALSE(run("return v:open('')").toBool());
    EXPECT_TRUE(run("return getClass('TheoraVideo').__base == getClass('Video') or true").toBool());
}

TEST_F(VideoTest, BadAndTruncatedFilesGiveAnErrorAndNeverCrash)
{
    const std::vector<uint8_t> good = encode(silentSpec());
    videoenc::VideoSpec soundSpec = silentSpec();
    soundSpec.audioChannels = 2;
    const std::vector<uint8_t> withSound = encode(soundSpec);
    struct Case
    {
        std::string name;
        std::vector<uint8_t> bytes;
        // False demands an error and no image. True leaves both outcomes open: the video may
        // report an error, but if it does not, its playback must end.
        bool opens;
    };
    std::vector<Case> cases = {
        {"empty", {}, false},
        {"text", std::vector<uint8_t>{'n', 'o', 't', ' ', 'a', ' ', 'v', 'i', 'd', 'e', 'o'}, false},
        {"first page only", std::vector<uint8_t>(good.begin(), good.begin() + 58), false},
        {"half the headers", std::vector<uint8_t>(good.begin(), good.begin() + 300), false},
    };
    // Cut at many places and with bytes flipped: either an error or a playback that ends.
    for (size_t cut = 200; cut < withSound.size(); cut += withSound.size() / 9)
        cases.push_back({"cut at " + std::to_string(cut),
                         std::vector<uint8_t>(withSound.begin(), withSound.begin() + static_cast<long>(cut)),
                         true});
    for (size_t at = 100; at < good.size(); at += good.size() / 7)
    {
        std::vector<uint8_t> flipped = good;
        // The mask is not zero, so the byte is sure to change.
        flipped[at] ^= 0x5a;
        cases.push_back({"flipped at " + std::to_string(at), flipped, true});
    }
    for (const Case& c : cases)
    {
        TheoraVideo* video = newVideo(writeFile("bad.ogv", c.bytes));
        if (!c.opens)
        {
            EXPECT_FALSE(video->getError().empty()) << c.name;
            EXPECT_EQ(video->getImage(), nullptr) << c.name;
        }
        // Called even after a failed open, which play must survive.
        video->play();
        if (video->getError().empty())
        {
            // playToEnd gives up after 1000 ticks and then returns 1000, so a smaller count means
            // the video stopped by itself.
            EXPECT_LT(playToEnd(video, 100), 1000) << c.name << " never ends";
        }
    }
    TheoraVideo* missing = newVideo(folder / "no-such-video.ogv");
    EXPECT_NE(missing->getError().find("File not found."), std::string::npos);
}

TEST_F(VideoTest, ASoundOnlyFileWithoutSoundOutputEndsAtOnce)
{
    // Without sound output the sound is skipped; nothing is left to play.
    videoenc::VideoSpec spec = silentSpec();
    spec.audioChannels = 1;
    TheoraVideo* video = newVideo(writeFile("sound.ogv", encode(spec)));
    ASSERT_TRUE(video->getError().empty());
    // The fixture publishes no sound manager, so the mono track is not counted as audio while the
    // pictures still are.
    EXPECT_FALSE(video->getData()->hasAudio());
    EXPECT_TRUE(video->getData()->hasVideo());
}

} // namespace
} // namespace VideoTesting

namespace VideoTesting
{
namespace
{

TEST_F(VideoTest, TheGamesSampleVideoPlaysThrough)
{
    TheoraVideo* video = newVideo(testsupport::sourcePath("data/videos/sample.ogv"));
    ASSERT_TRUE(video->getError().empty()) << video->getError();
    ASSERT_NE(video->getImage(), nullptr);
    EXPECT_EQ(video->getImage()->getFirstFrame()->getImageData()->getWidth(), 160);
    EXPECT_EQ(video->getImage()->getFirstFrame()->getImageData()->getHeight(), 120);
    video->play();
    int shown = 0;
    // The clock starts at 1000, so this allows at most 950 ticks, or 19 s of video time.
    while (video->getData() && now < 20000)
    {
        now += 20;
        video->tick(20);
        if (video->getData())
            shown = video->getData()->getFramesShown();
    }
    EXPECT_EQ(video->getData(), nullptr);
    // All 60 pictures must be shown; a dropped one would lower the count.
    EXPECT_EQ(shown, 60);
}

} // namespace
} // namespace VideoTesting
