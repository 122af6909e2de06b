// The shift's score: the targets from the description, its overrides and the value tables, the
// bar's maximum, and the hearts that count at once and show as they land on the bar.
#include "engine/scene/modifiers/ModifierGroup.h"
#include "tests/game/level/shift/ShiftTest.h"

#include <string>

namespace gametest
{
namespace
{

class ShiftScoreTest : public ShiftTest
{
protected:
    // A ward with the display's score bar.
    CareLevel* shiftWithBar(const std::string& fields = "")
    {
        scene->getLuaTable()["gui"] = run("return {class = 'GameNode', name = 'hud', children = {"
                                          "  {class = 'Sprite', name = 'BAR_SCORE', x = 300, y = 20}}}");
        return runningShift(wardDescription(fields));
    }
};

TEST_F(ShiftScoreTest, TargetsComeFromTheTableOfTheRoomAndShiftThenTheOverridesThenTheValues)
{
    const std::string table = "targetScores = {[2] = {[3] = {target = 300, expert = 450}}}";
    struct Case
    {
        const char* name;
        std::string description;
        bool withPlayer;
        int target;
        int expert;
        int maximum;
    };
    const Case cases[] = {
        {"table", "{class = 'CareLevel', " + table + "}", true, 300, 450, 495},
        {"overrides", "{class = 'CareLevel', targetScore = 120.9, expertScore = 80, " + table + "}", true, 120, 80,
         132},
        {"values", "{class = 'CareLevel', " + table + ", values = {expertScore = 500}, "
                   "valueMultipliers = {targetScore = 2}}", true, 600, 500, 660},
        {"not a table", "{class = 'CareLevel', targetScores = {[2] = {[3] = 7}}}", true, 0, 0, 0},
        // Last: the player goes for good.
        {"no player", "{class = 'CareLevel', expertScore = 40, " + table + "}", false, 0, 40, 44},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (!c.withPlayer)
            players->deletePlayer("ann");
        CareLevel* level = makeShift(c.description);
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->getTargetScore(), c.target);
        EXPECT_EQ(level->getExpertScore(), c.expert);
        EXPECT_EQ(level->getScoreBarMaximum(), c.maximum);
    }
}

TEST_F(ShiftScoreTest, HeartsCountAtOnceAndShowOneByOneAsTheyLandOnTheBar)
{
    CareLevel* level = shiftWithBar();
    ASSERT_NE(level, nullptr);
    level->heartsToBar(5, 600.0f, 400.0f, false);
    EXPECT_EQ(level->getHeartScore().getTarget(), 5);
    EXPECT_EQ(level->getHeartScore().getShown(), 0);
    EXPECT_EQ(number("level.heartScore"), 5);
    // Heart i lands 250 × i + 900 ms after the call, and the score's timer starts again.
    const int landings[] = {900, 1150, 1400, 1650, 1900};
    int elapsed = 0;
    for (int landed = 0; landed < 5; ++landed)
    {
        while (elapsed + kFrame < landings[landed])
        {
            step(kFrame);
            elapsed += kFrame;
        }
        EXPECT_EQ(level->getHeartScore().getShown(), landed) << "just before heart " << landed;
        step(kFrame);
        elapsed += kFrame;
        EXPECT_EQ(level->getHeartScore().getShown(), landed + 1) << "heart " << landed;
        EXPECT_LT(level->getScoreChangeTimer().getTime(), 2 * kFrame);
    }
    EXPECT_EQ(level->getHeartScore().getTarget(), 5);
}

TEST_F(ShiftScoreTest, NoHeartsMeansNoFloaterAndGoldenHeartsCountAsOrdinaryOnes)
{
    CareLevel* level = shiftWithBar();
    ASSERT_NE(level, nullptr);
    const size_t groupsBefore = sceneGroups.groups.size();
    run("level:addHeartScoreWithFloater(0, 10, 10, false)");
    EXPECT_EQ(level->getHeartScore().getTarget(), 0);
    EXPECT_EQ(sceneGroups.groups.size(), groupsBefore);
    run("level:addHeartScoreWithFloater(2, 10, 10, true)");
    EXPECT_EQ(level->getHeartScore().getTarget(), 2);
    // Two flights, each its own group.
    int flights = 0;
    for (size_t index = groupsBefore; index < sceneGroups.groups.size(); ++index)
        flights += sceneGroups.groups[index]->getName() == "Hearts fly" ? 1 : 0;
    EXPECT_EQ(flights, 2);
    ASSERT_TRUE(stepUntil([&] { return level->getHeartScore().getShown() == 2; }, 1500));
}

TEST_F(ShiftScoreTest, WithoutABarHeartsLandAtOnce)
{
    CareLevel* level = runningShift(wardDescription());
    ASSERT_NE(level, nullptr);
    run("level:heartsToBar(3, 10, 10, false)");
    EXPECT_EQ(level->getHeartScore().getTarget(), 3);
    EXPECT_EQ(level->getHeartScore().getShown(), 3);
}

TEST_F(ShiftScoreTest, TheMiniGameGradeStopsAtSix)
{
    CareLevel* level = runningShift(wardDescription());
    ASSERT_NE(level, nullptr);
    const int expected[] = {1, 2, 3, 4, 5, 6, 6, 6};
    for (int grade : expected)
    {
        level->incMiniGameGrade();
        EXPECT_EQ(level->getMiniGameGrade(), grade);
    }
}

} // namespace
} // namespace gametest
