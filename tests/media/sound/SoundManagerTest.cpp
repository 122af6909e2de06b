// The sound manager over the null device: exact volumes as the kit receives them.
#include "engine/media/sound/SoundManager.h"
#include "engine/core/files/DataFile.h"
#include "engine/core/files/FileMode.h"
#include "engine/core/message/Message.h"
#include "engine/core/message/MessageIds.h"
#include "engine/core/message/MessageSender.h"
#include "engine/media/sound/SoundStream.h"
#include "engine/media/sound/SoundValues.h"
#include "platform/sound/AudioDevice.h"
#include "tests/media/sound/SoundTestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{

using namespace Tovan2;

// Each test builds its own manager over the fixture's kit and watches what the kit receives. The
// manager is not handed the context, yet it follows the context's windowActive flag, which is how
// the tests play the window going inactive. The kit is declared before the folder because the
// folder is constructed from it.
class SoundManagerTest : public testing::Test
{
protected:
    SoundManagerTest() : folder(kit) { context.resources = &folder.resources(); }

    // A looping stream file of frames mono frames valued 1000 + 10 × index.
    std::shared_ptr<SoundStream> makeStream(const std::string& name, int frames = 44100)
    {
        // The rising values let a test tell from one output sample which frame was played. The
        // remainder keeps them within 16 bits: the highest is 1000 + 10 × 2999 = 30,990, while
        // without it frame 3177 would already be too large.
        std::vector<int16_t> samples;
        for (int i = 0; i < frames; ++i)
            samples.push_back(static_cast<int16_t>(1000 + 10 * (i % 3000)));
        testsupport::writeBytes(name, testsupport::makeWav16(1, 44100, samples));
        // The stream only names its file here. It is opened when a manager plays it, and until
        // then kitStream stays 0.
        auto stream = std::make_shared<SoundStream>(kit);
        stream->fileName = name;
        return stream;
    }

    // The volume as the kit holds it, from 0 to 255, after the stream's own volume, the music
    // volume and muting have been applied.
    int channelVolume(const std::shared_ptr<SoundStream>& stream) { return kit->getVolume(stream->channel); }

    testsupport::TestSoundContext context;
    std::shared_ptr<platform::sound::SoundKit> kit = soundtest::makeKit();
    soundtest::SoundFolder folder;
};

// A volume set while muted is remembered but not passed on. The first update finds the window
// active and sends it: 0.5 × 255 = 127.5, cut to 127.
TEST_F(SoundManagerTest, StartsMutedUntilAnUpdateSeesAnActiveWindow)
{
    SoundManager manager(nullptr, kit);
    EXPECT_TRUE(manager.isAvailable());
    EXPECT_TRUE(manager.isMuted());
    EXPECT_EQ(kit->getSfxMasterVolume(), 0);
    manager.setSoundVolume(0.5f);
    EXPECT_EQ(kit->getSfxMasterVolume(), 0);
    manager.update(10);
    EXPECT_FALSE(manager.isMuted());
    EXPECT_EQ(kit->getSfxMasterVolume(), 127);
}

// Values outside 0 to 1 are pulled to the nearer end. Those inside come back unchanged, which is
// why the comparison can be exact.
TEST_F(SoundManagerTest, VolumesAreClamped)
{
    SoundManager manager(nullptr, kit);
    const struct
    {
        float in, out;
    } cases[] = {{-1.0f, 0.0f}, {0.0f, 0.0f}, {0.3f, 0.3f}, {1.0f, 1.0f}, {2.0f, 1.0f}};
    for (const auto& c : cases)
    {
        manager.setSoundVolume(c.in);
        manager.setMusicVolume(c.in);
        EXPECT_EQ(manager.getSoundVolume(), c.out);
        EXPECT_EQ(manager.getMusicVolume(), c.out);
    }
}

