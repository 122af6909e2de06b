// The germ game's draws and places as pure functions of the generator: ranges, the variants'
// rules, the bounded redraws, and the places chosen in the round play area.
#include "game/minigames/germmatch/GermMatchLayout.h"
#include "engine/core/containers/Random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace
{

using GermMatchLayout::checkExtraGerms;

// Checks the germ game's draws and places without a scene, using seeded generators and one field
// shared by several tests. The field is made from a background and a box: positions are drawn in a
// rectangle and accepted when they lie in a circle and outside the widened box. Rules that hold
// for random results are tested over many seeds, while limits and distances are tested with fixed
// numbers. Searches for a place are bounded, so they give an answer even where no place is valid.
GermField dish()
{
    return GermMatchLayout::makeField({40.0f, 40.0f, 720.0f, 520.0f}, {80.0f, 80.0f, 100.0f, 80.0f});
}

TEST(GermMatchLayout, TheFieldIsTheCircleRoundTheBackgroundsPointInsideItsMarginOutsideTheBox)
{
    const GermField field = dish();
    // The area is the background less 50 on each side: 40 + 50 gives 90, and 720 less 100 gives
    // 620.
    EXPECT_EQ(field.placeArea, (Tovan2::Rectangle_t<float>{90.0f, 90.0f, 620.0f, 420.0f}));
    // The box grows by 10 on each side, so 80 becomes 70 and the width of 100 becomes 120. Its
    // right edge is then at 190 and its bottom at 170.
    EXPECT_EQ(field.boxArea, (Tovan2::Rectangle_t<float>{70.0f, 70.0f, 120.0f, 100.0f}));
    EXPECT_FLOAT_EQ(field.centre.x, 400.0f);
    EXPECT_FLOAT_EQ(field.centre.y, 300.0f);
    // A radius of 280, kept squared so that a distance can be compared without a root.
    EXPECT_FLOAT_EQ(field.radiusSquared, 78400.0f);
    struct Case
    {
        Tovan2::Point_t<float> p;
        bool valid;
    };
    // The circle includes its rim: 680 is exactly 280 from the centre, 681 is beyond. The box ends
    // before 190, so 189 is inside it and 190 is free. The point at y 21 is valid though it lies
    // above the drawing area, as this check looks at the circle and the box alone.
    for (const Case& c :
         {Case{{400.0f, 300.0f}, true}, Case{{680.0f, 300.0f}, true}, Case{{681.0f, 300.0f}, false},
          Case{{150.0f, 150.0f}, false}, Case{{189.0f, 169.0f}, false}, Case{{190.0f, 169.0f}, true},
          Case{{400.0f, 21.0f}, true}})
        EXPECT_EQ(GermMatchLayout::isValidPosition(field, c.p), c.valid) << c.p.x << "," << c.p.y;
}

TEST(GermMatchLayout, DrawsStayInTheirRanges)
{
    Tovan2::Random random(5);
    std::set<int> seen;
    for (int i = 0; i < 400; ++i)
    {
        const int value = GermMatchLayout::drawn(random, 4);
        EXPECT_GE(value, 0);
        EXPECT_LT(value, 4);
        seen.insert(value);
        const GermLook target = GermMatchLayout::drawTarget(random);
        EXPECT_TRUE(target.cores >= 1 && target.cores <= 3 && target.color >= 0 && target.color <= 2 &&
                    target.edge >= 0 && target.edge <= 3);
    }
    // With 400 draws all four values should turn up, which a range cut short at either end would
    // fail.
    EXPECT_EQ(seen.size(), 4u);
}

TEST(GermMatchLayout, BadGermVariantsDifferInThreesAndCoreVariantsAllDiffer)
{
    for (uint64_t seed = 1; seed <= 50; ++seed)
    {
        Tovan2::Random random(seed);
        const std::vector<int> bad = GermMatchLayout::drawBadVariants(random, 5);
        ASSERT_EQ(bad.size(), 5u);
        // The five variants are drawn in groups of three: the first three differ among themselves,
        // then the remaining two do. A variant from the first group may return in the second.
        EXPECT_EQ(std::set<int>(bad.begin(), bad.begin() + 3).size(), 3u) << seed;
        EXPECT_NE(bad[3], bad[4]) << seed;
        const std::vector<int> cores = GermMatchLayout::drawCoreVariants(random, 3);
        EXPECT_EQ(std::set<int>(cores.begin(), cores.end()).size(), 3u) << seed;
    }
}

TEST(GermMatchLayout, ADecoySharesExactlyTheFeaturesAsked)
{
    for (uint64_t seed = 1; seed <= 40; ++seed)
        for (int matching = 0; matching <= 3; ++matching)
        {
            Tovan2::Random random(seed);
            const GermLook target = GermMatchLayout::drawTarget(random);
            const GermLook decoy = GermMatchLayout::drawRandomDecoy(random, target, matching);
            // Each comparison counts as 0 or 1, so the sum is the number of shared features.
            // Asking for 3 must give the target's own look, asking for 0 one that differs in all
            // of them.
            const int shared =
                (decoy.cores == target.cores) + (decoy.color == target.color) + (decoy.edge == target.edge);
            EXPECT_EQ(shared, matching) << "seed " << seed;
        }
}

TEST(GermMatchLayout, EqualBoundsGiveExactlyThatManyDecoys)
{
    Tovan2::Random random(3);
    const uint64_t before = random.state();
    EXPECT_EQ(GermMatchLayout::drawDecoyCount(random, 6, 6), 6);
    // Equal bounds leave nothing to draw, and the generator's state shows that none was taken. A
    // draw here would shift every later result of the same seed.
    EXPECT_EQ(random.state(), before);
}

TEST(GermMatchLayout, ExtraGermNumbersOutOfRangeAreNamed)
{
    struct Case
    {
        int minExtra, maxExtra, matching;
        const char* named;
    };
    // The message names the number at fault. For 3 and 2 that is the maximum, being below the
    // minimum, and for 41 and 41 the minimum is named although both are too large.
    for (const Case& c :
         {Case{3, 2, 0, "\"maxExtraGerms\""}, Case{-1, 2, 0, "\"minExtraGerms\""},
          Case{0, 41, 0, "\"maxExtraGerms\""}, Case{41, 41, 0, "\"minExtraGerms\""},
          Case{0, 2, 4, "\"numMatchingFeatures\""}, Case{0, 2, -1, "\"numMatchingFeatures\""}})
        EXPECT_NE(checkExtraGerms(c.minExtra, c.maxExtra, c.matching).find(c.named), std::string::npos)
            << c.minExtra << " " << c.maxExtra << " " << c.matching;
    EXPECT_EQ(checkExtraGerms(0, 0, 0), "");
    EXPECT_EQ(checkExtraGerms(14, 18, 3), "");
}

TEST(GermMatchLayout, AFieldWithNoFreePlaceEndsItsSearchWithTheLastDraw)
{
    // The box covers the whole area: no draw is valid, and the search still ends.
    const GermField field =
        GermMatchLayout::makeField({0.0f, 0.0f, 720.0f, 520.0f}, {-100.0f, -100.0f, 1000.0f, 1000.0f});
    Tovan2::Random random(9);
    // Starts as true so that the false below must have been written by the search.
    bool found = true;
    const Tovan2::Point_t<float> p = GermMatchLayout::randomPosition(random, field, &found);
    EXPECT_FALSE(found);
    // Even a failed search returns a point inside the drawing area, so a caller that ignores the
    // flag still gets a usable number.
    EXPECT_TRUE(field.placeArea.contains(p.x, p.y));
    found = true;
    GermMatchLayout::goodPositionFor(random, field, {}, &found);
    EXPECT_FALSE(found);
    // No area at all: every draw is the area's corner.
    const GermField none = GermMatchLayout::makeField({0.0f, 0.0f, 60.0f, 60.0f}, {});
    const Tovan2::Point_t<float> corner = GermMatchLayout::randomPosition(random, none, &found);
    EXPECT_FLOAT_EQ(corner.x, none.placeArea.x);
    EXPECT_FLOAT_EQ(corner.y, none.placeArea.y);
}

TEST(GermMatchLayout, AGoodPlaceIsTheFarthestFromTheOthers)
{
    // With no others to keep away from, the distance is the root of 99999, about 316, the value
    // the search for the nearest starts from.
    EXPECT_NEAR(GermMatchLayout::minDistanceToOthers({}, {1.0f, 2.0f}), std::sqrt(99999.0f), 1e-3);
    // The point is 10 away from the first and 5 from the second, and the nearer one counts.
    EXPECT_FLOAT_EQ(GermMatchLayout::minDistanceToOthers({{0.0f, 0.0f}, {3.0f, 4.0f}}, {6.0f, 8.0f}), 5.0f);
    const GermField field = dish();
    const std::vector<Tovan2::Point_t<float>> others = {{400.0f, 300.0f}, {300.0f, 250.0f}, {500.0f, 350.0f}};
    for (uint64_t seed = 1; seed <= 20; ++seed)
    {
        Tovan2::Random random(seed);
        // A second generator with the same seed repeats the draws of the search. This holds only
        // while goodPositionFor takes its candidates from randomPosition, one per try, and draws
        // nothing else in between.
        Tovan2::Random replay(seed);
        const Tovan2::Point_t<float> chosen = GermMatchLayout::goodPositionFor(random, field, others);
        float best = -1.0f;
        for (int i = 0; i < GermMatchLayout::PLACE_TRIES; ++i)
            best = std::max(best, GermMatchLayout::minDistanceToOthers(
                                      others, GermMatchLayout::randomPosition(replay, field)));
        // Distances are compared and not points, so it does not matter which of two equally good
        // places was chosen.
        EXPECT_FLOAT_EQ(GermMatchLayout::minDistanceToOthers(others, chosen), best) << seed;
        EXPECT_TRUE(GermMatchLayout::isValidPosition(field, chosen));
    }
}

TEST(GermMatchLayout, ThePlaceOnTheBorderIsTheFarthestFromTheCentre)
{
    const GermField field = dish();
    Tovan2::Random random(4);
    const Tovan2::Point_t<float> p = GermMatchLayout::positionOnTheBorder(random, field);
    // More than 200 of the radius of 280 shows that the place was pushed outwards, without relying
    // on one exact point.
    EXPECT_GT(std::hypot(p.x - field.centre.x, p.y - field.centre.y), 200.0f);
    EXPECT_TRUE(GermMatchLayout::isValidPosition(field, p));
}

} // namespace
