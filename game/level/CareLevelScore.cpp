/*
 * Keeps a shift's tallies and turns minigame losses into a grade; sums that grow by more than a
 * bare increment are formed in 64 bits first, so adding near the int limit cannot overflow.
 */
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
    m_miniGamesLost = countedOnce(m_miniGamesLost);
}

int CareLevelScore::getMiniGameGrade() const
{
    const int64_t lost = m_miniGamesLost;
    if (m_miniGamesPlayed <= 0 || lost <= 0)
        return static_cast<int>(std::clamp<int64_t>(lost, 0, MAX_MINI_GAME_GRADE));
    // Plays are raised to at least the losses, so the share never passes one whole: 3 lost with 2
    // counted gives 6. Adding played - 1 rounds up: 1 lost of 4 gives (6 + 3) / 4 = 2.
    const int64_t played = std::max<int64_t>(m_miniGamesPlayed, lost);
    return static_cast<int>((lost * MAX_MINI_GAME_GRADE + played - 1) / played);
}

void CareLevelScore::countCheckout(bool golden)
{
    if (golden)
        m_checkoutGoldens = countedOnce(m_checkoutGoldens);
    m_checkoutRun = countedOnce(m_checkoutRun);
}

void CareLevelScore::countPlayHearts(int hearts)
{
    if (hearts > 0)
        m_playHearts = saturatedCount(static_cast<int64_t>(m_playHearts) + hearts);
}

bool CareLevelScore::takeBonusHearts(int hearts)
{
    // A negative amount counts as 0, so a bonus can never lower the tally.
    const int64_t after = static_cast<int64_t>(m_bonusHearts) + std::max(hearts, 0);
    if (after > m_playHearts)
        return false;
    m_bonusHearts = static_cast<int>(after);
    return true;
}
