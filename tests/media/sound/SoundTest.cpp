/*
 * Loads Sound objects from generated WAVE bytes and checks what their play calls do to the kit's
 * channels. Results are read either from the channel settings or by mixing frames by hand and
 * looking at the samples and at what still plays. Tests that need a window width, a sound manager
 * or resources put them into a TestSoundContext first, because play and the free functions take
 * none of these as arguments. Sounds are declared after the manager and kit they use, so they are
 * destroyed before them.
 */
#include "engine/media/sound/Sound.h"
#include "engine/media/sound/SoundManager.h"
#include "engine/media/sound/SoundValues.h"
#include "tests/media/sound/SoundTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

using namespace Tovan2;

TEST(Sound, PlayTurnsVolumePanAndPitchIntoTheKitsNumbers)
{
    testsupport::TestSoundContext context;
    auto kit = soundtest::makeKit();
    // The first three numbers belong to the sound, the next three to the single play, and each
    // pair is multiplied before conversion. 0.8 × 0.5 = 0.4 gives volume 102, pan 0.5 × -1 gives
    // 128 - 63.5, truncated to 64, and pitch 2 × 1.5 gives 132300. A pitch of 20 would give 882000
    // and is held at 705600.
    const struct
    {
        const char* name;
        float soundVolume, soundPan, soundPitch;
        float volume, pan, pitch;
        int kitVolume, kitPan, frequency;
    } cases[] = {
        {"defaults take the single-call play", 1, 1, 1, 1, 0, 1, 255, 128, 44100},
        {"0.5 on a sound of 0.8", 0.8f, 1, 1, 0.5f, 0, 1, 102, 128, 44100},
        {"hard left", 1, 1, 1, 1, -1, 1, 255, 1, 44100},
        {"hard right", 1, 1, 1, 1, 1, 1, 255, 255, 44100},
        {"the sound's pan scales the pan", 1, 0.5f, 1, 1, -1, 1, 255, 64, 44100},
        {"pan clamped", 1, 2, 1, 1, 1, 1, 255, 255, 44100},
        {"volume clamped", 1, 1, 1, 3, 0, 1, 255, 128, 44100},
        {"pitches multiply", 1, 1, 2, 1, 0, 1.5f, 255, 128, 132300},
        {"a frequency of 50 plays at 100", 1, 1, 1, 1, 0, 50.0f / 44100, 255, 128, 100},
        {"beyond 705600 plays at 705600", 1, 1, 1, 1, 0, 20, 255, 128, 705600},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto sound = soundtest::makeSound(kit, 1000, 44100, c.soundVolume, c.soundPan, c.soundPitch);
        const int channel = sound->play(c.volume, c.pan, c.pitch, false);
        ASSERT_NE(channel, -1);
        EXPECT_EQ(kit->getVolume(channel), c.kitVolume);
        EXPECT_EQ(kit->getPan(channel), c.kitPan);
        EXPECT_EQ(kit->getFrequency(channel), c.frequency);
        // Whichever way the channel was set up, play must leave it running and not paused.
        EXPECT_FALSE(kit->getPaused(channel));
        kit->stopSound(channel);
    }
}

TEST(Sound, VolumePanAndPitchThatAreNoNumbersOrHugePlayWithDefinedSettings)
{
    testsupport::TestSoundContext context;
    auto kit = soundtest::makeKit();
    const float inf = std::numeric_limits<float>::infinity();
    const struct
    {
        float value;
        int kitVolume, kitPan, frequency;
    } cases[] = {
        // NaN: silent, centred, at the lowest frequency. The others are clamped before the bytes.
        {std::nanf(""), 0, 128, 100}, {inf, 255, 255, 705600}, {-inf, 0, 1, 100},
        {1e30f, 255, 255, 705600},    {-1e30f, 0, 1, 100},
    };
    // The sound's own volume, pan and pitch are 1, so the odd value reaches the conversion
    // unscaled. Pan is limited to -1 to 1 first, which is why minus infinity gives 1 here, while
    // soundPanByte on its own gives 0. The table's volume of 0 for negative values is not used,
    // since the check below replaces it with 255.
    auto sound = soundtest::makeSound(kit, 1000, 44100);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.value);
        const int channel = sound->play(c.value, c.value, c.value, false);
        ASSERT_NE(channel, -1);
        // A negative volume asks for the music volume, 1 without a sound manager.
        EXPECT_EQ(kit->getVolume(channel), c.value < 0 ? 255 : c.kitVolume);
        EXPECT_EQ(kit->getPan(channel), c.kitPan);
        EXPECT_EQ(kit->getFrequency(channel), c.frequency);
        kit->stopSound(channel);
    }
}

TEST(Sound, ANegativeVolumePlaysAtTheMusicVolume)
{
    testsupport::TestSoundContext context;
    auto kit = soundtest::makeKit();
    SoundManager manager(nullptr, kit);
    context.soundManager = &manager;
    manager.setMusicVolume(0.2f);
    auto sound = soundtest::makeSound(kit, 1000, 44100, 0.5f);
    // 0.2 × 255 = 51: the music volume is used as it is. If the sound's own 0.5 were multiplied
    // in, the result would be 25.
    EXPECT_EQ(kit->getVolume(sound->play(-1.0f, 0, 1, false)), 51);
}

