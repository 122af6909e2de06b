#pragma once
// A player of the X-ray puzzle by the mouse: it confirms the tutorial's last page with its OK, moves
// the pointer a few pixels a frame onto the next piece the board allows (where it shows), presses
// it, drags it past the threshold and on to its place a step a frame, and lets go there.
#include "bench/support/MiniGameMousePlayer.h"
#include "tests/game/minigames/xray/XRayPlayer.h"

namespace benchsupport
{

class XRayMousePlayer : public MiniGameMousePlayer
{
public:
    // How far the pointer moves a frame, in pixels: a brisk hand.
    static constexpr float kReachStep = 30.0f;

    MiniGame* openGame(CareLevel* shift) const override { return xray(shift); }

    // The X-ray puzzle open over the shift; null when none.
    static XRay* xray(CareLevel* shift)
    {
        return shift ? xraytest::openXRay(shift->layers().getLayer(Level::MINI_GAME_LAYER)) : nullptr;
    }

    bool turn(SoftwareDeviceGame& game) override
    {
        XRay* open = xray(game.shift());
        if (!open)
            return false;
        if (open->isTutorialMode() && open->findMessageDialog(XRay::LAST_TUTORIAL_TEXT))
            return clickButton(game, *open, "ok");
        if (!open->isActive() || open->getRewards() >= open->getGoal())
            return false;
        if (!open->getHeld())
        {
            const XRay::Move next = open->nextMove();
            if (!next.piece)
                return false;
            m_to = next.to;
            if (!moveTowards(game, next.from.x, next.from.y, kReachStep))
                return true;
            move(game, next.from.x, next.from.y);
            game.mouse(Tovan2::MessageId::MouseLeftDown, next.from.x, next.from.y);
            // Past the drag threshold at once: the piece follows from the next step on.
            const float away = XRayPuzzle::DRAG_THRESHOLD + 5.0f;
            move(game, next.from.x + (m_to.x >= next.from.x ? away : -away), next.from.y);
            ++m_drags;
            return true;
        }
        if (moveTowards(game, m_to.x, m_to.y, kReachStep))
        {
            move(game, m_to.x, m_to.y);
            game.mouse(Tovan2::MessageId::MouseLeftUp, m_to.x, m_to.y);
        }
        return true;
    }

    void observe(const MiniGame& game) override
    {
        const auto& open = static_cast<const XRay&>(game);
        m_placed = open.getFixedPieces().size();
        m_rewards = open.getRewards();
    }

    void addCounters(benchmark::State& state) const override
    {
        state.counters["drags"] = double(m_drags);
        state.counters["fixed"] = double(m_placed);
        state.counters["rewards"] = double(m_rewards);
    }

private:
    Tovan2::PointF m_to;
    int m_drags = 0;
    int m_placed = 0;
    int m_rewards = 0;
};

} // namespace benchsupport
