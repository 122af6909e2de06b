// The guard of nested Lua descriptions, driven by a small reader that walks "components" the way
// the engine's readers do: a description that contains itself, directly or through others, and one
// nested past the limit are left out with a logged error, while everything else is read.
#include "engine/core/lua/LuaDescriptionGuard.h"
#include "engine/core/lua/LuaTableRef.h"
#include "tests/core/lua/LuaTestSupport.h"

#include <string>

namespace
{

using LuaTesting::LuaTest;
using Tovan2::LuaDescriptionGuard;
using Tovan2::LuaTableIterator;
using Tovan2::LuaVar;

// "name(child child …)" of what the guard let through.
std::string walk(LuaDescriptionGuard& guard, const LuaVar& description)
{
    LuaDescriptionGuard::Entry entry(guard, description);
    if (!entry.isAdmitted())
        return std::string();
    std::string name;
    description.readString("name", name);
    std::string inner;
    for (LuaTableIterator it(description["components"]); !it.atEnd(); ++it)
    {
        const std::string part = walk(guard, it.value());
        if (!part.empty())
            inner += (inner.empty() ? "" : " ") + part;
    }
    return inner.empty() ? name : name + "(" + inner + ")";
}

TEST_F(LuaTest, DescriptionsThatContainThemselvesOrLieTooDeepAreLeftOut)
{
    struct Case
    {
        const char* chunk;
        const char* read;
        const char* logged; // a part of the log line; empty: nothing logged
    };
    const Case cases[] = {
        {"return {name = 'a', components = {{name = 'b'}, {name = 'c', components = {{name = 'd'}}}}}",
         "a(b c(d))", ""},
        // The same table twice side by side is no cycle.
        {"local s = {name = 's'}; return {name = 'a', components = {s, {name = 'b', components = {s}}}}",
         "a(s b(s))", ""},
        {"local a = {name = 'a'}; a.components = {a, {name = 'b'}}; return a", "a(b)",
         "Lua description 'a' contains itself"},
        {"local a, b = {name = 'a'}, {name = 'b', class = 'Dialog'}; a.components = {b}; "
         "b.components = {{name = 'c'}, a}; return a",
         "a(b(c))", "'a' contains itself"},
        {"local a = {class = 'Dialog'}; a.components = {{name = 'b', components = {a}}}; return a", "(b)",
         "description of class Dialog contains itself"},
        {"local top = {name = 'n1'}; local d = top; for i = 2, 10000 do local c = {name = 'n' .. i}; "
         "d.components = {c}; d = c end; return top",
         "n1(n2(n3(n4)))", "Lua description 'n5' lies more than 4 levels deep"},
    };
    for (const Case& c : cases)
    {
        LuaDescriptionGuard guard("description", 4);
        LuaVar description = eval(c.chunk);
        testing::internal::CaptureStderr();
        const std::string read = walk(guard, description);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(read, c.read) << c.chunk;
        if (*c.logged)
        {
            EXPECT_NE(log.find(c.logged), std::string::npos) << c.chunk << "\n" << log;
        }
        else
        {
            EXPECT_EQ(log, "") << c.chunk;
        }
        // Every way out leaves the guard as it was.
        EXPECT_EQ(guard.getDepth(), 0) << c.chunk;
        EXPECT_EQ(walk(guard, eval("return {name = 'again'}")), "again") << c.chunk;
    }
}

TEST_F(LuaTest, ValuesThatAreNoTablesCountOnlyTowardsTheDepth)
{
    LuaDescriptionGuard guard("setup", 2);
    LuaVar nothing;
    LuaDescriptionGuard::Entry first(guard, nothing);
    LuaDescriptionGuard::Entry second(guard, LuaVar(&host, "text"));
    EXPECT_TRUE(first.isAdmitted());
    EXPECT_TRUE(second.isAdmitted());
    testing::internal::CaptureStderr();
    LuaDescriptionGuard::Entry third(guard, LuaVar(&host, 3));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(third.getOutcome(), LuaDescriptionGuard::Outcome::TooDeep);
    EXPECT_NE(log.find("Lua setup number lies more than 2 levels deep"), std::string::npos) << log;
}

} // namespace
