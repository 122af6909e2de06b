// A script at its bound of objects, on the real game and data with the shipped display and input
// routing: the bound is that script's own. The player's Escape opens the pause menu in front, the
// minigame a station opens for the player plays to its own end, the ward's own scripts and any other
// script still make what they need, and the script's next object is refused with its line.
#include "engine/core/lua/LuaHeap.h"
#include "engine/core/lua/LuaMadeBounds.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/system/LogCapture.h"
#include "game/level/Level.h"
#include "game/minigames/MiniGame.h"
#include "game/progress/player/CarePlayer.h"
#include "tests/game/shell/scenes/ShellShiftTest.h"
#include "tests/support/CaseName.h"
#include "tests/support/game/WardPlayerScript.h"

#include <string>
#include <vector>

namespace
{

using namespace shellscenes;
using Tovan2::LuaMade;
using Tovan2::LuaMadeBounds;

struct BoundShape
{
    const char* name;
    // Lua: how many sprites the spawner asks for this frame, with "kept" (what it keeps) and "frame"
    // (its frames so far) at hand.
    const char* asks;
};

void PrintTo(const BoundShape& shape, std::ostream* out)
{
    *out << shape.name;
}

const BoundShape kBoundShapes[] = {
    // A leaking spawner: 500 sprites a frame kept until it meets its bound, one a frame from then on.
    {"a spawner that keeps all it makes", "#kept < 20000 and 500 or 1"},
    // Past the bound at once, in one frame, then one a frame.
    {"twenty thousand and more asked for in one frame", "frame == 1 and 20100 or 1"},
};

// The spawner, a node of its own script "script/spawner.lua": its sprites hang under a holder the
// walk and the drawing pass by.
constexpr const char* kSpawnerScript = R"(
spawner = level:newChild{ class = 'GameNode', name = 'SPAWNER' }
spawner.onTick = assert(loadstring([[
local holder = level:newChild{ class = 'GameNode', name = 'SPAWNED', visible = false, suspended = true }
kept, frame = {}, 0
return function(self, ms)
    self:tick(ms)
    frame = frame + 1
    for i = 1, asks() do
        local made = holder:newChild{ class = 'Sprite' }
        if made then kept[#kept + 1] = made end
    end
end]], '@script/spawner.lua'))()
)";

const char* const kTimedMiniGameIds[] = {"BANDAID",    "CHART", "SORESPOT",      "YOGA",
                                         "REMOVAL",    "XRAY",  "BLOODPRESSURE", "GERMMATCH",
                                         "ULTRASOUND", "LASER", "PLACEHAIR"};

class ScriptAtItsBound : public ShellShiftTest, public ::testing::WithParamInterface<BoundShape>
{
protected:
    size_t spawnerLive()
    {
        Tovan2::LuaState& host = *game->getLuaState();
        return host.made().liveOf(LuaMade::Object, host.heap().holderNamed("script/spawner.lua"));
    }

