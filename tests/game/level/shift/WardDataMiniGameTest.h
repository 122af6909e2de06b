#pragma once
// Fixture of the tests that meet the bandage game in the game's own ward: a patient whose treatment
// is the bandage game is sent to its station by the rules' own clicks until the game opens over the
// paused ward, and the game is played by synthetic mouse input as a player plays it.
#include "game/care/stations/WorkStation.h"
#include "tests/game/level/shift/WardDataTest.h"
#include "tests/support/InputRouting.h"
#include "tests/support/game/WardPlayerScript.h"

#include <functional>
#include <string>

namespace gametest
{

// Defines the Lua functions "describe(name)", the minigame's description at level 1 merged as its
// station merges it, and "once(deed)", an onTick that plays the frame, then does its deed once.
constexpr const char* kDescribeMiniGame = R"(
    -- An onTick that plays the frame, then does its deed once.
    function once(deed)
        local done = false
        return function(self, ms)
            self:tick(ms)
            if not done then
                done = true
                deed(self)
            end
        end
    end
    function describe(name)
        local d = {}
        for k, v in pairs(MiniGame) do
            if not (type(v) == 'table' and type(k) == 'string' and _G[k] == v) then d[k] = v end
        end
        local function over(t)
            if type(t) == 'table' then for k, v in pairs(t) do d[k] = v end end
        end
        over(_G[name])
        over(MiniGame.layouts and MiniGame.layouts[1])
        over(_G[name].layouts and _G[name].layouts[1])
        over(_G[name].levels and _G[name].levels[1])
        d.layouts = nil
        d.levels = nil
        return d
    end
)";

// The work station below the node whose work opened the minigame of the id; null when none has.
inline WorkStation* stationOpening(Tovan2::GameNode* node, const std::string& id)
{
    for (Tovan2::GameNode* child = node ? node->firstChild() : nullptr; child; child = child->getSibling())
    {
        if (auto* station = dynamic_cast<WorkStation*>(child))
            if (auto* game = dynamic_cast<MiniGame*>(station->getMiniGameDialog()))
                if (game->getMiniGameId() == id)
                    return station;
        if (WorkStation* below = stationOpening(child, id))
            return below;
    }
    return nullptr;
}

class WardDataMiniGameTest : public WardDataTest
{
protected:
    using Mouse = testsupport::Mouse;

    // The Lua global of the name: the node's table, or nil.
    void setGlobal(const char* name, Tovan2::GameNode* node)
    {
        host->getGlobals()[name] = node ? node->getLuaTable() : Tovan2::LuaVar();
    }

    // Defines the Lua function "sendOne": the first waiting patient whose next station can take it
    // is sent there.
    void defineSender()
    {
        run(kWardPlayerScript);
        run("sendOne = sendWaitingPatient");
    }

    // Patients are sent on until a minigame that `find` finds in the minigame layer opens; the
    // room's other minigames that come first are played by their quick players. Null when none
    // opened within the time.
    template <class Game>
    Game* openShiftGame(CareLevel& shift, Game* (*find)(Tovan2::GameNode*), int withinMs = 120000)
    {
        defineSender();
        Tovan2::GameNode* layer = shift.layers().getLayer(Level::MINI_GAME_LAYER);
        if (!layer)
            return nullptr;
        Game* game = nullptr;
        stepUntil(
            [&]
            {
                run("sendOne()");
                game = find(layer);
                if (!game)
                    playOpenMiniGames(layer);
                return game != nullptr;
            },
            withinMs);
        return game;
    }

    // Patients are sent on until a station opens the minigame of the id, or until the test's own
    // stop holds when it gives one; the room's other minigames that come first are played by their
    // quick players. Null when none opened within the time.
    WorkStation* openStationGame(CareLevel& shift, const std::string& id,
                                 const std::function<bool()>& stops = nullptr)
    {
        defineSender();
        Tovan2::GameNode* layer = shift.layers().getLayer(Level::MINI_GAME_LAYER);
        WorkStation* station = nullptr;
        stepUntil(
            [&]
            {
                run("sendOne()");
                station = stationOpening(shift.layers().getGameLayer(), id);
                if (!station)
                    playOpenMiniGames(layer);
                return station != nullptr || (stops && stops());
            },
            120000);
        return station;
    }

    Bandaid* openBandageGame(CareLevel& shift) { return openShiftGame(shift, &bandaidtest::openBandaid); }
    GermMatch* openGermGame(CareLevel& shift) { return openShiftGame(shift, &germmatchtest::openGermMatch); }
    Laser* openLaserGame(CareLevel& shift) { return openShiftGame(shift, &lasertest::openLaser); }
    PlaceHair* openHairGame(CareLevel& shift) { return openShiftGame(shift, &placehairtest::openPlaceHair); }
    Yoga* openYogaGame(CareLevel& shift) { return openShiftGame(shift, &yogatest::openYoga); }
    Removal* openRemovalGame(CareLevel& shift) { return openShiftGame(shift, &removaltest::openRemoval); }
    XRay* openXRayGame(CareLevel& shift) { return openShiftGame(shift, &xraytest::openXRay); }
    UltraSound* openUltraSoundGame(CareLevel& shift)
    {
        return openShiftGame(shift, &ultrasoundtest::openUltraSound);
    }
    SoreSpot* openSoreSpotGame(CareLevel& shift) { return openShiftGame(shift, &sorespottest::openSoreSpot); }

    // One move of the hair planting game by the mouse: a click at the first loose hair's grip, or
    // with a hair in hand at the first free planting point.
    void playHairByMouse(PlaceHair& game)
    {
        Tovan2::Point_t<float> at;
        if (!placehairtest::nextClick(game, at))
            return;
        mouse(Mouse::Move, at);
        mouse(Mouse::LeftDown, at);
        mouse(Mouse::LeftUp, at);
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

    // The OK of the resident's balloon, clicked at its middle.
    void clickOk(MiniGame& game)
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
    }

    // One move of the germ game by the mouse: the OK of a tutorial page, or a click on the first
    // bad germ still alive.
    void playGermsByMouse(GermMatch& game)
    {
        if (!germmatchtest::pageWaitingForOk(game).empty())
        {
            clickOk(game);
            return;
        }
        const int bad = germmatchtest::firstBadGerm(game);
        if (!game.isActive() || bad < 0)
            return;
        const Tovan2::Point_t<float> at = game.getBadGerm(bad)->getScreenPoint();
        mouse(Mouse::Move, at);
        mouse(Mouse::LeftDown, at);
        mouse(Mouse::LeftUp, at);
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
