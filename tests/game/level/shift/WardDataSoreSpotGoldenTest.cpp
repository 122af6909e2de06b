// The sore spot game as the player meets it in room 2's first shift, from the data folder, drawn
// through the Direct3D back end over the software device and held against
// tests/game/level/shift/golden/minigame_sorespot_*.png: in play (the lens over a hidden spot,
// showing it and the body enlarged, another spot found with its check mark, the clock part-way)
// and the resident's first tutorial page with its arrow (also with the Chinese patch's texts and
// fonts). LARKSPUR_UPDATE_GOLDEN=1 writes a missing reference (look at it before committing it).
#include "tests/game/level/shift/MiniGameGoldenFixture.h"
#include "tests/game/level/shift/WardDataMiniGameTest.h"

#include <string>
#include <vector>

namespace gametest
{
namespace
{

class WardDataSoreSpotGolden : public MiniGameGoldenFixture<WardDataMiniGameTest>,
                               public ::testing::WithParamInterface<const GoldenLanguage*>
{
protected:
    // Room 2's first shift with its sore spot game open; the player has seen the game's tutorial
    // unless told otherwise.
    SoreSpot* openGame(bool tutorialSeen = true, const std::string& wardScript = "")
    {
        CareLevel* made = openShift(2, 1, "SORESPOT", tutorialSeen);
        if (made && !wardScript.empty())
            run(wardScript);
        return made ? hold(openSoreSpotGame(*made)) : nullptr;
    }
};

TEST_F(WardDataSoreSpotGolden, InPlayTheLensShowsAHiddenSpotEnlarged)
{
    ASSERT_NE(setup.renderer, nullptr);
    // The third level: three spots.
    run("ward.getMiniGameLevel = function(self, name) if name == 'SoreSpot' then return 3 end return 1 end");
    SoreSpot* game = openGame();
    ASSERT_NE(game, nullptr) << takeLog();
    ASSERT_TRUE(stepUntil([&] { return game->isActive(); }, 5000));
    stepFor(kHeadingMs);
    ASSERT_EQ(game->getSpotCount(), 3);
    // The first spot found a moment ago; the lens rests a little beside the second.
    const Tovan2::Point_t<float> found = game->spotScreenPoint(0);
    mouse(Mouse::Move, found);
    mouse(Mouse::LeftDown, found);
    mouse(Mouse::LeftUp, found);
    ASSERT_TRUE(game->isFound(0));
    const Tovan2::Point_t<float> hidden = game->spotScreenPoint(1);
    mouse(Mouse::Move, Tovan2::Point_t<float>(hidden.x - 12.0f, hidden.y + 8.0f));
    stepFor(1500);
    ASSERT_TRUE(game->getLens()->isVisible());
    expectFrame("minigame_sorespot_play");
    EXPECT_EQ(wardScriptErrors(), std::vector<std::string>());
}

// The body is the patient's look, whatever the look its card shows: a patient of the women's look
// aged 79 or 80 (as "Ada, Age 79") stands as an old woman; the shift's own third patient, in the
// frame above, is a girl.
TEST_F(WardDataSoreSpotGolden, AWomanOf79StandsWithAnOldWomansBody)
{
    ASSERT_NE(setup.renderer, nullptr);
    SoreSpot* game =
        openGame(true, "ward.looks.WOMAN.minAge = 79 local admit = ward.admit "
                       "ward.admit = function(arrival) arrival.look = 'WOMAN' return admit(arrival) end");
    ASSERT_NE(game, nullptr) << takeLog();
    ASSERT_TRUE(stepUntil([&] { return game->isActive(); }, 5000));
    EXPECT_GE(game->patientProfile().age, 79);
    EXPECT_EQ(game->patientLook(), "GRANDMA");
    mouse(Mouse::Move, Tovan2::Point_t<float>(200.0f, 660.0f));
    stepFor(kHeadingMs);
    expectFrame("minigame_sorespot_look_grandma");
    EXPECT_EQ(wardScriptErrors(), std::vector<std::string>());
}

// The resident's first page and its arrow at the first spot, in English and with the Chinese
// patch; the pointer rests off the body, so the lens is hidden.
TEST_P(WardDataSoreSpotGolden, TheResidentAsksToSearchWithTheLens)
{
    ASSERT_NE(setup.renderer, nullptr);
    const bool chinese = GetParam() == &kChineseGolden;
    speak(*GetParam());
    SoreSpot* game = openGame(false);
    ASSERT_NE(game, nullptr) << takeLog();
    ASSERT_TRUE(stepUntil([&] { return game->findMessageDialog(SoreSpot::FIRST_TUTORIAL_TEXT); }, 5000));
    mouse(Mouse::Move, Tovan2::Point_t<float>(200.0f, 660.0f));
    stepFor(kHeadingMs);
    EXPECT_TRUE(game->isTutorialMode());
    EXPECT_FALSE(game->getLens()->isVisible());
    expectFrame(chinese ? "minigame_sorespot_tutorial_zh" : "minigame_sorespot_tutorial");
    EXPECT_EQ(wardScriptErrors(), std::vector<std::string>());
}

INSTANTIATE_TEST_SUITE_P(Languages, WardDataSoreSpotGolden,
                         ::testing::Values(&kEnglishGolden, &kChineseGolden), goldenLanguageName);

} // namespace
} // namespace gametest
