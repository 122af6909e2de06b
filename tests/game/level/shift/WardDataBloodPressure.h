#pragma once
// What the tests that meet the blood pressure game in the game's own ward share, added onto their
// fixture: the game opened by sending patients on until it opens at its station, and a move of the
// player by synthetic mouse input as a player makes it.
#include "tests/game/level/shift/WardDataMiniGameTest.h"
#include "tests/game/minigames/bloodpressure/BloodPressurePlayer.h"

#include <string>

namespace gametest
{

template <class Fixture> class WithBloodPressure : public Fixture
{
protected:
    // Patients are sent on until the shift's blood pressure game opens; null when none opened in time.
    BloodPressure* openPressureGame(CareLevel& shift)
    {
        return this->openShiftGame(shift, &bloodpressuretest::openBloodPressure, 240000);
    }

    void clickAt(const Tovan2::Point_t<float>& at)
    {
        this->mouse(testsupport::Mouse::Move, at);
        this->mouse(testsupport::Mouse::LeftDown, at);
        this->mouse(testsupport::Mouse::LeftUp, at);
    }

    // One move by the mouse: the OK of a tutorial page, a box open to a reading's answer, or the pump.
    void playPressureByMouse(BloodPressure& game)
    {
        if (game.isTutorialMode() && !bloodpressuretest::pageWaitingForOk(game).empty())
        {
            if (Tovan2::GameNode* ok = game.findChild("ok", true))
            {
                // The button's centre: its picture is drawn from its top-left corner.
                const Tovan2::Point_t<float> corner = ok->getScreenPoint();
                clickAt(Tovan2::Point_t<float>(corner.x + 20.0f, corner.y + 15.0f));
            }
            return;
        }
        if (!game.isActive())
            return;
        for (int j = 0; j < game.getReadingCount(); ++j)
        {
            const Tovan2::Point_t<float> at =
                BloodPressure::screenCentre(game.getCheckbox(game.getTargetCheck(j)));
            if (game.boxAt(at.x, at.y))
            {
                clickAt(at);
                return;
            }
        }
        if (game.isPumping() && game.getPump()->isEnabled())
            clickAt(BloodPressure::screenCentre(game.getPump()));
    }
};

} // namespace gametest
