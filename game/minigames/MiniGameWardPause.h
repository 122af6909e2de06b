#pragma once
// The one count of the level's minigame pause that a minigame may hold. It is taken at most once
// and given back at most once, whichever way the minigame ends (closed, removed, made obsolete,
// its scene or its owner gone); once given back, given up before it was taken or refused by the
// level (a script's minigame after the shift's time is up), it is never taken again, so a minigame
// shown a second time cannot freeze the ward anew.
#include "engine/core/containers/WeakRef.h"

namespace Tovan2
{
class GameNode;
} // namespace Tovan2

class CareLevel;
enum class MiniGameOpener;

class MiniGameWardPause
{
public:
    MiniGameWardPause() = default;
    MiniGameWardPause(const MiniGameWardPause&) = delete;
    MiniGameWardPause& operator=(const MiniGameWardPause&) = delete;
    // A count still held is given back.
    ~MiniGameWardPause() { release(); }

    // Takes one count of the level's pause for the minigame, which the level counts as open while
    // the count is held (nothing without a level); false when the token was taken or ended before,
    // or when the level refuses the minigame (then the token is spent and refused).
    bool take(CareLevel* level, Tovan2::GameNode* miniGame, MiniGameOpener opener);
    // Gives the count back when held; the token is spent either way.
    void release();

    bool isHeld() const { return m_state == State::HELD; }
    bool isSpent() const { return m_state == State::SPENT || m_state == State::REFUSED; }
    // The level refused the minigame as it opened: it took nothing of the level.
    bool isRefused() const { return m_state == State::REFUSED; }
    // The level whose count is held; null when none is.
    Tovan2::GameNode* heldLevel() const { return m_state == State::HELD ? m_level.peek() : nullptr; }

private:
    enum class State
    {
        UNUSED,
        HELD,
        SPENT,
        REFUSED,
    };
    State m_state = State::UNUSED;
    // The level whose count is held: given back there even when another is current, and not at
    // all once that level is being destroyed.
    Tovan2::WeakRef<Tovan2::GameNode> m_level;
    const Tovan2::GameNode* m_miniGame = nullptr;
};
