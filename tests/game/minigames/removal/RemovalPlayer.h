#pragma once
// A quick player of the removal maze for tests that play whole shifts: it confirms the tutorial's
// last page with its OK, and otherwise hovers and presses the marble and drags it a point a frame
// along the way the game logs, the way a player's mouse does.
#include "engine/core/message/InputMessageData.h"
#include "game/minigames/removal/Removal.h"
#include "game/world/objects/Object.h"

#include <vector>

namespace removaltest
{

// The first removal maze open under the node (a level's minigame layer); null when none.
inline Removal* openRemoval(Tovan2::GameNode* under)
{
    for (Tovan2::GameNode* child = under ? under->firstChild() : nullptr; child; child = child->getSibling())
        if (auto* game = dynamic_cast<Removal*>(child); game && !child->isObsolete())
            return game;
    return nullptr;
}

// One move of the player; false when there was nothing to do.
inline bool playMove(Removal& game)
{
    if (game.isTutorialMode() && game.findMessageDialog(Removal::LAST_TUTORIAL_TEXT))
    {
        // What the balloon's OK does.
        game.removeMessageDialog(Removal::LAST_TUTORIAL_TEXT);
        game.onResidentClick("ok", Removal::LAST_TUTORIAL_TEXT);
        return true;
    }
    Object* marble = game.getMarble();
    if (!game.isActive() || !marble || game.getRewards() >= game.getGoal())
        return false;
    if (!game.isDragging())
    {
        // Not while it is sent back: grabbed only when it is whole again.
        if (marble->getScaleX() != 1.0f)
            return false;
        const Tovan2::Point_t<float> at = marble->getScreenPoint();
        const Tovan2::MouseMessageData press(Tovan2::PointF(at.x, at.y), Tovan2::MouseMessageData::ButtonLeft,
                                             false);
        game.onMouseMove(&press);
        return game.onMouseLeftDown(&press);
    }
    const std::vector<Tovan2::Point_t<float>> way = game.wayToNextGate();
    if (way.size() < 2)
    {
        const Tovan2::MouseMessageData release(
            Tovan2::PointF(way.empty() ? 0.0f : way[0].x, way.empty() ? 0.0f : way[0].y), 0, false);
        game.onMouseLeftUp(&release);
        return false;
    }
    const Tovan2::MouseMessageData move(Tovan2::PointF(way[1].x, way[1].y),
                                        Tovan2::MouseMessageData::ButtonLeft, false);
    game.onMouseMove(&move);
    return true;
}

} // namespace removaltest
