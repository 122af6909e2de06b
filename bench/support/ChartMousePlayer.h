#pragma once
// A player of the chart game by the mouse: it moves the pointer across the screen a few pixels a
// frame to the bucket whose curve peaks highest of those left and clicks it there; the tutorial's
// pages are confirmed with their OK. The children's ward also gives the bandage game, whose first
// play would hold the ward in its tutorial: that one is played by the bandage game's player, and
// the counters say how many frames each game was open.
#include "bench/support/BandaidMousePlayer.h"
#include "bench/support/MiniGameMousePlayer.h"
#include "game/world/objects/Object.h"
#include "tests/game/minigames/chart/ChartPlayer.h"

namespace benchsupport
{

class ChartMousePlayer : public MiniGameMousePlayer
{
public:
    // How far the pointer moves a frame, in pixels: a brisk hand.
    static constexpr float kPointerStep = 24.0f;

    MiniGame* openGame(CareLevel* shift) const override
    {
        if (MiniGame* open = chart(shift))
            return open;
        return BandaidMousePlayer::bandaid(shift);
    }

    // The chart game open over the shift; null when none.
    static Chart* chart(CareLevel* shift)
    {
        return shift ? charttest::openChart(shift->layers().getLayer(Level::MINI_GAME_LAYER)) : nullptr;
    }

    bool turn(SoftwareDeviceGame& game) override
    {
        Chart* open = chart(game.shift());
        if (!open)
            return m_bandage.turn(game);
        if (open->isTutorialMode())
            for (const char* page : {"MINIGAME_CHART_TUT1", "MINIGAME_CHART_TUT2", Chart::LAST_TUTORIAL_TEXT})
                if (open->findMessageDialog(page))
                {
                    // The newest balloon is the resident's last child.
                    Object* resident = open->getResident();
                    Tovan2::GameNode* balloon = resident ? resident->lastChild() : nullptr;
                    if (!balloon || !balloon->findChild("ok", true))
                        return false;
                    ++m_pages;
                    return clickButton(game, static_cast<MiniGame&>(*open), "ok");
                }
        if (!open->isActive())
            return false;
        Tovan2::Sprite* bucket = open->getBucket(open->highestOpenBucket());
        if (!bucket)
            return false;
        const Tovan2::PointF to = bucket->getScreenPoint();
        if (reachAndClick(game, to, kPointerStep))
            ++m_picks;
        return true;
    }

    void observe(const MiniGame& game) override
    {
        const auto* open = dynamic_cast<const Chart*>(&game);
        if (!open)
        {
            ++m_bandageFrames;
            m_bandage.observe(game);
            return;
        }
        ++m_chartFrames;
        m_buckets = open->getBucketCount();
        m_rewards = open->getRewards();
    }

    void addCounters(benchmark::State& state) const override
    {
        state.counters["pages"] = double(m_pages);
        state.counters["picks"] = double(m_picks);
        state.counters["buckets"] = double(m_buckets);
        state.counters["rewards"] = double(m_rewards);
        state.counters["chartFrames"] = double(m_chartFrames);
        state.counters["bandageFrames"] = double(m_bandageFrames);
    }

private:
    BandaidMousePlayer m_bandage;
    int m_chartFrames = 0;
    int m_bandageFrames = 0;
    int m_pages = 0;
    int m_picks = 0;
    int m_buckets = 0;
    int m_rewards = 0;
};

} // namespace benchsupport
