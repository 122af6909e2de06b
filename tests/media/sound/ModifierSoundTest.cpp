/*
 * Checks how a sound modifier turns elapsed time into starting, waiting for and ending a sound, as
 * seen in the kit's mixer and in the sound node. A tick returns a negative number while the
 * modifier goes on, and the milliseconds it did not use once it is done. Modifiers get their sound
 * directly, from a node or by name from the resources in the shared context.
 */
#include "engine/media/sound/ModifierSound.h"
#include "engine/media/sound/SoundNode.h"
#include "tests/media/sound/SoundTestSupport.h"

#include <gtest/gtest.h>

namespace
{

using namespace Tovan2;

class ModifierSoundTest : public testing::Test
{
protected:
    testsupport::TestSoundContext context;
    std::shared_ptr<platform::sound::SoundKit> kit = soundtest::makeKit();
};

// The sound has 52,920 frames, which is 1200 ms at 44,100 Hz. Three ticks of 500 ms make 1500, so
// 300 are left over. The test mixes nothing, so the sound still counts as playing: the end comes
// from the ticks alone.
TEST_F(ModifierSoundTest, PlayAndWaitRunsForTheSoundsLengthAndHandsOnTheRest)
{
    ModifierSound modifier(soundtest::makeSound(kit, 44100 * 12 / 10), ModifierSound::PLAY_AND_WAIT);
    EXPECT_LT(modifier.tick(500), 0);
    EXPECT_LT(modifier.tick(500), 0);
    EXPECT_EQ(modifier.tick(500), 300);
    EXPECT_TRUE(modifier.isDoneBitSet());
    EXPECT_EQ(kit->getMixer()->getPlayingCount(), 1);
}

TEST_F(ModifierSoundTest, OnceAndLoopedEndAtOnceWhileMode3RunsUntilRemoved)
{
    const struct
    {
        int mode;
        int result;
        bool loops;
    } cases[] = {{0, 40, false}, {1, 40, true}, {3, -1, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mode);
        auto sound = soundtest::makeSound(kit, 100);
        ModifierSound modifier(sound, c.mode);
        EXPECT_EQ(modifier.tick(40), c.result);
        // Mixing 200 frames runs past the 100 of the sound, so only a looping one is still
        // playing. The kit serves all the cases, hence the stopAll before the next.
        soundtest::mix(*kit, 200);
        EXPECT_EQ(kit->getMixer()->getPlayingCount() == 1, c.loops);
        kit->getMixer()->stopAll();
    }
}

TEST_F(ModifierSoundTest, ANode3ModeSoundStopsWhenRemovedAndWhenDestroyed)
{
    SmartPtr<SoundNode> node(new SoundNode(soundtest::makeSound(kit, 100)));
    {
        auto modifier = std::make_shared<ModifierSound>(nullptr, ModifierSound::PLAY_LOOPED_WHILE_ALIVE);
        modifier->setSoundNode(node.get());
        modifier->tick(10);
        EXPECT_TRUE(kit->isPlaying(node->getChannel()));
        modifier->setRemoved(true);
        EXPECT_EQ(node->getChannel(), -1);
        EXPECT_EQ(kit->getMixer()->getPlayingCount(), 0);
    }
    {
        // This time nobody calls setRemoved: leaving the block destroys the modifier, which must
        // stop the loop and give up its use of the node.
        auto modifier = std::make_shared<ModifierSound>(nullptr, ModifierSound::PLAY_LOOPED_WHILE_ALIVE);
        modifier->setSoundNode(node.get());
        modifier->tick(10);
        EXPECT_EQ(kit->getMixer()->getPlayingCount(), 1);
    }
    EXPECT_EQ(kit->getMixer()->getPlayingCount(), 0);
    EXPECT_EQ(node->getUsers(), 0);
}

TEST_F(ModifierSoundTest, FinishingBeforeTheFirstTickStillPlaysOnce)
{
    auto sound = soundtest::makeSound(kit, 44100);
    ModifierSound modifier(sound, ModifierSound::PLAY_AND_WAIT);
    // The first finish has to start the sound that no tick has started yet. Neither the second
    // finish nor the later tick may start another.
    modifier.finish();
    modifier.finish();
    EXPECT_TRUE(modifier.isDoneBitSet());
    EXPECT_EQ(kit->getMixer()->getPlayingCount(), 1);
    EXPECT_EQ(modifier.tick(10), 10);
    EXPECT_EQ(kit->getMixer()->getPlayingCount(), 1);
}

TEST_F(ModifierSoundTest, NothingToPlayOrSoundOffEndsInTheFirstTick)
{
    ModifierSound nothing(nullptr, ModifierSound::PLAY_AND_WAIT);
    EXPECT_EQ(nothing.tick(25), 25);
    EXPECT_TRUE(nothing.isDoneBitSet());
    auto off = soundtest::makeKit(false);
    // The sound lasts a second, but a kit that is off cannot play it, so there is nothing to wait
    // for and the whole tick is handed back.
    ModifierSound silent(soundtest::makeSound(off, 44100), ModifierSound::PLAY_AND_WAIT);
    EXPECT_EQ(silent.tick(25), 25);
}

TEST_F(ModifierSoundTest, ANamedSoundIsFetchedFromItsSection)
{
    soundtest::SoundFolder folder(kit);
    // The resources must be in the context before the modifier is built, since it looks up its
    // sound by section and name in the constructor.
    context.resources = &folder.resources();
    folder.addSound("chime", testsupport::makeWav16(1, 44100, testsupport::constantSamples(441, 100)));
    ModifierSound modifier("sfx", "chime", ModifierSound::PLAY_AND_WAIT);
    ASSERT_TRUE(modifier.getSound());
    EXPECT_EQ(modifier.getSound()->getLengthMs(), 10);
    EXPECT_NE(modifier.toString().find("Sound: <"), std::string::npos);
    ModifierSound missing("sfx", "nothing", ModifierSound::PLAY_ONCE);
    EXPECT_NE(missing.toString().find("Sound: <NULL>"), std::string::npos);
}

} // namespace
