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

// The grade says how the shift's minigames went: none lost is the best, every one lost the worst,
// and between them the share lost, rounded towards the worse so that a loss always shows.
TEST(CareLevelScoreAloneTest, GradeFollowsTheShareOfTheMinigamesLost)
{
    struct Row
    {
        int played;
        int lost;
        int grade;
    };
    const Row rows[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 6}, {2, 1, 3},   {2, 2, 6},
                        {3, 1, 2}, {6, 1, 1}, {7, 1, 1}, {12, 11, 6}, {0, 2, 2}};
    for (const Row& row : rows)
    {
        CareLevelScore score;
        for (int n = 0; n < row.played; ++n)
            score.countMiniGamePlayed();
        for (int n = 0; n < row.lost; ++n)
            score.incMiniGameGrade();
        EXPECT_EQ(score.getMiniGameGrade(), row.grade) << row.lost << " lost of " << row.played;
    }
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
