// What scripts make in the engine is bounded, on the real game started headless on the real data
// folder: objects made from descriptions, tasks given to the nurse, score floaters and the texts
// handed to the engine are each refused past their bound with one line naming the script line, and
// the shift goes on. The scripts' own limits are never saved from a run, and a setting too large
// for the settings file is refused alone, the player's volume saved.
#include "engine/app/settings/GameSettings.h"
#include "engine/core/lua/LuaCallBudget.h"
#include "engine/core/lua/LuaHeap.h"
#include "engine/core/lua/LuaMadeBounds.h"
#include "engine/core/lua/LuaState.h"
#include "game/level/Level.h"
#include "game/world/context/LevelServices.h"
#include "game/world/tasks/TaskSystem.h"
#include "platform/registry/SettingsStore.h"
#include "tests/game/shell/HeadlessShiftTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

using Tovan2::LuaMade;
using Tovan2::LuaMadeBounds;

class ScriptMadeBoundsTest : public testsupport::HeadlessShiftTest
{
};

struct MadeRow
{
    const char* name;
    // Run once a frame in the shift as a chunk "bounds" with `holder` (a sprite in the level) and
    // `kept` (a table) at hand; its line 2 makes the things.
    const char* perFrame;
    int frames;
    // What the refusal's line says.
    const char* refusal;
    // What is still alive of the things made past the bound, checked after the frames.
    std::function<void(ScriptMadeBoundsTest&, LuaMadeBounds&)> check;
};

class ScriptMadeRow : public ScriptMadeBoundsTest, public ::testing::WithParamInterface<MadeRow>
{
};

TEST_P(ScriptMadeRow, IsRefusedPastItsBoundWithOneLineAndTheShiftGoesOn)
{
    const MadeRow& row = GetParam();
    enterShift();
    run("holder = level:newChild{ class = 'Sprite', name = 'BOUNDS_HOLDER' }\n"
        "kept = {}\n"
        "makeThings = loadstring([==[local holder, kept = ... " +
        std::string(row.perFrame) + "]==], '=bounds')");
    testing::internal::CaptureStderr();
    for (int frame = 0; frame < row.frames; ++frame)
    {
        run("makeThings(holder, kept)");
        game->frame();
    }
    const std::string written = testing::internal::GetCapturedStderr();
    const std::vector<std::string> refusals = linesWith(written, row.refusal);
    ASSERT_EQ(refusals.size(), 1u) << written.substr(0, 4000);
    EXPECT_EQ(refusals[0].rfind("Error: bounds:2", 0), 0u) << refusals[0];
    row.check(*this, lua().made());
    // The shift goes on: its frames run, its scripts answer, and a thing of the kind made once the
    // others are gone is made again.
    Level* shift = Level::getCurrent();
    run("kept = nil holder:setObsolete(true) holder = nil collectgarbage()");
    for (int frame = 0; frame < 30; ++frame)
        game->frame();
    EXPECT_EQ(Level::getCurrent(), shift);
    EXPECT_EQ(text("tostring(level:newChild{ class = 'Sprite' } ~= nil)"), "true");
}

// What the chunk the engine runs each frame has alive of the kind: the bound is that script's own.
size_t liveOfTheRow(ScriptMadeBoundsTest& test, LuaMadeBounds& made, LuaMade kind)
{
    return made.liveOf(kind, test.lua().heap().holderNamed("[string \"makeThings(holder, kept)\"]"));
}

