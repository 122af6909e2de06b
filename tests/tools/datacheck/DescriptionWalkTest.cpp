// The check's own walk of a description: what it finds, and that it is no call into the scripts:
// neither their budget nor their metamethods reach it.
#include "tools/datacheck/DescriptionWalk.h"

#include "engine/core/lua/LuaCallBudget.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/tasks/iTaskClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

// A clock that leaps a second each time it is read: any call into the scripts is past a budget
// of 1 ms at its first look at the time.
class LeapingClock : public Tovan2::iTaskClock
{
public:
    uint64_t timeMs() override { return now += 1000; }
    void sleepMs(uint32_t ms) override { now += ms; }
    uint64_t now = 1000;
};

std::vector<std::string> rowsOf(const datacheck::DescriptionWalk& walk)
{
    std::vector<std::string> rows;
    for (const datacheck::DescriptionEntry& entry : walk.entries)
        rows.push_back(entry.kind + " " + entry.value + " [" + entry.section + "] " + entry.at);
    return rows;
}

TEST(DescriptionWalkTest, FindsWhatADescriptionNamesAndLeavesEngineObjectsAndRepeatsAlone)
{
    Tovan2::LuaState lua;
    const Tovan2::LuaVar description = lua.doString(
        "local d = { class = 'Sprite', image = 'ICON', section = 'shop',\n"
        "  music = 'calm', sound = 'DING', soundsection = 'fx', textid = 'T_HI',\n"
        "  native = { __cpp = true, class = 'Hidden' }, kind = { classname = 'X', class = 'Hidden' },\n"
        "  [1] = { class = 'Label', font = 'BIG' } }\n"
        "d.again = d\n"
        "return d");
    std::vector<std::string> rows = rowsOf(datacheck::walkDescription(description, 100));
    std::sort(rows.begin(), rows.end());
    const std::vector<std::string> expected = {
        "class Label [] .1.class",  "class Sprite [] .class",          "font BIG [] .1.font",
        "image ICON [shop] .image", "music MUSIC_calm [music] .music", "sound DING [fx] .sound",
        "text T_HI [] .textid",
    };
    EXPECT_EQ(rows, expected);
}

// A description larger than the walk's limit, read while every call into the scripts is at once
// past its budget: the walk runs whole to its limit and says it was cut.
TEST(DescriptionWalkTest, AHugeDescriptionIsWalkedToItsLimitWhateverTheScriptsBudget)
{
    Tovan2::LuaState lua;
    const Tovan2::LuaVar description =
        lua.doString("local d = { notes = {} }\nfor i = 1, 100001 do d.notes[i] = { class = 'Sprite' } end\n"
                     "return d");
    LeapingClock clock;
    lua.callBudget().setClock(&clock);
    lua.callBudget().setBudgetMs(1);
    const datacheck::DescriptionWalk walk = datacheck::walkDescription(description, 100000);
    lua.callBudget().setClock(nullptr);
    EXPECT_TRUE(walk.cut);
    // The description, its list, and the sprites up to the limit.
    EXPECT_EQ(walk.entries.size(), 100000u - 2u);
}

// A key whose metatable's __tostring never ends: the walk names the key as the interpreter does
// without it, and no script code runs.
TEST(DescriptionWalkTest, AKeysOwnTextIsNeverAskedFor)
{
    Tovan2::LuaState lua;
    const Tovan2::LuaVar description = lua.doString(
        "asked = 0\n"
        "local key = setmetatable({}, { __tostring = function() asked = asked + 1 while true do end end })\n"
        "return { [key] = { class = 'Sprite' } }");
    const datacheck::DescriptionWalk walk = datacheck::walkDescription(description, 100);
    ASSERT_EQ(walk.entries.size(), 1u);
    EXPECT_EQ(walk.entries[0].at.rfind(".table: ", 0), 0u) << walk.entries[0].at;
    EXPECT_FALSE(walk.cut);
    EXPECT_EQ(lua.doString("return asked").toNumber(), 0);
}

} // namespace