    // The minigame open in the level's minigame layer; null when none is.
    static MiniGame* openMiniGame(CareLevel& ward)
    {
        Tovan2::GameNode* layer = ward.layers().getLayer(Level::MINI_GAME_LAYER);
        for (Tovan2::GameNode* child = layer ? layer->firstChild() : nullptr; child;
             child = child->getSibling())
            if (auto* played = dynamic_cast<MiniGame*>(child); played && !played->isFinished())
                return played;
        return nullptr;
    }
};

TEST_P(ScriptAtItsBound, RefusesThatScriptAloneAndNeverThePlayersGame)
{
    SceneGame* scene = startShift("bounded", 1, 5);
    ASSERT_NE(scene, nullptr);
    CareLevel* ward = scene->getLevel();
    ASSERT_NE(ward, nullptr);
    // The minigames' tutorials seen: the one the player meets is timed.
    for (const char* id : kTimedMiniGameIds)
        CarePlayer::getCurrent()->getMgTutStat().insert(id);
    luaRun(gametest::kWardPlayerScript);
    luaRun(std::string("function asks() return ") + GetParam().asks + " end");
    Tovan2::LogCapture capture;
    luaRun(kSpawnerScript);
    ASSERT_TRUE(framesUntil([&] { return spawnerLive() == LuaMadeBounds::kMaxObjects; }, 60000))
        << spawnerLive() << " alive";
    frames(2);

    // The menu opens in front at the first press, and its Resume closes it again.
    pressEscape();
    ASSERT_TRUE(menuOpensInFront(*scene)) << testing::PrintToString(capture.takeLines());
    Tovan2::GameNode* resume = scene->getPauseMenu()->findChild(DialogMenu::RESUME_BUTTON, true);
    ASSERT_NE(resume, nullptr);
    click(middle(resume).x, middle(resume).y);
    EXPECT_TRUE(framesUntil([&] { return !menuInFront(*scene) && !ward->clock().isPaused(); }, 5000));

    // Patients are sent on as a player sends them until a station opens a minigame for the player;
    // nobody plays it, and its own time limit ends it.
    MiniGame* played = nullptr;
    ASSERT_TRUE(framesUntil(
        [&]
        {
            luaRun("sendWaitingPatient()");
            played = openMiniGame(*ward);
            return played != nullptr;
        },
        240000));
    const Tovan2::SmartPtr<MiniGame> held(played);
    const std::string id = played->getMiniGameId();
    EXPECT_TRUE(framesUntil([&] { return played->isFinished(); }, played->getTimeLimit() + 20000)) << id;
    EXPECT_FALSE(played->isAbandoned()) << id;
    EXPECT_GT(played->getElapsed() + played->getPenaltyTime(), played->getTimeLimit()) << id;

    // Another script makes what it needs; the spawner's next sprite is refused, with its line.
    EXPECT_EQ(luaText("tostring(level:newChild{ class = 'Sprite', name = 'OTHER' } ~= nil)"), "true");
    const size_t before = spawnerLive();
    frames(1);
    EXPECT_EQ(spawnerLive(), before);
    const std::vector<std::string> lines = capture.takeLines();
    int spawnerRefusals = 0;
    for (const std::string& line : lines)
    {
        if (line.find("objects made from descriptions alive at once") == std::string::npos)
            continue;
        // Only the spawner was refused: never the game, the ward's own scripts nor another script.
        EXPECT_EQ(line.rfind("Error: script/spawner.lua:", 0), 0u) << line;
        spawnerRefusals += line.find("a script may have at most 20000") != std::string::npos;
    }
    EXPECT_GE(spawnerRefusals, 1) << testing::PrintToString(lines);
    EXPECT_EQ(countOf(lines, "the layout has no sprite"), 0) << testing::PrintToString(lines);
    EXPECT_EQ(countOf(lines, "is described; the menu stays shut"), 0) << testing::PrintToString(lines);
    EXPECT_EQ(ward->flow().getShiftState(), CareLevel::RUNNING);
}

// A script's createDialog of the menu's name, however often: nothing is made that stays (it could
// never be opened), nothing counts against the script, and Escape opens the game's own menu.
TEST_F(ScriptAtItsBound, ACreateDialogOfTheMenusNameLeavesNoMenuAlive)
{
    SceneGame* scene = startShift("asker");
    ASSERT_NE(scene, nullptr);
    Tovan2::LuaState& host = *game->getLuaState();
    const size_t before = host.made().live(LuaMade::Object);
    Tovan2::LogCapture capture;
    luaRun(
        "menus = 0\nfor i = 1, 200 do if scene:createDialog('DIALOG_MENU') then menus = menus + 1 end end");
    EXPECT_EQ(luaText("tostring(menus)"), "0");
    EXPECT_EQ(host.made().live(LuaMade::Object), before);
    for (const Tovan2::SmartPtr<Tovan2::Dialog>& dialog : scene->getDialogs())
        EXPECT_EQ(dynamic_cast<DialogMenu*>(dialog.get()), nullptr) << "a menu is kept";
    const std::vector<std::string> lines = capture.takeLines();
    EXPECT_GE(countOf(lines, "a script makes a screen only the game opens"), 1)
        << testing::PrintToString(lines);
    pressEscape();
    EXPECT_TRUE(menuOpensInFront(*scene));
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScriptAtItsBound, ::testing::ValuesIn(kBoundShapes),
                         [](const ::testing::TestParamInfo<BoundShape>& info)
                         { return testsupport::caseName(info.param.name); });

} // namespace
