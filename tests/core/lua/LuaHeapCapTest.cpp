// The heap at its cap: a call that asks for memory there fails naming the script whose calls hold
// the most of the heap, and the full collections the cap calls for stay few, however many calls ask.
#include "engine/core/lua/LuaHeap.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/binding/LuaWrapper.h"
#include "engine/core/tasks/iTaskClock.h"
#include "tests/core/lua/LuaChunkReports.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>

namespace
{

// Moves on by a millisecond each time it is read: the calls' budgets are never met.
class HeapCapTickingClock : public Tovan2::iTaskClock
{
public:
    uint64_t timeMs() override { return now++; }
    void sleepMs(uint32_t ms) override { now += ms; }
    uint64_t now = 1000;
};

class HeapCapTest : public LuaTesting::LuaChunkReportsTest
{
protected:
    void SetUp() override
    {
        LuaChunkReportsTest::SetUp();
        host.callBudget().setClock(&clock);
        host.callBudget().setBudgetMs(1000000);
        host.heap().setCapBytes(size_t(8) << 20);
    }
    void TearDown() override
    {
        host.callBudget().setClock(nullptr);
        LuaChunkReportsTest::TearDown();
    }

    // Small tables kept by the chunk "hoarder" until the cap refuses it.
    void hoardToTheCap()
    {
        EXPECT_TRUE(runChunk("hoarder", "hoard = {}\nwhile true do hoard[#hoard + 1] = {} end").isNil());
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_NE(
            reports[0].find("hoarder:2: not enough memory: the scripts' memory is past its cap of 8 MB; "
                            "hoarder holds the most of it (7 MB)"),
            std::string::npos)
            << reports[0];
    }

    // A call that asks for a little memory: nil when it was refused.
    Tovan2::LuaVar ask()
    {
        return runChunk("asker", "local t = {} for i = 1, 1000 do t[i] = {} end return #t");
    }

    HeapCapTickingClock clock;
};

TEST_F(HeapCapTest, ACallRefusedAtTheCapNamesTheScriptThatHoldsTheMost)
{
    hoardToTheCap();
    host.callBudget().frameBegins();
    EXPECT_TRUE(ask().isNil());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(
        reports[0].find("asker:1: not enough memory: the scripts' memory is past its cap of 8 MB; hoarder "
                        "holds the most of it (7 MB)"),
        std::string::npos)
        << reports[0];
    // The hoard let go, the next frame's call that asks finds room.
    runChunk("letGo", "hoard = nil");
    EXPECT_TRUE(reports.empty()) << reports[0];
    host.callBudget().frameBegins();
    EXPECT_EQ(ask().toNumber(), 1000);
    EXPECT_TRUE(reports.empty()) << reports[0];
}

TEST_F(HeapCapTest, WhatTheEngineMadeOutsideTheCallsIsNoScriptsToBlame)
{
    // Tables the engine keeps, made outside any call into the scripts.
    lua_newtable(L);
    for (int i = 1; i <= 110000; ++i)
    {
        lua_newtable(L);
        lua_rawseti(L, -2, i);
    }
    lua_setfield(L, LUA_GLOBALSINDEX, "kept");
    ASSERT_TRUE(host.heap().isPastCap());
    EXPECT_TRUE(ask().isNil());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(
        reports[0].find("asker:1: not enough memory: the scripts' memory is past its cap of 8 MB; which "
                        "script holds it cannot be told (the most of it was made outside the scripts' "
                        "calls)"),
        std::string::npos)
        << reports[0];
}

// The engine calls the hoarder's "f" and an innocent "g" in turn (f, g, f, f), and each f calls g
// back through the engine before the engine hoards for it: what the engine makes in f's call after
// g's nested call has returned is f's, and the cap's refusal names the hoarder, never g.
TEST_F(HeapCapTest, TheHoarderIsNamedAfterNestedAndAlternatingCalls)
{
    lua_State* state = L;
    Tovan2::bindFunction(host.getEngineTable(), "hoardAfter",
                         [state](Tovan2::LuaVar callback)
                         {
                             callback.call();
                             lua_getfield(state, LUA_GLOBALSINDEX, "hoard");
                             for (int i = 0; i < 20000; ++i)
                             {
                                 lua_newtable(state);
                                 lua_rawseti(state, -2, static_cast<int>(lua_objlen(state, -2)) + 1);
                             }
                             lua_pop(state, 1);
                         });
    runChunk("g", "function g()\n  local t = {} for i = 1, 100 do t[i] = {} end return #t\nend");
    runChunk("hoarder", "hoard = {}\nfunction f()\n  tovan.hoardAfter(g)\nend");
    ASSERT_TRUE(reports.empty()) << reports[0];
    const Tovan2::LuaVar f = host.getGlobal("f");
    const Tovan2::LuaVar g = host.getGlobal("g");
    f.call();
    g.call();
    f.call();
    f.call();
    ASSERT_FALSE(host.heap().isPastCap());
    Tovan2::LuaHeap& heap = host.heap();
    EXPECT_GT(heap.heldBytes(heap.holderNamed("hoarder")), size_t(3) << 20);
    EXPECT_LT(heap.heldBytes(heap.holderNamed("g")), size_t(1) << 20);
    // A call that grows the heap past the cap names the hoarder.
    EXPECT_TRUE(runChunk("asker", "local t = {}\nwhile true do t[#t + 1] = {} end").isNil());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(
        reports[0].find("asker:2: not enough memory: the scripts' memory is past its cap of 8 MB; hoarder "
                        "holds the most of it"),
        std::string::npos)
        << reports[0];
}

TEST_F(HeapCapTest, ManyCallsAskingAtTheCapRunOneFullCollectionAFrameAtMost)
{
    hoardToTheCap();
    const uint64_t before = host.callBudget().capCollections();
    constexpr int kFrames = 10;
    for (int frame = 0; frame < kFrames; ++frame)
    {
        host.callBudget().frameBegins();
        for (int call = 0; call < 20; ++call)
            EXPECT_TRUE(ask().isNil());
    }
    const uint64_t collections = host.callBudget().capCollections() - before;
    EXPECT_GE(collections, 1u);
    EXPECT_LE(collections, static_cast<uint64_t>(kFrames));
}

} // namespace
