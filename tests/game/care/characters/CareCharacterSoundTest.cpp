// The care character's sounds: its walk sound fades at the screen's edges unless the ward stands
// still, and its positive sound is the one its scripts name.
#include "engine/media/sound/SoundNode.h"
#include "tests/game/care/characters/CareCharactersTest.h"
#include "tests/support/game/TestSounds.h"

#include <gtest/gtest.h>

#include <memory>

namespace gametest
{
namespace
{

// Adds a sound kit with two known sounds to the character fixture, so that tests can look at the
// walk sound's node and at what is sounding.
class CareCharacterSoundTest : public CareCharactersTest
{
protected:
    void SetUp() override
    {
        // The base comes first, as the kit is built on its resources.
        CareCharactersTest::SetUp();
        sounds = std::make_unique<TestSounds>(resources);
        sounds->add("sound", "SND_WALK_SLIPPERS");
        sounds->add("sound", "SND_YAY");
    }

    void TearDown() override
    {
        // The characters and their sound nodes go before the sound kit.
        for (Tovan2::GameNode* child = root->firstChild(); child; child = child->getSibling())
            child->setObsolete(true);
        // Drops the fixture's references so that step(0) can really free the obsolete nodes. Only
        // then may the kit go, and the base after it.
        nodes.clear();
        step(0);
        sounds.reset();
        CareCharactersTest::TearDown();
    }

    std::unique_ptr<TestSounds> sounds;
};

TEST_F(CareCharacterSoundTest, WalkSoundFadesAtTheEdgeUnlessTheWardIsFrozen)
{
    CareCharacter* ann = careCharacter("ann");
    ASSERT_NE(ann, nullptr);
    ann->setWalkSound("SLIPPERS");
    // Just outside the left edge, where the sound is fainter but not yet silent.
    ann->setWorldPosition(-30.0f, 300.0f, 0.0f);
    ann->startWalkSound();
    Tovan2::SoundNode* node = ann->getWalkSoundNode();
    ASSERT_NE(node, nullptr);
    step(16);
    const float edge = ann->getWalkSoundVolume();
    ASSERT_GT(edge, 0.0f);
    ASSERT_LT(edge, 1.0f);
    EXPECT_FLOAT_EQ(node->getVolume(), edge);

    ann->setWorldPosition(500.0f, 300.0f, 0.0f);
    care.frozen = true;
    // While frozen, the volume worked out from the position is already 1, but the node keeps the
    // edge volume. The first step after thawing passes it on.
    step(16);
    EXPECT_FLOAT_EQ(ann->getWalkSoundVolume(), 1.0f);
    EXPECT_FLOAT_EQ(node->getVolume(), edge);
    care.frozen = false;
    step(16);
    EXPECT_FLOAT_EQ(node->getVolume(), 1.0f);
}

// A missing function, nil, a table, a Lua error and an unknown sound each play nothing and must
// not fail. The valid name has to stay last: nothing stops the sounds between cases, so it would
// still be sounding in the next one.
TEST_F(CareCharacterSoundTest, PositiveSoundIsTheOneTheScriptsName)
{
    CareCharacter* ann = careCharacter("ann");
    ASSERT_NE(ann, nullptr);
    struct Case
    {
        const char* script;
        const char* played;
    } cases[] = {
        {"ann.getRandomPositiveSoundId = nil", ""},
        {"function ann:getRandomPositiveSoundId() return nil end", ""},
        {"function ann:getRandomPositiveSoundId() return {} end", ""},
        {"function ann:getRandomPositiveSoundId() error('no sound') end", ""},
        {"function ann:getRandomPositiveSoundId() return 'SND_NONE:sound' end", ""},
        {"function ann:getRandomPositiveSoundId() return 'SND_YAY:sound' end", "SND_YAY:sound"},
    };
    for (const Case& c : cases)
    {
        run(c.script);
        ann->playPositiveSound();
        std::vector<TestSounds::Play> playing = sounds->sounding();
        EXPECT_EQ(playing.empty() ? "" : playing.back().id, c.played) << c.script;
    }
}

} // namespace
} // namespace gametest
