// The chart game's paper as pure functions: the bands the peaks fall in, the curves' pieces, the
// judging of a pick with ties, the rank boxes and the checks that refuse numbers which cannot
// make a chart.
#include "game/minigames/chart/ChartLayout.h"

#include "engine/core/containers/Random.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

// Checks the chart game's layout functions without a scene: a seeded generator and made-up picture
// sizes go in, a plan of curves comes out, and the tests measure its peaks and pieces. The plan
// tests repeat their checks over many seeds or compare two plans from one seed, since positions
// are drawn at random. The remaining tests feed fixed numbers to the functions that judge a pick,
// rank a curve, name a picture or check a description. Heights follow the screen, so a smaller y
// is a higher peak. The check functions answer with an empty string for accepted numbers and some
// text for refused ones.
ChartCurveArt smallArt()
{
    ChartCurveArt art;
    art.peak = {12.0f, 8.0f};
    art.valley = {12.0f, 8.0f};
    art.up = {12.0f, 10.0f};
    art.down = {12.0f, 10.0f};
    return art;
}

// Builds a plan from a fresh generator, so a seed together with the same buckets and area decides
// the whole result. Each bucket gets the same art and an offset of 12, which keeps differences
// between the curves down to the random draws.
ChartPlan planFor(uint64_t seed, int buckets, const ChartArea& area)
{
    Tovan2::Rand random(seed);
    return ChartLayout::makePlan(random, area,
                                 std::vector<ChartCurveArt>(static_cast<size_t>(buckets), smallArt()),
                                 std::vector<float>(static_cast<size_t>(buckets), 12.0f));
}

TEST(ChartLayout, TheKthCurvePlacedPeaksInTheTopTwoThirdsOfTheKthBand)
{
    // Three curves in a height of 400 are expected in bands of 100, as if the height were shared
    // by four, which leaves the lowest 100 pixels without a peak. The area starts at 10, 20 so
    // that a result which forgot the corner would show.
    const ChartArea area{10.0f, 20.0f, 300, 400};
    for (uint64_t seed = 1; seed <= 40; ++seed)
    {
        const ChartPlan plan = planFor(seed, 3, area);
        ASSERT_EQ(plan.curves.size(), 3u);
        ASSERT_EQ(plan.peaks.size(), 3u) << "every bucket gets one curve, seed " << seed;
        // Curves are listed from the top band down, so the first one belongs to the bucket that
        // has to be picked first.
        EXPECT_EQ(plan.firstBucket, plan.curves[0].bucket);
        for (int k = 0; k < 3; ++k)
        {
            const ChartCurve& curve = plan.curves[static_cast<size_t>(k)];
            const float band = curve.peak.y - area.top;
            EXPECT_GE(band, 100.0f * k) << "seed " << seed << " curve " << k;
            // Two thirds of a band of 100 is 66 in whole pixels. Curve 1 therefore peaks between
            // 100 and 166 below the area's top, and the gap up to 200 keeps it apart from curve 2.
            EXPECT_LE(band, 100.0f * k + 66.0f) << "seed " << seed << " curve " << k;
            EXPECT_GE(curve.peak.x, area.left + 30.0f);
            // Peaks keep 30 pixels from either side: a width of 300 less 60 leaves 240 to draw
            // from, with the upper end excluded.
            EXPECT_LT(curve.peak.x, area.left + 30.0f + 240.0f);
        }
    }
}

TEST(ChartLayout, TheSameSeedDrawsTheSameChart)
{
    const ChartArea area{0.0f, 0.0f, 400, 300};
    const ChartPlan a = planFor(77, 5, area);
    const ChartPlan b = planFor(77, 5, area);
    ASSERT_EQ(a.curves.size(), b.curves.size());
    for (size_t i = 0; i < a.curves.size(); ++i)
    {
        EXPECT_EQ(a.curves[i].bucket, b.curves[i].bucket);
        // The sizes must agree before the loop below indexes both lists with one counter.
        ASSERT_EQ(a.curves[i].pieces.size(), b.curves[i].pieces.size());
        for (size_t p = 0; p < a.curves[i].pieces.size(); ++p)
        {
            EXPECT_EQ(a.curves[i].pieces[p].type, b.curves[i].pieces[p].type);
            EXPECT_FLOAT_EQ(a.curves[i].pieces[p].x, b.curves[i].pieces[p].x);
            EXPECT_FLOAT_EQ(a.curves[i].pieces[p].y, b.curves[i].pieces[p].y);
        }
    }
}