const std::vector<MadeRow>& madeRows()
{
    static const std::vector<MadeRow> rows = {
        {"Sprites", "for i = 1, 2000 do\n kept[#kept + 1] = holder:newChild{ class = 'Sprite' } end", 11,
         "objects made from descriptions alive at once",
         [](ScriptMadeBoundsTest& test, LuaMadeBounds& made)
         {
             // The bound is the script's own: the chunk the engine ran each frame has as many alive
             // as the bound.
             EXPECT_EQ(liveOfTheRow(test, made, LuaMade::Object), LuaMadeBounds::kMaxObjects);
             // Those past the bound were not made: the script was given nothing for them.
             EXPECT_LE(std::stoul(test.text("#kept")), LuaMadeBounds::kMaxObjects);
         }},
        {"TasksToTheNurse",
         "for i = 1, 1000 do\n taskSystem:addTask{ class = 'LuaTask', actor = hero, duration = 1000000 } end",
         4, "tasks in a task system at once",
         [](ScriptMadeBoundsTest&, LuaMadeBounds& made)
         {
             EXPECT_EQ(made.peak(LuaMade::Task), LuaMadeBounds::kMaxTasks);
             // The tasks past the bound are not held.
             TaskSystem* tasks = currentTaskSystem();
             ASSERT_NE(tasks, nullptr);
             EXPECT_LE(tasks->getPendingCount() + tasks->getRunningCount(), LuaMadeBounds::kMaxTasks);
         }},
        {"Floaters", "for i = 1, 200 do\n kept[#kept + 1] = level:doFloater('+1', 300, 300) end", 4,
         "score floaters on show at once",
         [](ScriptMadeBoundsTest& test, LuaMadeBounds& made)
         {
             EXPECT_EQ(liveOfTheRow(test, made, LuaMade::Floater), LuaMadeBounds::kMaxFloaters);
             // Those past the bound were not shown: the script was given nothing for them.
             EXPECT_LE(std::stoul(test.text("#kept")), LuaMadeBounds::kMaxFloaters);
         }},
        {"NodeName", "local name = string.rep('n', 16 * 1024 * 1024)\n holder.name = name", 3,
         "bytes the engine takes from scripts",
         [](ScriptMadeBoundsTest& test, LuaMadeBounds&)
         { EXPECT_EQ(test.text("holder.name"), "BOUNDS_HOLDER"); }},
        {"LabelText",
         "local label = holder:getChild('BOUNDS_LABEL') or holder:newChild{ class = 'Label', name = "
         "'BOUNDS_LABEL' }\n"
         "label:setText(string.rep('t', 8 * 1024 * 1024))",
         3, "bytes the engine takes from scripts",
         [](ScriptMadeBoundsTest& test, LuaMadeBounds&)
         { EXPECT_EQ(test.text("holder:getChild('BOUNDS_LABEL'):getText()"), ""); }},
        {"DescribedName",
         "local name = string.rep('d', 16 * 1024 * 1024)\n kept[#kept + 1] = holder:newChild{ class = "
         "'Sprite', "
         "name = name }",
         3, "bytes the engine takes from scripts",
         [](ScriptMadeBoundsTest& test, LuaMadeBounds&)
         {
             // The sprites are made, their name read as absent.
             EXPECT_EQ(test.text("tostring(#kept)"), "3");
             EXPECT_EQ(test.text("tostring(#kept[1].name < 65536 and #kept[3].name < 65536)"), "true");
         }},
    };
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Made, ScriptMadeRow, ::testing::ValuesIn(madeRows()),
                         [](const ::testing::TestParamInfo<MadeRow>& info)
                         { return std::string(info.param.name); });

TEST_F(ScriptMadeBoundsTest, TheLimitsAScriptSetsAreNotSavedAndTheNextStartKeepsTheDefaults)
{
    run("local settings = tovan.settings\n"
        "settings.volatile.scriptcallbudgetms = false\n"
        "settings.volatile.scriptmemorycapmb = false\n"
        "settings.scriptcallbudgetms = 86400000\n"
        "settings.scriptmemorycapmb = 100000\n"
        "settings.soundvolume = 0.25");
    game->getGameSettings()->save();
    EXPECT_EQ(storedSetting("scriptcallbudgetms"), "(none)");
    EXPECT_EQ(storedSetting("scriptmemorycapmb"), "(none)");
    EXPECT_EQ(storedSetting("soundvolume"), "number:0.25") << "the other settings are saved as before";
    EXPECT_EQ(text("tostring(tovan.settings.volatile.scriptcallbudgetms)"), "true");
    stopGame();
    startGame();
    EXPECT_EQ(lua().callBudget().budgetMs(), Tovan2::LuaCallBudget::kDefaultBudgetMs);
    EXPECT_EQ(lua().heap().capBytes(), Tovan2::LuaHeap::kDefaultCapBytes);
}

struct StoredLimitsRow
{
    const char* name;
    // As the user's settings file holds them.
    const char* budget;
    const char* cap;
    int budgetMs;
    size_t capMb;
    // Each refusal line's start; "" for none.
    const char* budgetLine;
    const char* capLine;
};

