#pragma once
// A player of the hair planting game by the mouse: it moves the pointer a few pixels a frame to the
// first loose hair of the patient's colour and clicks it, then carries it the same way to the first
// free planting point and clicks there.
#include "bench/support/MiniGameMousePlayer.h"
#include "tests/game/minigames/placehair/PlaceHairPlayer.h"

namespace benchsupport
{

class PlaceHairMousePlayer : public MiniGameMousePlayer
{
public:
    // How far the pointer moves a frame, in pixels: a brisk hand.
    static constexpr float kReachStep = 30.0f;

    MiniGame* openGame(CareLevel* shift) const override { return placeHair(shift); }

    // The hair planting game open over the shift; null when none.
    static PlaceHair* placeHair(CareLevel* shift)
    {
        return shift ? placehairtest::openPlaceHair(shift->layers().getLayer(Level::MINI_GAME_LAYER))
                     : nullptr;
    }

    bool turn(SoftwareDeviceGame& game) override
    {
        PlaceHair* open = placeHair(game.shift());
        Tovan2::Point_t<float> to;
        if (!open || !placehairtest::nextClick(*open, to))
            return false;
        if (reachAndClick(game, to, kReachStep))
            ++m_clicks;
        return true;
    }

    void observe(const MiniGame& game) override
    {
        const auto& open = static_cast<const PlaceHair&>(game);
        m_planted = open.getPlantedCount();
        m_hairs = open.getPointCount() + open.getDecoyCount();
    }

    void addCounters(benchmark::State& state) const override
    {
        state.counters["clicks"] = double(m_clicks);
        state.counters["planted"] = double(m_planted);
        state.counters["hairs"] = double(m_hairs);
    }

private:
    int m_clicks = 0;
    int m_planted = 0;
    int m_hairs = 0;
};

} // namespace benchsupport
