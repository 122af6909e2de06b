#pragma once
// A quick player of the chart game for tests that play whole shifts: the tutorial's pages are
// confirmed with their OK, and each move picks the open bucket whose curve peaks highest, the way
// a player clicks it.
#include "engine/scene/sprite/Sprite.h"
#include "game/minigames/chart/Chart.h"

namespace charttest
{

// The first chart game open under the node (a level's minigame layer); null when none.
inline Chart* openChart(Tovan2::GameNode* under)
{
    for (Tovan2::GameNode* child = under ? under->firstChild() : nullptr; child; child = child->getSibling())
        if (auto* game = dynamic_cast<Chart*>(child); game && !child->isObsolete())
            return game;
    return nullptr;
}

// One move of the player; false when there was nothing to do.
inline bool playMove(Chart& game)
{
    if (game.isTutorialMode())
        for (const char* page : {"MINIGAME_CHART_TUT1", "MINIGAME_CHART_TUT2", Chart::LAST_TUTORIAL_TEXT})
            if (game.findMessageDialog(page))
            {
                // What the balloon's OK does.
                game.removeMessageDialog(page);
                game.onResidentClick("ok", page);
                return true;
            }
    if (!game.isActive())
        return false;
    Tovan2::Sprite* bucket = game.getBucket(game.highestOpenBucket());
    if (!bucket)
        return false;
    const Tovan2::Point_t<float> at = bucket->getScreenPoint();
    if (!game.hoverAt(at.x, at.y, false))
        return false;
    game.pickHovered(at.x, at.y);
    return true;
}

} // namespace charttest
