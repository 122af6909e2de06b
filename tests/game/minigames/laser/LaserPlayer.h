#pragma once
// A quick player of the laser game for tests that play whole shifts: it confirms the tutorial's
// last page with its OK and, a stroke a move, presses at the current stroke's start on the screen,
// drags through its path points with the button held and lets go, the way a player traces it.
#include "game/minigames/laser/Laser.h"
#include "game/minigames/laser/LaserStroke.h"

#include <string>
#include <vector>

namespace lasertest
{

// The first laser game open under the node (a level's minigame layer); null when none.
inline Laser* openLaser(Tovan2::GameNode* under)
{
    for (Tovan2::GameNode* child = under ? under->firstChild() : nullptr; child; child = child->getSibling())
        if (auto* game = dynamic_cast<Laser*>(child); game && !child->isObsolete())
            return game;
    return nullptr;
}

// A press at the first point, moves through the others with the button held, and the release.
inline void dragThrough(Laser& game, const std::vector<Tovan2::Point_t<float>>& points)
{
    if (points.empty())
        return;
    game.moveTo(points.front().x, points.front().y);
    game.pressAt(points.front().x, points.front().y);
    for (size_t i = 1; i < points.size(); ++i)
        game.moveTo(points[i].x, points[i].y);
    game.releaseButton();
}

// One move of the player; false when there was nothing to do.
inline bool playMove(Laser& game)
{
    if (game.isTutorialMode() && game.findMessageDialog(Laser::LAST_TUTORIAL_TEXT))
    {
        // What the balloon's OK does.
        game.removeMessageDialog(Laser::LAST_TUTORIAL_TEXT);
        game.onResidentClick("ok", Laser::LAST_TUTORIAL_TEXT);
        return true;
    }
    LaserStroke* stroke = game.currentStroke();
    if (!game.isActive() || !stroke)
        return false;
    dragThrough(game, Laser::screenPath(*stroke));
    return true;
}

} // namespace lasertest
