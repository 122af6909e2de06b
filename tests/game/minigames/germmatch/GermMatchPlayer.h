#pragma once
// A quick player of the germ game for tests that play whole shifts: it confirms each tutorial
// page with its OK and clicks the first bad germ still alive at its place on the screen, the way a
// player clicks it.
#include "game/minigames/germmatch/GermMatch.h"
#include "game/world/sprite/SpriteExt.h"

#include <string>

namespace germmatchtest
{

// The first germ game open under the node (a level's minigame layer); null when none.
inline GermMatch* openGermMatch(Tovan2::GameNode* under)
{
    for (Tovan2::GameNode* child = under ? under->firstChild() : nullptr; child; child = child->getSibling())
        if (auto* game = dynamic_cast<GermMatch*>(child); game && !child->isObsolete())
            return game;
    return nullptr;
}

// The tutorial page waiting for its OK; empty when none.
inline std::string pageWaitingForOk(GermMatch& game)
{
    if (!game.isTutorialMode())
        return {};
    for (int number : {1, 2, 3, 4, 5, 7})
    {
        const std::string page = GermMatch::TUTORIAL_TEXT_PREFIX + std::to_string(number);
        if (game.findMessageDialog(page))
            return page;
    }
    return {};
}

// The first bad germ still alive; -1 when none.
inline int firstBadGerm(const GermMatch& game)
{
    for (int i = 0; i < MiniGame::LEVEL_COUNT; ++i)
        if (game.getBadGerm(i))
            return i;
    return -1;
}

// One move of the player; false when there was nothing to do.
inline bool playMove(GermMatch& game)
{
    const std::string page = pageWaitingForOk(game);
    if (!page.empty())
    {
        // What the balloon's OK does.
        game.removeMessageDialog(page);
        game.onResidentClick("ok", page);
        return true;
    }
    const int bad = firstBadGerm(game);
    if (!game.isActive() || bad < 0)
        return false;
    const Tovan2::Point_t<float> at = game.getBadGerm(bad)->getScreenPoint();
    game.clickAt(at.x, at.y);
    return true;
}

} // namespace germmatchtest
