#pragma once
// The level's heart score: the hearts the player earned, with those still flying to the bar held
// apart from those shown, and the timer every change restarts. The shift ends only once the score
// has stood still for a second, so that the last hearts land before the results.
#include "game/world/timer/Timer.h"
#include "game/world/values/PendingCounter.h"

#include <climits>

class LevelHeartScore
{
public:
    // The score change timer's run after a change.
    static constexpr int SETTLE_MS = 1000;

    // Adds to the score's target; immediate also shows it at once.
    void add(int amount, bool immediate);
    // Shows an amount added before (a flying heart arrived).
    void commit(int amount);
    // The bar shows the score at once: nothing is in flight and the change timer has run out.
    void settle();
    const PendingCounter& getScore() const { return m_score; }
    // Restarted at SETTLE_MS by every change.
    Timer& getChangeTimer() { return m_changeTimer; }

private:
    void restartChangeTimer();

    PendingCounter m_score{0, INT_MAX, true};
    Timer m_changeTimer{SETTLE_MS, 0};
};
