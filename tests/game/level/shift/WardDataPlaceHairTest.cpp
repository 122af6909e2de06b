// The hair planting game in the game's own ward: in room 5's planned shifts a laser treatment of a
// patient is given in the hair planting game; it opens at the laser station over the paused ward
// for the patient's own hair colour and gender, is played through by the mouse (the first time
// only marked as seen) to its end screen, and the ward goes on with the level remembered in the
// profile. Its log lines alone, followed in order, plant every hair.
#include "tests/game/level/shift/WardDataMiniGameTest.h"

#include "game/care/characters/CareCharacter.h"
#include "game/minigames/placehair/BaldSpot.h"

#include <cstdio>
#include <sstream>
#include <string>

namespace gametest
{
namespace
{

class WardDataPlaceHairTest : public WardDataMiniGameTest
{
protected:
    // Room 5's first shift with its hair planting game open.
    PlaceHair* openGame(CareLevel*& shift)
    {
        playsMiniGames = false;
        profile->setShiftIdAndFile(5, 1);
        shift = buildShift("script/shifts/shift5_1.lua");
        if (!shift)
            return nullptr;
        endBeginCard(shift);
        return openHairGame(*shift);
    }
};

TEST_F(WardDataPlaceHairTest, TheGameOpensAtTheLaserForThePatientsHairIsPlayedByMouseAndTheWardGoesOn)
{
    CareLevel* shift = nullptr;
    PlaceHair* game = openGame(shift);
    ASSERT_NE(game, nullptr) << takeLog();
    Tovan2::SmartPtr<Tovan2::Dialog> held(game);
    EXPECT_FALSE(game->isBroken()) << takeLog();
    EXPECT_EQ(shift->getPausedForMinigame(), 1);
    EXPECT_EQ(game->getMiniGameId(), "PLACEHAIR");
    // The first play has no pages: it is marked as seen at once.
    EXPECT_FALSE(game->isTutorialMode());
    EXPECT_TRUE(profile->getMgTutStat().count("PLACEHAIR") > 0);
    const CharacterProfile patient = game->patientProfile();
    EXPECT_TRUE(patient.hairColor == "blond" || patient.hairColor == "brown" || patient.hairColor == "black")
        << patient.hairColor;
    EXPECT_EQ(game->getSpotCount(), 1);
    EXPECT_GE(game->getHairCount(), 3);
    EXPECT_GE(game->getDecoyCount(), 2);

    ASSERT_TRUE(stepUntil(
        [&]
        {
            playHairByMouse(*game);
            return game->hasFinishRun();
        },
        120000))
        << "planted " << game->getPlantedCount() << takeLog();
    EXPECT_EQ(game->getRewards(), game->getGoal());
    EXPECT_EQ(number("ward.getMiniGameLevel(level, 'PlaceHair')"), 2);
    ASSERT_TRUE(stepUntil([&] { return shift->getPausedForMinigame() == 0; }, 30000)) << takeLog();
    EXPECT_EQ(shift->score().getMiniGameGrade(), 0);
    EXPECT_EQ(wardScriptErrors(), std::vector<std::string>());
}

// At the top level the game is played from its log lines alone, as a whole-program test plays it:
// each right hair is clicked at its logged point and planted at the next logged point.
TEST_F(WardDataPlaceHairTest, TheLoggedHairsAndPointsPlantEveryHairOfTheRealField)
{
    profile->getMgTutStat().insert("PLACEHAIR");
    run("ward.getMiniGameLevel = function() return 5 end");
    CareLevel* shift = nullptr;
    PlaceHair* game = openGame(shift);
    ASSERT_NE(game, nullptr) << takeLog();
    Tovan2::SmartPtr<Tovan2::Dialog> held(game);
    ASSERT_EQ(game->getLevel(), 4);
    ASSERT_TRUE(stepUntil([&] { return game->isActive(); }, 5000));
    std::vector<Tovan2::Point_t<float>> hairs;
    std::vector<Tovan2::Point_t<float>> points;
    std::istringstream lines(takeLog());
    std::string line;
    while (std::getline(lines, line))
    {
        int n = 0;
        int p = 0;
        int x = 0;
        int y = 0;
        if (std::sscanf(line.c_str(), "PlaceHair: right hair %d at %d,%d", &n, &x, &y) == 3)
            hairs.emplace_back(static_cast<float>(x), static_cast<float>(y));
        else if (std::sscanf(line.c_str(), "PlaceHair: spot %d point %d at %d,%d", &n, &p, &x, &y) == 4)
            points.emplace_back(static_cast<float>(x), static_cast<float>(y));
    }
    ASSERT_EQ(game->getSpotCount(), 5) << takeLog();
    ASSERT_EQ(hairs.size(), points.size());
    ASSERT_EQ(static_cast<int>(hairs.size()), game->getPointCount());
    auto click = [&](const Tovan2::Point_t<float>& at)
    {
        mouse(Mouse::Move, at);
        mouse(Mouse::LeftDown, at);
        mouse(Mouse::LeftUp, at);
    };
    for (size_t i = 0; i < hairs.size(); ++i)
    {
        click(hairs[i]);
        ASSERT_NE(game->getHeldHair(), nullptr) << i;
        const size_t seen = takeLog().size();
        click(points[i]);
        EXPECT_NE(takeLog().find("PlaceHair: planted " + std::to_string(i + 1) + " of " +
                                     std::to_string(hairs.size()),
                                 seen),
                  std::string::npos);
        step(kFrame);
    }
    ASSERT_TRUE(stepUntil([&] { return shift->getPausedForMinigame() == 0; }, 30000)) << takeLog();
    EXPECT_EQ(game->getRewards(), 5);
    EXPECT_EQ(shift->score().getMiniGameGrade(), 0);
    EXPECT_EQ(wardScriptErrors(), std::vector<std::string>());
}

} // namespace
} // namespace gametest
