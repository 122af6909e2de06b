// The ward's walks with the data folder's path settings ("script/walking.lua"): the nurse's walks
// across the walk-in clinic, round its furniture, cut the grid's staircases into slants and round
// the corners that the grid gives as right angles.
#include "engine/core/context/Services.h"
#include "game/world/context/LevelServices.h"
#include "game/world/objects/Object.h"
#include "game/world/path/Path.h"
#include "game/world/path/PathFinderAStar.h"
#include "game/world/path/PathSettings.h"
#include "game/world/tasks/WalkToTask.h"
#include "tests/game/level/shift/WardDataTest.h"

#include <cmath>
#include <memory>

namespace gametest
{
namespace
{

using Point = Tovan2::Point_t<float>;

constexpr float kPi = 3.14159265f;

// The largest change of direction from one leg of the path to the next, in radians; legs shorter
// than a hundredth of a pixel have no direction and are passed over.
float sharpestTurn(const Path& path)
{
    float sharpest = 0.0f;
    bool haveLeg = false;
    float previous = 0.0f;
    for (int32_t i = 0; i + 1 < path.size(); ++i)
    {
        const float dx = path[i + 1].x - path[i].x;
        const float dy = path[i + 1].y - path[i].y;
        if (std::hypot(dx, dy) < 0.01f)
            continue;
        const float direction = std::atan2(dy, dx);
        if (haveLeg)
        {
            float turn = std::fabs(direction - previous);
            if (turn > kPi)
                turn = 2.0f * kPi - turn;
            sharpest = std::max(sharpest, turn);
        }
        previous = direction;
        haveLeg = true;
    }
    return sharpest;
}

// The legs that run along neither axis.
int slantedLegs(const Path& path)
{
    int count = 0;
    for (int32_t i = 0; i + 1 < path.size(); ++i)
        if (std::fabs(path[i + 1].x - path[i].x) > 0.5f && std::fabs(path[i + 1].y - path[i].y) > 0.5f)
            ++count;
    return count;
}

float lengthOf(const Path& path)
{
    float length = 0.0f;
    for (int32_t i = 0; i + 1 < path.size(); ++i)
        length += std::hypot(path[i + 1].x - path[i].x, path[i + 1].y - path[i].y);
    return length;
}

class WardDataWalk : public WardDataTest
{
};

TEST_F(WardDataWalk, TheNursesWalksRoundTheFurnitureAreSlantedAndRounded)
{
    CareLevel* shift = buildShift("script/shifts/shift1_1.lua");
    ASSERT_NE(shift, nullptr) << takeLog();
    const PathSettings shipped = PathSettings::fromScripts();
    EXPECT_TRUE(shipped.doSlanting);
    EXPECT_TRUE(shipped.doRounding);
    PathSettings slantingOnly = shipped;
    slantingOnly.doRounding = false;
    Object* nurse = shift->tasks().getHero();
    ASSERT_NE(nurse, nullptr);
    iLevelServices* services = Tovan2::findService<iLevelServices>();
    ASSERT_NE(services, nullptr);
    struct Case
    {
        Point from;
        Point to;
    } cases[] = {
        // From the middle of the floor round the medicine cabinet to the cart.
        {{520, 660}, {470, 420}},
        // Between the two stations and on past the bandage table to the chairs.
        {{700, 700}, {180, 470}},
        // Round the couch to the check-out's line.
        {{980, 740}, {690, 400}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.from.x) + "," + std::to_string(c.from.y) + " to " +
                     std::to_string(c.to.x) + "," + std::to_string(c.to.y));
        nurse->setWorldPosition(c.from.x, c.from.y, 0.0f);
        auto walk = std::make_shared<WalkToTask>(nurse, Target::atPoint(c.to));
        walk->computePath();
        const Path& walked = walk->getPath();
        // The grid's own way, straightened only: cell corners and right angles.
        PathFinderAStar fresh;
        Path corners;
        ASSERT_TRUE(
            Path::calculate(corners, fresh, services, Target::atPoint(c.from), Target::atPoint(c.to)));
        Path::smooth(corners, PathSettings());
        Path slanted;
        for (const Point& point : corners)
            slanted.pushBack(point);
        Path::smooth(slanted, slantingOnly);

        EXPECT_GT(sharpestTurn(corners), 1.5f);
        EXPECT_LT(slanted.size(), corners.size()) << "a staircase became a slant";
        EXPECT_LT(sharpestTurn(walked), 0.35f) << "every corner rounded";
        EXPECT_GT(slantedLegs(walked), slantedLegs(corners));
        EXPECT_LT(lengthOf(walked), lengthOf(corners));
        ASSERT_GE(walked.size(), 2);
        EXPECT_EQ(walked[0], c.from);
        EXPECT_EQ(walked[walked.size() - 1], c.to);
    }
    EXPECT_EQ(wardScriptErrors(), std::vector<std::string>());
}

} // namespace
} // namespace gametest
