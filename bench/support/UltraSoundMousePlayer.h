#pragma once
// A player of the ultrasound game by the mouse: it confirms the tutorial's last page with its OK,
// and otherwise moves the pointer a few pixels a frame towards where the baby comes into the window,
// following it as it wriggles.
#include "bench/support/MiniGameMousePlayer.h"
#include "tests/game/minigames/ultrasound/UltraSoundPlayer.h"

namespace benchsupport
{

class UltraSoundMousePlayer : public MiniGameMousePlayer
{
public:
    // How far the pointer moves a frame, in pixels: a brisk hand.
    static constexpr float kReachStep = 30.0f;

    MiniGame* openGame(CareLevel* shift) const override { return ultrasound(shift); }

    // The ultrasound game open over the shift; null when none.
    static UltraSound* ultrasound(CareLevel* shift)
    {
        return shift ? ultrasoundtest::openUltraSound(shift->layers().getLayer(Level::MINI_GAME_LAYER))
                     : nullptr;
    }

    bool turn(SoftwareDeviceGame& game) override
    {
        UltraSound* open = ultrasound(game.shift());
        if (!open)
            return false;
        if (open->isTutorialMode() && open->findMessageDialog(UltraSound::LAST_TUTORIAL_TEXT))
            return clickButton(game, *open, "ok");
        if (!open->isActive())
            return false;
        const Tovan2::PointF to = open->pointerForBaby();
        if (moveTowards(game, to.x, to.y, kReachStep))
            move(game, to.x, to.y);
        return true;
    }

    void observe(const MiniGame& game) override
    {
        const auto& open = static_cast<const UltraSound&>(game);
        m_foundFrames += open.isFound() ? 1 : 0;
        m_rewards = open.getRewards();
    }

    void addCounters(benchmark::State& state) const override
    {
        state.counters["found_frames"] = double(m_foundFrames);
        state.counters["rewards"] = double(m_rewards);
    }

private:
    int m_foundFrames = 0;
    int m_rewards = 0;
};

} // namespace benchsupport
