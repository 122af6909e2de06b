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

namespace
{

// How many entries a walk read: the names in its text.
int namesRead(const std::string& read)
{
    int names = 0;
    for (size_t at = read.find('n'); at != std::string::npos; at = read.find('n', at + 1))
        ++names;
    return names;
}

TEST_F(LuaTest, OneOutermostDescriptionReadsNoMoreThanTheLimitOfEntries)
{
    struct Case
    {
        const char* chunk;
        int read;
    };
    const Case cases[] = {
        // Five levels of a description listed twice by the one above it: 63 entries, 21 tables.
        {"local t = {name = 'n'} for i = 1, 5 do t = {name = 'n', components = {t, t}} end return t", 10},
        // Many entries below one entry.
        {"local below = {} for i = 1, 200000 do below[i] = {name = 'n'} end "
         "return {name = 'n', components = {{name = 'n', components = below}}}",
         10},
        {"return {name = 'n', components = {{name = 'n'}, {name = 'n'}}}", 3},
    };
    for (const Case& c : cases)
    {
        LuaDescriptionGuard guard("description", LuaDescriptionGuard::kDefaultMaxDepth, 10);
        testing::internal::CaptureStderr();
        const std::string read = walk(guard, eval(c.chunk));
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(namesRead(read), c.read) << c.chunk;
        const size_t told =
            log.find("Error: the Lua description 'n' has read more than 10 entries; the entry 'n' and "
                     "every one after it are left out");
        if (c.read < 10)
        {
            EXPECT_EQ(log, "") << c.chunk;
        }
        else
        {
            EXPECT_NE(told, std::string::npos) << c.chunk << "\n" << log;
            // Once for the outermost description, not once for every entry left out.
            EXPECT_EQ(log.find("Error", told + 1), std::string::npos) << c.chunk << "\n" << log;
        }
        // The next outermost description starts a count of its own.
        EXPECT_EQ(walk(guard, eval("return {name = 'again'}")), "again") << c.chunk;
        EXPECT_EQ(guard.getDepth(), 0);
    }
}

} // namespace
