#pragma once
// A test's player manager installed as the current-profile service while the holder lives.
#include "engine/core/context/Services.h"
#include "game/progress/PlayerProfiles.h"

namespace gametest
{

struct InstalledProfiles
{
    explicit InstalledProfiles(Tovan2::PlayerManager* players) : profiles(*players) {}

    PlayerProfiles profiles;
    Tovan2::ScopedService<iCurrentProfile> installed{&profiles};
};

} // namespace gametest
