#pragma once
// A player of the laser game by the mouse: it confirms the tutorial's last page with its OK, moves
// the pointer to the current stroke's start, presses, and drags along the stroke's path a few
// pixels a frame with the button held until the stroke is burnt away; a drag that loses the laser
// is let go and begun again where the stroke was left.
#include "bench/support/MiniGameMousePlayer.h"
#include "tests/game/minigames/laser/LaserPlayer.h"

#include <vector>

namespace benchsupport
{

class LaserMousePlayer : public MiniGameMousePlayer
{
public:
    // How far the pointer moves a frame, in pixels: towards the start, and while burning.
    static constexpr float kReachStep = 30.0f;
    static constexpr float kBurnStep = 12.0f;

    MiniGame* openGame(CareLevel* shift) const override { return laser(shift); }

    // The laser game open over the shift; null when none.
    static Laser* laser(CareLevel* shift)
    {
        return shift ? lasertest::openLaser(shift->layers().getLayer(Level::MINI_GAME_LAYER)) : nullptr;
    }

    bool turn(SoftwareDeviceGame& game) override
    {
        Laser* open = laser(game.shift());
        if (!open)
            return false;
        if (open->isTutorialMode() && open->findMessageDialog(Laser::LAST_TUTORIAL_TEXT))
            return clickButton(game, *open, "ok");
        LaserStroke* stroke = open->currentStroke();
        if (!open->isActive() || !stroke)
        {
            letGo(game);
            return false;
        }
        if (m_pressing && (stroke != m_stroke || !open->isFiring()))
            letGo(game);
        if (!m_pressing)
        {
            m_path = Laser::screenPath(*stroke);
            if (m_path.empty())
                return false;
            // The stroke's first point, or for a stroke taken up again the path point nearest to
            // where it was left.
            m_next = nearestPathPoint(*open, *stroke);
            if (!moveTowards(game, m_path[m_next].x, m_path[m_next].y, kReachStep))
                return true;
            move(game, m_path[m_next].x, m_path[m_next].y);
            game.mouse(Tovan2::MessageId::MouseLeftDown, m_x, m_y);
            ++m_presses;
            m_pressing = true;
            m_stroke = stroke;
            ++m_next;
            return true;
        }
        if (m_next >= m_path.size())
        {
            letGo(game);
            return true;
        }
        if (moveTowards(game, m_path[m_next].x, m_path[m_next].y, kBurnStep))
        {
            move(game, m_path[m_next].x, m_path[m_next].y);
            ++m_next;
        }
        return true;
    }

    void observe(const MiniGame& game) override
    {
        const auto& open = static_cast<const Laser&>(game);
        m_strokes = static_cast<int>(open.getStrokes().size());
        m_rewards = open.getRewards();
    }

    void addCounters(benchmark::State& state) const override
    {
        state.counters["presses"] = double(m_presses);
        state.counters["strokes"] = double(m_strokes);
        state.counters["rewards"] = double(m_rewards);
    }

private:
    void letGo(SoftwareDeviceGame& game)
    {
        if (!m_pressing)
            return;
        game.mouse(Tovan2::MessageId::MouseLeftUp, m_x, m_y);
        m_pressing = false;
        m_stroke = nullptr;
    }

    // The path point the stroke can be taken up at: its start while untouched, else the point
    // nearest to where the laser last was.
    size_t nearestPathPoint(const Laser& open, LaserStroke& stroke) const
    {
        if (stroke.getThreshold() >= 1.0f)
            return 0;
        const Tovan2::Point_t<float> at =
            stroke.GameNode::localToGlobal(open.getLastPoint().x, open.getLastPoint().y);
        size_t best = 0;
        float bestDistance = -1.0f;
        for (size_t i = 0; i < m_path.size(); ++i)
        {
            const float dx = m_path[i].x - at.x;
            const float dy = m_path[i].y - at.y;
            const float distance = dx * dx + dy * dy;
            if (bestDistance < 0.0f || distance < bestDistance)
            {
                best = i;
                bestDistance = distance;
            }
        }
        return best;
    }

    std::vector<Tovan2::Point_t<float>> m_path;
    size_t m_next = 0;
    bool m_pressing = false;
    LaserStroke* m_stroke = nullptr;
    int m_presses = 0;
    int m_strokes = 0;
    int m_rewards = 0;
};

} // namespace benchsupport
