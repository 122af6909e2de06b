// The sore spot game's draws: a spot lies on the body and apart from the earlier ones while the
// body leaves room, closer when it does not, and the search ends even on a body of a few pixels or
// none; a look not taken yet is always accepted and each taken look counts; both mirrorings come.
#include "game/minigames/sorespot/SoreSpotLayout.h"

#include "engine/core/containers/Random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

namespace
{

using SoreSpotPixel = Tovan2::Point_t<int>;

double apart(const SoreSpotPixel& a, const SoreSpotPixel& b)
{
    return std::hypot(static_cast<double>(a.x - b.x), static_cast<double>(a.y - b.y));
}

TEST(SoreSpotLayoutTest, SpotsLieOnTheBodyAndApartWhileItLeavesRoom)
{
    Tovan2::Rand random(7);
    // A body of two separate bands, far wider than the distance asked for.
    const SoreSpotLayout::BodyTest onBody = [](int x, int y) { return (x < 100 || x >= 200) && y >= 20; };
    std::vector<SoreSpotPixel> placed;
    for (int i = 0; i < 5; ++i)
    {
        SoreSpotPixel at;
        ASSERT_TRUE(SoreSpotLayout::placeSpot(random, onBody, 300, 300, placed, at));
        EXPECT_TRUE(onBody(at.x, at.y)) << at.x << "," << at.y;
        for (const SoreSpotPixel& earlier : placed)
            EXPECT_GE(apart(at, earlier), SoreSpotLayout::MIN_DISTANCE) << i;
        placed.push_back(at);
    }
}

// A body of 20 × 20 pixels cannot hold two spots 60 apart: the distance shrinks, hit by hit, until
// the next hit is taken; the spot still lies on the body.
TEST(SoreSpotLayoutTest, ASmallBodyBringsTheSpotsCloser)
{
    Tovan2::Rand random(11);
    const SoreSpotLayout::BodyTest onBody = [](int x, int y)
    { return x >= 40 && x < 60 && y >= 40 && y < 60; };
    std::vector<SoreSpotPixel> placed;
    for (int i = 0; i < 3; ++i)
    {
        SoreSpotPixel at;
        ASSERT_TRUE(SoreSpotLayout::placeSpot(random, onBody, 100, 100, placed, at));
        EXPECT_TRUE(onBody(at.x, at.y));
        placed.push_back(at);
    }
    EXPECT_LT(apart(placed[0], placed[1]), SoreSpotLayout::MIN_DISTANCE);
}

struct RareBody
{
    const char* what;
    std::vector<SoreSpotPixel> pixels;
    bool found;
};

// A body the random draws hardly ever hit, or never: the search still ends, on a body pixel when
// there is one.
TEST(SoreSpotLayoutTest, TheSearchEndsOnABodyOfAFewPixelsOrNone)
{
    for (const RareBody& body :
         {RareBody{"one pixel", {{1234, 987}}, true}, RareBody{"two pixels", {{3, 4}, {1999, 1999}}, true},
          RareBody{"none", {}, false}})
    {
        Tovan2::Rand random(3);
        const SoreSpotLayout::BodyTest onBody = [&](int x, int y)
        {
            for (const SoreSpotPixel& p : body.pixels)
                if (p.x == x && p.y == y)
                    return true;
            return false;
        };
        SoreSpotPixel at(-1, -1);
        EXPECT_EQ(SoreSpotLayout::placeSpot(random, onBody, 2000, 2000, {{1234, 987}}, at), body.found)
            << body.what;
        if (body.found)
        {
            EXPECT_TRUE(onBody(at.x, at.y)) << body.what << ": " << at.x << "," << at.y;
        }
    }
}

TEST(SoreSpotLayoutTest, AnEmptyPictureHoldsNoSpot)
{
    Tovan2::Rand random(5);
    SoreSpotPixel at;
    EXPECT_FALSE(SoreSpotLayout::placeSpot(
        random, [](int, int) { return true; }, 0, 10, {}, at));
    EXPECT_FALSE(SoreSpotLayout::placeSpot(
        random, [](int, int) { return true; }, 10, -1, {}, at));
}

// A look not taken yet is accepted at its first draw, and every look drawn is counted.
TEST(SoreSpotLayoutTest, ANewLookIsAlwaysAcceptedAndEachLookDrawnIsCounted)
{
    for (uint64_t seed = 1; seed <= 50; ++seed)
    {
        Tovan2::Rand random(seed);
        Tovan2::Rand twin(seed);
        std::array<int, SoreSpotLayout::SPOT_TYPES> counts{};
        // From no looks taken, the generator's first draw below 5 is the look.
        EXPECT_EQ(SoreSpotLayout::drawSpotType(random, counts), twin.nextInt(0, SoreSpotLayout::SPOT_TYPES))
            << seed;
        for (int i = 1; i < 5; ++i)
        {
            const std::array<int, SoreSpotLayout::SPOT_TYPES> before = counts;
            const int type = SoreSpotLayout::drawSpotType(random, counts);
            ASSERT_GE(type, 0);
            ASSERT_LT(type, SoreSpotLayout::SPOT_TYPES);
            for (int t = 0; t < SoreSpotLayout::SPOT_TYPES; ++t)
                EXPECT_EQ(counts[static_cast<size_t>(t)],
                          before[static_cast<size_t>(t)] + (t == type ? 1 : 0));
        }
    }
}

TEST(SoreSpotLayoutTest, BothMirroringsCome)
{
    Tovan2::Rand random(9);
    std::set<float> seen;
    for (int i = 0; i < 64; ++i)
        seen.insert(SoreSpotLayout::drawMirror(random));
    EXPECT_EQ(seen, (std::set<float>{-1.0f, 1.0f}));
}

} // namespace
