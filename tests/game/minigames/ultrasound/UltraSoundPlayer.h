#pragma once
// A quick player of the ultrasound game for tests that play whole shifts: each move confirms the
// tutorial's last page with its OK, or moves the probe to where the baby comes into the window,
// the way a player follows it.
#include "game/minigames/ultrasound/UltraSound.h"

namespace ultrasoundtest
{

// The first ultrasound game open under the node (a level's minigame layer); null when none.
inline UltraSound* openUltraSound(Tovan2::GameNode* under)
{
    for (Tovan2::GameNode* child = under ? under->firstChild() : nullptr; child; child = child->getSibling())
        if (auto* game = dynamic_cast<UltraSound*>(child); game && !child->isObsolete())
            return game;
    return nullptr;
}

// One move of the player; false when there was nothing to do.
inline bool playMove(UltraSound& game)
{
    if (game.isTutorialMode() && game.findMessageDialog(UltraSound::LAST_TUTORIAL_TEXT))
    {
        // What the balloon's OK does.
        game.removeMessageDialog(UltraSound::LAST_TUTORIAL_TEXT);
        game.onResidentClick("ok", UltraSound::LAST_TUTORIAL_TEXT);
        return true;
    }
    if (!game.isActive())
        return false;
    const Tovan2::Point_t<float> at = game.pointerForBaby();
    game.moveTo(at.x, at.y);
    return true;
}

} // namespace ultrasoundtest
