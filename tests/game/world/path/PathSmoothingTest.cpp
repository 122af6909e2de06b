// Smoothing a path: straightening runs of corners, slanting staircases into diagonals, rounding
// corners into arcs, and the scripts' "pathSettings" that ask for them.
#include "game/world/path/Path.h"
#include "game/world/path/PathSettings.h"
#include "tests/support/CaseName.h"
#include "tests/support/game/GameTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace gametest
{
namespace
{

using Point = Tovan2::Point_t<float>;
using Points = std::vector<Point>;

Path pathOf(const Points& points)
{
    Path path;
    for (const Point& point : points)
        path.pushBack(point);
    return path;
}

Points pointsOf(const Path& path)
{
    return Points(path.begin(), path.end());
}

// Path::smooth changes the path in place; working on a copy leaves the caller's points as they are
// for comparison.
Points smoothed(const Points& points, const PathSettings& settings)
{
    Path path = pathOf(points);
    Path::smooth(path, settings);
    return pointsOf(path);
}

float distance(const Point& a, const Point& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

TEST(PathSmoothing, StraighteningKeepsTheEndsOfEachRun)
{
    // Default settings ask for neither slanting nor rounding, which leaves straightening as the
    // only stage that runs.
    const PathSettings none;
    EXPECT_EQ(smoothed({{0, 0}, {32, 0}, {64, 0}, {96, 0}}, none), (Points{{0, 0}, {96, 0}}));
    // The corner (0, 64) ends the run along x = 0 and begins the one along y = 64, so it stays
    // while the middle point of each run goes.
    EXPECT_EQ(smoothed({{0, 0}, {0, 32}, {0, 64}, {32, 64}, {64, 64}}, none),
              (Points{{0, 0}, {0, 64}, {64, 64}}));
    // Only equal x or equal y count: a diagonal stays.
    EXPECT_EQ(smoothed({{0, 0}, {10, 10}, {20, 20}}, none), (Points{{0, 0}, {10, 10}, {20, 20}}));
    // Two points are left alone.
    EXPECT_EQ(smoothed({{0, 0}, {0, 0}}, none), (Points{{0, 0}, {0, 0}}));
}

struct SlantCase
{
    std::string name;
    float maxAxisDelta;
    // How far a skipped corner may lie from the diagonal that replaces it. The first two cases set
    // it just above and just below 7.07.
    float maxPointDelta;
    float maxSlope;
    Points expected;
};

using testsupport::operator<<;

class PathSlanting : public testing::TestWithParam<SlantCase>
{
};

// No three points in a row of this staircase share an x or a y, so straightening leaves it whole
// and any change comes from slanting.
TEST_P(PathSlanting, AStaircaseBecomesTheLongestAcceptableDiagonal)
{
    const SlantCase& c = GetParam();
    PathSettings settings;
    settings.doSlanting = true;
    settings.maxAxisDelta = c.maxAxisDelta;
    settings.maxPointDelta = c.maxPointDelta;
    settings.maxSlope = c.maxSlope;
    EXPECT_EQ(smoothed({{0, 0}, {10, 0}, {10, 10}, {20, 10}, {20, 20}}, settings), c.expected);
}

// From (0, 0) to (20, 10) the skipped corners lie only 100 / sqrt(500) = 4.47 away, so a limit of
// 7 allows that diagonal but not the one to (20, 20). Its slope of 0.5 is the flattest the
// staircase offers, which is why a limit of 0.4 leaves every corner in place.
INSTANTIATE_TEST_SUITE_P(
    PathSmoothing, PathSlanting,
    testing::Values(
        // The outer corners lie 7.07 from the diagonal.
        SlantCase{"within 8 one diagonal", 100, 8, 1, {{0, 0}, {20, 20}}},
        SlantCase{"within 7 a flatter diagonal first", 100, 7, 1, {{0, 0}, {20, 10}, {20, 20}}},
        SlantCase{"no axis delta no diagonal", 0, 8, 1, {{0, 0}, {10, 0}, {10, 10}, {20, 10}, {20, 20}}},
        SlantCase{"a slope limit below one", 100, 8, 0.4f, {{0, 0}, {10, 0}, {10, 10}, {20, 10}, {20, 20}}}),
    testsupport::NameField());

TEST(PathSmoothing, SlantingIsOnlyDoneWhenAskedFor)
{
    // The limits are those that gave a single diagonal above; only doSlanting is left at its
    // default, so the flag alone must keep the staircase.
    PathSettings settings;
    settings.maxAxisDelta = 100;
    settings.maxPointDelta = 8;
    settings.maxSlope = 1;
    const Points staircase = {{0, 0}, {10, 0}, {10, 10}, {20, 10}, {20, 20}};
    EXPECT_EQ(smoothed(staircase, settings), staircase);
}

// Everything apart from rounding stays at its default, so no slanting moves the corners before
// they are rounded.
PathSettings rounding(float radius, float anglePerArcPoint)
{
    PathSettings settings;
    settings.doRounding = true;
    settings.roundingRadius = radius;
    settings.anglePerArcPoint = anglePerArcPoint;
    return settings;
}

TEST(PathSmoothing, ARightAngleBecomesAQuarterCircle)
{
    const Points path = smoothed({{0, 0}, {100, 0}, {100, 100}}, rounding(20, 0.2f));
    // ceil((pi / 2) / 0.2) = 8 segments: 9 arc points between the two ends.
    ASSERT_EQ(path.size(), 11u);
    EXPECT_EQ(path.front(), Point(0, 0));
    EXPECT_EQ(path.back(), Point(100, 100));
    // The arc leaves the first leg 20 units before the corner, at (80, 0), and meets the second 20
    // units after it, at (100, 20). Both are 20 away from (80, 20). The corner itself is no longer
    // in the path.
    const Point centre(80, 20);
    EXPECT_NEAR(path[1].x, 80.0f, 1e-4f);
    EXPECT_NEAR(path[1].y, 0.0f, 1e-4f);
    EXPECT_NEAR(path[9].x, 100.0f, 1e-4f);
    EXPECT_NEAR(path[9].y, 20.0f, 1e-4f);
    for (size_t i = 1; i <= 9; ++i)
        EXPECT_NEAR(distance(path[i], centre), 20.0f, 1e-3f) << i;
    // The arc turns one way, in equal steps.
    for (size_t i = 2; i <= 9; ++i)
        EXPECT_NEAR(distance(path[i], path[i - 1]), distance(path[2], path[1]), 1e-3f) << i;
}

TEST(PathSmoothing, UnequalLegsGiveAnArcWhoseRadiusChanges)
{
    const Points path = smoothed({{70, 0}, {100, 0}, {100, 100}}, rounding(20, 0.2f));
    ASSERT_EQ(path.size(), 11u);
    // Half the short leg, the whole radius on the long one.
    EXPECT_NEAR(distance(path[1], Point(100, 0)), 15.0f, 1e-4f);
    EXPECT_NEAR(distance(path[9], Point(100, 0)), 20.0f, 1e-4f);
    // The short leg of 30 allows only 15 units, so the arc runs from (85, 0) to (100, 20). Seen
    // from (85, 20) the radius goes from 20 to 15, and point 5, after four of the eight segments,
    // has the mean of 17.5.
    const Point centre(85, 20);
    EXPECT_NEAR(distance(path[1], centre), 20.0f, 1e-3f);
    EXPECT_NEAR(distance(path[9], centre), 15.0f, 1e-3f);
    EXPECT_NEAR(distance(path[5], centre), 17.5f, 1e-3f);
}

TEST(PathSmoothing, ARadiusOfZeroKeepsTheCorner)
{
    EXPECT_EQ(smoothed({{0, 0}, {100, 0}, {100, 100}}, rounding(0, 0.2f)),
              (Points{{0, 0}, {100, 0}, {100, 100}}));
}

TEST(PathSmoothing, ParallelLegsKeepTheirCorner)
{
    // The points are on a slanted line, so straightening does not remove the middle one. It then
    // reaches rounding as a corner between legs of the same direction, where there is no turn to
    // draw an arc for.
    EXPECT_EQ(smoothed({{0, 0}, {10, 10}, {20, 20}}, rounding(20, 0.2f)),
              (Points{{0, 0}, {10, 10}, {20, 20}}));
}

TEST(PathSmoothing, AnAngleWithoutAPointCountKeepsTheCorner)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    // None of these gives a usable number of segments: a quarter turn divided by 0 has no finite
    // result, divided by -0.5 it is negative, and with NaN it is no number. The corner has to stay
    // instead.
    for (const float angle : {0.0f, -0.5f, nan})
        EXPECT_EQ(smoothed({{0, 0}, {100, 0}, {100, 100}}, rounding(20, angle)),
                  (Points{{0, 0}, {100, 0}, {100, 100}}))
            << angle;
    // A corner whose arc angle is no number (a leg of infinite length).
    EXPECT_EQ(smoothed({{0, 0}, {infinity, 0}, {infinity, 100}}, rounding(20, 0.2f)).size(), 3u);
}

TEST(PathSmoothing, ATinyAngleGivesABoundedArc)
{
    // A quarter turn divided by 1e-30 would ask for about 1.6e30 segments, more than any integer
    // count here could hold, so the number has to be limited before it is used.
    const Points path = smoothed({{0, 0}, {100, 0}, {100, 100}}, rounding(20, 1e-30f));
    EXPECT_GT(path.size(), 100u);
    // At most 1025 arc points, which is 1024 segments, plus the two ends of the path.
    EXPECT_LE(path.size(), 2u + 1025u);
    // Limiting the count must not cut the arc short: its last point still lies on the second leg,
    // 20 units after the corner.
    EXPECT_NEAR(distance(path[path.size() - 2], Point(100, 20)), 0.0f, 1e-3f);
}

TEST(PathSmoothing, AllStagesTogether)
{
    PathSettings settings = rounding(10, 0.5f);
    settings.doSlanting = true;
    settings.maxAxisDelta = 100;
    settings.maxPointDelta = 8;
    settings.maxSlope = 1;
    // Straightened to (0, 0), (10, 0), (10, 10), (20, 10), (20, 100); slanted to (0, 0), (20, 10),
    // (20, 100); rounded at (20, 10) from 10 units up the diagonal to 10 units down the leg.
    const Points path =
        smoothed({{0, 0}, {5, 0}, {10, 0}, {10, 10}, {20, 10}, {20, 20}, {20, 60}, {20, 100}}, settings);
    ASSERT_GE(path.size(), 5u);
    EXPECT_EQ(path.front(), Point(0, 0));
    EXPECT_EQ(path.back(), Point(20, 100));
    // The diagonal is sqrt(500) = 22.4 long and half of it is 11.2, so the full radius of 10 fits.
    // The same holds for the second leg with its 90 units.
    EXPECT_NEAR(distance(path[1], Point(20, 10)), 10.0f, 1e-4f);
    // A point lies on the line from (0, 0) to (20, 10) exactly when 10 times its x equals 20 times
    // its y.
    EXPECT_NEAR(std::fabs(path[1].x * 10.0f - path[1].y * 20.0f), 0.0f, 1e-2f) << "on the diagonal";
    EXPECT_NEAR(distance(path[path.size() - 2], Point(20, 20)), 0.0f, 1e-4f);
}

class PathSettingsFromScripts : public GameTest
{
};

TEST_F(PathSettingsFromScripts, TheGlobalTableIsReadAfreshOnEverySmoothing)
{
    const Points staircase = {{0, 0}, {10, 0}, {10, 10}, {20, 10}, {20, 20}};
    Path path = pathOf(staircase);
    // Without the table only straightening runs.
    Path::smooth(path);
    EXPECT_EQ(pointsOf(path), staircase);

    // The values come in mixed forms on purpose: the number 1 has to count as true, and the string
    // '8' has to be read as 8.
    run("pathSettings = {doSlanting = 1, maxAxisDelta = 100, maxPointDelta = '8', maxSlope = 1}");
    const PathSettings read = PathSettings::fromScripts();
    EXPECT_TRUE(read.doSlanting);
    EXPECT_EQ(read.maxPointDelta, 8.0f);
    EXPECT_FALSE(read.doRounding);
    // The same path again, still without settings passed in. The change from the first call can
    // only come from the table that was set in between.
    Path::smooth(path);
    EXPECT_EQ(pointsOf(path), (Points{{0, 0}, {20, 20}}));

    // A new table replaces the old one, so nothing of the earlier slanting may remain. The empty
    // table given as the radius is no number and has to be read as 0.
    run("pathSettings = {doSlanting = false, doRounding = true, roundingRadius = {}, anglePerArcPoint = "
        "0.2}");
    const PathSettings other = PathSettings::fromScripts();
    EXPECT_FALSE(other.doSlanting);
    EXPECT_TRUE(other.doRounding);
    EXPECT_EQ(other.roundingRadius, 0.0f);
    EXPECT_FLOAT_EQ(other.anglePerArcPoint, 0.2f);
    // Removes the global, so that no smoothing after this test picks up its settings.
    run("pathSettings = nil");
}

} // namespace
} // namespace gametest
