#pragma once
// The level's story mode: story scenes nest (each start is matched by an end), the shift stands
// still while any runs, and the level says whether the player may skip them.
#include <climits>

class LevelStory
{
public:
    // A start is counted; more ends than starts change nothing.
    void start()
    {
        if (m_counter < INT_MAX)
            ++m_counter;
    }
    void end()
    {
        if (m_counter > 0)
            --m_counter;
    }
    bool isInStoryMode() const { return m_counter > 0; }
    int getStoryCounter() const { return m_counter; }
    bool isSkipStoryAllowed() const { return m_allowSkip; }
    void setAllowSkipStory(bool allowed) { m_allowSkip = allowed; }

private:
    int m_counter = 0;
    bool m_allowSkip = true;
};
