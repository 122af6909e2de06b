// The yoga game as the player meets it in room 2's first shift, from the data folder, drawn
// through the Direct3D back end over the software device and held against
// tests/game/level/shift/golden/minigame_yoga_*.png: in play (a limb dissolving into its next
// position, another lit under the pointer, the moved limbs' guides glowing, the clock part-way),
// judged (checks and a cross by the limbs) and the resident's first tutorial page (also with the
// Chinese patch's texts and fonts). LARKSPUR_UPDATE_GOLDEN=1 writes a missing reference (look at
// it before committing it).
#include "tests/game/level/shift/MiniGameGoldenFixture.h"
#include "tests/game/level/shift/WardDataMiniGameTest.h"

#include <string>
#include <vector>

namespace gametest
{
namespace
{

class WardDataYogaGolden : public MiniGameGoldenFixture<WardDataMiniGameTest>,
                           public ::testing::WithParamInterface<const GoldenLanguage*>
{
protected:
    // Room 2's first shift with its yoga game open; the player has seen the game's tutorial unless
    // told otherwise.
    Yoga* openGame(bool tutorialSeen = true, const std::string& wardScript = "")
    {
        CareLevel* made = openShift(2, 1, "YOGA", tutorialSeen);
        if (made && !wardScript.empty())
            run(wardScript);
        return made ? hold(openYogaGame(*made)) : nullptr;
    }

    void clickAt(const Tovan2::Point_t<float>& at)
    {
        mouse(Mouse::Move, at);
        mouse(Mouse::LeftDown, at);
        mouse(Mouse::LeftUp, at);
    }
};

TEST_F(WardDataYogaGolden, InPlayALimbDissolvesIntoItsNextPosition)
{
    ASSERT_NE(setup.renderer, nullptr);
    // The third level: three limbs moved.
    run("ward.getMiniGameLevel = function() return 3 end");
    Yoga* game = openGame();
    ASSERT_NE(game, nullptr) << takeLog();
    ASSERT_TRUE(stepUntil([&] { return game->isActive(); }, 5000));
    stepFor(kHeadingMs);
    ASSERT_EQ(game->getChanged().size(), 3);
    // The first moved limb clicked once and caught half-way through its cross-fade; the pointer
    // then rests on the second.
    clickAt(game->clickPointOf(game->getChanged()[0]));
    mouse(Mouse::Move, game->clickPointOf(game->getChanged()[1]));
    stepFor(150);
    expectFrame("minigame_yoga_play");
    EXPECT_EQ(wardScriptErrors(), std::vector<std::string>());
}

TEST_F(WardDataYogaGolden, JudgedTheMarksShowByTheLimbs)
{
    ASSERT_NE(setup.renderer, nullptr);
    run("ward.getMiniGameLevel = function() return 3 end");
    Yoga* game = openGame();
    ASSERT_NE(game, nullptr) << takeLog();
    ASSERT_TRUE(stepUntil([&] { return game->isActive(); }, 5000));
    stepFor(kHeadingMs);
    // Two limbs put right, the last one left where it was.
    for (int k = 0; k < 2; ++k)
    {
        const int limb = game->getChanged()[k];
        for (int n = game->clicksNeeded(limb); n > 0; --n)
            clickAt(game->clickPointOf(limb));
    }
    stepFor(400);
    clickAt(game->readyPoint());
    ASSERT_TRUE(game->isJudged());
    stepFor(1250);
    expectFrame("minigame_yoga_judged");
    EXPECT_EQ(wardScriptErrors(), std::vector<std::string>());
}

// The figure on the mat is the patient's look: the shift's own patient in the frames above is a
// girl (as "Zoe, Age 5", who does the pose as a girl); a patient of the grandpas' look does it as a
// grandpa.
TEST_F(WardDataYogaGolden, AGrandpaDoesThePoseAsAGrandpa)
{
    ASSERT_NE(setup.renderer, nullptr);
    Yoga* game =
        openGame(true, "local admit = ward.admit "
                       "ward.admit = function(arrival) arrival.look = 'GRANDPA' return admit(arrival) end");
    ASSERT_NE(game, nullptr) << takeLog();
    ASSERT_TRUE(stepUntil([&] { return game->isActive(); }, 5000));
    EXPECT_EQ(game->patientLook(), "GRANDPA");
    stepFor(kHeadingMs);
    expectFrame("minigame_yoga_look_grandpa");
    EXPECT_EQ(wardScriptErrors(), std::vector<std::string>());
}

// The resident's first page, in English and with the Chinese patch.
TEST_P(WardDataYogaGolden, TheResidentShowsTheGuide)
{
    ASSERT_NE(setup.renderer, nullptr);
    const bool chinese = GetParam() == &kChineseGolden;
    speak(*GetParam());
    Yoga* game = openGame(false);
    ASSERT_NE(game, nullptr) << takeLog();
    ASSERT_TRUE(stepUntil([&] { return game->findMessageDialog("MINIGAME_YOGA_TUT1"); }, 5000));
    stepFor(kHeadingMs);
    EXPECT_TRUE(game->isTutorialMode());
    expectFrame(chinese ? "minigame_yoga_tutorial_zh" : "minigame_yoga_tutorial");
    EXPECT_EQ(wardScriptErrors(), std::vector<std::string>());
}

INSTANTIATE_TEST_SUITE_P(Languages, WardDataYogaGolden, ::testing::Values(&kEnglishGolden, &kChineseGolden),
                         goldenLanguageName);

} // namespace
} // namespace gametest
