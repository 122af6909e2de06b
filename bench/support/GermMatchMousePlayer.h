#pragma once
// A player of the germ game by the mouse: it confirms each tutorial page with its OK, then moves
// the pointer a few pixels a frame towards the first bad germ still alive, following it as it
// drifts, and clicks it when the pointer is there.
#include "bench/support/MiniGameMousePlayer.h"
#include "tests/game/minigames/germmatch/GermMatchPlayer.h"

namespace benchsupport
{

class GermMatchMousePlayer : public MiniGameMousePlayer
{
public:
    // How far the pointer moves a frame, in pixels: a brisk hand.
    static constexpr float kReachStep = 30.0f;

    MiniGame* openGame(CareLevel* shift) const override { return germMatch(shift); }

    // The germ game open over the shift; null when none.
    static GermMatch* germMatch(CareLevel* shift)
    {
        return shift ? germmatchtest::openGermMatch(shift->layers().getLayer(Level::MINI_GAME_LAYER))
                     : nullptr;
    }

    bool turn(SoftwareDeviceGame& game) override
    {
        GermMatch* open = germMatch(game.shift());
        if (!open)
            return false;
        if (!germmatchtest::pageWaitingForOk(*open).empty())
            return clickButton(game, *open, "ok");
        const int bad = germmatchtest::firstBadGerm(*open);
        if (!open->isActive() || bad < 0)
            return false;
        const Tovan2::PointF to = open->getBadGerm(bad)->getScreenPoint();
        if (reachAndClick(game, to, kReachStep))
            ++m_clicks;
        return true;
    }

    void observe(const MiniGame& game) override
    {
        const auto& open = static_cast<const GermMatch&>(game);
        m_killed = open.getKilled();
        m_germs = open.getGoal() + open.getGoodGermCount();
    }

    void addCounters(benchmark::State& state) const override
    {
        state.counters["clicks"] = double(m_clicks);
        state.counters["killed"] = double(m_killed);
        state.counters["germs"] = double(m_germs);
    }

private:
    int m_clicks = 0;
    int m_killed = 0;
    int m_germs = 0;
};

} // namespace benchsupport
