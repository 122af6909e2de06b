// The laser game in the game's own ward: in room 5's planned shifts the first laser treatment a
// patient needs is given in the laser game; it opens at the laser station over the paused ward and
// is played by real mouse drags through the points its log lines give, the first time with the
// resident's tutorial, and the ward goes on with the level remembered in the profile.
#include "tests/game/level/shift/WardDataMiniGameTest.h"

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace gametest
{
namespace
{

// The points of a line "Laser: stroke N of M follows x,y x,y ..."; false for another line.
bool readStrokeLine(const std::string& line, int& number, int& count,
                    std::vector<Tovan2::Point_t<float>>& points)
{
    int used = 0;
    if (std::sscanf(line.c_str(), "Laser: stroke %d of %d follows%n", &number, &count, &used) != 2 ||
        used == 0)
        return false;
    points.clear();
    std::istringstream rest(line.substr(static_cast<size_t>(used)));
    std::string pair;
    while (rest >> pair)
    {
        Tovan2::Point_t<float> at;
        if (std::sscanf(pair.c_str(), "%f,%f", &at.x, &at.y) != 2)
            return false;
        points.push_back(at);
    }
    return true;
}

class WardDataLaserTest : public WardDataMiniGameTest
{
protected:
    // Room 5's first shift with its laser game open.
    Laser* openGame(CareLevel*& shift)
    {
        playsMiniGames = false;
        profile->setShiftIdAndFile(5, 1);
        shift = buildShift("script/shifts/shift5_1.lua");
        if (!shift)
            return nullptr;
        endBeginCard(shift);
        return openLaserGame(*shift);
    }

    // A press at the first point, a move a frame through the others with the button held, and the
    // release, all by mouse events at window pixels.
    void drag(const std::vector<Tovan2::Point_t<float>>& points)
    {
        if (points.empty())
            return;
        mouse(Mouse::Move, points.front());
        mouse(Mouse::LeftDown, points.front());
        for (size_t i = 1; i < points.size(); ++i)
        {
            step(kFrame);
            mouse(Mouse::Move, points[i]);
        }
        mouse(Mouse::LeftUp, points.back());
    }
};

class WardDataLaserLevels : public WardDataLaserTest, public ::testing::WithParamInterface<int>
{
};

// At each level a drag through exactly the points of each stroke's line finishes that stroke, and
// the last one wins the game without a penalty.
TEST_P(WardDataLaserLevels, ADragThroughTheLoggedPointsFinishesEachStroke)
{
    const int levelNumber = GetParam();
    profile->getMgTutStat().insert("LASER");
    run("ward.getMiniGameLevel = function() return " + std::to_string(levelNumber) + " end");
    CareLevel* shift = nullptr;
    Laser* game = openGame(shift);
    ASSERT_NE(game, nullptr) << takeLog();
    Tovan2::SmartPtr<Tovan2::Dialog> held(game);
    EXPECT_FALSE(game->isBroken()) << takeLog();
    ASSERT_EQ(game->getLevel(), levelNumber - 1);
    ASSERT_TRUE(stepUntil([&] { return game->isActive(); }, 5000));
    EXPECT_EQ(static_cast<int>(game->getStrokes().size()), levelNumber);

    size_t read = 0;
    for (int n = 1; n <= levelNumber; ++n)
    {
        const std::string log = takeLog();
        const size_t at = log.find("Laser: stroke " + std::to_string(n) + " of ", read);
        ASSERT_NE(at, std::string::npos) << "no line of stroke " << n << log.substr(read);
        const size_t end = std::min(log.find('\n', at), log.size());
        const std::string line = log.substr(at, end - at);
        read = end;
        int number = 0;
        int count = 0;
        std::vector<Tovan2::Point_t<float>> points;
        ASSERT_TRUE(readStrokeLine(line, number, count, points)) << line;
        EXPECT_EQ(count, levelNumber) << line;
        EXPECT_GE(points.size(), 2u) << line;
        drag(points);
        const std::string done = "Laser: stroke " + std::to_string(n) + " done";
        const std::string after = takeLog();
        const size_t found = after.find(done, read);
        LaserStroke* left = game->currentStroke();
        ASSERT_NE(found, std::string::npos)
            << line << after.substr(read) << "\nthe stroke left at order "
            << (left ? left->getThreshold() : -1.0f) << ", last point " << game->getLastPoint().x << ","
            << game->getLastPoint().y << " in its space";
        read = found + done.size();
        step(500);
    }
    EXPECT_EQ(game->getRewards(), game->getGoal());
    EXPECT_EQ(game->currentStroke(), nullptr);
    EXPECT_EQ(game->getPenaltyTime(), 0);
    EXPECT_EQ(takeLog().find("a press off the stroke"), std::string::npos);
    ASSERT_TRUE(stepUntil([&] { return shift->getPausedForMinigame() == 0; }, 30000)) << takeLog();
    EXPECT_EQ(shift->score().getMiniGameGrade(), 0);
    EXPECT_EQ(wardScriptErrors(), std::vector<std::string>());
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, WardDataLaserLevels, ::testing::Values(1, 2, 3, 4, 5));

// The first play driven only by the log, as a whole-program test drives it: the resident's OK and
// each stroke are clicked and dragged at the points the lines give, in the order they come; the
// tutorial's stroke wins the game and the ward goes on with the next level remembered.
TEST_F(WardDataLaserTest, TheFirstPlayIsPlayedFromTheLogLinesAloneAndTheWardGoesOn)
{
    CareLevel* shift = nullptr;
    Laser* game = openGame(shift);
    ASSERT_NE(game, nullptr) << takeLog();
    Tovan2::SmartPtr<Tovan2::Dialog> held(game);
    EXPECT_FALSE(game->isBroken()) << takeLog();
    EXPECT_EQ(shift->getPausedForMinigame(), 1);
    EXPECT_EQ(game->getMiniGameId(), "LASER");
    EXPECT_TRUE(game->isTutorialMode());

    size_t read = 0;
    int oks = 0;
    int strokes = 0;
    std::vector<std::vector<Tovan2::Point_t<float>>> pending;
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
                int number = 0;
                int count = 0;
                Tovan2::Point_t<float> at;
                std::vector<Tovan2::Point_t<float>> points;
                if (std::sscanf(line.c_str(),
                                "MiniGame \"LASER\": the resident's \"%63[^\"]\" waits for \"ok\" at %f,%f",
                                page, &at.x, &at.y) == 3)
                {
                    ++oks;
                    mouse(Mouse::Move, at);
                    mouse(Mouse::LeftDown, at);
                    mouse(Mouse::LeftUp, at);
                }
                else if (readStrokeLine(line, number, count, points))
                {
                    ++strokes;
                    pending.push_back(points);
                }
            }
            // Strokes are traced once the game lets the player play.
            if (game->isActive())
            {
                for (const auto& points : pending)
                    drag(points);
                pending.clear();
            }
            return game->hasFinishRun();
        },
        60000))
        << takeLog();
    EXPECT_EQ(oks, 1);
    EXPECT_EQ(strokes, 1);
    EXPECT_EQ(game->getRewards(), game->getGoal());
    EXPECT_EQ(game->getPenaltyTime(), 0);
    EXPECT_TRUE(profile->getMgTutStat().count("LASER") > 0);
    EXPECT_EQ(number("ward.getMiniGameLevel(level, 'Laser')"), 2);
    ASSERT_TRUE(stepUntil([&] { return shift->getPausedForMinigame() == 0; }, 30000)) << takeLog();
    EXPECT_EQ(shift->score().getMiniGameGrade(), 0);
    EXPECT_EQ(wardScriptErrors(), std::vector<std::string>());
}

} // namespace
} // namespace gametest