// Limits an older build saved into the user's file: past their range, or not a number at all, they
// are refused with a line each and the defaults taken; at the range's end they are taken as they are.
TEST_F(ScriptMadeBoundsTest, LimitsStoredPastTheirRangeAreRefusedAtStartWithALineEach)
{
    const StoredLimitsRow rows[] = {
        {"a day and 100,000 MB", "number:86400000", "number:100000", Tovan2::LuaCallBudget::kDefaultBudgetMs,
         Tovan2::LuaHeap::kDefaultCapBytes >> 20,
         "GameSettings: \"scriptcallbudgetms\" is 8.64e+07, not a number of 1 … 60000; it is 2000",
         "GameSettings: \"scriptmemorycapmb\" is 100000, not a number of 1 … 4096; it is 256"},
        {"just past the range", "number:60001", "number:4097", Tovan2::LuaCallBudget::kDefaultBudgetMs,
         Tovan2::LuaHeap::kDefaultCapBytes >> 20, "GameSettings: \"scriptcallbudgetms\" is 60001,",
         "GameSettings: \"scriptmemorycapmb\" is 4097,"},
        {"not a number", "number:nan", "number:nan", Tovan2::LuaCallBudget::kDefaultBudgetMs,
         Tovan2::LuaHeap::kDefaultCapBytes >> 20,
         "GameSettings: \"scriptcallbudgetms\" is NaN, not a number of 1 … 60000; it is 2000",
         "GameSettings: \"scriptmemorycapmb\" is NaN, not a number of 1 … 4096; it is 256"},
        {"the range's end", "number:60000", "number:4096", 60000, 4096, "", ""},
    };
    const std::string key = game->getGameSettings()->getKeyPath();
    for (const StoredLimitsRow& row : rows)
    {
        SCOPED_TRACE(row.name);
        stopGame();
        {
            platform::registry::SettingsStore store(platform::registry::Scope::User);
            ASSERT_TRUE(store.createKey(key));
            ASSERT_TRUE(store.setValue(key, "scriptcallbudgetms", row.budget));
            ASSERT_TRUE(store.setValue(key, "scriptmemorycapmb", row.cap));
            ASSERT_TRUE(store.save());
        }
        testing::internal::CaptureStderr();
        startGame();
        const std::string written = testing::internal::GetCapturedStderr();
        EXPECT_EQ(lua().callBudget().budgetMs(), row.budgetMs);
        EXPECT_EQ(lua().heap().capBytes(), row.capMb << 20);
        const std::vector<std::string> lines = linesWith(written, "GameSettings: \"script");
        std::vector<std::string> expected;
        for (const char* line : {row.budgetLine, row.capLine})
            if (*line)
                expected.push_back(line);
        ASSERT_EQ(lines.size(), expected.size()) << written.substr(0, 2000);
        for (size_t i = 0; i < lines.size(); ++i)
            EXPECT_NE(lines[i].find(expected[i]), std::string::npos) << lines[i];
    }
}

TEST_F(ScriptMadeBoundsTest, AnOversizedSettingIsRefusedAloneAndThePlayersVolumeIsSaved)
{
    // One value the file could never hold, and one it could hold were it not for the others.
    for (const char* size : {"40 * 1024 * 1024", "900 * 1024"})
    {
        SCOPED_TRACE(size);
        run(std::string("tovan.settings.soundvolume = 0.5\n"
                        "tovan.settings.note = 'kept'\n"
                        "tovan.settings.hoard = string.rep('h', ") +
            size + ")\ntovan.settings.hoard2 = string.rep('g', 700 * 1024)");
        game->getGameSettings()->save();
        run("tovan.settings.soundvolume = 0.3");
        testing::internal::CaptureStderr();
        game->getGameSettings()->save();
        const std::string written = testing::internal::GetCapturedStderr();
        const std::vector<std::string> refused = linesWith(written, "GameSettings: the setting");
        ASSERT_EQ(refused.size(), 1u) << written.substr(0, 2000);
        EXPECT_NE(refused[0].find("\"hoard\""), std::string::npos) << refused[0];
        EXPECT_EQ(linesWith(written, "they are not saved").size(), 0u) << written.substr(0, 2000);
        EXPECT_EQ(storedSetting("soundvolume"), "number:0.3");
        EXPECT_EQ(storedSetting("note"), "string:kept");
        EXPECT_EQ(storedSetting("hoard2").size(), std::string("string:").size() + 700 * 1024);
        run("tovan.settings.hoard = nil tovan.settings.hoard2 = nil");
    }
}

} // namespace
