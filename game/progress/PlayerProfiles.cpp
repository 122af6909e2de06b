/*
 * Asks the manager anew on each call and hands out a non-owning pointer.
 */
#include "game/progress/PlayerProfiles.h"

#include "engine/app/players/PlayerManager.h"
#include "game/progress/player/CarePlayer.h"

CarePlayer* PlayerProfiles::getProfile() const
{
    return dynamic_cast<CarePlayer*>(m_players.getCurrentPlayer().get());
}