TEST_F(SoundManagerTest, DeactivatingTheWindowMutesSamplesAndMusicAndReactivatingRestoresThem)
{
    SoundManager manager(nullptr, kit);
    MessageSender bus;
    bus.addListener(&manager);
    manager.setSoundVolume(0.8f);
    manager.setMusicVolume(0.5f);
    auto music = makeStream("music.wav");
    music->baseVolume = 0.8f;
    ASSERT_TRUE(manager.playMusic(music));
    manager.update(10);
    EXPECT_EQ(kit->getSfxMasterVolume(), 204);
    // The factors are the stream's own volume, its base volume and the manager's music volume: 1.0
    // × 0.8 × 0.5 = 0.4. The samples follow the sound volume alone, 0.8 × 255 = 204.
    EXPECT_EQ(channelVolume(music), soundVolumeByte(1.0f * 0.8f * 0.5f));

    context.windowActive = false;
    bus.send(Message(MessageId::ActiveChanged, std::make_shared<TemplateMessageData<bool>>(false)));
    EXPECT_TRUE(manager.isMuted());
    EXPECT_EQ(kit->getSfxMasterVolume(), 0);
    EXPECT_EQ(channelVolume(music), 0);
    // The update sets the music's volume again, so it has to respect the muting as well, or the
    // music would come back after one frame.
    manager.update(10);
    EXPECT_EQ(channelVolume(music), 0);

    context.windowActive = true;
    bus.send(Message(MessageId::ActiveChanged, std::make_shared<TemplateMessageData<bool>>(true)));
    // The volumes return with the message itself; no update is needed in between.
    EXPECT_EQ(kit->getSfxMasterVolume(), 204);
    EXPECT_EQ(channelVolume(music), soundVolumeByte(0.4f));
    // Other messages leave the state alone.
    context.windowActive = false;
    // The window is marked inactive without the message that announces it, so a manager that
    // looked at the flag on every message would mute here.
    bus.send(Message(MessageId::MouseMove));
    EXPECT_FALSE(manager.isMuted());
}

// The arguments are the fade-out time, the target volume, the fade-in time, the new music and its
// delay. The old music falls by 1/1000 per ms from the start, the new one rises by 1/2000 per ms
// after 500 ms, and so the fade as a whole ends at 500 + 2000 = 2500 ms.
TEST_F(SoundManagerTest, ACrossFadeFollowsItsTimesAndClosesTheOldMusicAtTheEnd)
{
    SoundManager manager(nullptr, kit);
    auto old = makeStream("old.wav");
    auto incoming = makeStream("new.wav");
    ASSERT_TRUE(manager.playMusic(old));
    manager.update(10);
    const int oldChannel = old->channel;
    manager.crossfadeMusic(1000, 1.0f, 2000, incoming, 500);
    EXPECT_TRUE(manager.isCrossFading());
    EXPECT_FLOAT_EQ(old->step, 0.001f);
    EXPECT_FLOAT_EQ(incoming->step, 0.0005f);
    EXPECT_EQ(channelVolume(incoming), 0);
    // The incoming music plays silently during the delay; then it starts over from its beginning.
    for (int t = 100; t <= 500; t += 100)
    {
        // Mixing moves the silent incoming stream forward in its file. Without it the stream would
        // still stand at frame 0, and the later check could not show that it was rewound.
        soundtest::mix(*kit, 1000);
        manager.update(100);
        EXPECT_NEAR(old->volume, 1.0f - t * 0.001f, 1e-5f) << t;
        EXPECT_EQ(incoming->volume, 0.0f) << t;
        EXPECT_EQ(channelVolume(incoming), 0) << t;
        EXPECT_EQ(channelVolume(old), soundVolumeByte(old->volume)) << t;
    }
    manager.update(100);
    // The old music is silenced directly in the kit, so that the next mixed frame holds the
    // incoming music alone. This update reached 600 ms, 100 past the delay: 100 × 0.0005 = 0.05,
    // and 0.05 × 255 = 12.75, cut to 12.
    kit->setVolumeAbsolute(oldChannel, 0);
    EXPECT_NEAR(incoming->volume, 0.05f, 1e-5f);
    EXPECT_EQ(channelVolume(incoming), 12);
    // One frame after the rewind the incoming music plays its frame 0 (1000) at 12/255.
    EXPECT_EQ(soundtest::mix(*kit, 1)[0], 47);
    // The old music reaches 0 at 1000 ms and must stay there, not go below. The fade is still
    // running at 2400 ms, where the incoming music stands at 1900 / 2000 = 0.95.
    for (int t = 700; t < 2500; t += 100)
    {
        manager.update(100);
        EXPECT_NEAR(incoming->volume, (t - 500) / 2000.0f, 1e-4f) << t;
        EXPECT_NEAR(old->volume, std::max(0.0f, 1.0f - t * 0.001f), 1e-5f) << t;
        EXPECT_TRUE(manager.isCrossFading()) << t;
    }
    // This step reaches 2500 ms. Only now does the incoming music become the current one, and the
    // old stream gives up its kit stream and channel.
    manager.update(100);
    EXPECT_FALSE(manager.isCrossFading());
    EXPECT_EQ(manager.getCurrent(), incoming);
    EXPECT_EQ(old->kitStream, 0);
    EXPECT_EQ(old->channel, -1);
    EXPECT_FALSE(kit->isPlaying(oldChannel));
    EXPECT_EQ(channelVolume(incoming), 255);
}

