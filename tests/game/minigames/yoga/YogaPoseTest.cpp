// The yoga pose's draws: limbs are never moved twice and a moved limb never stays on its target,
// whatever the generator gives, and the clicks counted round a limb's positions.
#include "game/minigames/yoga/YogaPose.h"

#include "engine/core/containers/Random.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace
{

TEST(YogaPose, TheLimbsDrawnForAPoseAreAllDifferent)
{
    for (uint64_t seed = 1; seed <= 200; ++seed)
    {
        Tovan2::Random random(seed);
        for (bool tutorial : {false, true})
        {
            // The list grows by each limb drawn, so five draws must give all five limbs in some
            // order. One repeat would leave the set with four entries.
            std::vector<int32_t> taken;
            for (int k = 0; k < YogaPose::LIMBS; ++k)
                taken.push_back(YogaPose::drawLimb(random, taken, tutorial));
            EXPECT_EQ(std::set<int32_t>(taken.begin(), taken.end()).size(), 5u) << seed;
            if (tutorial)
            {
                // In tutorial mode the first draw is limb index 1 whatever the seed.
                EXPECT_EQ(taken.front(), 1);
            }
        }
    }
}

TEST(YogaPose, AMovedLimbNeverStaysOnItsTarget)
{
    for (uint64_t seed = 1; seed <= 200; ++seed)
    {
        Tovan2::Random random(seed);
        // Two positions is the tight case: only one other than the target is left, so the draw has
        // no choice.
        for (int32_t frames : {2, 3, 4, 7})
            for (int32_t target = 0; target < frames; ++target)
            {
                const int32_t moved = YogaPose::drawMovedPosition(random, target, frames, false);
                EXPECT_NE(moved, target);
                EXPECT_GE(moved, 0);
                EXPECT_LT(moved, frames);
                // With the last argument true the result is fixed at one past the target, wrapping
                // at the end: target 3 of 4 gives 0.
                EXPECT_EQ(YogaPose::drawMovedPosition(random, target, frames, true), (target + 1) % frames);
            }
    }
}

TEST(YogaPose, ClicksCountForwardRoundThePositions)
{
    struct Case
    {
        int32_t frame, target, frames, clicks;
    };
    // Clicks only go forward. From 1 to 0 of 4 positions the limb passes 2 and 3, which makes
    // three clicks, not one back.
    for (const Case& c :
         {Case{0, 0, 4, 0}, Case{1, 0, 4, 3}, Case{3, 0, 4, 1}, Case{0, 2, 3, 2}, Case{1, 0, 2, 1}})
        EXPECT_EQ(YogaPose::clicksTo(c.frame, c.target, c.frames), c.clicks) << c.frame << " " << c.target;
    EXPECT_EQ(YogaPose::nextPosition(3, 4), 0);
}

TEST(YogaPose, AFigureThatCannotMakeThePoseIsNamed)
{
    EXPECT_EQ(YogaPose::checkFrames({2, 3, 4, 3, 3}), "");
    EXPECT_NE(YogaPose::checkFrames({2, 3, 0, 3, 3}).find("limb 3 has 0 position(s)"), std::string::npos);
    // Level 4 moves level + 1 = 5 limbs, so a figure of five is just enough and one of four is
    // refused.
    EXPECT_EQ(YogaPose::checkLevel(5, 4), "");
    EXPECT_NE(YogaPose::checkLevel(4, 4).find("the figure has 4"), std::string::npos);
}

} // namespace
