// The hair planting game's pure rules: draws below a bound, the tray places, the overlap of spots,
// the nearest free point within the radius, and the decoys' colours and count.
#include "game/minigames/placehair/PlaceHairLayout.h"

#include "engine/core/containers/Random.h"

#include <gtest/gtest.h>

#include <set>

namespace
{

using Points = std::vector<std::vector<Tovan2::Point_t<float>>>;

TEST(PlaceHairLayout, DrawsStayBelowTheBoundAndANegativeBoundDrawsTowardsIt)
{
    Tovan2::Rand random(3);
    struct Case
    {
        int n;
        int low;
        int high;
    };
    for (const Case& c : {Case{1, 0, 0}, Case{7, 0, 6}, Case{596, 0, 595}, Case{-3, -2, 0}, Case{0, 0, 0},
                          Case{500000, 0, 499999}})
    {
        std::set<int> seen;
        for (int i = 0; i < 400; ++i)
        {
            const int value = PlaceHairLayout::drawBelow(random, c.n);
            EXPECT_GE(value, c.low) << c.n;
            EXPECT_LE(value, c.high) << c.n;
            seen.insert(value);
        }
        if (c.n > 1 && c.n < 10)
        {
            EXPECT_EQ(static_cast<int>(seen.size()), c.n) << c.n;
        }
    }
}

TEST(PlaceHairLayout, AHairIsPlacedWhollyInTheTrayAndOneTooLargeDoesNotFit)
{
    Tovan2::Rand random(8);
    for (const auto& [w, h] : {std::pair<float, float>{48, 64}, {596, 135}, {1, 1}, {300, 134}})
    {
        ASSERT_TRUE(PlaceHairLayout::fitsTray(w, h));
        for (int i = 0; i < 200; ++i)
        {
            const Tovan2::Point_t<float> p = PlaceHairLayout::trayPlace(random, w, h);
            EXPECT_GE(p.x, PlaceHairLayout::TRAY_LEFT);
            EXPECT_GE(p.y, PlaceHairLayout::TRAY_TOP);
            EXPECT_LE(p.x + w, PlaceHairLayout::TRAY_LEFT + PlaceHairLayout::TRAY_WIDTH);
            EXPECT_LE(p.y + h, PlaceHairLayout::TRAY_TOP + PlaceHairLayout::TRAY_HEIGHT);
        }
    }
    for (const auto& [w, h] : {std::pair<float, float>{597, 10}, {10, 136}, {-1, 10}})
        EXPECT_FALSE(PlaceHairLayout::fitsTray(w, h)) << w << "x" << h;
}

TEST(PlaceHairLayout, SpotsCollideWhenTheirRectanglesOverlap)
{
    struct Case
    {
        Tovan2::Rectangle_t<int> candidate;
        Tovan2::Rectangle_t<int> earlier;
        bool collides;
    };
    for (const Case& c :
         {Case{{0, 0, 40, 30}, {0, 0, 40, 30}, true}, Case{{0, 0, 40, 30}, {39, 29, 40, 30}, true},
          Case{{0, 0, 40, 30}, {40, 0, 40, 30}, false}, Case{{0, 0, 40, 30}, {0, 30, 40, 30}, false},
          Case{{50, 50, 40, 30}, {11, 21, 40, 30}, true}, Case{{50, 50, 40, 30}, {10, 50, 40, 30}, false},
          Case{{0, 0, 0, 30}, {0, 0, 40, 30}, false}, Case{{0, 0, 40, 30}, {0, 0, -1, 30}, false}})
        EXPECT_EQ(PlaceHairLayout::collides(c.candidate, c.earlier), c.collides)
            << c.candidate.x << "," << c.candidate.y << " / " << c.earlier.x << "," << c.earlier.y;
}

TEST(PlaceHairLayout, TheNearestFreePointWithinTheRadiusIsTakenAndTheFirstOnATie)
{
    const Points points = {{{0, 0}, {10, 0}}, {{20, 0}, {10, 10}}};
    struct Case
    {
        Tovan2::Point_t<float> at;
        float radius;
        int spot;
        int point;
    };
    for (const Case& c : {Case{{1, 0}, 1.0f, 0, 0}, Case{{1.5f, 0}, 1.0f, -1, -1}, Case{{9, 1}, 5.0f, 0, 1},
                          Case{{15, 0}, 5.0f, 0, 1}, Case{{16, 0}, 5.0f, 1, 0}, Case{{10, 5}, 5.0f, 0, 1},
                          Case{{10, 6}, 5.0f, 1, 1}, Case{{50, 50}, 30.0f, -1, -1}, Case{{0, 0}, 0.0f, 0, 0}})
    {
        const NearestPoint nearest = PlaceHairLayout::nearestFreePoint(points, c.at, c.radius);
        EXPECT_EQ(nearest.spot, c.spot) << c.at.x << "," << c.at.y;
        EXPECT_EQ(nearest.point, c.point) << c.at.x << "," << c.at.y;
    }
    EXPECT_EQ(PlaceHairLayout::nearestFreePoint({}, {0, 0}, 100.0f).spot, -1);
}

TEST(PlaceHairLayout, DecoysTakeTheOtherColoursAndTheirCountTheLevelsRange)
{
    EXPECT_EQ(PlaceHairLayout::decoyColors("brown"), (std::vector<std::string>{"blond", "black"}));
    EXPECT_EQ(PlaceHairLayout::decoyColors("blond"), (std::vector<std::string>{"brown", "black"}));
    EXPECT_EQ(PlaceHairLayout::decoyColors("red"), (std::vector<std::string>{"blond", "brown", "black"}));
    Tovan2::Rand random(4);
    struct Case
    {
        int min;
        int max;
        int low;
        int high;
    };
    // With the bounds the wrong way round the count lies in max + 1 … min.
    for (const Case& c : {Case{0, 0, 0, 0}, Case{2, 5, 2, 4}, Case{6, 6, 6, 6}, Case{8, 3, 4, 8}})
        for (int i = 0; i < 200; ++i)
        {
            const int n = PlaceHairLayout::drawDecoyCount(random, c.min, c.max);
            EXPECT_GE(n, c.low) << c.min << ".." << c.max;
            EXPECT_LE(n, c.high) << c.min << ".." << c.max;
        }
}

} // namespace
