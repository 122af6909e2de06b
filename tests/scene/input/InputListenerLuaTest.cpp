/*
 * Checks how a listener's input flags travel from a Lua value into the listener and back into a
 * Lua table. The chunk in each case row is run by the fixture's LuaState, its result goes through
 * loadFromLua, and the three flags and the count of lost-input calls are compared. saveToLua then
 * fills a new table, which savedKeys turns into text for one string comparison. After each case
 * TearDown requires the Lua stack to be empty.
 */
#include "engine/scene/input/iInputListener.h"

#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/lua/LuaVar.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <ostream>
#include <string>

namespace Tovan2
{
namespace
{

class CountingListener : public iInputListener
{
public:
    void onInputLost() override { ++lost; }
    int lost = 0;
};

struct LuaCase
{
    const char* name;
    const char* description; // a chunk giving the table
    bool self;
    bool children;
    bool modal;
    // Expected number of onInputLost calls during the load.
    int lost;
    const char* saved; // the saved table's keys, in key order
};

void PrintTo(const LuaCase& c, std::ostream* os)
{
    *os << c.name;
}

// The four keys of a saved table as "key=value", and a note when it holds any other field.
std::string savedKeys(const LuaVar& table)
{
    std::string text;
    int found = 0;
    for (const char* key : {"inputActive", "selfInputActive", "childrenInputActive", "modal"})
    {
        const LuaVar value = table[key];
        if (value.isNil())
            continue;
        ++found;
        // A value that isn't a boolean shows its type name, so a flag saved as a number fails the
        // comparison instead of passing for true.
        const std::string shown = value.isBoolean() ? (value.toBool() ? "true" : "false") : value.typeName();
        text += std::string(text.empty() ? "" : " ") + key + "=" + shown;
    }
    // More elements than keys found means that the save wrote a field outside the four.
    if (table.countElements() != found)
        text += " (and other fields)";
    return text;
}

class InputSettingsFromLua : public ::testing::TestWithParam<LuaCase>
{
protected:
    // Runs after the test body, so its LuaVar locals are already destroyed while host still
    // exists; any slot still on the stack was left behind.
    void TearDown() override { EXPECT_EQ(lua_gettop(host.getInterpreter()), 0) << "Lua stack not restored"; }

    LuaState host;
};

TEST_P(InputSettingsFromLua, ReadsOnlyBooleansAndSavesOnlyWhatDiffers)
{
    const LuaCase& c = GetParam();
    ASSERT_NE(host.getInterpreter(), nullptr);
    CountingListener listener;
    listener.loadFromLua(host.doString(c.description));
    EXPECT_EQ(listener.isSelfInputActive(), c.self);
    EXPECT_EQ(listener.isChildrenInputActive(), c.children);
    EXPECT_EQ(listener.isModal(), c.modal);
    EXPECT_EQ(listener.lost, c.lost);

    LuaVar saved = host.newTable();
    listener.saveToLua(saved);
    EXPECT_EQ(savedKeys(saved), c.saved);
}

// In InputActiveOffChildrenOn, inputActive clears both flags and childrenInputActive then sets one
// again, so the save needs only selfInputActive=false. Numbers, strings and values that aren't
// tables leave the defaults, and defaults save as no keys.
const LuaCase kLuaCases[] = {
    {"EmptyTable", "return {}", true, true, false, 0, ""},
    {"InputActiveOff", "return {inputActive = false}", false, false, false, 1, "inputActive=false"},
    {"InputActiveOffChildrenOn", "return {inputActive = false, childrenInputActive = true}", false, true,
     false, 1, "selfInputActive=false"},
    {"ChildrenOff", "return {childrenInputActive = false}", true, false, false, 0,
     "childrenInputActive=false"},
    {"ModalAsNumberIgnored", "return {modal = 1}", true, true, false, 0, ""},
    {"ModalAsTrue", "return {modal = true}", true, true, true, 0, "modal=true"},
    {"TextFalseIgnored", "return {inputActive = 'false', selfInputActive = 0}", true, true, false, 0, ""},
    {"OtherKeysIgnored", "return {x = 10, name = 'OK', inputactive = false}", true, true, false, 0, ""},
    {"NotATable", "return 42", true, true, false, 0, ""},
    {"Nil", "return nil", true, true, false, 0, ""},
    {"EverythingOffAndModal", "return {inputActive = false, modal = true}", false, false, true, 1,
     "inputActive=false modal=true"},
};

INSTANTIATE_TEST_SUITE_P(Cases, InputSettingsFromLua, ::testing::ValuesIn(kLuaCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The table keeps its one field, keep, because a listener with default flags has nothing to write
// and must not clear what is there.
TEST(InputSettingsToLua, FreshListenerWritesNothingIntoAnExistingTable)
{
    LuaState host;
    LuaVar table = host.doString("return {keep = 1}");
    CountingListener listener;
    listener.saveToLua(table);
    EXPECT_EQ(table.countElements(), 1);
    EXPECT_EQ(lua_gettop(host.getInterpreter()), 0);
}

} // namespace
} // namespace Tovan2
