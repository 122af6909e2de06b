#pragma once
// Fixture of the tests that meet the bandage game in the game's own ward: a patient whose treatment
// is the bandage game is sent to its station by the rules' own clicks until the game opens over the
// paused ward, and the game is played by synthetic mouse input as a player plays it.
#include "tests/game/level/shift/WardDataTest.h"
#include "tests/support/InputRouting.h"
#include "tests/support/game/WardPlayerScript.h"

#include <string>

namespace gametest
{

class WardDataMiniGameTest : public WardDataTest
{
protected:
    using Mouse = testsupport::Mouse;

    // Defines the Lua function "sendOne": the first waiting patient whose next station can take it
    // is sent there.
    void defineSender()
    {
        run(kWardPlayerScript);
        run("sendOne = sendWaitingPatient");
    }

    // Patients are sent on until the shift's bandage game opens; null when none opened in time.
    Bandaid* openBandageGame(CareLevel& shift)
    {
        defineSender();
        Tovan2::GameNode* layer = shift.getLayer(Level::MINI_GAME_LAYER);
        if (!layer)
            return nullptr;
        Bandaid* game = nullptr;
        stepUntil(
            [&]
            {
                run("sendOne()");
                game = bandaidtest::openBandaid(layer);
                return game != nullptr;
            },
            120000);
        return game;
    }

    void mouse(Mouse kind, const Tovan2::Point_t<float>& at)
    {
        testsupport::sendMouse(root.get(), kind, at.x, at.y);
    }

    // A press and release at the node's centre on the screen.
    void click(Tovan2::GameNode* node)
    {
        const Tovan2::Point_t<float> at = node->getScreenPoint();
        mouse(Mouse::Move, at);
        mouse(Mouse::LeftDown, at);
        mouse(Mouse::LeftUp, at);
    }

    // The top piece of a pile taken in hand; false when no pile has one.
    bool takeTopPiece(Bandaid& game)
    {
        Tovan2::Sprite* piece = bandaidtest::topPiece(game);
        if (!piece)
            return false;
        click(piece);
        return game.getHeldPiece() != nullptr;
    }

    // One move by the mouse: the OK of the tutorial's last page, or a piece carried from the top of a
    // pile to a scratch it fits.
    void playByMouse(Bandaid& game)
    {
        if (game.isTutorialMode() && game.findMessageDialog(Bandaid::LAST_TUTORIAL_TEXT))
        {
            if (Tovan2::GameNode* ok = game.findChild("ok", true))
            {
                // The button's centre: its picture is drawn from its top-left corner.
                const Tovan2::Point_t<float> corner = ok->getScreenPoint();
                const Tovan2::Point_t<float> at(corner.x + 20.0f, corner.y + 15.0f);
                mouse(Mouse::Move, at);
                mouse(Mouse::LeftDown, at);
                mouse(Mouse::LeftUp, at);
            }
            return;
        }
        if (!game.isActive() || !takeTopPiece(game))
            return;
        if (Tovan2::Sprite* scratch = bandaidtest::scratchFor(game, game.getHeldPiece()))
        {
            mouse(Mouse::Move, scratch->getScreenPoint());
            click(scratch);
        }
    }
};

} // namespace gametest
