#pragma once
// The current profile as the player manager holds it. The manager keeps its profiles as the
// engine's base type; this is the one place that asks whether the current one is the game's.
#include "game/progress/CurrentProfile.h"

class PlayerProfiles : public iCurrentProfile
{
public:
    explicit PlayerProfiles(Tovan2::PlayerManager& players) : m_players(players) {}

    // Null without a current profile, or when the list made it of another class (the player
    // classes allow the engine's and the base one).
    CarePlayer* getProfile() const override;
    Tovan2::PlayerManager& getPlayers() const override { return m_players; }

private:
    Tovan2::PlayerManager& m_players;
};
