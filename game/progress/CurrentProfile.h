#pragma once
// The profile of the player who is playing, typed as the game's, and the profiles it was chosen
// from. The game application installs it while its player manager lives; a test installs its own.
// Without one installed there is no current profile and no list: the look-ups give null.
#include "engine/core/context/Services.h"

namespace Tovan2
{
class PlayerManager;
} // namespace Tovan2

class CarePlayer;

class iCurrentProfile
{
public:
    virtual ~iCurrentProfile() = default;

    // The chosen player's profile; null when none is chosen.
    virtual CarePlayer* getProfile() const = 0;
    // The list of profiles, with the adding, choosing and saving of them.
    virtual Tovan2::PlayerManager& getPlayers() const = 0;
};

// The installed list of profiles; null when none is installed.
inline Tovan2::PlayerManager* findPlayerManager()
{
    iCurrentProfile* profiles = Tovan2::findService<iCurrentProfile>();
    return profiles ? &profiles->getPlayers() : nullptr;
}
