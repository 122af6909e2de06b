// The walk sound: made on the first walk, looping, paused on arrival and resumed by the next walk,
// with its pitch, pan and screen-edge volume following the character; it goes with the character.
#include "tests/game/world/characters/CharactersTest.h"
#include "tests/support/game/TestSounds.h"

#include "engine/media/sound/SoundNode.h"

#include <cmath>
#include <memory>

namespace gametest
{
namespace
{

// Drives the walk sound from first step to destruction and reads it from two sides: the
// character's SoundNode and the TestSounds kit, which lists what is sounding. Tests either start a
// walk and update it by hand or call startWalkSound() directly. The kit is built after the base
// fixture and has to outlast the sound nodes, which fixes the order in TearDown(). Clones are
// checked for what they share and what they must be given anew.
class CharacterSoundTest : public CharactersTest
{
protected:
    void SetUp() override
    {
        CharactersTest::SetUp();
        // The kit takes the fixture's resources, so the base SetUp() comes first. It lists the
        // full id, while walker() passes the bare SLIPPERS.
        sounds = std::make_unique<TestSounds>(resources);
        sounds->add("sound", "SND_WALK_SLIPPERS");
    }

    void TearDown() override
    {
        // The characters and their sound nodes go before the sound kit.
        tasks.clear();
        for (Tovan2::GameNode* child = root->firstChild(); child; child = child->getSibling())
            child->setObsolete(true);
        nodes.clear();
        step(0);
        sounds.reset();
        CharactersTest::TearDown();
    }

    RecordingCharacter* walker(float x, float y)
    {
        RecordingCharacter* made = character("walker", x, y);
        made->setWalkSound("SLIPPERS");
        return made;
    }

