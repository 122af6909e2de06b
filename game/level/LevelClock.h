#pragma once
// The level's clock: how long the shift has run and how long it lasts, and the pauses the level is
// held in. Each frame advances it by the frame's time at the difficulty's clock speed while the
// timer is active (a speed that is no number or below zero stops it, logged once); it has run out
// from the frame whose elapsed time reaches the duration, that frame included. Pauses nest: the
// level stays paused until every pause is given back.
class LevelClock
{
public:
    // The longest a level's clock may run before its end: an hour.
    static constexpr int LONGEST_SHIFT_MS = 60 * 60 * 1000;
    // The clock speeds a shift may run at: slower and its shift never ends within the longest,
    // faster and a frame skips its whole timeline.
    static constexpr double SLOWEST_SPEED = 0.01;
    static constexpr double FASTEST_SPEED = 100.0;
    static bool isShiftSpeed(double speed) { return speed >= SLOWEST_SPEED && speed <= FASTEST_SPEED; }

    float getElapsedTime() const { return m_elapsedTime; }
    // Back to no time run, for a level described again.
    void restart() { m_elapsedTime = 0.0f; }
    // The frame's ms times the speed; nothing while the timer is inactive.
    void advance(int ms, float speed);

    int getLevelDuration() const { return m_levelDuration; }
    // Clamped to 1 ms .. LONGEST_SHIFT_MS.
    void setLevelDuration(long long ms);
    bool isTimerActive() const { return m_timerActive; }
    void setTimerActive(bool active) { m_timerActive = active; }
    // The timer is active and the elapsed time has reached the duration.
    bool hasRunOut() const { return m_timerActive && m_elapsedTime >= static_cast<float>(m_levelDuration); }

    // A pause is counted; more give-backs than pauses change nothing.
    void incPaused();
    void decPaused();
    // Every pause dropped at once: the shift's progress watch clears a pause nobody answers.
    void clearPauses() { m_pauseCounter = 0; }
    int getPauseCounter() const { return m_pauseCounter; }
    bool isPaused() const { return m_pauseCounter > 0; }

private:
    float m_elapsedTime = 0.0f;
    int m_levelDuration = 0;
    bool m_timerActive = true;
    // Bad clock speeds are logged once per level.
    bool m_badTimeSpeedLogged = false;
    int m_pauseCounter = 0;
};
