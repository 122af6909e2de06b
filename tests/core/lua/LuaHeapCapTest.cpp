// The heap at its cap: a call that asks for memory there fails naming the script whose calls hold
// the most of the heap, and the full collections the cap calls for stay few, however many calls ask.
#include "engine/core/lua/LuaState.h"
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
