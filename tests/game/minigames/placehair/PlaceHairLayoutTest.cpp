// The hair planting game's pure rules: draws below a bound, the tray's slots, the overlap of spots,
// the nearest free point within the radius, and the decoys' colours and count.
#include "game/minigames/placehair/PlaceHairLayout.h"

#include "engine/core/containers/Random.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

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

// Every slot of the tray, for pictures of many sizes and many seeds: the picture lies wholly in the
// tray and no two footprints overlap, so the loose hairs keep apart whichever slots they take. The
// game's own pictures (48 x 64) get room for more hairs than its top level lays out (40).
TEST(PlaceHairLayout, TheTraysSlotsHoldEachPictureWhollyInTheTrayWithFootprintsApart)
{
    const Tovan2::Rectangle_t<float> tray(PlaceHairLayout::TRAY_LEFT, PlaceHairLayout::TRAY_TOP,
                                          PlaceHairLayout::TRAY_WIDTH, PlaceHairLayout::TRAY_HEIGHT);
    for (const auto& [w, h] :
         {std::pair<float, float>{48, 64}, {20, 30}, {596, 135}, {300, 134}, {24, 67}, {25, 68}, {47, 63}})
    {
        ASSERT_TRUE(PlaceHairLayout::fitsTray(w, h));
        for (uint64_t seed = 1; seed <= 50; ++seed)
        {
            Tovan2::Rand random(seed);
            const std::vector<Tovan2::Point_t<float>> slots = PlaceHairLayout::traySlots(random, w, h);
            ASSERT_FALSE(slots.empty()) << w << "x" << h;
            std::vector<Tovan2::Rectangle_t<float>> footprints;
            for (const Tovan2::Point_t<float>& p : slots)
            {
                EXPECT_TRUE(tray.containsRect(p.x, p.y, w, h))
                    << w << "x" << h << " at " << p.x << "," << p.y;
                const Tovan2::Rectangle_t<float> f = PlaceHairLayout::hairFootprint(p, w, h);
                for (const Tovan2::Rectangle_t<float>& o : footprints)
                    ASSERT_FALSE(f.x < o.x + o.width && o.x < f.x + f.width && f.y < o.y + o.height &&
                                 o.y < f.y + f.height)
                        << w << "x" << h << " seed " << seed;
                footprints.push_back(f);
            }
            if (w == 48 && h == 64)
            {
                EXPECT_GE(slots.size(), 40u);
            }
        }
    }
    // A picture of no size still gets slots in the tray.
    for (const auto& [w, h] : {std::pair<float, float>{1, 1}, {0, 0}})
    {
        Tovan2::Rand random(1);
        const std::vector<Tovan2::Point_t<float>> slots = PlaceHairLayout::traySlots(random, w, h);
        ASSERT_FALSE(slots.empty());
        for (const Tovan2::Point_t<float>& p : slots)
            ASSERT_TRUE(tray.containsRect(p.x, p.y, w, h)) << w << "x" << h;
    }
    // The order and the play are the generator's: the same seed lays the same tray.
    Tovan2::Rand a(7);
    Tovan2::Rand b(7);
    EXPECT_EQ(PlaceHairLayout::traySlots(a, 48, 64), PlaceHairLayout::traySlots(b, 48, 64));
    for (const auto& [w, h] : {std::pair<float, float>{597, 10}, {10, 136}, {-1, 10}})
    {
        EXPECT_FALSE(PlaceHairLayout::fitsTray(w, h)) << w << "x" << h;
        Tovan2::Rand random(1);
        EXPECT_TRUE(PlaceHairLayout::traySlots(random, w, h).empty());
    }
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