TEST(ChartLayout, ACurveRunsAcrossTheAreaAndNothingOfItPeaksAboveItsOwnPeak)
{
    const ChartArea area{20.0f, 30.0f, 400, 300};
    for (uint64_t seed = 1; seed <= 30; ++seed)
    {
        const ChartPlan plan = planFor(seed, 4, area);
        for (const ChartCurve& curve : plan.curves)
        {
            ASSERT_FALSE(curve.pieces.empty());
            // The first piece is the peak itself, placed exactly on the point the curve reports.
            // The sides that run left and right come after it.
            EXPECT_EQ(curve.pieces[0].type, ChartLayout::PEAK);
            EXPECT_FLOAT_EQ(curve.pieces[0].x, curve.peak.x);
            EXPECT_FLOAT_EQ(curve.pieces[0].y, curve.peak.y);
            float left = curve.peak.x;
            float right = curve.peak.x;
            for (const ChartPiece& piece : curve.pieces)
            {
                left = std::min(left, piece.x);
                // Every picture in smallArt is 12 wide, so that width is added to find how far a
                // piece reaches to the right.
                right = std::max(right, piece.x + 12.0f);
                if (piece.type == ChartLayout::PEAK)
                {
                    // A curve may turn up again on its way to the edge, but a later peak must not
                    // be higher than the reported one. Otherwise the drawing would contradict the
                    // judging, which looks at the reported peak alone.
                    EXPECT_GE(piece.y, curve.peak.y) << "seed " << seed;
                }
                // Turns hang from their point, slopes from their corner.
                EXPECT_EQ(piece.anchor, piece.type == ChartLayout::PEAK || piece.type == ChartLayout::VALLEY
                                            ? ChartLayout::ANCHOR_TOP
                                            : ChartLayout::ANCHOR_TOP_LEFT);
            }
            // Both sides have to reach or pass the area's edge. A curve that stopped short would
            // leave a gap on the paper.
            EXPECT_LE(left, area.left) << "seed " << seed;
            EXPECT_GE(right, area.left + static_cast<float>(area.width)) << "seed " << seed;
        }
    }
}

TEST(ChartLayout, SlopesTurnIntoPeaksAndValleys)
{
    using namespace ChartLayout;
    // A side that was rising can only turn at a peak and a falling one at a valley, whichever way
    // it runs.
    EXPECT_EQ(turnPiece(RISING_LEFT), PEAK);
    EXPECT_EQ(turnPiece(RISING_RIGHT), PEAK);
    EXPECT_EQ(turnPiece(FALLING_LEFT), VALLEY);
    EXPECT_EQ(turnPiece(FALLING_RIGHT), VALLEY);
    // Buckets count from 0 in code while the picture names count from 1.
    EXPECT_EQ(pictureName(0, PEAK), "CHART_VIT_1_TOP:minigames");
    EXPECT_EQ(pictureName(2, VALLEY), "CHART_VIT_3_BOTTOM:minigames");
    // The picture is named for the slope as read from left to right. A side that rises while it is
    // laid towards the left looks like a falling line, so it shares its picture with the one
    // falling to the right.
    EXPECT_EQ(pictureName(1, RISING_LEFT), "CHART_VIT_2_DOWN:minigames");
    EXPECT_EQ(pictureName(1, FALLING_RIGHT), "CHART_VIT_2_DOWN:minigames");
    EXPECT_EQ(pictureName(1, RISING_RIGHT), "CHART_VIT_2_UP:minigames");
    EXPECT_EQ(pictureName(1, FALLING_LEFT), "CHART_VIT_2_UP:minigames");
    // A type number without a picture gives an empty name.
    EXPECT_EQ(pictureName(1, 5), "");
}

