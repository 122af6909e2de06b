#pragma once
// A quick player of the X-ray puzzle for tests that play whole shifts: each move confirms the
// tutorial's last page with its OK, or takes the next piece the board allows at a point where it
// shows and drags it to its place (or off a covered piece that could go in place), the way a
// player's mouse does: hover, press, a move past the drag threshold, the move to the place, release.
#include "game/minigames/xray/XRay.h"
#include "game/minigames/xray/XRayPuzzle.h"

namespace xraytest
{

// The first X-ray puzzle open under the node (a level's minigame layer); null when none.
inline XRay* openXRay(Tovan2::GameNode* under)
{
    for (Tovan2::GameNode* child = under ? under->firstChild() : nullptr; child; child = child->getSibling())
        if (auto* game = dynamic_cast<XRay*>(child); game && !child->isObsolete())
            return game;
    return nullptr;
}

// The press, moves and release of one drag from the screen point to the other.
inline void dragPiece(XRay& game, const Tovan2::Point_t<float>& from, const Tovan2::Point_t<float>& to)
{
    game.moveTo(from);
    game.pressAt(from);
    // Past the threshold first, so that the piece follows from there on.
    const float away = XRayPuzzle::DRAG_THRESHOLD + 5.0f;
    game.moveTo(Tovan2::Point_t<float>(from.x + (to.x >= from.x ? away : -away), from.y));
    game.moveTo(to);
    game.releaseAt(to);
}

// One move of the player; false when there was nothing to do.
inline bool playMove(XRay& game)
{
    if (game.isTutorialMode() && game.findMessageDialog(XRay::LAST_TUTORIAL_TEXT))
    {
        // What the balloon's OK does.
        game.removeMessageDialog(XRay::LAST_TUTORIAL_TEXT);
        game.onResidentClick("ok", XRay::LAST_TUTORIAL_TEXT);
        return true;
    }
    if (!game.isActive() || game.getHeld())
        return false;
    const XRay::Move move = game.nextMove();
    if (!move.piece)
        return false;
    dragPiece(game, move.from, move.to);
    return true;
}

} // namespace xraytest
