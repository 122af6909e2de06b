// Cost of the protected Lua value layer against the raw C API: field reads on a plain table (the
// fast path), reads that go through "__index" (the protected path), and a protected call. Also the
// deep copy and the entry count of a description whose tables are shared by many entries, by the
// number of levels of sharing: both should grow with the tables, not with the paths to them.
#include "engine/core/lua/LuaEntryCount.h"
#include "engine/core/lua/LuaState.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <cstdint>
#include <string>

namespace
{

void RawFieldRead(benchmark::State& state)
{
    Tovan2::LuaState host;
    lua_State* L = host.getInterpreter();
    host.doString("plain = {x = 5}");
    lua_getglobal(L, "plain");
    for (auto _ : state)
    {
        lua_getfield(L, -1, "x");
        benchmark::DoNotOptimize(lua_tonumber(L, -1));
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
}
BENCHMARK(RawFieldRead);

void HandleFieldRead(benchmark::State& state)
{
    Tovan2::LuaState host;
    host.doString("plain = {x = 5}");
    const Tovan2::LuaVar table = host.getGlobal("plain");
    const Tovan2::LuaVar key(&host, "x");
    for (auto _ : state)
        benchmark::DoNotOptimize(table[key].toInt());
}
BENCHMARK(HandleFieldRead);

void HandleFieldReadThroughIndex(benchmark::State& state)
{
    Tovan2::LuaState host;
    host.doString("base = {x = 5} derived = setmetatable({}, {__index = base})");
    const Tovan2::LuaVar table = host.getGlobal("derived");
    const Tovan2::LuaVar key(&host, "x");
    for (auto _ : state)
        benchmark::DoNotOptimize(table[key].toInt());
}
BENCHMARK(HandleFieldReadThroughIndex);

void RawCall(benchmark::State& state)
{
    Tovan2::LuaState host;
    lua_State* L = host.getInterpreter();
    host.doString("function add(a, b) return a + b end");
    for (auto _ : state)
    {
        lua_getglobal(L, "add");
        lua_pushinteger(L, 1);
        lua_pushinteger(L, 2);
        lua_call(L, 2, 1);
        benchmark::DoNotOptimize(lua_tonumber(L, -1));
        lua_pop(L, 1);
    }
}
BENCHMARK(RawCall);

void HandleCall(benchmark::State& state)
{
    Tovan2::LuaState host;
    host.doString("function add(a, b) return a + b end");
    const Tovan2::LuaVar add = host.getGlobal("add");
    for (auto _ : state)
        benchmark::DoNotOptimize(add.call(1, 2).toInt());
}
BENCHMARK(HandleCall);

// A table listing the one below it twice, `levels` deep.
Tovan2::LuaVar sharedTables(Tovan2::LuaState& host, int64_t levels)
{
    return host.doString("local t = {} for i = 1, " + std::to_string(levels) + " do t = {t, t} end return t");
}

void DeepCopyOfSharedTables(benchmark::State& state)
{
    Tovan2::LuaState host;
    const Tovan2::LuaVar source = sharedTables(host, state.range(0));
    for (auto _ : state)
    {
        Tovan2::LuaVar copy;
        copy.deepCopy(source, -1);
        benchmark::DoNotOptimize(copy.isTable());
    }
}
BENCHMARK(DeepCopyOfSharedTables)->Arg(5)->Arg(21)->Arg(60);

void EntryCountOfSharedTables(benchmark::State& state)
{
    Tovan2::LuaState host;
    const Tovan2::LuaVar source = sharedTables(host, state.range(0));
    for (auto _ : state)
    {
        Tovan2::LuaEntryCount count(1 << 30);
        benchmark::DoNotOptimize(count.countBelow(source));
    }
}
BENCHMARK(EntryCountOfSharedTables)->Arg(5)->Arg(21)->Arg(60);

} // namespace