    std::unique_ptr<TestSounds> sounds;
};

TEST_F(CharacterSoundTest, TheFirstWalkStartsALoopThatArrivalPausesAndTheNextWalkResumes)
{
    RecordingCharacter* nurse = walker(100.0f, 100.0f);
    nurse->startWalkSound();
    ASSERT_NE(nurse->getWalkSoundNode(), nullptr);
    std::vector<TestSounds::Play> playing = sounds->sounding();
    ASSERT_EQ(playing.size(), 1u);
    EXPECT_EQ(playing[0].id, "SND_WALK_SLIPPERS:sound");
    EXPECT_TRUE(playing[0].loop);
    EXPECT_FALSE(playing[0].paused);

    // A walk to a point 15 units away arrives on its fifth update and pauses the loop.
    auto toBed = walk(nurse, Target::atPoint(115.0f, 100.0f));
    int updates = 0;
    while (!toBed->update(16) && updates < 100)
        ++updates;
    // The counter skips the update that returns true. At speed 200 an update of 16 ms covers 3.2
    // units: four give 12.8, short of 15, and the fifth gives 16.
    EXPECT_EQ(updates, 4);
    playing = sounds->sounding();
    ASSERT_EQ(playing.size(), 1u);
    EXPECT_TRUE(playing[0].paused);
    EXPECT_TRUE(nurse->getWalkSoundNode()->isSuspended());

    // Starting the walk is enough to resume the loop: the test calls no update here, and the count
    // stays at one sound.
    walk(nurse, Target::atPoint(100.0f, 100.0f));
    playing = sounds->sounding();
    ASSERT_EQ(playing.size(), 1u);
    EXPECT_FALSE(playing[0].paused);
    EXPECT_FALSE(nurse->getWalkSoundNode()->isSuspended());
}

TEST_F(CharacterSoundTest, PitchPanAndVolumeFollowTheCharacterOnTheScreen)
{
    RecordingCharacter* nurse = walker(0.0f, 0.0f);
    nurse->startWalkSound();
    Tovan2::SoundNode* node = nurse->getWalkSoundNode();
    ASSERT_NE(node, nullptr);
    // A window of 800 × 600: the pan reaches its ends at 0 and 800.
    struct Case
    {
        float x;
        float y;
        float walkSpeed;
        float height;
        // The offset from the middle, scaled to 0.85 and clamped: x = 500 gives 100 / 400 × 0.85 =
        // 0.2125.
        float pan;
        // The rows fit a fade 90 units long that reaches silence at -60 on the left and top, 1084
        // on the right and 828 at the bottom. So x = 1039 gives (1084 - 1039) / 90 = 0.5, and y =
        // -20 gives 40 / 90.
        float volume;
    } cases[] = {
        {400.0f, 300.0f, 200.0f, 0.5f, 0.0f, 1.0f},
        {0.0f, 600.0f, 200.0f, 0.0f, -0.85f, 60.0f / 90.0f},
        {-100.0f, 400.0f, 300.0f, 1.0f / 3.0f, -0.85f, 0.0f},
        {1039.0f, 400.0f, 200.0f, 1.0f / 3.0f, 0.85f, 0.5f},
        {1084.0f, 400.0f, 200.0f, 1.0f / 3.0f, 0.85f, 0.0f},
        {1200.0f, 400.0f, 200.0f, 1.0f / 3.0f, 0.85f, 0.0f},
        {500.0f, -20.0f, 100.0f, 1.0f, 0.2125f, 40.0f / 90.0f},
        {500.0f, 783.0f, 200.0f, 0.0f, 0.2125f, 0.5f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        nurse->setWalkSpeed(c.walkSpeed);
        nurse->setWorldPosition(c.x, c.y, 0.0f);
        nurse->tick(0);
        // Speed 200 gives 1.05, 300 gives 1.2 and 100 gives 0.9. The variation is read from the
        // character, as it has no fixed value to expect.
        const float speedFactor = (c.walkSpeed - 100.0f) / 200.0f * 0.3f + 0.9f;
        EXPECT_NEAR(node->getPitch(), (c.height * 0.4f + 0.9f) * nurse->getSoundVariation() * speedFactor,
                    1e-5f);
        EXPECT_NEAR(node->getPanning(), c.pan, 1e-5f);
        EXPECT_NEAR(nurse->getWalkSoundVolume(), c.volume, 1e-5f);
    }
}

TEST_F(CharacterSoundTest, WithoutAWalkSoundNothingIsMadeOrUpdated)
{
    RecordingCharacter* nurse = character("nurse", 1084.0f, 0.0f);
    nurse->startWalkSound();
    nurse->tick(16);
    EXPECT_EQ(nurse->getWalkSoundNode(), nullptr);
    // At x = 1084 a walk sound would have faded to 0, as in the test above, so 1 shows that the
    // volume was left alone.
    EXPECT_FLOAT_EQ(nurse->getWalkSoundVolume(), 1.0f);
    EXPECT_TRUE(sounds->sounding().empty());

    // A clone has no walk sound until it is given one.
    RecordingCharacter* original = walker(10.0f, 10.0f);
    Tovan2::SmartPtr<Character> clone(new Character(*original));
    EXPECT_EQ(clone->getWalkSound(), "");
    clone->startWalkSound();
    EXPECT_EQ(clone->getWalkSoundNode(), nullptr);
    clone->setWalkSound("SLIPPERS");
    clone->startWalkSound();
    EXPECT_NE(clone->getWalkSoundNode(), nullptr);
    // The original was given a sound but did not start it, so the one sounding is the clone's.
    EXPECT_EQ(sounds->sounding().size(), 1u);
}

TEST_F(CharacterSoundTest, TheWalkSoundStopsWithTheCharacter)
{
    {
        Tovan2::SmartPtr<Character> nurse(new Character());
        nurse->setWalkSound("SLIPPERS");
        nurse->startWalkSound();
        // The SmartPtr holds this nurse outside the fixture's helpers, so the end of the block
        // destroys it with its loop still running.
        EXPECT_EQ(sounds->sounding().size(), 1u);
    }
    EXPECT_TRUE(sounds->sounding().empty());
}

TEST_F(CharacterSoundTest, AClonedCharacterSharesTheQueueSpotAndCopiesItsLook)
{
    RecordingCharacter* nurse = walker(0.0f, 0.0f);
    auto queue = queueOf("{{10, 10}}", false);
    nurse->createQueueSpot(queue->getLines()[0][0]);
    nurse->setEmotion("SAD");
    nurse->setDirection(Character::DIRECTION_UP);
    nurse->setWalkSpeed(150.0f);
    Tovan2::SmartPtr<Character> clone(new Character(*nurse));
    EXPECT_EQ(clone->getQueueSpot(), nurse->getQueueSpot());
    EXPECT_EQ(clone->getEmotion(), "SAD");
    EXPECT_EQ(clone->getDirection(), Character::DIRECTION_UP);
    EXPECT_FLOAT_EQ(clone->getBaseWalkSpeed(), 150.0f);
    EXPECT_FLOAT_EQ(clone->getSoundVariation(), nurse->getSoundVariation());
    nurse->resetQueueSpot();
    // The clone still holds the place.
    EXPECT_FALSE(queue->getLines()[0][0]->isFree());
    // Both characters held the same spot, so the place is freed only when the last holder goes,
    // here without a call to resetQueueSpot().
    clone = nullptr;
    EXPECT_TRUE(queue->getLines()[0][0]->isFree());
}

} // namespace
} // namespace gametest
