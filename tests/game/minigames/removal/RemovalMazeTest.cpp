// The maze's rules apart from the scene: the configuration's limits, the band limits per level
// and reward, the mask reads kept inside the mask, and the way to the next gate that a stepped
// drag through its points follows without touching a wall.
#include "game/minigames/removal/RemovalMaze.h"
#include "game/minigames/removal/RemovalWayFinder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

// A corridor bending once: along y 20 … 39 from x 0 to 99, then down x 80 … 99 to y 99. Its
// values fall from 200 to 100 where it turns down, and to 60 at y 70; walls are 0.
struct BentMaze
{
    static constexpr int W = 120;
    static constexpr int H = 100;
    std::vector<uint8_t> bytes = std::vector<uint8_t>(W * H, 0);

    BentMaze()
    {
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
            {
                const bool across = y >= 20 && y < 40 && x >= 2 && x < 100;
                const bool down = x >= 80 && x < 100 && y >= 20 && y < 98;
                if (across || down)
                    bytes[y * W + x] = y >= 70 ? 60 : (x >= 80 && y >= 40 ? 100 : 200);
            }
    }
    MazeMask view() const { return {bytes.data(), W, H}; }
};

TEST(RemovalMazeTest, TheConfigurationNeedsEnoughLimitsAndGatesForTheLevel)
{
    struct Case
    {
        int level, colorValues, gates, versions;
        bool ok;
    } cases[] = {
        {0, 2, 1, 1, true},  {4, 6, 5, 3, true},  {4, 5, 5, 3, false}, {4, 6, 4, 3, false},
        {0, 1, 1, 1, false}, {0, 2, 0, 1, false}, {0, 2, 1, 0, false}, {2, 4, 3, 1, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RemovalMaze::checkConfiguration(c.level, c.colorValues, c.gates, c.versions).empty(), c.ok)
            << c.level << " " << c.colorValues << " " << c.gates << " " << c.versions;
}

TEST(RemovalMazeTest, TheBandFallsOneLimitForEveryGatePassed)
{
    const std::vector<int> limits = {40, 80, 120, 160, 200, 240};
    struct Case
    {
        int level, rewards, lo, hi;
    } cases[] = {
        {0, 0, 40, 80},
        {4, 0, 200, 240},
        {4, 4, 40, 80},
        {2, 1, 80, 120},
        {2, 0, 120, 160},
        // beyond the list: never reached, never below
        {5, 0, 240, 256},
        {0, 2, 0, 0},
    };
    for (const Case& c : cases)
    {
        const MazeBand band = RemovalMaze::bandFor(limits, c.level, c.rewards);
        EXPECT_EQ(band.lo, c.lo) << c.level << "/" << c.rewards;
        EXPECT_EQ(band.hi, c.hi) << c.level << "/" << c.rewards;
    }
}

TEST(RemovalMazeTest, ReadsStayInsideTheMask)
{
    BentMaze maze;
    const MazeMask mask = maze.view();
    EXPECT_EQ(mask.valueAt(10.7f, 30.2f), 200);
    // Outside on every side, and not a number: the nearest pixel inside.
    EXPECT_EQ(mask.valueAt(-50.0f, 30.0f), 0);
    EXPECT_EQ(mask.valueAt(90.0f, 1e9f), 0);
    EXPECT_EQ(mask.valueAt(90.0f, 97.0f), 60);
    EXPECT_EQ(mask.valueAt(std::nanf(""), 30.0f), 0);
    EXPECT_EQ(mask.at(mask.width, 0), 0);
    EXPECT_EQ(mask.at(-1, 30), 0);
    EXPECT_EQ(MazeMask().valueAt(1.0f, 1.0f), 0);
}

TEST(RemovalMazeTest, TheWayReachesJustPastTheGateInShortStraightSteps)
{
    BentMaze maze;
    const MazeMask mask = maze.view();
    // From the start to the band of 100 behind the bend, then from there to the band of 60.
    struct Case
    {
        MazeBand band;
        Tovan2::Point_t<float> start;
        int arrive;
    } cases[] = {{{80, 120}, {6.0f, 30.0f}, 100}, {{40, 80}, {90.0f, 45.0f}, 60}};
    for (const Case& c : cases)
    {
        const std::vector<Tovan2::Point_t<float>> way = RemovalMaze::findWay(mask, c.band, c.start, {});
        ASSERT_GE(way.size(), 2u);
        EXPECT_EQ(mask.valueAt(way.back().x, way.back().y), c.arrive);
        // A drag stepped one pixel at a time through the points stays on the path until it
        // arrives, and arrives only at its end.
        for (size_t i = 1; i < way.size(); ++i)
        {
            const float length = std::hypot(way[i].x - way[i - 1].x, way[i].y - way[i - 1].y);
            EXPECT_LE(length, RemovalMaze::WAY_STEP + 0.01f);
            for (float t = 0.0f; t <= 1.0f; t += 0.5f / length)
            {
                const int v = mask.valueAt(way[i - 1].x + (way[i].x - way[i - 1].x) * t,
                                           way[i - 1].y + (way[i].y - way[i - 1].y) * t);
                EXPECT_GE(v, c.band.lo) << "a wall at step " << i;
            }
        }
    }
}

TEST(RemovalMazeTest, TheWayKeepsClearOfTheBlockedPlacesOrThereIsNone)
{
    BentMaze maze;
    const MazeMask mask = maze.view();
    // The upper half of the corridor blocked: the way runs below it.
    const std::vector<Tovan2::Rectangle_t<float>> half = {{30.0f, 0.0f, 20.0f, 30.0f}};
    const std::vector<Tovan2::Point_t<float>> way =
        RemovalMaze::findWay(mask, {80, 120}, {6.0f, 30.0f}, half);
    ASSERT_FALSE(way.empty());
    for (const Tovan2::Point_t<float>& p : way)
        EXPECT_FALSE(half[0].contains(p.x, p.y));
    // Blocked across: no way. A start on a wall: no way.
    EXPECT_TRUE(RemovalMaze::findWay(mask, {80, 120}, {6.0f, 30.0f}, {{30.0f, 0.0f, 20.0f, 60.0f}}).empty());
    EXPECT_TRUE(RemovalMaze::findWay(mask, {80, 120}, {6.0f, 5.0f}, {}).empty());
    EXPECT_TRUE(RemovalMaze::findWay(MazeMask(), {80, 120}, {6.0f, 30.0f}, {}).empty());
}

TEST(RemovalMazeTest, AFinderKeptBetweenWaysFindsWhatAFreshSearchFinds)
{
    BentMaze maze;
    const MazeMask mask = maze.view();
    // One play: the first gate's way, the obstacle coming into the corridor and moving on, the
    // next gate's band once the first is passed, and the obstacle moving again in it.
    const Tovan2::Rectangle_t<float> upper{30.0f, 0.0f, 20.0f, 30.0f};
    const Tovan2::Rectangle_t<float> lower{30.0f, 31.0f, 20.0f, 30.0f};
    const Tovan2::Rectangle_t<float> right{70.0f, 50.0f, 20.5f, 8.0f};
    const Tovan2::Rectangle_t<float> left{89.5f, 50.0f, 20.0f, 8.0f};
    struct Case
    {
        MazeBand band;
        Tovan2::Point_t<float> start;
        std::vector<Tovan2::Rectangle_t<float>> blocked;
    } cases[] = {
        {{80, 120}, {6.0f, 30.0f}, {}},      {{80, 120}, {6.0f, 30.0f}, {upper}},
        {{80, 120}, {6.0f, 30.0f}, {lower}}, {{40, 80}, {90.0f, 45.0f}, {lower}},
        {{40, 80}, {90.0f, 45.0f}, {right}}, {{40, 80}, {90.0f, 45.0f}, {left}},
        {{40, 80}, {90.0f, 45.0f}, {}},
    };
    MazeWayFinder kept(mask);
    std::vector<std::vector<Tovan2::Point_t<float>>> ways;
    for (const Case& c : cases)
    {
        ways.push_back(kept.find(c.band, c.start, c.blocked));
        EXPECT_FALSE(ways.back().empty()) << ways.size();
        EXPECT_EQ(ways.back(), RemovalMaze::findWay(mask, c.band, c.start, c.blocked)) << ways.size();
    }
    // The obstacles' moves change the way: nothing of an earlier place is kept.
    EXPECT_NE(ways[1], ways[2]);
    EXPECT_NE(ways[4], ways[5]);
}

} // namespace
