#pragma once
// Several minigames' mouse players as one, for a shift that brings more than one minigame: the
// player whose game is open takes the turn; the first one named is the game the benchmark is about
// (its counters are reported), the others only play their games so that the shift goes on.
#include "bench/support/MiniGameMousePlayer.h"

#include <memory>
#include <vector>

namespace benchsupport
{

class CombinedMousePlayer : public MiniGameMousePlayer
{
public:
    explicit CombinedMousePlayer(std::vector<std::unique_ptr<MiniGameMousePlayer>> players)
        : m_players(std::move(players))
    {
    }

    MiniGame* openGame(CareLevel* shift) const override
    {
        m_current = nullptr;
        for (const auto& player : m_players)
            if (MiniGame* open = player->openGame(shift))
            {
                m_current = player.get();
                return open;
            }
        return nullptr;
    }

    bool turn(SoftwareDeviceGame& game) override
    {
        for (const auto& player : m_players)
            if (player->openGame(game.shift()))
                return player->turn(game);
        return false;
    }

    // The game open is the one the last openGame found.
    void observe(const MiniGame& game) override
    {
        if (m_current)
            m_current->observe(game);
    }

    void addCounters(benchmark::State& state) const override
    {
        if (!m_players.empty())
            m_players.front()->addCounters(state);
    }

private:
    std::vector<std::unique_ptr<MiniGameMousePlayer>> m_players;
    mutable MiniGameMousePlayer* m_current = nullptr;
};

} // namespace benchsupport
