#pragma once
// Fixture of the tests that meet the chart game in the game's own ward: the children's ward's
// second shift, patients sent on by the rules' own clicks until the chart game opens over the
// paused ward at the checkup bed, and the game played by synthetic mouse input as a player plays
// it; or a chart game made straight from the data's description at a chosen level.
#include "game/minigames/chart/Chart.h"
#include "tests/game/level/shift/WardDataMiniGameTest.h"
#include "tests/game/minigames/chart/ChartPlayer.h"

#include <string>

namespace gametest
{

class WardDataChartTest : public WardDataMiniGameTest
{
protected:
    // The bandage, yoga and sore spot games the shift opens on the way are played by their quick players; the
    // chart game is the test's own.
    void playerMoves() override
    {
        for (Tovan2::GameNode* child = root->firstChild(); child; child = child->getSibling())
            if (auto* shift = dynamic_cast<CareLevel*>(child); shift && !shift->isObsolete())
            {
                Tovan2::GameNode* layer = shift->layers().getLayer(Level::MINI_GAME_LAYER);
                if (Bandaid* game = bandaidtest::openBandaid(layer))
                    bandaidtest::playMove(*game);
                if (Yoga* game = yogatest::openYoga(layer))
                    yogatest::playMove(*game);
                if (SoreSpot* game = sorespottest::openSoreSpot(layer))
                    sorespottest::playMove(*game);
            }
    }

    // The children's ward's second shift, past its begin card; its checkup gives the chart game.
    CareLevel* openRoomTwoShift()
    {
        playsMiniGames = false;
        profile->setShiftIdAndFile(2, 2);
        CareLevel* made = buildShift("script/shifts/shift2_2.lua");
        if (made)
            endBeginCard(made);
        return made;
    }

    // Patients are sent on until the shift's chart game opens; null when none opened in time.
    Chart* openChartGame(CareLevel& shift) { return openShiftGame(shift, &charttest::openChart); }

    // A chart game made in the scene from the data's description merged for the level (1 … 5) as
    // the station merges it, shown over the shift.
    Chart* makeFromData(CareLevel& shift, int level)
    {
        run(R"(
            function chartDescription(n)
                local d = {}
                for k, v in pairs(MiniGame) do
                    if not (type(v) == 'table' and type(k) == 'string' and _G[k] == v) then d[k] = v end
                end
                for k, v in pairs(Chart) do d[k] = v end
                local function over(list)
                    if list then for k, v in pairs(list[math.min(#list, n)]) do d[k] = v end end
                end
                over(MiniGame.layouts)
                over(Chart.layouts)
                over(Chart.levels)
                return d
            end
        )");
        Tovan2::SmartPtr<Tovan2::Dialog> made(
            scene->createDialog(run("return chartDescription(" + std::to_string(level) + ")")));
        auto* game = dynamic_cast<Chart*>(made.get());
        if (!game)
            return nullptr;
        game->setLevel(level - 1);
        DialogCare::animateShow(game);
        scene->addChild(game);
        game->show();
        if (Tovan2::GameNode* layer = shift.layers().getLayer(Level::MINI_GAME_LAYER))
            Tovan2::GameTree::appendChild(game, layer);
        return game;
    }

    // One move by the mouse: the OK of a tutorial page, or a click on the open bucket whose curve
    // peaks highest.
    void playByMouse(Chart& game)
    {
        if (game.isTutorialMode())
            for (const char* page : {"MINIGAME_CHART_TUT1", "MINIGAME_CHART_TUT2", Chart::LAST_TUTORIAL_TEXT})
                if (game.findMessageDialog(page))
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
        if (!game.isActive())
            return;
        if (Tovan2::Sprite* bucket = game.getBucket(game.highestOpenBucket()))
            click(bucket);
    }
};

} // namespace gametest
