// The sore spot game in the game's own ward: in room 2's planned shifts the second checkup a shift
// brings (the first is the chart game's) is given in the sore spot game; in the first shift it
// opens at the checkup bed over the paused ward for the third patient, is played through by the
// mouse (the first time with the resident's tutorial) to its end screen, and the ward goes on with
// the level remembered in the profile. The spots the game logs lie on the real body masks.
#include "tests/game/level/shift/WardDataMiniGameTest.h"
#include "tests/game/minigames/WardLooks.h"

#include "engine/render/masks/Mask.h"

#include <cstdio>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace gametest
{
namespace
{

class WardDataSoreSpotTest : public WardDataMiniGameTest
{
protected:
    // Room 2's first shift with its sore spot game open; the chart and yoga games on the way are
    // played by their quick players.
    SoreSpot* openGame(CareLevel*& shift)
    {
        playsMiniGames = false;
        profile->setShiftIdAndFile(2, 1);
        shift = buildShift("script/shifts/shift2_1.lua");
        if (!shift)
            return nullptr;
        endBeginCard(shift);
        return openSoreSpotGame(*shift);
    }

    void clickAt(const Tovan2::Point_t<float>& at)
    {
        mouse(Mouse::Move, at);
        mouse(Mouse::LeftDown, at);
        mouse(Mouse::LeftUp, at);
    }

    // One move by the mouse: the OK of the tutorial's last page, or the lens brought to the first
    // hidden spot and a click there.
    void playByMouse(SoreSpot& game)
    {
        if (game.isTutorialMode() && game.findMessageDialog(SoreSpot::LAST_TUTORIAL_TEXT))
        {
            clickOk(game);
            return;
        }
        const int spot = sorespottest::firstHiddenSpot(game);
        if (!game.isActive() || spot < 0)
            return;
        clickAt(game.spotScreenPoint(spot));
    }
};

TEST_F(WardDataSoreSpotTest, TheGameOpensAtTheSecondCheckupIsPlayedByMouseAndTheWardGoesOn)
{
    CareLevel* shift = nullptr;
    SoreSpot* game = openGame(shift);
    ASSERT_NE(game, nullptr) << takeLog();
    Tovan2::SmartPtr<Tovan2::Dialog> held(game);
    EXPECT_FALSE(game->isBroken()) << takeLog();
    EXPECT_EQ(shift->getPausedForMinigame(), 1);
    EXPECT_EQ(game->getMiniGameId(), "SORESPOT");
    EXPECT_EQ(game->getStation()->getName(), "checkup");
    // The chart game came first, at the shift's first checkup.
    EXPECT_NE(takeLog().find("MiniGame \"CHART\": won at level 1"), std::string::npos);
    // The third patient, a girl, gets the body of her profile.
    EXPECT_EQ(game->getBodyType(), SoreSpot::bodyFor(game->patientProfile()));
    EXPECT_TRUE(game->isTutorialMode());
    ASSERT_TRUE(stepUntil(
        [&]
        {
            playByMouse(*game);
            return game->hasFinishRun();
        },
        120000))
        << takeLog();
    EXPECT_EQ(game->getRewards(), game->getGoal());
    EXPECT_EQ(game->getPenaltyTime(), 0);
    EXPECT_TRUE(profile->getMgTutStat().count("SORESPOT") > 0);
    EXPECT_EQ(number("ward.getMiniGameLevel(level, 'SoreSpot')"), 2);
    ASSERT_TRUE(stepUntil([&] { return shift->getPausedForMinigame() == 0; }, 30000)) << takeLog();
    EXPECT_EQ(shift->score().getMiniGameGrade(), 0);
    EXPECT_EQ(wardScriptErrors(), std::vector<std::string>());
}

// At the top level five spots hide; each logged point lies on the body's mask of the real data,
// and there the lens shows and the pointer is hidden; clicked, each is found.
TEST_F(WardDataSoreSpotTest, TheLoggedSpotsLieOnTheRealBodyAndAreFoundThere)
{
    profile->getMgTutStat().insert("SORESPOT");
    run("ward.getMiniGameLevel = function(self, name) if name == 'SoreSpot' then return 5 end return 1 end");
    CareLevel* shift = nullptr;
    SoreSpot* game = openGame(shift);
    ASSERT_NE(game, nullptr) << takeLog();
    Tovan2::SmartPtr<Tovan2::Dialog> held(game);
    ASSERT_EQ(game->getLevel(), 4);
    ASSERT_TRUE(stepUntil([&] { return game->isActive(); }, 5000));
    Tovan2::Sprite* back = dynamic_cast<Tovan2::Sprite*>(game->findChild("BACK", true));
    ASSERT_NE(back, nullptr);
    const Tovan2::Point_t<float> corner = back->getScreenPoint();
    std::istringstream lines(takeLog());
    std::string line;
    std::vector<Tovan2::Point_t<float>> spots;
    while (std::getline(lines, line))
    {
        int number = -1;
        Tovan2::Point_t<float> at;
        if (std::sscanf(line.c_str(), "SoreSpot: spot %d at %f,%f", &number, &at.x, &at.y) == 3)
        {
            EXPECT_EQ(number, static_cast<int>(spots.size()) + 1);
            EXPECT_TRUE(game->getHitMask()->getPixel(static_cast<int>(at.x - corner.x),
                                                     static_cast<int>(at.y - corner.y)))
                << line;
            spots.push_back(at);
        }
    }
    ASSERT_EQ(spots.size(), 5u);
    for (const Tovan2::Point_t<float>& at : spots)
    {
        mouse(Mouse::Move, at);
        step(kFrame);
        EXPECT_TRUE(game->isLensWanted());
        EXPECT_TRUE(game->getLens()->isVisible());
        clickAt(at);
    }
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(game->isFound(i)) << i;
    ASSERT_TRUE(stepUntil([&] { return shift->getPausedForMinigame() == 0; }, 30000)) << takeLog();
    EXPECT_EQ(game->getRewards(), 5);
    EXPECT_EQ(game->getPenaltyTime(), 0);
    EXPECT_EQ(shift->score().getMiniGameGrade(), 0);
    EXPECT_EQ(wardScriptErrors(), std::vector<std::string>());
}

// The first play driven only by the log, as a whole-program test drives it: the spot at the point
// its line gives once the play runs, then the closing page's OK at the point its line gives.
TEST_F(WardDataSoreSpotTest, TheFirstPlayIsPlayedFromTheLogLinesAlone)
{
    CareLevel* shift = nullptr;
    SoreSpot* game = openGame(shift);
    ASSERT_NE(game, nullptr) << takeLog();
    Tovan2::SmartPtr<Tovan2::Dialog> held(game);
    size_t read = 0;
    int oks = 0;
    std::vector<Tovan2::Point_t<float>> spots;
    bool played = false;
    ASSERT_TRUE(stepUntil(
        [&]
        {
            const std::string log = takeLog();
            std::istringstream lines(log.substr(read));
            read = log.size();
            std::string line;
            while (std::getline(lines, line))
            {
                char page[64] = {};
                int number = -1;
                Tovan2::Point_t<float> at;
                if (std::sscanf(
                        line.c_str(),
                        "MiniGame \"SORESPOT\": the resident's \"%63[^\"]\" waits for \"ok\" at %f,%f", page,
                        &at.x, &at.y) == 3)
                {
                    ++oks;
                    clickAt(at);
                }
                else if (std::sscanf(line.c_str(), "SoreSpot: spot %d at %f,%f", &number, &at.x, &at.y) == 3)
                    spots.push_back(at);
            }
            if (game->isActive() && !played && !spots.empty())
            {
                played = true;
                for (const Tovan2::Point_t<float>& at : spots)
                    clickAt(at);
            }
            return game->hasFinishRun();
        },
        120000))
        << takeLog();
    EXPECT_EQ(oks, 1);
    EXPECT_EQ(spots.size(), 1u);
    EXPECT_EQ(game->getRewards(), 1);
    EXPECT_TRUE(profile->getMgTutStat().count("SORESPOT") > 0);
    ASSERT_TRUE(stepUntil([&] { return shift->getPausedForMinigame() == 0; }, 30000)) << takeLog();
    EXPECT_EQ(wardScriptErrors(), std::vector<std::string>());
}

// The ward's patients' looks (script/ward/patients.lua) are the minigame tests' table of them; each
// at its youngest and its oldest gets the body of its gender and age band: a child's under 18, a
// senior's from 65.
TEST_F(WardDataSoreSpotTest, EveryPatientLookGetsTheBodyOfItsAgeBand)
{
    const Tovan2::LuaVar names =
        run("local names = {} for name in pairs(ward.looks) do names[#names + 1] = name end "
            "table.sort(names) return names");
    ASSERT_EQ(names.length(), static_cast<int>(std::size(minigametest::kWardLooks))) << takeLog();
    for (const minigametest::WardLook& look : minigametest::kWardLooks)
    {
        const Tovan2::LuaVar person = run(std::string("return ward.looks.") + look.look);
        ASSERT_TRUE(person.isTable()) << look.look;
        CharacterProfile profile;
        profile.gender = Tovan2::LuaVar(person["gender"]).toString();
        profile.skinColor = Tovan2::LuaVar(person["skinColor"]).toString();
        profile.hairColor = Tovan2::LuaVar(person["hairColor"]).toString();
        EXPECT_EQ(profile.gender, look.gender) << look.look;
        EXPECT_EQ(profile.skinColor, look.skin) << look.look;
        EXPECT_EQ(profile.hairColor, look.hair) << look.look;
        EXPECT_EQ(Tovan2::LuaVar(person["minAge"]).toInt(), look.youngest) << look.look;
        EXPECT_EQ(Tovan2::LuaVar(person["maxAge"]).toInt(), look.oldest) << look.look;
        for (const int age : {look.youngest, look.oldest})
        {
            profile.age = age;
            const bool female = profile.gender == "female";
            const char* band = age < 18    ? (female ? "GIRL" : "BOY")
                               : age >= 65 ? (female ? "GRANDMA" : "GRANDPA")
                                           : (female ? "WOMAN" : "MAN");
            EXPECT_EQ(SoreSpot::bodyImage(SoreSpot::bodyFor(profile)),
                      std::string("SORESPOT_BODY_") + band + ":minigames")
                << look.look << " at " << age;
        }
    }
}

} // namespace
} // namespace gametest
