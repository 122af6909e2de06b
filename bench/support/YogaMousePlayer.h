#pragma once
// A player of the yoga game by the mouse: it confirms each tutorial page with its OK, then moves
// the pointer a few pixels a frame to the click point of the first moved limb still off its target
// and clicks it there until it matches, and presses READY once every moved limb matches.
#include "bench/support/MiniGameMousePlayer.h"
#include "tests/game/minigames/yoga/YogaPlayer.h"

namespace benchsupport
{

class YogaMousePlayer : public MiniGameMousePlayer
{
public:
    // How far the pointer moves a frame, in pixels: a brisk hand.
    static constexpr float kReachStep = 30.0f;

    MiniGame* openGame(CareLevel* shift) const override { return yoga(shift); }

    // The yoga game open over the shift; null when none.
    static Yoga* yoga(CareLevel* shift)
    {
        return shift ? yogatest::openYoga(shift->layers().getLayer(Level::MINI_GAME_LAYER)) : nullptr;
    }

    bool turn(SoftwareDeviceGame& game) override
    {
        Yoga* open = yoga(game.shift());
        if (!open)
            return false;
        if (!yogatest::pageWaitingForOk(*open).empty())
            return clickButton(game, *open, "ok");
        if (!open->isActive() || !open->isInputOn())
            return false;
        const int limb = yogatest::firstLimbOff(*open);
        if (limb < 0 && !(open->getReady() && open->getReady()->isEnabled()))
            return false;
        const Tovan2::PointF to = limb >= 0 ? open->clickPointOf(limb) : open->readyPoint();
        if (reachAndClick(game, to, kReachStep))
            ++m_clicks;
        return true;
    }

    void observe(const MiniGame& game) override
    {
        const auto& open = static_cast<const Yoga&>(game);
        m_limbs = open.getChanged().size();
        m_rewards = open.getRewards();
    }

    void addCounters(benchmark::State& state) const override
    {
        state.counters["clicks"] = double(m_clicks);
        state.counters["limbs"] = double(m_limbs);
        state.counters["rewards"] = double(m_rewards);
    }

private:
    int m_clicks = 0;
    int m_limbs = 0;
    int m_rewards = 0;
};

} // namespace benchsupport
