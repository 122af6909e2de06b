#pragma once
// The minigame's guard: an animation of the application's animation tree that runs the minigame's
// clock and checks once a frame (MiniGame::guardFrame), after the node tree's tick. A script's
// "onTick" replaces the minigame's tick for the frame, never its guard: whatever the scripts do, a
// minigame times out, is abandoned when its treatment cannot go on, gives the ward's pause back
// when it is no longer in the ward and reports its script errors. The minigame attaches it when
// shown, inside a shift or on its own (the data check's stage); it ends with the minigame.
#include "engine/core/containers/WeakRef.h"
#include "engine/scene/modifiers/Modifier.h"

class MiniGame;

class MiniGameGuard : public Tovan2::Modifier
{
public:
    explicit MiniGameGuard(MiniGame& game);

    // The minigame's guarded frame; ends, handing all of ms on, once the minigame is gone, closed,
    // finished or removed.
    int tick(int ms) override;
    // Only its own end finishes or removes it: a script that completes or cancels every animation
    // leaves it running while its minigame is open.
    void finish() override;
    void setRemoved(bool removed) override;

private:
    // Whether the minigame is gone or has nothing left to guard.
    bool isOver() const;

    Tovan2::WeakRef<Tovan2::GameNode> m_game;
};
