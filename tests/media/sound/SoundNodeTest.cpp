/*
 * Drives SoundNode with sounds of constant samples, played through a kit over the null audio
 * device. The node's clock advances only through tick, and these tests mix no output, so changes
 * to a channel come from the node's own calls. What the node reports (users, channel, remaining
 * time) is checked against what the kit holds for the same channel.
 */
#include "engine/media/sound/SoundNode.h"
#include "engine/core/containers/SmartPtr.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaVar.h"
#include "tests/media/sound/SoundTestSupport.h"

#include <gtest/gtest.h>

namespace
{

using namespace Tovan2;

class SoundNodeTest : public testing::Test
{
protected:
    // Turns the length into frames at makeSound's default rate of 44100, so 1000 ms gives 44100
    // frames. The product is formed in int before the division, which limits lengthMs to 48695.
    SmartPtr<SoundNode> makeNode(int lengthMs = 1000)
    {
        return SmartPtr<SoundNode>(new SoundNode(soundtest::makeSound(kit, 44100 * lengthMs / 1000)));
    }

    testsupport::TestSoundContext context;
    std::shared_ptr<platform::sound::SoundKit> kit = soundtest::makeKit();
};

TEST_F(SoundNodeTest, AShortRestartServesTheNewUserAndALaterOneStartsAgain)
{
    auto node = makeNode(1000);
    const int first = node->play(1, 0, 1, false);
    ASSERT_NE(first, -1);
    node->tick(100);
    // Only 100 ms have passed since the start, so the running channel is handed out again, yet the
    // call still counts as a second user.
    EXPECT_EQ(node->play(1, 0, 1, false), first);
    EXPECT_EQ(node->getUsers(), 2);
    // 300 ms after the first start: started again.
    node->tick(200);
    // A real restart adds its user to the two already counted, giving 3. The remaining time goes
    // back to the full 1000 ms rather than the 700 ms left of the first start.
    const int again = node->play(1, 0, 1, false);
    EXPECT_NE(again, first);
    EXPECT_EQ(node->getUsers(), 3);
    EXPECT_EQ(node->getRemaining(), 1000);
}

TEST_F(SoundNodeTest, ADescriptionWithNumbersThatAreNoneOrHugePlaysWithDefinedSettings)
{
    LuaState host;
    // The strings are pasted into Lua source, so Lua itself evaluates the divisions: 0/0 gives NaN
    // and 1/0 infinity. 1e30 is finite but far beyond what an int can hold.
    for (const char* value : {"0/0", "1/0", "-1/0", "1e30", "-1e30"})
    {
        SCOPED_TRACE(value);
        const std::string v = value;
        auto node = makeNode(1000);
        node->set(host.doString("return { minStartInterval = " + v + ", volume = " + v + ", panning = " + v +
                                ", pitch = " + v + " }"));
        const int channel = node->play(1, 0, 1, false);
        ASSERT_NE(channel, -1);
        node->setVolume(1.0f);
        node->setPanning(1.0f);
        EXPECT_GE(kit->getVolume(channel), 0);
        EXPECT_LE(kit->getVolume(channel), 255);
        // The result is left unchecked. The stop after it is forced, so it does not depend on how
        // many users the two plays left.
        node->play(1, 0, 1, false);
        node->stop(true);
    }
}

TEST_F(SoundNodeTest, ForcedRestartStartsEveryPlay)
{
    auto node = makeNode();
    node->setForcedRestart(true);
    const int first = node->play(1, 0, 1, false);
    // No time passes between the two plays, so without the forced restart the second would share
    // the first one's channel.
    EXPECT_NE(node->play(1, 0, 1, false), first);
}

TEST_F(SoundNodeTest, TwoUsersOfALoopStopItOnlyWithTheSecondStop)
{
    auto node = makeNode();
    const int channel = node->play(1, 0, 1, true);
    EXPECT_EQ(node->play(1, 0, 1, true), channel);
    // The users go 2, 1, 0. stop returns true only for the call that really ends the channel, and
    // after that the node holds no channel (-1).
    EXPECT_FALSE(node->stop(false));
    EXPECT_EQ(node->getUsers(), 1);
    EXPECT_TRUE(kit->isPlaying(channel));
    EXPECT_TRUE(node->stop(false));
    EXPECT_FALSE(kit->isPlaying(channel));
    EXPECT_EQ(node->getChannel(), -1);
}

TEST_F(SoundNodeTest, AForcedStopStopsWhateverTheUsersAndAStopWithoutUsersIsRefused)
{
    auto node = makeNode();
    EXPECT_FALSE(node->stop(false));
    const int channel = node->play(1, 0, 1, true);
    node->play(1, 0, 1, true);
    node->play(1, 0, 1, true);
    // One forced stop clears all three users at once. setForcedStop below gives a plain
    // stop(false) the same effect, so one call ends a loop with two users.
    EXPECT_TRUE(node->stop(true));
    EXPECT_EQ(node->getUsers(), 0);
    EXPECT_FALSE(kit->isPlaying(channel));
    node->setForcedStop(true);
    node->play(1, 0, 1, true);
    node->play(1, 0, 1, true);
    EXPECT_TRUE(node->stop(false));
}

TEST_F(SoundNodeTest, ANonLoopedStartEndsItsUserOnceItsLengthHasPassed)
{
    auto node = makeNode(1000);
    node->play(1, 0, 1, false);
    // The user ends exactly when the ticked time reaches the length: 999 ms is still playing, 1000
    // ms is over. The ticks alone bring this about, as nothing is mixed.
    node->tick(999);
    EXPECT_EQ(node->getUsers(), 1);
    node->tick(1);
    EXPECT_EQ(node->getUsers(), 0);
    EXPECT_EQ(node->getChannel(), -1);
}

TEST_F(SoundNodeTest, VolumePanAndPitchReachTheRunningChannel)
{
    auto node = makeNode();
    const int channel = node->play(1, 0, 1, true);
    node->setVolume(0.5f);
    EXPECT_EQ(kit->getVolume(channel), 127);
    node->setVolume(7.0f);
    EXPECT_EQ(node->getVolume(), 1.0f);
    node->setPanRange(-0.5f, 0.25f);
    // -1 is held at the lower end of the range, -0.5, which the kit gets as 128 - 63.5 = 64.5,
    // truncated to 64.
    node->setPanning(-1.0f);
    EXPECT_EQ(node->getPanning(), -0.5f);
    EXPECT_EQ(kit->getPan(channel), 64);
    node->setPanning(1.0f);
    EXPECT_EQ(node->getPanning(), 0.25f);
    // The node raises a pitch of 0 to 0.0001. That would be 4.41 Hz on a 44100 Hz sound, so the
    // kit's frequency is held at its minimum of 100.
    node->setPitch(0.0f);
    EXPECT_FLOAT_EQ(node->getPitch(), 0.0001f);
    EXPECT_EQ(kit->getFrequency(channel), 100);
    node->setPitch(2.0f);
    EXPECT_EQ(kit->getFrequency(channel), 88200);
}

TEST_F(SoundNodeTest, ScreenPositionPansByTheParentsPlaceInTheWindow)
{
    context.windowWidth = 800;
    SmartPtr<GameNode> parent(new GameNode());
    auto node = makeNode();
    parent->addChild(node.get());
    node->setScreenPosPanning(true);
    node->setPanRange(0.0f, 1.0f);
    // 200 of 800 pixels is a quarter of the window, and a quarter of the way through the range 0
    // to 1 is 0.25. A parent left of the window gives the lower end of the range. The test ticks
    // after each move before reading the pan.
    parent->setX(200);
    node->tick(10);
    EXPECT_FLOAT_EQ(node->getPanning(), 0.25f);
    parent->setX(-100);
    node->tick(10);
    EXPECT_FLOAT_EQ(node->getPanning(), 0.0f);
}

TEST_F(SoundNodeTest, WithoutSoundEverythingFails)
{
    auto off = soundtest::makeKit(false);
    SmartPtr<SoundNode> node(new SoundNode(soundtest::makeSound(off, 100)));
    EXPECT_EQ(node->play(1, 0, 1, false), -1);
    EXPECT_FALSE(node->stop(true));
    // A node without a sound has to accept the same calls: play reports -1, and setVolume and tick
    // must get by with nothing to act on.
    SmartPtr<SoundNode> empty(new SoundNode());
    EXPECT_EQ(empty->play(1, 0, 1, false), -1);
    empty->setVolume(0.5f);
    empty->tick(10);
}

TEST_F(SoundNodeTest, DestroyingTheNodeStopsItsChannel)
{
    auto node = makeNode();
    const int channel = node->play(1, 0, 1, true);
    // Dropping the test's reference destroys the node. The channel loops, so it would not end by
    // itself, and the kit belongs to the fixture and can still be asked.
    node = nullptr;
    EXPECT_FALSE(kit->isPlaying(channel));
}

} // namespace
