// The X-ray puzzle's pure rules: the drag threshold, the scatter draws kept to the mask's area (a
// mask smaller than the piece is a miss, never a read beside it) with their cap, the number of
// pieces fixed at set-up, and the visible point of a covered piece.
#include "game/minigames/xray/XRayPuzzle.h"

#include "engine/core/containers/Random.h"

#include <gtest/gtest.h>

namespace
{

using Point = Tovan2::Point_t<float>;
using Box = Tovan2::Rectangle_t<float>;

TEST(XRayPuzzle, APressBecomesADragOnlyPastThirtyPixelsInXOrY)
{
    struct Case
    {
        float dx, dy;
        bool drags;
    };
    for (const Case& c : {Case{30, 30, false}, Case{-30, -30, false}, Case{31, 0, true}, Case{0, 31, true},
                          Case{-31, 0, true}, Case{0, -31, true}, Case{30.5f, 0, true}, Case{0, 0, false}})
        EXPECT_EQ(XRayPuzzle::startsDrag(Point(100, 100), Point(100 + c.dx, 100 + c.dy)), c.drags)
            << c.dx << "," << c.dy;
}

TEST(XRayPuzzle, AScatteredCentreLiesOnTheMaskWithTheWholePieceInsideTheArea)
{
    Tovan2::Rand random(7);
    const auto band = [](int32_t x, int32_t y) { return x >= 100 && x < 140 && y >= 20 && y < 60; };
    for (int k = 0; k < 200; ++k)
    {
        const XRayPuzzle::Scatter place = XRayPuzzle::scatter(random, 200, 80, 30.0f, 20.0f, band);
        ASSERT_TRUE(place.onMask);
        EXPECT_TRUE(band(place.centre.x, place.centre.y));
        EXPECT_GE(place.centre.x, 15);
        EXPECT_LT(place.centre.x, 200 - 15);
    }
}

// A mask narrower or lower than the piece, or without any set bit: every draw is a miss, the bit is
// never asked outside the area, and the last of the capped tries stands.
TEST(XRayPuzzle, AMaskThatCannotHoldThePieceIsAMissAfterTheCappedTries)
{
    struct Case
    {
        int32_t width, height;
        float w, h;
    };
    for (const Case& c :
         {Case{10, 10, 40, 40}, Case{0, 0, 40, 40}, Case{100, 5, 20, 20}, Case{50, 50, 10, 10}})
    {
        Tovan2::Rand random(3);
        int asked = 0;
        const auto none = [&](int32_t x, int32_t y)
        {
            ++asked;
            EXPECT_TRUE(x >= 0 && y >= 0 && x < c.width && y < c.height) << x << "," << y;
            return false;
        };
        const XRayPuzzle::Scatter place = XRayPuzzle::scatter(random, c.width, c.height, c.w, c.h, none);
        EXPECT_FALSE(place.onMask) << c.width << "x" << c.height;
        EXPECT_LE(asked, XRayPuzzle::SCATTER_TRIES);
    }
}

TEST(XRayPuzzle, TheDrawBelowFollowsTheSignOfItsBound)
{
    Tovan2::Rand random(5);
    EXPECT_EQ(XRayPuzzle::drawBelow(random, 0), 0);
    for (int k = 0; k < 100; ++k)
    {
        const int32_t up = XRayPuzzle::drawBelow(random, 7);
        EXPECT_TRUE(up >= 0 && up < 7) << up;
        const int32_t down = XRayPuzzle::drawBelow(random, -7);
        EXPECT_TRUE(down > -7 && down <= 0) << down;
    }
}

TEST(XRayPuzzle, ThePiecesFixedAreTheObjectsLessTheLooseOnesAndNeverBelowNone)
{
    EXPECT_EQ(XRayPuzzle::fixedTarget(12, 2), 10);
    EXPECT_EQ(XRayPuzzle::fixedTarget(12, 12), 0);
    EXPECT_EQ(XRayPuzzle::fixedTarget(12, 20), 0);
    EXPECT_EQ(XRayPuzzle::fixedTarget(12, -3), 12);
}

TEST(XRayPuzzle, AVisiblePointIsOneNoBoxAboveCovers)
{
    const std::vector<Box> boxes = {Box(0, 0, 40, 40), Box(0, 0, 30, 40), Box(100, 0, 40, 40)};
    const std::optional<Point> point = XRayPuzzle::visiblePoint(boxes, 0);
    ASSERT_TRUE(point.has_value());
    EXPECT_GE(point->x, 30.0f);
    EXPECT_LT(point->x, 40.0f);
    // The top box shows at its centre; a box covered all over has none.
    EXPECT_NEAR(XRayPuzzle::visiblePoint(boxes, 2)->x, 120.0f, XRayPuzzle::DRAG_THRESHOLD / 10.0f);
    EXPECT_FALSE(XRayPuzzle::visiblePoint({Box(10, 10, 20, 20), Box(0, 0, 40, 40)}, 0).has_value());
    EXPECT_FALSE(XRayPuzzle::visiblePoint(boxes, 3).has_value());
}

} // namespace
