#pragma once
// A player of the bandage game by the mouse, for the whole-game benchmarks: one action a frame, sent
// through the game's input path as the window sends it. It takes the top piece of the first pile
// that has one, carries it across the screen a few pixels a frame to a scratch it fits and lays it
// there; the tutorial's closing page is confirmed with its OK.
#include "bench/support/SoftwareDeviceGame.h"
#include "engine/core/message/MessageIds.h"
#include "game/level/CareLevel.h"
#include "tests/game/minigames/bandaid/BandaidPlayer.h"

#include <cmath>

namespace benchsupport
{

class BandaidMousePlayer
{
public:
    // How far the carried piece moves a frame, in pixels: a brisk hand.
    static constexpr float kCarryStep = 24.0f;

    // The bandage game open over the shift; null when none.
    static Bandaid* openGame(CareLevel* shift)
    {
        return shift ? bandaidtest::openBandaid(shift->getLayer(Level::MINI_GAME_LAYER)) : nullptr;
    }

    // The next action on the game open over the shift, if any; false when there was none to take.
    bool turn(SoftwareDeviceGame& game)
    {
        Bandaid* open = openGame(game.shift());
        if (!open)
            return false;
        if (open->isTutorialMode() && open->findMessageDialog(Bandaid::LAST_TUTORIAL_TEXT))
        {
            if (Tovan2::GameNode* ok = open->findChild("ok", true))
            {
                // The button's centre: its picture is drawn from its top-left corner.
                const Tovan2::PointF corner = ok->getScreenPoint();
                click(game, corner.x + 20.0f, corner.y + 15.0f);
                return true;
            }
            return false;
        }
        if (!open->isActive())
            return false;
        if (!open->getHeldPiece())
        {
            Tovan2::Sprite* piece = bandaidtest::topPiece(*open);
            if (!piece)
                return false;
            const Tovan2::PointF at = piece->getScreenPoint();
            click(game, at.x, at.y);
            ++m_picked;
            return true;
        }
        Tovan2::Sprite* scratch = bandaidtest::scratchFor(*open, open->getHeldPiece());
        if (!scratch)
            return false;
        const Tovan2::PointF to = scratch->getScreenPoint();
        const float dx = to.x - m_x;
        const float dy = to.y - m_y;
        const float distance = std::sqrt(dx * dx + dy * dy);
        if (distance > kCarryStep)
        {
            move(game, m_x + dx * kCarryStep / distance, m_y + dy * kCarryStep / distance);
            return true;
        }
        click(game, to.x, to.y);
        ++m_laid;
        return true;
    }

    int picked() const { return m_picked; }
    int laid() const { return m_laid; }

private:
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

    float m_x = 0.0f;
    float m_y = 0.0f;
    int m_picked = 0;
    int m_laid = 0;
};

} // namespace benchsupport
