#pragma once
// A quick player of the bandage game for tests that play whole shifts: each move takes the top
// piece of the first pile that has one and lays it on a scratch it fits, the way a player clicks
// them; the tutorial's closing page is confirmed with its OK.
#include "engine/scene/sprite/Sprite.h"
#include "game/minigames/bandaid/Bandaid.h"
#include "game/minigames/bandaid/BandaidLayout.h"

namespace bandaidtest
{

// The top piece of the first pile that still has one; null when every pile is empty.
inline Tovan2::Sprite* topPiece(const Bandaid& game)
{
    for (int s = 0; s < game.getSpotCount(); ++s)
    {
        Tovan2::Sprite* top = nullptr;
        for (Tovan2::GameNode* child = game.getSpot(s)->firstChild(); child; child = child->getSibling())
            if (child->getTag() != 0 && !child->isObsolete())
                top = dynamic_cast<Tovan2::Sprite*>(child);
        if (top)
            return top;
    }
    return nullptr;
}

// The open scratch the piece fits; null when none.
inline Tovan2::Sprite* scratchFor(const Bandaid& game, const Tovan2::Sprite* piece)
{
    for (int i = 0; piece && i < game.getPieceCount(); ++i)
    {
        Tovan2::Sprite* scratch = game.getScratch(i);
        if (scratch && scratch->getTag() != 0 &&
            BandaidLayout::shapesMatch(piece->getFrame(), piece->getRotation(), scratch->getFrame(),
                                       scratch->getRotation()))
            return scratch;
    }
    return nullptr;
}

// The first bandage game open under the node (a level's minigame layer); null when none.
inline Bandaid* openBandaid(Tovan2::GameNode* under)
{
    for (Tovan2::GameNode* child = under ? under->firstChild() : nullptr; child; child = child->getSibling())
        if (auto* game = dynamic_cast<Bandaid*>(child); game && !child->isObsolete())
            return game;
    return nullptr;
}

// One move of the player; false when there was nothing to do.
inline bool playMove(Bandaid& game)
{
    if (game.isTutorialMode() && game.findMessageDialog(Bandaid::LAST_TUTORIAL_TEXT))
    {
        // What the balloon's OK does.
        game.removeMessageDialog(Bandaid::LAST_TUTORIAL_TEXT);
        game.onResidentClick("ok", Bandaid::LAST_TUTORIAL_TEXT);
        return true;
    }
    if (!game.isActive())
        return false;
    if (!game.getHeldPiece())
    {
        Tovan2::Sprite* piece = topPiece(game);
        if (!piece)
            return false;
        const Tovan2::Point_t<float> at = piece->getScreenPoint();
        game.pickOrPlace(at.x, at.y, false);
    }
    Tovan2::Sprite* scratch = scratchFor(game, game.getHeldPiece());
    if (!scratch)
        return false;
    const Tovan2::Point_t<float> at = scratch->getScreenPoint();
    game.pickOrPlace(at.x, at.y, false);
    return true;
}

} // namespace bandaidtest
