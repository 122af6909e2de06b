#pragma once
// Fixture of the tests that play the game's own ward for a player's own profile: presents, hero
// waits and the stations' condition go to the real profile, as in the game, in place of the
// fixture's stand-in that only records them; the Lua function "sendWaitingPatient" sends patients
// on by the rules' own clicks.
#include "engine/core/context/Services.h"
#include "game/progress/CareProgress.h"
#include "tests/game/level/shift/WardDataTest.h"
#include "tests/support/game/WardPlayerScript.h"

#include <memory>

namespace gametest
{

class WardDataRealProfileTest : public WardDataTest
{
protected:
    void SetUp() override
    {
        WardDataTest::SetUp();
        if (HasFatalFailure())
            return;
        care.reset();
        realCare = std::make_unique<Tovan2::ScopedService<iCareProgress>>(&progressAnswers);
        run(kWardPlayerScript);
    }

    void TearDown() override
    {
        realCare.reset();
        WardDataTest::TearDown();
    }

    std::unique_ptr<Tovan2::ScopedService<iCareProgress>> realCare;
};

} // namespace gametest
