#pragma once
// Shared fixture of the Lua tests: one host per test, helpers to run Lua and to count the
// registry references that native handles hold.
#include "engine/core/lua/LuaState.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <set>
#include <string>

namespace LuaTesting
{

class LuaTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        L = host.getInterpreter();
        ASSERT_NE(L, nullptr);
        ASSERT_EQ(lua_gettop(L), 0);
    }

    // Every operation leaves the stack as it found it; the host starts with an empty stack.
    void TearDown() override { EXPECT_EQ(lua_gettop(L), 0) << "Lua stack not restored"; }

    // Runs a chunk that must succeed and gives its first result.
    Tovan2::LuaVar eval(const std::string& code)
    {
        Tovan2::LuaVar result = host.doString(code);
        return result;
    }

    // Registry references in use: the integer slots of the registry that are not on its free list.
    // (The free list starts at slot 0; its last slot may hold nil.)
    int liveRefs()
    {
        std::set<int> slots;
        lua_pushnil(L);
        while (lua_next(L, LUA_REGISTRYINDEX))
        {
            if (lua_type(L, -2) == LUA_TNUMBER && lua_tointeger(L, -2) >= 1)
                slots.insert(static_cast<int>(lua_tointeger(L, -2)));
            lua_pop(L, 1);
        }
        std::set<int> free;
        lua_rawgeti(L, LUA_REGISTRYINDEX, 0);
        int next = static_cast<int>(lua_tointeger(L, -1));
        lua_pop(L, 1);
        while (next > 0 && free.insert(next).second)
        {
            lua_rawgeti(L, LUA_REGISTRYINDEX, next);
            next = static_cast<int>(lua_tointeger(L, -1));
            lua_pop(L, 1);
        }
        int live = 0;
        for (int slot : slots)
            live += free.count(slot) ? 0 : 1;
        return live;
    }

    Tovan2::LuaState host;
    lua_State* L = nullptr;
};

} // namespace LuaTesting