TEST(ChartLayout, APickIsRightWhenNoOpenCurvePeaksHigherAndTiesAreBothRight)
{
    // Buckets 1 and 2 tie for the highest peak at y 40, bucket 0 follows at 120 and bucket 3 is
    // lowest at 200.
    const std::map<int32_t, Tovan2::Point_t<float>> peaks = {
        {0, {50.0f, 120.0f}}, {1, {80.0f, 40.0f}}, {2, {90.0f, 40.0f}}, {3, {60.0f, 200.0f}}};
    struct Case
    {
        int32_t picked;
        std::vector<int32_t> open;
        bool right;
    };
    // Only open buckets count: bucket 0 is wrong while 1 and 2 are open, but right against bucket
    // 3 alone, as 120 is above 200. Bucket 5 has no peak at all and is judged wrong.
    for (const Case& c :
         {Case{1, {0, 1, 2, 3}, true}, Case{2, {0, 1, 2, 3}, true}, Case{0, {0, 1, 2, 3}, false},
          Case{0, {0, 3}, true}, Case{3, {0, 3}, false}, Case{3, {3}, true}, Case{5, {0, 1}, false}})
        EXPECT_EQ(ChartLayout::isRightPick(peaks, c.picked, c.open), c.right) << "bucket " << c.picked;
    // A curve's box is its rank among all curves; tied curves share theirs.
    EXPECT_EQ(ChartLayout::rankOf(peaks, 1), 1);
    EXPECT_EQ(ChartLayout::rankOf(peaks, 2), 1);
    // A rank is one more than the number of higher peaks. Two curves lie above bucket 0, so it is
    // third and no curve is second.
    EXPECT_EQ(ChartLayout::rankOf(peaks, 0), 3);
    EXPECT_EQ(ChartLayout::rankOf(peaks, 3), 4);
}

TEST(ChartLayout, NumbersThatCannotMakeAChartAreRefused)
{
    using namespace ChartLayout;
    // A width of 60 is the least accepted, being the 30 pixels kept free on either side of a peak.
    EXPECT_EQ(checkArea({0.0f, 0.0f, 60, 1}), "");
    EXPECT_NE(checkArea({0.0f, 0.0f, 59, 100}), "");
    EXPECT_NE(checkArea({0.0f, 0.0f, -10, 100}), "");
    EXPECT_NE(checkArea({0.0f, 0.0f, 400, 0}), "");
    EXPECT_NE(checkArea({0.0f, 0.0f, 100000, 100}), "");
    EXPECT_EQ(checkBuckets(3, 3, 3), "");
    EXPECT_NE(checkBuckets(0, 0, 0), "");
    EXPECT_NE(checkBuckets(10, 10, 10), "");
    // The three counts must agree, so a list that is too short is refused whichever of the two it
    // is.
    EXPECT_NE(checkBuckets(3, 2, 3), "");
    EXPECT_NE(checkBuckets(3, 3, 2), "");
    // Three curves share the height as four bands, so 4 pixels give one pixel each while 3 leave a
    // band with no height.
    EXPECT_EQ(checkBands(4, 3), "");
    EXPECT_NE(checkBands(3, 3), "");
    EXPECT_EQ(checkOffset(1.0f), "");
    EXPECT_NE(checkOffset(0.0f), "");
    EXPECT_NE(checkOffset(-4.0f), "");
    EXPECT_EQ(checkArt(smallArt()), "");
    ChartCurveArt empty = smallArt();
    // One picture without a size is enough to refuse the whole set, even with the other three
    // intact.
    empty.up = {};
    EXPECT_NE(checkArt(empty), "");
    EXPECT_EQ(checkGoal(3, 2), "");
    // Levels count from 0 and ask for one pick more than their number: level 2 needs all three
    // buckets, level 3 would need a fourth.
    EXPECT_NE(checkGoal(3, 3), "");
}

TEST(ChartLayout, TheNarrowestAreaStillEndsEveryCurve)
{
    // Width 60 puts every peak at the same x; steps of one pixel still end each side.
    const ChartArea area{0.0f, 0.0f, 60, 9};
    Tovan2::Rand random(5);
    const ChartPlan plan = ChartLayout::makePlan(random, area, std::vector<ChartCurveArt>(3, smallArt()),
                                                 std::vector<float>(3, 1.0f));
    ASSERT_EQ(plan.curves.size(), 3u);
    for (const ChartCurve& curve : plan.curves)
    {
        // Nothing is left to draw from here, 60 less twice 30, so the peak stands at the margin
        // itself.
        EXPECT_FLOAT_EQ(curve.peak.x, 30.0f);
        // Staying under twice the limit per side shows that the limit did not have to stop both
        // sides.
        EXPECT_LT(curve.pieces.size(), 2u * ChartLayout::MAX_PIECES_PER_SIDE);
    }
}

} // namespace
