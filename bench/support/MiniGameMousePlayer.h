#pragma once
// A player of one minigame by the mouse, for the whole-game benchmarks: one action a frame, sent
// through the game's input path as the window sends it. Each minigame's player says which open
// minigame is its own, takes its next action and keeps what it did for the report.
#include "bench/support/SoftwareDeviceGame.h"
#include "engine/core/message/MessageIds.h"
#include "game/level/CareLevel.h"
#include "game/minigames/MiniGame.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace benchsupport
{

class MiniGameMousePlayer
{
public:
    virtual ~MiniGameMousePlayer() = default;

    // This player's minigame open over the shift; null when none.
    virtual MiniGame* openGame(CareLevel* shift) const = 0;
    // The next action on the open game; false when there was none to take.
    virtual bool turn(SoftwareDeviceGame& game) = 0;
    // Called each frame the game is open, before it is drawn: what the game shows, for the report.
    virtual void observe(const MiniGame&) {}
    // The player's own counters in the report.
    virtual void addCounters(benchmark::State&) const {}

protected:
    // The button's centre: its picture is drawn from its top-left corner. False when the game has
    // no such button.
    bool clickButton(SoftwareDeviceGame& game, MiniGame& open, const char* name)
    {
        Tovan2::GameNode* button = open.findChild(name, true);
        if (!button)
            return false;
        const Tovan2::PointF corner = button->getScreenPoint();
        click(game, corner.x + 20.0f, corner.y + 15.0f);
        return true;
    }

    void move(SoftwareDeviceGame& game, float x, float y)
    {
        m_x = x;
        m_y = y;
        game.mouse(Tovan2::MessageId::MouseMove, x, y);
    }

    void click(SoftwareDeviceGame& game, float x, float y)
    {
        move(game, x, y);
        game.mouse(Tovan2::MessageId::MouseLeftDown, x, y);
        game.mouse(Tovan2::MessageId::MouseLeftUp, x, y);
    }

    // One step of at most `step` pixels towards the point; true when the pointer is there.
    bool moveTowards(SoftwareDeviceGame& game, float x, float y, float step)
    {
        const float dx = x - m_x;
        const float dy = y - m_y;
        const float distance = std::sqrt(dx * dx + dy * dy);
        if (distance <= step)
            return true;
        move(game, m_x + dx * step / distance, m_y + dy * step / distance);
        return false;
    }

    // A step towards the point, and a click once the pointer is there: true on the click.
    bool reachAndClick(SoftwareDeviceGame& game, const Tovan2::PointF& to, float step)
    {
        if (!moveTowards(game, to.x, to.y, step))
            return false;
        click(game, to.x, to.y);
        return true;
    }

    float m_x = 0.0f;
    float m_y = 0.0f;
};

} // namespace benchsupport
