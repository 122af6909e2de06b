/*
 * Keeps the pending and the shown hearts in one counter, and starts the settle wait over with each
 * add or commit.
 */
#include "game/level/LevelHeartScore.h"

void LevelHeartScore::add(int amount, bool immediate)
{
    m_score.add(amount);
    if (immediate)
        m_score.commit(amount);
    restartChangeTimer();
}

void LevelHeartScore::commit(int amount)
{
    m_score.commit(amount);
    restartChangeTimer();
}

void LevelHeartScore::restartChangeTimer()
{
    m_changeTimer.setDuration(SETTLE_MS);
    m_changeTimer.reset();
}

void LevelHeartScore::settle()
{
    m_score.reset(m_score.getTarget());
    m_changeTimer.setDuration(SETTLE_MS);
    m_changeTimer.setActive(true);
    m_changeTimer.reset();
    // Runs through the whole 1000 ms in one step, so no wait is left.
    m_changeTimer.update(SETTLE_MS);
}
