// The trophy room: won trophies in full colour, sparkling once when first seen; others as ghosts.
#include "tests/game/progress/trophies/TrophyTest.h"

namespace
{

class TrophyLooksTest : public trophytest::TrophyTest
{
protected:
    void SetUp() override
    {
        TrophyTest::SetUp();
        // The looks are set only while there is a current level; the second test turns this off
        // again to show it.
        level.current = true;
    }

    // A trophy object of the room, found by the level under the trophy's id.
    SpriteExt* placeTrophyObject(const std::string& id)
    {
        SpriteExt* object = keep(new SpriteExt(0.0f, 0.0f, nullptr));
        object->setName(id);
        // Neither the full 1.0 nor the ghost's 0.4, so both looks appear as a change and an object
        // left alone would be noticed.
        object->setAlpha(0.7f);
        level.sprites[id] = object;
        return object;
    }
};

TEST_F(TrophyLooksTest, WonTrophiesShineAndSparkleOnceOthersAreGhosts)
{
    SpriteExt* won = placeTrophyObject("TROPHY3");
    SpriteExt* seen = placeTrophyObject("TROPHY4");
    SpriteExt* ghost = placeTrophyObject("TROPHY5");
    manager->awardTrophy(3, 1);
    manager->awardTrophy(4, 1);
    // Won and already seen: it must shine like TROPHY3 but be missing from the sparkles.
    manager->getTrophy("TROPHY4")->shown = true;

    manager->resetTrophyLooks();
    EXPECT_FLOAT_EQ(won->getAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(seen->getAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(ghost->getAlpha(), 0.4f);
    EXPECT_EQ(ghost->getBaseAnimation(), "TROPHY5_GHOST");
    // Exactly one object sparkled, and doing so marked its trophy as shown. That flag is what
    // keeps the second call below quiet.
    EXPECT_EQ(services.sparkled, (std::vector<Tovan2::Sprite*>{won}));
    EXPECT_TRUE(manager->getTrophy("TROPHY3")->shown);
    EXPECT_FALSE(manager->hasUnshownTrophy());

    manager->resetTrophyLooks();
    EXPECT_EQ(services.sparkled.size(), 1u) << "a seen trophy sparkles no more";
}

TEST_F(TrophyLooksTest, TrophyWithoutItsObjectStaysUnseen)
{
    manager->awardTrophy(7, 1);
    // No object is placed yet. Marking the trophy as shown now would lose its one sparkle for
    // good.
    manager->resetTrophyLooks();
    EXPECT_FALSE(manager->getTrophy("TROPHY7")->shown);
    EXPECT_TRUE(manager->hasUnshownTrophy());

    // The other half of the condition: now the object exists but there is no current level.
    level.current = false;
    placeTrophyObject("TROPHY7");
    manager->resetTrophyLooks();
    EXPECT_FALSE(manager->getTrophy("TROPHY7")->shown) << "no level, no trophy room";
}

TEST_F(TrophyLooksTest, ScriptsSetTheLooks)
{
    SpriteExt* won = placeTrophyObject("TROPHY27");
    manager->awardTrophy(27, 1);
    manager->getLuaTable().push();
    lua_setglobal(L, "trophies");
    // The global is cleared in the same script, since this fixture does not do it at the end.
    run("trophies:resetTrophyLooks() trophies = nil");
    EXPECT_FLOAT_EQ(won->getAlpha(), 1.0f);
    EXPECT_TRUE(manager->getTrophy("TROPHY27")->shown);
}

} // namespace
