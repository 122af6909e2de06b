// The trophy room: won trophies in full colour, sparkling once when first seen; others as ghosts.
#include "game/shell/progress/TrophyRoomLooks.h"
#include "game/shell/scenes/SceneTrophy.h"
#include "game/world/sprite/SpriteExt.h"
#include "tests/game/progress/trophies/TrophyTest.h"

#include <vector>

namespace
{

// Awards trophies on the fixture's manager, places sprites in its level under trophy ids, resets
// the looks and compares alpha, animation and the shown flag. A reset links the two sides by id:
// the manager says what is won, the level supplies the sprite to change. The shown flag carries
// over between resets and decides whether a won trophy still sparkles.
class TrophyRoomLooksTest : public trophytest::TrophyTest
{
protected:
    void SetUp() override
    {
        TrophyTest::SetUp();
        level.current = true;
    }

    // A trophy object of the room, found by the level under the trophy's id.
    SpriteExt* placeTrophyObject(const std::string& id)
    {
        SpriteExt* object = keep(new SpriteExt(0.0f, 0.0f, nullptr));
        object->setName(id);
        // 0.7 is neither the won alpha (1.0) nor the ghost's (0.4), so either result proves that
        // the reset wrote it.
        object->setAlpha(0.7f);
        level.sprites[id] = object;
        return object;
    }

    void resetLooks() { resetTrophyLooks(*manager, &level, sparkle); }

    std::vector<Tovan2::Sprite*> sparkled;
    const TrophySparkle sparkle = [this](Tovan2::Sprite* sprite) { sparkled.push_back(sprite); };
};

TEST_F(TrophyRoomLooksTest, WonTrophiesShineAndSparkleOnceOthersAreGhosts)
{
    SpriteExt* won = placeTrophyObject("TROPHY3");
    SpriteExt* seen = placeTrophyObject("TROPHY4");
    SpriteExt* ghost = placeTrophyObject("TROPHY5");
    manager->awardTrophy(3, 1);
    manager->awardTrophy(4, 1);
    // Already seen before the first reset: TROPHY4 must turn opaque without sparkling.
    manager->getTrophy("TROPHY4")->shown = true;

    resetLooks();
    EXPECT_FLOAT_EQ(won->getAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(seen->getAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(ghost->getAlpha(), 0.4f);
    EXPECT_EQ(ghost->getBaseAnimation(), "TROPHY5_GHOST");
    EXPECT_EQ(sparkled, (std::vector<Tovan2::Sprite*>{won}));
    EXPECT_TRUE(manager->getTrophy("TROPHY3")->shown);
    EXPECT_FALSE(manager->hasUnshownTrophy());

    // The record is not cleared, so a size still at 1 means this second pass added nothing.
    resetLooks();
    EXPECT_EQ(sparkled.size(), 1u) << "a seen trophy sparkles no more";
}

TEST_F(TrophyRoomLooksTest, TrophyWithoutItsObjectStaysUnseen)
{
    manager->awardTrophy(7, 1);
    resetLooks();
    EXPECT_FALSE(manager->getTrophy("TROPHY7")->shown);
    EXPECT_TRUE(manager->hasUnshownTrophy());

    // With the sprite now in place, the null level alone must keep the trophy unseen.
    placeTrophyObject("TROPHY7");
    resetTrophyLooks(*manager, nullptr, sparkle);
    EXPECT_FALSE(manager->getTrophy("TROPHY7")->shown) << "no level, no trophy room";
    EXPECT_TRUE(sparkled.empty());
}

TEST_F(TrophyRoomLooksTest, ScriptsSetTheLooksOnceTheTrophyRoomIsRegistered)
{
    SceneTrophy::registerLuaClass(*host);
    SpriteExt* won = placeTrophyObject("TROPHY27");
    SpriteExt* ghost = placeTrophyObject("TROPHY28");
    manager->awardTrophy(27, 1);
    manager->getLuaTable().push();
    lua_setglobal(L, "trophies");
    // The script passes neither level nor sparkle callback, so only alpha and the shown flag are
    // checked below.
    run("trophies:resetTrophyLooks() trophies = nil");
    EXPECT_FLOAT_EQ(won->getAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(ghost->getAlpha(), 0.4f);
    EXPECT_TRUE(manager->getTrophy("TROPHY27")->shown);
}

} // namespace
