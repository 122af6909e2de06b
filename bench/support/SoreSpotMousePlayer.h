#pragma once
// A player of the sore spot game by the mouse: it confirms the tutorial's last page with its OK,
// and otherwise sweeps the lens over the body a few pixels a frame, as a player searches, before it
// moves on to the first spot still hidden and clicks it there. Every frame of the sweep draws the
// enlarged game inside the glass.
#include "bench/support/MiniGameMousePlayer.h"
#include "tests/game/minigames/sorespot/SoreSpotPlayer.h"

namespace benchsupport
{

class SoreSpotMousePlayer : public MiniGameMousePlayer
{
public:
    // How far the pointer moves a frame, in pixels: a searching hand.
    static constexpr float kSearchStep = 10.0f;
    // Where the sweep passes before each spot, from the spot: far enough for some frames of search.
    static constexpr float kDetourX = -90.0f;
    static constexpr float kDetourY = -70.0f;

    MiniGame* openGame(CareLevel* shift) const override { return soreSpot(shift); }

    // The sore spot game open over the shift; null when none.
    static SoreSpot* soreSpot(CareLevel* shift)
    {
        return shift ? sorespottest::openSoreSpot(shift->layers().getLayer(Level::MINI_GAME_LAYER)) : nullptr;
    }

    bool turn(SoftwareDeviceGame& game) override
    {
        SoreSpot* open = soreSpot(game.shift());
        if (!open)
            return false;
        if (open->isTutorialMode() && open->findMessageDialog(SoreSpot::LAST_TUTORIAL_TEXT))
            return clickButton(game, *open, "ok");
        const int spot = sorespottest::firstHiddenSpot(*open);
        if (!open->isActive() || spot < 0)
            return false;
        const Tovan2::PointF at = open->spotScreenPoint(spot);
        if (m_sweptTo != spot)
        {
            if (moveTowards(game, at.x + kDetourX, at.y + kDetourY, kSearchStep))
                m_sweptTo = spot;
            return true;
        }
        if (reachAndClick(game, at, kSearchStep))
            ++m_clicks;
        return true;
    }

    void observe(const MiniGame& game) override
    {
        const auto& open = static_cast<const SoreSpot&>(game);
        m_spots = open.getSpotCount();
        m_rewards = open.getRewards();
        if (open.isLensWanted())
            ++m_lensFrames;
    }

    void addCounters(benchmark::State& state) const override
    {
        state.counters["clicks"] = double(m_clicks);
        state.counters["spots"] = double(m_spots);
        state.counters["rewards"] = double(m_rewards);
        state.counters["lens_frames"] = double(m_lensFrames);
    }

private:
    int m_sweptTo = -1;
    int m_clicks = 0;
    int m_spots = 0;
    int m_rewards = 0;
    int m_lensFrames = 0;
};

} // namespace benchsupport
