// The gauge's pure functions: sectors from the needle's angle and from a click on the dial, the
// valve's angle, where the boxes lie, the readings drawn from a seed, and the refused numbers.
#include "game/minigames/bloodpressure/BloodPressureGauge.h"

#include "engine/core/containers/Random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace
{

using G = BloodPressureGauge;

BloodPressureScale scaleOf(int count, float rotationMax = 0.0f)
{
    return {G::REST_ANGLE, G::END_ANGLE_BASE + rotationMax, count};
}

// The offset from the pivot of a click at that distance in the direction the needle points at
// that angle (0 points up, growing clockwise on the screen).
void offsetAt(float angle, float distance, float& dx, float& dy)
{
    dx = distance * std::sin(angle);
    dy = -distance * std::cos(angle);
}

TEST(BloodPressureGaugeTest, TheValveOpensATenthOfASectorBeforeTheEnd)
{
    const BloodPressureScale scale = scaleOf(4);
    EXPECT_NEAR(scale.valveAngle(), G::REST_ANGLE + (G::END_ANGLE_BASE - G::REST_ANGLE) * 3.9f / 4.0f, 1e-5f);
    EXPECT_NEAR(scale.valveAngle(), 7.736f, 1e-3f);
}

TEST(BloodPressureGaugeTest, ANeedleAngleLiesInTheSectorOfItsFraction)
{
    const BloodPressureScale scale = scaleOf(5);
    const float w = scale.sectorWidth();
    struct Case
    {
        float angle;
        int sector;
    };
    for (const Case& c :
         {Case{G::REST_ANGLE - 0.1f, -1}, Case{G::REST_ANGLE + 0.01f, 0}, Case{G::REST_ANGLE + 1.5f * w, 1},
          Case{G::REST_ANGLE + 4.9f * w, 4}, Case{G::END_ANGLE_BASE + 0.2f, 5}})
        EXPECT_EQ(scale.sectorOf(c.angle), c.sector) << c.angle;
}

TEST(BloodPressureGaugeTest, AClickOnTheRingPointsAtTheSectorOfTheNeedleAngleThere)
{
    const BloodPressureScale scale = scaleOf(5);
    const float w = scale.sectorWidth();
    for (int s = 0; s < 5; ++s)
        for (float part : {0.1f, 0.5f, 0.9f})
        {
            float dx = 0.0f;
            float dy = 0.0f;
            offsetAt(G::REST_ANGLE + (static_cast<float>(s) + part) * w, 46.0f, dx, dy);
            EXPECT_EQ(G::sectorAtOffset(scale, dx, dy), s) << s << " " << part;
            // Off the ring nothing answers.
            offsetAt(G::REST_ANGLE + (static_cast<float>(s) + part) * w, 44.9f, dx, dy);
            EXPECT_EQ(G::sectorAtOffset(scale, dx, dy), -1);
            offsetAt(G::REST_ANGLE + (static_cast<float>(s) + part) * w, 100.1f, dx, dy);
            EXPECT_EQ(G::sectorAtOffset(scale, dx, dy), -1);
        }
    // On its edges neither: straight left lies in sector 1 of 5.
    EXPECT_EQ(G::sectorAtOffset(scale, -45.0f, 0.0f), -1);
    EXPECT_EQ(G::sectorAtOffset(scale, -100.0f, 0.0f), -1);
    EXPECT_EQ(G::sectorAtOffset(scale, -46.0f, 0.0f), 1);
    EXPECT_EQ(G::sectorAtOffset(scale, -99.0f, 0.0f), 1);
    // The quarter the scale leaves free, between its end (right) and its rest (down).
    EXPECT_EQ(G::sectorAtOffset(scale, 50.0f, 50.0f), -1);
}

TEST(BloodPressureGaugeTest, EachBoxLiesInItsSectorOnTheRingWhileItFits)
{
    for (int count = 1; count <= 7; ++count)
    {
        const BloodPressureScale scale = scaleOf(count);
        for (int s = 0; s < count; ++s)
        {
            const Tovan2::Point_t<float> centre = G::boxCentre(scale, s);
            EXPECT_EQ(G::sectorAtOffset(scale, centre.x, centre.y), s) << count << " " << s;
            EXPECT_TRUE(G::boxFits(scale, s, 32.0f, 32.0f)) << count << " " << s;
        }
    }
    // Too many sectors for the box, or a box wider than the ring.
    EXPECT_FALSE(G::boxFits(scaleOf(12), 3, 32.0f, 32.0f));
    EXPECT_FALSE(G::boxFits(scaleOf(4), 1, 70.0f, 70.0f));
}

TEST(BloodPressureGaugeTest, ReadingsLieInDistinctSectorsInTheMiddleHalfAndReplayWithTheSeed)
{
    const BloodPressureScale scale = scaleOf(5);
    const float w = scale.sectorWidth();
    for (uint64_t seed = 1; seed <= 40; ++seed)
    {
        Tovan2::Rand random(seed);
        const std::vector<BloodPressureReading> readings = G::drawReadings(random, scale, 5);
        ASSERT_EQ(readings.size(), 5u);
        std::set<int> sectors;
        for (const BloodPressureReading& r : readings)
        {
            sectors.insert(r.sector);
            const float low = G::REST_ANGLE + (static_cast<float>(r.sector) + 0.25f) * w;
            const float high = G::REST_ANGLE + (static_cast<float>(r.sector) + 0.75f) * w;
            EXPECT_GE(r.angle, low - 1e-4f);
            EXPECT_LE(r.angle, high + 1e-4f);
        }
        EXPECT_EQ(sectors.size(), 5u) << seed;
        Tovan2::Rand again(seed);
        const std::vector<BloodPressureReading> replay = G::drawReadings(again, scale, 5);
        for (size_t i = 0; i < readings.size(); ++i)
        {
            EXPECT_EQ(replay[i].sector, readings[i].sector);
            EXPECT_EQ(replay[i].angle, readings[i].angle);
        }
    }
}

TEST(BloodPressureGaugeTest, NumbersThatMakeNoPlayableGaugeAreNamed)
{
    EXPECT_EQ(G::checkScale(scaleOf(5)), "");
    EXPECT_NE(G::checkScale(scaleOf(0)), "");
    EXPECT_NE(G::checkScale(scaleOf(-2)), "");
    EXPECT_NE(G::checkScale(scaleOf(G::MAX_CHECKS + 1)), "");
    // A scale that ends before its start, that laps the dial, or whose valve the needle never reaches.
    EXPECT_NE(G::checkScale(scaleOf(5, -5.0f)), "");
    EXPECT_NE(G::checkScale(scaleOf(5, 2.0f)), "");
    EXPECT_NE(G::checkScale(scaleOf(5, 1.3f)), "");
    EXPECT_NE(G::checkScale(scaleOf(5, std::nanf(""))), "");
    EXPECT_EQ(G::checkReadings(5, 4), "");
    EXPECT_NE(G::checkReadings(4, 4), "");
    EXPECT_EQ(G::checkPump(0.3f, 0.3f), "");
    EXPECT_NE(G::checkPump(0.0f, 0.3f), "");
    EXPECT_NE(G::checkPump(0.4f, 0.3f), "");
    EXPECT_NE(G::checkPump(0.4f, INFINITY), "");
    EXPECT_EQ(G::checkSinking(0.0f, 0.001f), "");
    EXPECT_NE(G::checkSinking(-0.001f, 0.001f), "");
    EXPECT_NE(G::checkSinking(0.0f, 0.0f), "");
}

} // namespace