TEST_F(SoundManagerTest, ACrossFadeToTheCurrentMusicOnlyFadesIt)
{
    SoundManager manager(nullptr, kit);
    auto music = makeStream("same.wav");
    auto sameFile = makeStream("same.wav");
    manager.playMusic(music);
    manager.update(10);
    manager.crossfadeMusic(1000, 0.5f, 2000, sameFile, 500);
    EXPECT_FALSE(manager.isCrossFading());
    EXPECT_EQ(manager.getCurrent(), music);
    EXPECT_EQ(music->target, 0.5f);
    manager.update(500);
    EXPECT_NEAR(music->volume, 0.75f, 1e-6f);
    EXPECT_EQ(sameFile->kitStream, 0);
}

// Only two streams take part in a fade, so a new one must first close the oldest. After 300 of
// 1000 ms the second music stands at 0.3; it becomes the current music and fades to 0 from there,
// without a jump to full volume.
TEST_F(SoundManagerTest, ASecondCrossFadeEndsTheFirstAtOnce)
{
    SoundManager manager(nullptr, kit);
    auto first = makeStream("first.wav");
    auto second = makeStream("second.wav");
    auto third = makeStream("third.wav");
    manager.playMusic(first);
    manager.crossfadeMusic(1000, 1.0f, 1000, second, 0);
    manager.update(300);
    manager.crossfadeMusic(1000, 1.0f, 1000, third, 0);
    EXPECT_EQ(first->kitStream, 0);
    EXPECT_EQ(manager.getCurrent(), second);
    EXPECT_EQ(manager.getNext(), third);
    // The incoming music of the first fade now fades out from where it stood.
    EXPECT_NEAR(second->volume, 0.3f, 1e-6f);
    EXPECT_EQ(second->target, 0.0f);
}

// With nothing to fade out, the incoming music becomes the current one at once. It must still be
// moved once per update: 250 of 1000 ms gives 0.25, where a stream advanced both as current and as
// next would be at 0.5.
TEST_F(SoundManagerTest, ACrossFadeWithNoCurrentMusicFadesInOnceAtItsOwnSpeed)
{
    SoundManager manager(nullptr, kit);
    auto music = makeStream("alone.wav");
    manager.crossfadeMusic(1000, 1.0f, 1000, music, 0);
    EXPECT_EQ(manager.getCurrent(), music);
    manager.update(250);
    EXPECT_NEAR(music->volume, 0.25f, 1e-6f);
    manager.update(750);
    EXPECT_FALSE(manager.isCrossFading());
}

// A null stream is a valid target. It counts as a cross-fade until the old music has run out,
// after which there is no current music and the channel is free.
TEST_F(SoundManagerTest, ACrossFadeToNoMusicFadesOutAndEnds)
{
    SoundManager manager(nullptr, kit);
    auto music = makeStream("fading.wav");
    ASSERT_TRUE(manager.playMusic(music));
    manager.update(10);
    const int channel = music->channel;
    manager.crossfadeMusic(500, 1.0f, 500, nullptr, 0);
    manager.update(250);
    EXPECT_TRUE(manager.isCrossFading());
    EXPECT_NEAR(music->volume, 0.5f, 1e-5f);
    manager.update(250);
    EXPECT_FALSE(manager.isCrossFading());
    EXPECT_EQ(manager.getCurrent(), nullptr);
    EXPECT_FALSE(kit->isPlaying(channel));
}

// Music played while a cross-fade runs (also one to no music) becomes the current music: it follows
// the music volume and muting, and the fade's streams are closed.
TEST_F(SoundManagerTest, MusicPlayedDuringACrossFadeReplacesIt)
{
    for (const bool toNothing : {false, true})
    {
        SCOPED_TRACE(toNothing ? "fade to no music" : "fade to music");
        SoundManager manager(nullptr, kit);
        MessageSender bus;
        bus.addListener(&manager);
        manager.setMusicVolume(0.5f);
        auto old = makeStream("old.wav");
        auto incoming = makeStream("incoming.wav");
        auto later = makeStream("later.wav");
        ASSERT_TRUE(manager.playMusic(old));
        manager.update(10);
        // In the second pass incoming is never handed to the manager, so its kitStream is 0 from
        // the start; the pass is about the old music and the fade's own state.
        manager.crossfadeMusic(1000, 1.0f, 1000, toNothing ? nullptr : incoming, 0);
        manager.update(300);
        ASSERT_TRUE(manager.playMusic(later));
        EXPECT_FALSE(manager.isCrossFading());
        EXPECT_EQ(manager.getCurrent(), later);
        EXPECT_EQ(old->kitStream, 0);
        EXPECT_EQ(incoming->kitStream, 0);
        manager.update(10);
        EXPECT_EQ(channelVolume(later), soundVolumeByte(0.5f));

        context.windowActive = false;
        bus.send(Message(MessageId::ActiveChanged, std::make_shared<TemplateMessageData<bool>>(false)));
        EXPECT_EQ(channelVolume(later), 0);
        // The context outlives the manager of this pass. If the window stayed inactive, the
        // manager of the next pass would remain muted and its volume check would fail.
        context.windowActive = true;
        bus.send(Message(MessageId::ActiveChanged, std::make_shared<TemplateMessageData<bool>>(true)));
    }
}

