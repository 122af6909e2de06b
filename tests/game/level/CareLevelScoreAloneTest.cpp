// The shift's targets and tallies on their own: the grade's ceiling and the counts.
#include "game/level/CareLevelScore.h"

#include <gtest/gtest.h>

namespace
{

TEST(CareLevelScoreAloneTest, GradeStopsAtItsCeiling)
{
    CareLevelScore score;
    for (int i = 0; i < CareLevelScore::MAX_MINI_GAME_GRADE + 3; ++i)
        score.incMiniGameGrade();
    EXPECT_EQ(score.getMiniGameGrade(), CareLevelScore::MAX_MINI_GAME_GRADE);
}

TEST(CareLevelScoreAloneTest, TargetsAndTalliesAreKeptApart)
{
    CareLevelScore score;
    score.setTargetScores(300, 450, 495);
    EXPECT_EQ(score.incPatientsHelped(), 1);
    EXPECT_EQ(score.incPatientsHelped(), 2);
    score.incNumGoldPatients();
    score.incNumPatientsLostOnEnter();
    score.incNumPatientsLostOnEnter();
    score.incNumPatientsLostShift();
    score.incSpecialStationCount();
    EXPECT_EQ(score.getTargetScore(), 300);
    EXPECT_EQ(score.getExpertScore(), 450);
    EXPECT_EQ(score.getScoreBarMaximum(), 495);
    EXPECT_EQ(score.getPatientsHelped(), 2);
    EXPECT_EQ(score.getNumGoldPatients(), 1);
    EXPECT_EQ(score.getNumPatientsLostOnEnter(), 2);
    EXPECT_EQ(score.getNumPatientsLostShift(), 1);
    EXPECT_EQ(score.getSpecialStationCount(), 1);
    EXPECT_EQ(score.getMiniGameGrade(), 0);
}

} // namespace
