#pragma once
// A quick player of the blood pressure game for tests that play whole shifts: each move confirms
// the tutorial page waiting for its OK, presses the pump while the valve is shut, or checks the
// box of a reading that is open to answers, the way a player clicks them.
#include "engine/widgets/buttons/Button.h"
#include "game/minigames/bloodpressure/BloodPressure.h"

#include <string>

namespace bloodpressuretest
{

// The first blood pressure game open under the node (a level's minigame layer); null when none.
inline BloodPressure* openBloodPressure(Tovan2::GameNode* under)
{
    for (Tovan2::GameNode* child = under ? under->firstChild() : nullptr; child; child = child->getSibling())
        if (auto* game = dynamic_cast<BloodPressure*>(child); game && !child->isObsolete())
            return game;
    return nullptr;
}

// The tutorial page that waits for its OK; empty when none.
inline std::string pageWaitingForOk(BloodPressure& game)
{
    for (int page : {2, 3, 5})
    {
        const std::string id = BloodPressure::TUTORIAL_TEXT_PREFIX + std::to_string(page);
        if (game.findMessageDialog(id))
            return id;
    }
    return {};
}

// One move of the player; false when there was nothing to do.
inline bool playMove(BloodPressure& game)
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
    if (!game.isActive())
        return false;
    for (int j = 0; j < game.getReadingCount(); ++j)
    {
        Tovan2::Button* box = game.getCheckbox(game.getTargetCheck(j));
        if (!box)
            continue;
        const Tovan2::Point_t<float> at = BloodPressure::screenCentre(box);
        if (game.boxAt(at.x, at.y) == box)
        {
            game.check(box);
            return true;
        }
    }
    if (game.isPumping() && game.getPump() && game.getPump()->isEnabled())
    {
        game.pump();
        return true;
    }
    return false;
}

} // namespace bloodpressuretest