TEST(Sound, LoopsJoinTheManagersLoopTableSoStopAllLoopsEndsThem)
{
    testsupport::TestSoundContext context;
    auto kit = soundtest::makeKit();
    SoundManager manager(nullptr, kit);
    context.soundManager = &manager;
    auto sound = soundtest::makeSound(kit, 100);
    // Both plays come from the same sound, but only the looped channel may enter the table, so the
    // entry must hold exactly that one.
    const int once = sound->play(1, 0, 1, false);
    const int looped = sound->play(1, 0, 1, true);
    ASSERT_EQ(manager.getLoopTable().count(""), 1u);
    EXPECT_EQ(manager.getLoopTable().at(""), std::vector<int>{looped});
    // 1000 frames are ten times the sound's length: the single play runs out, while the loop
    // starts over and keeps its channel.
    soundtest::mix(*kit, 1000);
    EXPECT_FALSE(kit->isPlaying(once));
    EXPECT_TRUE(kit->isPlaying(looped));
    manager.stopAllLoops();
    EXPECT_FALSE(kit->isPlaying(looped));
    EXPECT_TRUE(manager.getLoopTable().empty());
}

TEST(Sound, NamedChannelsStopByNameAndStay)
{
    testsupport::TestSoundContext context;
    auto kit = soundtest::makeKit();
    auto sound = soundtest::makeSound(kit, 100);
    const int channel = sound->play(1, 0, 1, true);
    sound->setNamedChannel("engine", channel);
    // A name that was never registered must leave the other channels alone.
    sound->stopNamed("other");
    EXPECT_TRUE(kit->isPlaying(channel));
    sound->stopNamed("engine");
    EXPECT_FALSE(kit->isPlaying(channel));
}

TEST(Sound, PlaySoundByIdFindsTheResourceAndPlaysItOnceAtTheScreenPan)
{
    testsupport::TestSoundContext context;
    context.windowWidth = 1000;
    auto kit = soundtest::makeKit();
    soundtest::SoundFolder folder(kit);
    context.resources = &folder.resources();
    folder.addSound("ding", testsupport::makeWav16(1, 44100, testsupport::constantSamples(100, 100)));
    // The id is the resource's name, a colon and its section. Level 100 at volume 0.5 mixes to 50,
    // and the centred pan takes nothing off it.
    playSoundById("ding:sfx", 0.5f, 0.0f, 1.0f);
    EXPECT_EQ(kit->getMixer()->getPlayingCount(), 1);
    EXPECT_EQ(soundtest::mix(*kit, 1)[0], 50);
    // An unknown id must start nothing. Mixing 200 frames then outlasts the 100-frame sound from
    // before, so a count of 0 covers both.
    playSoundById("nothing:sfx", 1.0f, 0.0f, 1.0f);
    soundtest::mix(*kit, 200);
    EXPECT_EQ(kit->getMixer()->getPlayingCount(), 0);
    playPannedSound("ding:sfx", 0.0f);
    // -0.85 on the sound's own pan of 1: 0.85 × -127 + 128 = 20.05.
    const std::vector<int16_t> out = soundtest::mix(*kit, 1);
    // Output alternates left and right. With the pan byte at 20 the left side keeps the full 100,
    // while the right drops to 100 × 20 / 128 = 15.6, truncated to 15.
    EXPECT_EQ(out[0], 100);
    EXPECT_EQ(out[1], 15);
}

TEST(Sound, WithSoundOffItLoadsWithoutASampleAndPlaysNothing)
{
    auto kit = soundtest::makeKit(false);
    // makeSound also expects the load to return 0, so loading with sound off counts as a success,
    // just without a sample. Hence the length of 0 and the refused play. A sound with no kit at
    // all refuses in the same way.
    auto sound = soundtest::makeSound(kit, 1000);
    EXPECT_EQ(sound->getSample(), 0);
    EXPECT_EQ(sound->play(1, 0, 1, false), -1);
    EXPECT_EQ(sound->getLengthMs(), 0);
    Sound noKit(1, 1, 1, nullptr);
    EXPECT_EQ(noKit.play(1, 0, 1, true), -1);
}

TEST(Sound, RefusedBytesFailTheLoadAndFreeingTheSoundStopsItsChannels)
{
    auto kit = soundtest::makeKit();
    Sound refused(1, 1, 1, kit);
    EXPECT_EQ(soundtest::loadBytes(refused, {'n', 'o', 'p', 'e'}), -1);
    auto sound = soundtest::makeSound(kit, 100);
    const int channel = sound->play(1, 0, 1, true);
    // This releases the only reference, and the sound must end the channels it started. The
    // channel loops and would otherwise play on in the kit, which outlives the sound.
    sound.reset();
    EXPECT_FALSE(kit->isPlaying(channel));
}

} // namespace
