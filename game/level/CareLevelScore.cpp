#include "game/level/CareLevelScore.h"

#include "game/progress/SaturatedCount.h"

#include <algorithm>
#include <cstdint>

void CareLevelScore::setTargetScores(int target, int expert, int barMaximum)
{
    m_targetScore = target;
    m_expertScore = expert;
    m_scoreBarMaximum = barMaximum;
}

int CareLevelScore::incPatientsHelped()
{
    m_patientsHelped = saturatedCount(static_cast<int64_t>(m_patientsHelped) + 1);
    return m_patientsHelped;
}

void CareLevelScore::incMiniGameGrade()
{
    m_miniGameGrade = std::min(m_miniGameGrade + 1, MAX_MINI_GAME_GRADE);
}

int CareLevelScore::getMiniGameGrade() const
{
    return std::clamp(m_miniGameGrade, 0, MAX_MINI_GAME_GRADE);
}
