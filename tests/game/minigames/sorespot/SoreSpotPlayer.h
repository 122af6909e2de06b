#pragma once
// A quick player of the sore spot game for tests that play whole shifts: it confirms the
// tutorial's last page with its OK and, a spot a move, brings the lens to the first hidden spot and
// clicks on it, the way a player who has found it in the glass clicks there.
#include "game/minigames/sorespot/Magnify.h"
#include "game/minigames/sorespot/SoreSpot.h"

namespace sorespottest
{

// The first sore spot game open under the node (a level's minigame layer); null when none.
inline SoreSpot* openSoreSpot(Tovan2::GameNode* under)
{
    for (Tovan2::GameNode* child = under ? under->firstChild() : nullptr; child; child = child->getSibling())
        if (auto* game = dynamic_cast<SoreSpot*>(child); game && !child->isObsolete())
            return game;
    return nullptr;
}

// The first spot still hidden; -1 when every one is found.
inline int firstHiddenSpot(const SoreSpot& game)
{
    for (int i = 0; i < SoreSpot::MAX_SPOTS; ++i)
        if (game.getSpot(i) && !game.isFound(i))
            return i;
    return -1;
}

// One move of the player; false when there was nothing to do.
inline bool playMove(SoreSpot& game)
{
    if (game.isTutorialMode() && game.findMessageDialog(SoreSpot::LAST_TUTORIAL_TEXT))
    {
        // What the balloon's OK does.
        game.removeMessageDialog(SoreSpot::LAST_TUTORIAL_TEXT);
        game.onResidentClick("ok", SoreSpot::LAST_TUTORIAL_TEXT);
        return true;
    }
    const int spot = firstHiddenSpot(game);
    if (!game.isActive() || spot < 0)
        return false;
    const Tovan2::Point_t<float> at = game.spotScreenPoint(spot);
    game.moveLensTo(at.x, at.y);
    game.searchAt(at.x, at.y);
    return true;
}

} // namespace sorespottest
