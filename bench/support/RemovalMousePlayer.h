#pragma once
// A player of the removal maze by the mouse: it confirms the tutorial's last page with its OK,
// moves the pointer a few pixels a frame onto the marble, presses it, and drags it a point of the
// way the game logs each frame, through the gates to the exit.
#include "bench/support/MiniGameMousePlayer.h"
#include "tests/game/minigames/removal/RemovalPlayer.h"

#include <vector>

namespace benchsupport
{

class RemovalMousePlayer : public MiniGameMousePlayer
{
public:
    // How far the pointer moves a frame on its way to the marble, in pixels: a brisk hand.
    static constexpr float kReachStep = 30.0f;

    MiniGame* openGame(CareLevel* shift) const override { return removal(shift); }

    // The removal maze open over the shift; null when none.
    static Removal* removal(CareLevel* shift)
    {
        return shift ? removaltest::openRemoval(shift->layers().getLayer(Level::MINI_GAME_LAYER)) : nullptr;
    }

    bool turn(SoftwareDeviceGame& game) override
    {
        Removal* open = removal(game.shift());
        if (!open)
            return false;
        if (open->isTutorialMode() && open->findMessageDialog(Removal::LAST_TUTORIAL_TEXT))
            return clickButton(game, *open, "ok");
        Object* marble = open->getMarble();
        if (!open->isActive() || !marble || open->getRewards() >= open->getGoal())
            return false;
        if (!open->isDragging())
        {
            // Sent back: it is grabbed again when it is whole.
            if (marble->getScaleX() != 1.0f)
                return false;
            const Tovan2::PointF at = marble->getScreenPoint();
            if (!moveTowards(game, at.x, at.y, kReachStep))
                return true;
            move(game, at.x, at.y);
            game.mouse(Tovan2::MessageId::MouseLeftDown, at.x, at.y);
            ++m_grabs;
            return true;
        }
        const std::vector<Tovan2::Point_t<float>> way = open->wayToNextGate();
        if (way.size() < 2)
        {
            game.mouse(Tovan2::MessageId::MouseLeftUp, m_x, m_y);
            return true;
        }
        move(game, way[1].x, way[1].y);
        return true;
    }

    void observe(const MiniGame& game) override
    {
        const auto& open = static_cast<const Removal&>(game);
        m_gates = open.getRewards();
        m_penalty = open.getPenaltyTime();
    }

    void addCounters(benchmark::State& state) const override
    {
        state.counters["grabs"] = double(m_grabs);
        state.counters["gates"] = double(m_gates);
        state.counters["penaltyMs"] = double(m_penalty);
    }

private:
    int m_grabs = 0;
    int m_gates = 0;
    int m_penalty = 0;
};

} // namespace benchsupport
