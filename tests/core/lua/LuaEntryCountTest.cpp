// The count of a description's entries as its readers build them: every table at every depth, once
// for each reference, for shapes that would make far more nodes than they hold tables: subtables
// shared by many entries many levels deep, very many children below one entry, tables that contain
// themselves and chains deeper than the readers go.
#include "engine/core/lua/LuaEntryCount.h"
#include "engine/core/lua/LuaDescriptionGuard.h"
#include "engine/core/lua/LuaTableRef.h"
#include "tests/core/lua/LuaTestSupport.h"

#include <string>

namespace
{

using LuaTesting::LuaTest;
using Tovan2::LuaEntryCount;
using Tovan2::LuaVar;

// shared(k): k tables, each listing the one below it twice; a reader makes 2^(k+1) - 2 entries of it.
constexpr const char* kShared = R"(
    function shared(k)
        local t = {}
        for i = 1, k do t = {t, t} end
        return t
    end
)";

TEST_F(LuaTest, EntriesAreCountedAtEveryDepthOnceForEveryReference)
{
    struct Case
    {
        const char* chunk;
        int limit;
        int expected;
    };
    const int kDepth = Tovan2::LuaDescriptionGuard::kDefaultMaxDepth;
    const Case cases[] = {
        {"return {a = {}, b = {{}, {x = 1}}, 'text', 5}", 100, 4},
        {"return 'no table'", 100, 0},
        {"return {}", 100, 0},
        // One table listed three times is three entries.
        {"local s = {{}}; return {s, s, s}", 100, 6},
        {"return shared(10)", 5000, 2046},
        {"return shared(30)", 5000, 5001},
        // Far more than an int holds, had it been counted to the end.
        {"return shared(200)", 5000, 5001},
        {"local below = {}; for i = 1, 200000 do below[i] = {} end; return {{children = below}}", 1000, 1001},
        // A table met again inside itself is one entry, not walked again.
        {"local a = {b = {}}; a.self = a; a.b.up = a; return a", 100, 3},
        // A chain deeper than the readers go is counted as far as they go.
        {"local top = {}; local c = top; for i = 1, 10000 do c.next = {}; c = c.next end; return top", 100000,
         kDepth},
        // A shared table met first close to the readers' depth limit, where part of it lies past
        // the limit, and then near the top counts in full near the top: 126 in the chain (whose
        // shared table counts 1 + 30 there) and 1 + 62 beside it.
        {"local top = {}; local c = top; for i = 1, 94 do c.next = {}; c = c.next end; local s = shared(5); "
         "c.s = s; return {top, s}",
         100000, 189},
    };
    eval(kShared);
    for (const Case& c : cases)
    {
        LuaEntryCount count(c.limit);
        EXPECT_EQ(count.countBelow(eval(c.chunk)), c.expected) << c.chunk;
        EXPECT_EQ(lua_gettop(L), 0) << c.chunk;
    }
}

TEST_F(LuaTest, AListOverItsLimitIsNamedInTheLog)
{
    eval(kShared);
    LuaVar description = eval("return {name = 'crowd', children = shared(20)}");
    testing::internal::CaptureStderr();
    const bool fits = Tovan2::checkLuaEntryLimit(description, "children", description["children"],
                                                 "none of them is made", 10000);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(fits);
    EXPECT_NE(
        log.find("Error: the Lua description 'crowd' has more than 10000 entries below \"children\"; none of "
                 "them is made"),
        std::string::npos)
        << log;

    description = eval("return {name = 'few', children = shared(3)}");
    testing::internal::CaptureStderr();
    EXPECT_TRUE(Tovan2::checkLuaEntryLimit(description, "children", description["children"], "none", 14));
    EXPECT_FALSE(Tovan2::checkLuaEntryLimit(description, "children", description["children"], "none", 13));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("more than 13 entries"), std::string::npos);
}

} // namespace
