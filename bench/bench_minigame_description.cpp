// bench-links: game_care
// The description a work station builds a minigame from, when a script gives the minigame a list
// far longer than any description may be (a million pieces): such a list is handed on as it is, not
// copied, and the minigame refuses it when it counts it. Side by side, by the list's length:
//   DescribeWithHugeList  the description built as the station builds it (describeMiniGame);
//   CopyOfHugeList        the same description copied whole, the list with it: what building it
//                         would cost if the list were copied again;
//   DescribeOrdinary      a description of the shipped size (a layout of 60 pieces), for scale.
// The first stays flat with the list's length (its list is counted to the limit, then handed on);
// the second grows with it. A description that copies its list again shows as the first growing
// like the second. "held_kib" is the Lua memory the built description holds beyond the scripts'.
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaVar.h"
#include "game/care/stations/MiniGameDescription.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <cstdint>
#include <string>

namespace
{

// The shared layout and a minigame "bigGame" whose "pieces" list has `count` entries, each a small
// table as a layout's pieces are.
void describeScripts(Tovan2::LuaState& host, int64_t count)
{
    host.doString("MiniGame = { background = 'panel', layouts = { {timer = {x = 10, y = 10}} } }\n"
                  "bigGame = { minigameID = 'bigGame', minigameIdx = 1, duration = 30000, pieces = {},\n"
                  "  levels = { {goal = 5}, {goal = 6}, {goal = 7}, {goal = 8}, {goal = 9} } }\n"
                  "for i = 1, " +
                  std::to_string(count) + " do bigGame.pieces[i] = {x = i % 1024, y = i % 768} end\n");
}

double luaKib(Tovan2::LuaState& host)
{
    lua_State* state = host.getInterpreter();
    lua_gc(state, LUA_GCCOLLECT, 0);
    return double(lua_gc(state, LUA_GCCOUNT, 0)) + double(lua_gc(state, LUA_GCCOUNTB, 0)) / 1024.0;
}

void reportHeld(benchmark::State& state, Tovan2::LuaState& host, const Tovan2::LuaVar& built, double before)
{
    state.counters["held_kib"] = built.isTable() ? luaKib(host) - before : 0.0;
}

void DescribeWithHugeList(benchmark::State& state)
{
    Tovan2::LuaState host;
    describeScripts(host, state.range(0));
    const double before = luaKib(host);
    Tovan2::LuaVar built;
    for (auto _ : state)
    {
        built = describeMiniGame(host, "bigGame", 1);
        benchmark::DoNotOptimize(built.isTable());
    }
    reportHeld(state, host, built, before);
}
BENCHMARK(DescribeWithHugeList)->Arg(10001)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void CopyOfHugeList(benchmark::State& state)
{
    Tovan2::LuaState host;
    describeScripts(host, state.range(0));
    const Tovan2::LuaVar own = host.getGlobal("bigGame");
    const double before = luaKib(host);
    Tovan2::LuaVar built;
    for (auto _ : state)
    {
        built = Tovan2::LuaVar();
        built.deepCopy(own, -1);
        benchmark::DoNotOptimize(built.isTable());
    }
    reportHeld(state, host, built, before);
}
BENCHMARK(CopyOfHugeList)->Arg(10001)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void DescribeOrdinary(benchmark::State& state)
{
    Tovan2::LuaState host;
    describeScripts(host, 60);
    const double before = luaKib(host);
    Tovan2::LuaVar built;
    for (auto _ : state)
    {
        built = describeMiniGame(host, "bigGame", 1);
        benchmark::DoNotOptimize(built.isTable());
    }
    reportHeld(state, host, built, before);
}
BENCHMARK(DescribeOrdinary)->Unit(benchmark::kMillisecond);

} // namespace