// A stream that failed to open is left as it was before, so closing it reports that there was
// nothing to close. A null stream is refused in the same way.
TEST_F(SoundManagerTest, MusicThatCannotOpenLeavesTheStreamWithoutAChannel)
{
    SoundManager manager(nullptr, kit);
    auto missing = std::make_shared<SoundStream>(kit);
    missing->fileName = "missing.ogg";
    EXPECT_FALSE(manager.playMusic(missing));
    EXPECT_EQ(missing->kitStream, 0);
    EXPECT_FALSE(manager.playMusic(nullptr));
    EXPECT_FALSE(manager.closeStream(missing));
}

TEST_F(SoundManagerTest, MusicReadThroughTheDataFilesPlaysFromMemory)
{
    // A scrambled file, as the data archive's build stores them.
    std::vector<uint8_t> bytes = testsupport::makeWav16(1, 44100, testsupport::constantSamples(100, 3000));
    scrambleData(bytes.data(), static_cast<int64_t>(bytes.size()));
    testsupport::writeBytes(std::string("scrambled.wav") + SCRAMBLED_SUFFIX, bytes);
    SoundManager manager(nullptr, kit);
    // A new manager is muted. This update lifts that, so that the sample checked below is heard at
    // full volume, 3000 as in the file.
    manager.update(10);
    auto music = std::make_shared<SoundStream>(kit);
    music->fileName = "scrambled.wav";
    // The mode makes the manager look for the name with the scrambled suffix and restore the
    // bytes; the stream's own name is given without the suffix.
    music->fileMode = FILEMODE_SCRAMBLED;
    ASSERT_TRUE(manager.playMusic(music));
    EXPECT_EQ(soundtest::mix(*kit, 1)[0], 3000);
    auto missing = std::make_shared<SoundStream>(kit);
    missing->fileName = "absent.ogg";
    missing->fileMode = FILEMODE_SCRAMBLED;
    EXPECT_FALSE(manager.playMusic(missing));
}

