/*
 * Keeps a one-way token: take() turns it from unused to held or refused, and release() ends it as
 * spent, so one token raises and lowers the level's pause count once at most.
 */
#include "game/minigames/MiniGameWardPause.h"

#include "game/level/CareLevel.h"

bool MiniGameWardPause::take(CareLevel* level, Tovan2::GameNode* miniGame, MiniGameOpener opener)
{
    if (m_state != State::UNUSED)
        return false;
    if (level && !level->miniGameOpened(miniGame, opener))
    {
        m_state = State::REFUSED;
        return false;
    }
    m_state = State::HELD;
    m_level = level;
    m_miniGame = miniGame;
    if (level)
        level->incPausedForMinigame();
    return true;
}

void MiniGameWardPause::release()
{
    const bool held = m_state == State::HELD;
    // Set before the level is called, so a nested release finds nothing held.
    m_state = State::SPENT;
    if (!held)
        return;
    // A level in its destructor is no CareLevel any more: nothing of it is called then.
    if (auto* level = dynamic_cast<CareLevel*>(m_level.peek()))
    {
        level->miniGameClosed(m_miniGame);
        level->decPausedForMinigame();
    }
    m_level = nullptr;
}
