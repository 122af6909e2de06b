// The kit over the null device: the tests mix by hand.
#include "platform/sound/SoundKit.h"
#include "tests/support/DiskAudio.h"
#include "tests/support/SourceFiles.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WavFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

namespace
{

using namespace platform::sound;

// With on false init() is never called, which leaves a kit that has not been started at all. That
// differs from one that was started and then turned off, and the test of the off state needs both.
std::unique_ptr<SoundKit> makeKit(bool on = true)
{
    auto kit = std::make_unique<SoundKit>(std::make_unique<NullAudioDevice>());
    if (on)
        kit->init();
    return kit;
}

// The buffer holds interleaved stereo: frame i has its left value at out[2 * i] and its right one
// at out[2 * i + 1]. Playback moves on only by the frames asked for here, so a test that wants a
// sound to reach its end has to mix past it.
std::vector<int16_t> mix(SoundKit& kit, int frames)
{
    std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
    kit.getMixer()->mix(out.data(), frames);
    return out;
}

// Builds a mono 16-bit file image and loads it. The image is a local and is gone on return, so
// what is played later must not depend on its bytes.
int loadWav(SoundKit& kit, const std::vector<int16_t>& samples, int rate = 44100,
            uint32_t mode = MODE_LOOP_OFF)
{
    const std::vector<uint8_t> file = testsupport::makeWav16(1, rate, samples);
    return kit.loadSampleMemory(file.data(), file.size(), mode);
}

TEST(SoundKit, OffEveryCallDoesNothingAndPlaysAnswerNoChannel)
{
    // Two ways of being off: never started, and started, loaded with a sample and then turned off.
    // Both must answer alike.
    for (bool everOn : {false, true})
    {
        SCOPED_TRACE(everOn);
        auto kit = makeKit(everOn);
        // A kit that never started has no sample to offer, so 0 stands in, the same number a
        // refused load returns.
        const int sample = everOn ? loadWav(*kit, {1, 2, 3}) : 0;
        kit->turnOff();
        EXPECT_FALSE(kit->isOn());
        EXPECT_EQ(loadWav(*kit, {1, 2, 3}), 0);
        EXPECT_EQ(kit->playSound(sample), NO_CHANNEL);
        EXPECT_EQ(kit->playSoundEx(sample, true), NO_CHANNEL);
        EXPECT_EQ(kit->getSampleLength(sample), 0);
        EXPECT_EQ(kit->getOutputRate(), 0);
        EXPECT_FALSE(kit->setVolume(0, 1));
        EXPECT_FALSE(kit->stopSound(0));
        EXPECT_EQ(kit->openStream("/nonexistent.ogg", MODE_LOOP_NORMAL), 0);
        EXPECT_EQ(kit->playStream(1), NO_CHANNEL);
        // While the kit is off, closing answers true even for a stream that was never opened. On a
        // running kit, closing a stream a second time answers false.
        EXPECT_TRUE(kit->closeStream(0));
        kit->setSfxMasterVolume(10);
        // The 10 set just before does not show: an off kit reports 0.
        EXPECT_EQ(kit->getSfxMasterVolume(), 0);
    }
}

TEST(SoundKit, ASampleKnowsItsLengthAndRateAndPlaysItsLoopMode)
{
    auto kit = makeKit();
    const int sample = loadWav(*kit, testsupport::constantSamples(22050, 100), 22050);
    ASSERT_NE(sample, 0);
    EXPECT_EQ(kit->getSampleLength(sample), 22050);
    EXPECT_EQ(kit->getSampleDefaultFrequency(sample), 22050);
    EXPECT_EQ(kit->getOutputRate(), 44100);
    // The sample was loaded with looping off, so the loop heard below can come only from this
    // call, made before the play starts.
    ASSERT_TRUE(kit->setSampleMode(sample, MODE_LOOP_NORMAL));
    const int channel = kit->playSound(sample);
    EXPECT_EQ(kit->getFrequency(channel), 22050);
    // Two seconds of output for a sample of one second (22050 frames at 22050 per second). A
    // channel that did not loop would have ended halfway.
    mix(*kit, 44100 * 2);
    EXPECT_TRUE(kit->isPlaying(channel));
}

TEST(SoundKit, RefusedFilesGiveNoSampleAndAReason)
{
    auto kit = makeKit();
    const std::vector<uint8_t> junk = {'j', 'u', 'n', 'k'};
    EXPECT_EQ(kit->loadSampleMemory(junk.data(), junk.size(), MODE_LOOP_OFF), 0);
    EXPECT_EQ(kit->getLastError(), "Neither a WAVE nor an Ogg file.");
    // The leading "OggS" is enough to have these bytes taken for an Ogg file, so they fail later
    // than the junk above and with another reason.
    const std::vector<uint8_t> fakeOgg = {'O', 'g', 'g', 'S', 0, 0, 0, 0};
    EXPECT_EQ(kit->loadSampleMemory(fakeOgg.data(), fakeOgg.size(), MODE_LOOP_OFF), 0);
    EXPECT_EQ(kit->getLastError(), "Not an Ogg Vorbis file.");
    EXPECT_EQ(kit->loadSample("/nonexistent/sound.wav", MODE_LOOP_OFF), 0);
    EXPECT_EQ(kit->getLastError(), "File not found.");
    EXPECT_EQ(loadWav(*kit, {}), 0);
}

// A WAVE file whose data chunk is empty holds no sound: refused as a stream as it is as a sample,
// so that no mix ever reads from its missing frames.
TEST(SoundKit, AWaveWithoutFramesIsRefusedAsASampleAndAsAStream)
{
    auto kit = makeKit();
    const std::vector<uint8_t> empty = testsupport::makeWavBytes(2, 44100, 16, {});
    // A stereo 16-bit frame takes 4 bytes, so 2 bytes make no whole frame and count as an empty
    // sound.
    const std::vector<uint8_t> halfFrame = testsupport::makeWavBytes(2, 44100, 16, {1, 2});
    const std::string path = testing::TempDir() + "kit-empty.wav";
    for (const auto& bytes : {empty, halfFrame})
    {
        EXPECT_EQ(kit->loadSampleMemory(bytes.data(), bytes.size(), MODE_LOOP_OFF), 0);
        EXPECT_EQ(kit->getLastError(), "The sound holds no frames.");
        EXPECT_EQ(kit->openStreamMemory(bytes, MODE_LOOP_NORMAL), 0);
        EXPECT_EQ(kit->getLastError(), "The sound holds no frames.");
        ASSERT_TRUE(testsupport::writeBytes(path, bytes));
        EXPECT_EQ(kit->openStream(path, MODE_LOOP_NORMAL), 0);
        EXPECT_EQ(kit->getLastError(), "The sound holds no frames.");
    }
}

// A FIFO would wait for a writer and "/dev/zero" never ends: both are refused unread.
TEST(SoundKit, WhatIsNoRegularFileIsRefusedWithoutReading)
{
    auto kit = makeKit();
    const std::string pipe = testing::TempDir() + "kit-pipe.wav";
    // mkfifo() fails when the path already exists, so a pipe left by an earlier run has to go
    // first.
    std::remove(pipe.c_str());
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    for (const std::string& path : {pipe, std::string("/dev/zero")})
    {
        SCOPED_TRACE(path);
        EXPECT_EQ(kit->loadSample(path, MODE_LOOP_OFF), 0);
        EXPECT_EQ(kit->getLastError(), "Not a regular file.");
        EXPECT_EQ(kit->openStream(path, MODE_LOOP_NORMAL), 0);
        EXPECT_EQ(kit->getLastError(), "Not a regular file.");
    }
    // A directory is refused too, but with the message for a missing file, not the one for pipes
    // and devices.
    EXPECT_EQ(kit->openStream(testing::TempDir(), MODE_LOOP_NORMAL), 0);
    EXPECT_EQ(kit->getLastError(), "File not found.");
    std::remove(pipe.c_str());
    // A regular file that is no sound is opened, refused, and closed once.
    const std::string junk = testing::TempDir() + "kit-junk.ogg";
    ASSERT_TRUE(testsupport::writeBytes(junk, {'O', 'g', 'g', 'S', 0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(kit->openStream(junk, MODE_LOOP_NORMAL), 0);
    EXPECT_EQ(kit->getLastError(), "Not an Ogg Vorbis file.");
}

TEST(SoundKit, FreeingASampleStopsItsChannels)
{
    auto kit = makeKit();
    // The two samples have different levels, 100 and 10, so the mix at the end shows which of them
    // still sounds.
    const int sample = loadWav(*kit, testsupport::constantSamples(1000, 100), 44100, MODE_LOOP_NORMAL);
    const int other = loadWav(*kit, testsupport::constantSamples(1000, 10), 44100, MODE_LOOP_NORMAL);
    const int a = kit->playSound(sample);
    const int b = kit->playSound(sample);
    const int c = kit->playSound(other);
    kit->freeSample(sample);
    EXPECT_FALSE(kit->isPlaying(a));
    EXPECT_FALSE(kit->isPlaying(b));
    EXPECT_TRUE(kit->isPlaying(c));
    EXPECT_EQ(kit->playSound(sample), NO_CHANNEL);
    // Only the other sample's 10 is left. Each channel of the freed sample that went on playing
    // would add to it.
    EXPECT_EQ(mix(*kit, 1)[0], 10);
}

TEST(SoundKit, StreamsOpenFromWaveAndOggFilesAndKeepTheirSyncPoints)
{
    auto kit = makeKit();
    const testsupport::TempFolder folder("sound-kit-test");
    const std::string wav = folder / "kit-stream.wav";
    ASSERT_TRUE(testsupport::writeBytes(
        wav, testsupport::makeWav16(2, 44100, testsupport::constantSamples(100, 500, 2))));
    const int stream = kit->openStream(wav, 306);
    ASSERT_NE(stream, 0);
    EXPECT_TRUE(kit->addSyncPoint(stream, 44100, ""));
    EXPECT_TRUE(kit->addSyncPoint(stream, 0, ""));
    // The points come back in the order they were added, not sorted by position.
    EXPECT_EQ(kit->getSyncPoints(stream), (std::vector<uint32_t>{44100, 0}));
    const int channel = kit->playStream(stream);
    ASSERT_NE(channel, NO_CHANNEL);
    EXPECT_EQ(kit->getStreamChannel(stream), channel);
    // At this volume the file's value of 500 reaches the output unscaled, as the check below
    // expects.
    kit->setVolumeAbsolute(channel, 255);
    // Mode 306 loops: 100 frames, again and again.
    const std::vector<int16_t> out = mix(*kit, 250);
    // Frame 249 is frame 49 of the third pass (249 = 2 * 100 + 49), so the stream has wrapped
    // twice by then.
    EXPECT_EQ(out[2 * 249], 500);
    // Closing a stream also stops its channel, and its number is then no longer valid: the second
    // close answers false.
    EXPECT_TRUE(kit->closeStream(stream));
    EXPECT_FALSE(kit->isPlaying(channel));
    EXPECT_FALSE(kit->closeStream(stream));

    const std::string ogg = testsupport::sourcePath("data/sounds/music_loop.ogg");
    const int music = kit->openStream(ogg, 306);
    ASSERT_NE(music, 0) << kit->getLastError();
    ASSERT_NE(kit->playStream(music), NO_CHANNEL);
    const std::vector<int16_t> played = mix(*kit, 44100);
    // Compares the left side from frame 4410 on with silence of the same length. One value other
    // than 0 is enough to pass.
    EXPECT_NE(testsupport::side(played, 0, 4410, 44100), std::vector<int16_t>(44100 - 4410, 0));
    EXPECT_EQ(kit->openStream(wav + ".missing", 306), 0);
}

TEST(SoundKit, StreamsOpenFromFilesHeldInMemory)
{
    auto kit = makeKit();
    std::vector<uint8_t> ogg;
    const std::string path = testsupport::sourcePath("data/sounds/music_loop.ogg");
    FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    // c is an int so that EOF stays distinct from the byte 0xFF. In a char the two could be
    // confused and the copy could end early.
    for (int c; (c = std::fgetc(file)) != EOF;)
        ogg.push_back(static_cast<uint8_t>(c));
    std::fclose(file);
    const int music = kit->openStreamMemory(ogg, MODE_LOOP_NORMAL);
    ASSERT_NE(music, 0) << kit->getLastError();
    ASSERT_NE(kit->playStream(music), NO_CHANNEL);
    // Four seconds of music loop: still playing after six.
    mix(*kit, 44100 * 6);
    EXPECT_TRUE(kit->isPlaying(kit->getStreamChannel(music)));

    // The file is a temporary that is gone after this statement, yet the stream is played further
    // down, so the stream cannot lean on the caller's bytes.
    const int wav = kit->openStreamMemory(testsupport::makeWav16(1, 44100, {7, 8, 9}), MODE_LOOP_OFF);
    ASSERT_NE(wav, 0);
    // The music loops, so it would be mixed into the exact values expected below unless it is
    // closed first.
    kit->closeStream(music);
    kit->playStream(wav);
    // Mono values appear on both sides, and the fourth frame is silent because this stream does
    // not loop.
    EXPECT_EQ(mix(*kit, 4), (std::vector<int16_t>{7, 7, 8, 8, 9, 9, 0, 0}));

    // The first 200 bytes still begin like the real file but break off early, which must be
    // refused and not opened as a short sound.
    std::vector<uint8_t> damaged(ogg.begin(), ogg.begin() + 200);
    EXPECT_EQ(kit->openStreamMemory(damaged, MODE_LOOP_NORMAL), 0);
    EXPECT_EQ(kit->openStreamMemory({}, MODE_LOOP_NORMAL), 0);
}

TEST(SoundKit, AUserStreamPlaysWhatItsCallbackGives)
{
    auto kit = makeKit();
    int calls = 0;
    const int stream = kit->createStream(
        [&calls](void* buffer, int bytes)
        {
            // The size is given in bytes, so 16 bytes are 8 values. Even places are the left side
            // and odd ones the right: call 0 writes 1 and -1, call 1 writes 101 and 99.
            auto* values = static_cast<int16_t*>(buffer);
            for (int i = 0; i < bytes / 2; ++i)
                values[i] = static_cast<int16_t>(calls * 100 + (i % 2 ? -1 : 1));
            // True asks for more. The count is raised before it is compared, so the first two
            // calls give true and the third, reaching 3, gives false.
            return ++calls < 3;
        },
        16, 65872, 44100);
    ASSERT_NE(stream, 0);
    ASSERT_NE(kit->playStream(stream), NO_CHANNEL);
    const std::vector<int16_t> out = mix(*kit, 12);
    // Four stereo frames per 16-byte buffer; the third call ends the stream and its buffer is not played.
    EXPECT_EQ(out, (std::vector<int16_t>{1,   -1, 1,   -1, 1, -1, 1, -1, 101, 99, 101, 99,
                                         101, 99, 101, 99, 0, 0,  0, 0,  0,   0,  0,   0}));
    EXPECT_EQ(calls, 3);
}

} // namespace
