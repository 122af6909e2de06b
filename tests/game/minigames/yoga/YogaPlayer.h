#pragma once
// A quick player of the yoga game for tests that play whole shifts: each move confirms the tutorial
// page that waits for its OK, clicks the first moved limb still off its target at its own click
// point, or presses READY once every moved limb matches, the way a player clicks them.
#include "engine/widgets/buttons/Button.h"
#include "game/minigames/yoga/Yoga.h"

#include <string>

namespace yogatest
{

// The first yoga game open under the node (a level's minigame layer); null when none.
inline Yoga* openYoga(Tovan2::GameNode* under)
{
    for (Tovan2::GameNode* child = under ? under->firstChild() : nullptr; child; child = child->getSibling())
        if (auto* game = dynamic_cast<Yoga*>(child); game && !child->isObsolete())
            return game;
    return nullptr;
}

// The tutorial page that waits for its OK; empty when none.
inline std::string pageWaitingForOk(Yoga& game)
{
    for (const char* id : {Yoga::FIRST_TUTORIAL_TEXT, Yoga::LAST_TUTORIAL_TEXT})
        if (game.findMessageDialog(id))
            return id;
    return {};
}

// The first moved limb off its target; -1 when every one matches.
inline int firstLimbOff(const Yoga& game)
{
    for (int32_t limb : game.getChanged())
        if (game.clicksNeeded(limb) > 0)
            return limb;
    return -1;
}

// One move of the player; false when there was nothing to do.
inline bool playMove(Yoga& game)
{
    if (game.isTutorialMode())
    {
        const std::string page = pageWaitingForOk(game);
        if (!page.empty())
        {
            // What the balloon's OK does.
            game.removeMessageDialog(page);
            game.onResidentClick("ok", page);
            return true;
        }
    }
    if (!game.isActive() || !game.isInputOn())
        return false;
    const int limb = firstLimbOff(game);
    if (limb >= 0)
    {
        const Tovan2::Point_t<float> at = game.clickPointOf(limb);
        game.clickAt(at.x, at.y);
        return true;
    }
    if (game.getReady() && game.getReady()->isEnabled())
    {
        game.onCommand(Yoga::READY_COMMAND, game.getReady());
        return true;
    }
    return false;
}

} // namespace yogatest