// Each refusal is logged with its own reason: never the kit's last error, which may name another file.
// A FIFO is refused without waiting for a writer, and a WAVE without frames never plays.
TEST_F(SoundManagerTest, MusicThatCannotOpenLogsItsOwnReason)
{
    testsupport::writeBytes("silent.wav", testsupport::makeWavBytes(2, 44100, 16, {}));
    ASSERT_EQ(mkfifo("pipe.ogg", 0600), 0);
    SoundManager manager(nullptr, kit);
    struct Case
    {
        const char* file;
        uint32_t mode;
        const char* logged;
    };
    // The absent scrambled file comes again after refusals with other reasons, so a reason carried
    // over from an earlier case would show up.
    const Case cases[] = {
        {"absent.ogg", 0, "File not found."},
        {"absent.ogg", FILEMODE_SCRAMBLED, "The file could not be read."},
        {"pipe.ogg", 0, "Not a regular file."},
        {"silent.wav", 0, "The sound holds no frames."},
        {"absent.ogg", FILEMODE_SCRAMBLED, "The file could not be read."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        auto stream = std::make_shared<SoundStream>(kit);
        stream->fileName = c.file;
        stream->fileMode = c.mode;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(manager.playMusic(stream));
        const std::string log = testing::internal::GetCapturedStderr();
        // The name, the closing quote and the reason are searched for as one piece, so a reason
        // logged for another file does not count.
        EXPECT_NE(log.find(std::string(c.file) + "\": " + c.logged), std::string::npos) << log;
    }
}

// The text is a sound's name, a colon and its section, and the table is keyed by all of it. Each
// call starts one more channel under the same key, and one stopLoop ends them all.
TEST_F(SoundManagerTest, LoopSoundFilesChannelsUnderTheWholeText)
{
    folder.addSound("hum", testsupport::makeWav16(1, 44100, testsupport::constantSamples(100, 100)));
    SoundManager manager(nullptr, kit);
    manager.loopSound("hum:sfx");
    manager.loopSound("hum:sfx");
    ASSERT_EQ(manager.getLoopTable().count("hum:sfx"), 1u);
    // This is a copy because stopLoop removes the entry, and the channel numbers are still needed
    // afterwards.
    const std::vector<int> channels = manager.getLoopTable().at("hum:sfx");
    ASSERT_EQ(channels.size(), 2u);
    // The sound has 100 frames, so after 1000 only a looping channel is still playing.
    soundtest::mix(*kit, 1000);
    EXPECT_TRUE(kit->isPlaying(channels[0]));
    manager.stopLoop("hum:sfx");
    EXPECT_FALSE(kit->isPlaying(channels[0]));
    EXPECT_FALSE(kit->isPlaying(channels[1]));
    EXPECT_EQ(manager.getLoopTable().count("hum:sfx"), 0u);
    // Missing sounds and a text without a colon (an empty name in the section of that text) play nothing.
    manager.loopSound("nothing:sfx");
    manager.loopSound("sfx");
    EXPECT_EQ(manager.getLoopTable().count("sfx"), 0u);
    manager.stopLoop("unknown");
}

// A kit without a device is off. Playing then reports failure, and a cross-fade must not be left
// pending, as no update would end it. A manager with no kit at all can be built too and is simply
// not available.
TEST_F(SoundManagerTest, WithTheKitOffEverythingFailsQuietly)
{
    auto off = std::make_shared<platform::sound::SoundKit>(nullptr);
    SoundManager manager(nullptr, off);
    EXPECT_FALSE(manager.isAvailable());
    auto music = makeStream("off.wav");
    EXPECT_FALSE(manager.playMusic(music));
    manager.crossfadeMusic(10, 1, 10, music, 0);
    EXPECT_FALSE(manager.isCrossFading());
    manager.update(10);
    SoundManager none(nullptr, nullptr);
    EXPECT_FALSE(none.isAvailable());
}

// The kit is shared, so the first manager's destructor must not switch it off for the second.
TEST_F(SoundManagerTest, ASecondManagerKeepsTheKitOnWhenTheFirstGoes)
{
    auto first = std::make_unique<SoundManager>(nullptr, kit);
    auto second = std::make_unique<SoundManager>(nullptr, kit);
    first.reset();
    EXPECT_TRUE(second->isAvailable());
}

// The output of a machine without a sound device.
class NoSoundDevice : public platform::sound::iAudioDevice
{
public:
    // Unlike the kit built with no device at all, this one has a device whose opening fails, which
    // must leave the sound just as unavailable.
    bool open(platform::sound::Mixer& /*mixer*/) override { return false; }
    void close() override {}
};

TEST_F(SoundManagerTest, AMachineWithoutASoundDeviceSaysSoOnceAndTheGameRunsSilently)
{
    struct Case
    {
        bool deviceOpens;
        bool logged;
    };
    for (const Case& test : {Case{true, false}, Case{false, true}})
    {
        SCOPED_TRACE(test.deviceOpens);
        std::unique_ptr<platform::sound::iAudioDevice> device;
        if (test.deviceOpens)
            device = std::make_unique<platform::sound::NullAudioDevice>();
        else
            device = std::make_unique<NoSoundDevice>();
        auto kit = std::make_shared<platform::sound::SoundKit>(std::move(device));
        testing::internal::CaptureStderr();
        {
            // The manager lives in a block of its own, so that whatever it logs while being built,
            // used and destroyed is in the captured text. The update and the volume change are
            // there to show that later calls do not repeat the message.
            SoundManager manager(nullptr, kit);
            EXPECT_EQ(manager.isAvailable(), test.deviceOpens);
            manager.update(10);
            manager.setSoundVolume(0.5f);
        }
        const std::string log = testing::internal::GetCapturedStderr();
        const std::string line = "no sound device: the game runs without sound\n";
        const size_t at = log.find(line);
        EXPECT_EQ(at != std::string::npos, test.logged) << log;
        if (at != std::string::npos)
        {
            // Searching on from one character past the first find would meet a second copy of the
            // line, so this holds only if it was logged once.
            EXPECT_EQ(log.find(line, at + 1), std::string::npos) << log;
        }
    }
}

} // namespace
