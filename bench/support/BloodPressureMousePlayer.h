#pragma once
// A player of the blood pressure game by the mouse: it presses the pump at a player's pace until
// the valve opens, then checks the box of each reading as soon as the box is open to an answer;
// the tutorial's pages that wait for their OK are confirmed with it.
#include "bench/support/MiniGameMousePlayer.h"
#include "tests/game/minigames/bloodpressure/BloodPressurePlayer.h"

namespace benchsupport
{

class BloodPressureMousePlayer : public MiniGameMousePlayer
{
public:
    // Frames between two presses of the pump: about six presses a second.
    static constexpr int kPressFrames = 10;

    MiniGame* openGame(CareLevel* shift) const override { return bloodPressure(shift); }

    // The blood pressure game open over the shift; null when none.
    static BloodPressure* bloodPressure(CareLevel* shift)
    {
        return shift ? bloodpressuretest::openBloodPressure(shift->layers().getLayer(Level::MINI_GAME_LAYER))
                     : nullptr;
    }

    bool turn(SoftwareDeviceGame& game) override
    {
        BloodPressure* open = bloodPressure(game.shift());
        if (!open)
            return false;
        if (open->isTutorialMode() && !bloodpressuretest::pageWaitingForOk(*open).empty())
            return clickButton(game, *open, "ok");
        if (!open->isActive())
            return false;
        for (int j = 0; j < open->getReadingCount(); ++j)
        {
            const Tovan2::PointF at = BloodPressure::screenCentre(open->getCheckbox(open->getTargetCheck(j)));
            if (open->boxAt(at.x, at.y))
            {
                click(game, at.x, at.y);
                ++m_checked;
                return true;
            }
        }
        if (!open->isPumping() || !open->getPump()->isEnabled() || ++m_wait < kPressFrames)
            return false;
        m_wait = 0;
        const Tovan2::PointF pump = BloodPressure::screenCentre(open->getPump());
        click(game, pump.x, pump.y);
        ++m_pumped;
        return true;
    }

    void observe(const MiniGame& game) override
    {
        const auto& open = static_cast<const BloodPressure&>(game);
        m_answered = open.answeredCount();
        m_readings = open.getReadingCount();
    }

    void addCounters(benchmark::State& state) const override
    {
        state.counters["pumped"] = double(m_pumped);
        state.counters["checked"] = double(m_checked);
        state.counters["answered"] = double(m_answered);
        state.counters["readings"] = double(m_readings);
    }

private:
    int m_wait = 0;
    int m_pumped = 0;
    int m_checked = 0;
    int m_answered = 0;
    int m_readings = 0;
};

} // namespace benchsupport
