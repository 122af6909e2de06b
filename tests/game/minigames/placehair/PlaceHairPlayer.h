#pragma once
// A quick player of the hair planting game for tests that play whole shifts: it picks up the first
// loose hair of the patient's colour where a click grips it, then plants it at the first free
// point of the first spot that has one, each by a click at its place on the screen.
#include "game/minigames/placehair/BaldSpot.h"
#include "game/minigames/placehair/PlaceHair.h"
#include "game/world/sprite/SpriteExt.h"

namespace placehairtest
{

// The first hair planting game open under the node (a level's minigame layer); null when none.
inline PlaceHair* openPlaceHair(Tovan2::GameNode* under)
{
    for (Tovan2::GameNode* child = under ? under->firstChild() : nullptr; child; child = child->getSibling())
        if (auto* game = dynamic_cast<PlaceHair*>(child); game && !child->isObsolete())
            return game;
    return nullptr;
}

// The first free planting point on the screen; false when every point is planted.
inline bool firstFreePoint(const PlaceHair& game, Tovan2::Point_t<float>& at)
{
    for (int s = 0; s < game.getSpotCount(); ++s)
        if (game.getSpot(s)->freePoints.size() > 0)
        {
            at = game.getPointOnScreen(s, 0);
            return true;
        }
    return false;
}

// Where the next click goes: the first loose hair's grip, or with a hair in hand the first free
// point; false when there is nothing to do.
inline bool nextClick(const PlaceHair& game, Tovan2::Point_t<float>& at)
{
    if (!game.isActive())
        return false;
    if (game.getHeldHair())
        return firstFreePoint(game, at);
    if (game.getHairCount() == 0)
        return false;
    at = game.getHairGrip(game.getHair(0));
    return true;
}

// One move of the player; false when there was nothing to do.
inline bool playMove(PlaceHair& game)
{
    Tovan2::Point_t<float> at;
    if (!nextClick(game, at))
        return false;
    game.clickAt(at.x, at.y);
    return true;
}

} // namespace placehairtest
