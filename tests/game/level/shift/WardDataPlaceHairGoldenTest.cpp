// The hair planting game as the player meets it in room 5's first shift, from the data folder,
// drawn through the Direct3D back end over the software device and held against
// tests/game/level/shift/golden/minigame_placehair_*.png: in play (a spot half planted, a hair
// carried to the next point, the clock part-way) and its help page (also with the Chinese patch's
// texts and fonts). LARKSPUR_UPDATE_GOLDEN=1 writes a missing reference (look at it before
// committing it).
#include "tests/game/level/shift/MiniGameGoldenFixture.h"
#include "tests/game/level/shift/WardDataMiniGameTest.h"

#include "game/minigames/placehair/BaldSpot.h"

#include <string>
#include <vector>

namespace gametest
{
namespace
{

class WardDataPlaceHairGolden : public MiniGameGoldenFixture<WardDataMiniGameTest>,
                                public ::testing::WithParamInterface<const GoldenLanguage*>
{
protected:
    // Room 5's first shift with its hair planting game open and in play.
    PlaceHair* openGame()
    {
        CareLevel* made = openShift(5, 1, "PLACEHAIR", true);
        return made ? hold(openHairGame(*made)) : nullptr;
    }

    void clickAt(const Tovan2::Point_t<float>& at)
    {
        mouse(Mouse::Move, at);
        mouse(Mouse::LeftDown, at);
        mouse(Mouse::LeftUp, at);
    }
};

TEST_F(WardDataPlaceHairGolden, InPlayAHairIsCarriedToAHalfPlantedSpot)
{
    ASSERT_NE(setup.renderer, nullptr);
    // The third level: three spots among more decoys.
    run("ward.getMiniGameLevel = function() return 3 end");
    PlaceHair* game = openGame();
    ASSERT_NE(game, nullptr) << takeLog();
    ASSERT_TRUE(stepUntil([&] { return game->isActive(); }, 5000));
    stepFor(kHeadingMs);
    ASSERT_GE(game->getSpotCount(), 1);
    // Two hairs planted on the first spot, a third picked up and carried towards it.
    for (int i = 0; i < 2; ++i)
    {
        clickAt(game->getHairGrip(game->getHair(0)));
        clickAt(game->getPointOnScreen(0, 0));
    }
    ASSERT_EQ(game->getPlantedCount(), 2);
    clickAt(game->getHairGrip(game->getHair(0)));
    ASSERT_NE(game->getHeldHair(), nullptr);
    const Tovan2::Point_t<float> target = game->getPointOnScreen(0, 0);
    mouse(Mouse::Move, {target.x + 40.0f, target.y + 60.0f});
    stepFor(600);
    expectFrame("minigame_placehair_play");
    EXPECT_EQ(wardScriptErrors(), std::vector<std::string>());
}

// The help page, in English and with the Chinese patch.
TEST_P(WardDataPlaceHairGolden, TheHelpPageShowsHowToPlant)
{
    ASSERT_NE(setup.renderer, nullptr);
    const bool chinese = GetParam() == &kChineseGolden;
    speak(*GetParam());
    PlaceHair* game = openGame();
    ASSERT_NE(game, nullptr) << takeLog();
    ASSERT_TRUE(stepUntil([&] { return game->isActive(); }, 5000));
    stepFor(kHeadingMs);
    Tovan2::GameNode* help = game->findChild("HELP", true);
    ASSERT_NE(help, nullptr);
    const Tovan2::Point_t<float> corner = help->getScreenPoint();
    clickAt({corner.x + 28.0f, corner.y + 28.0f});
    stepFor(600);
    EXPECT_FALSE(game->isActive());
    expectFrame(chinese ? "minigame_placehair_help_zh" : "minigame_placehair_help");
    EXPECT_EQ(wardScriptErrors(), std::vector<std::string>());
}

INSTANTIATE_TEST_SUITE_P(Languages, WardDataPlaceHairGolden,
                         ::testing::Values(&kEnglishGolden, &kChineseGolden), goldenLanguageName);

} // namespace
} // namespace gametest
