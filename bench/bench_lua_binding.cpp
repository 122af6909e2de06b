// Cost of a bound native method called from Lua against a plain lua_CFunction doing the same
// work: a Lua loop of one million calls "obj:setX(i)" per iteration.
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/binding/LuaWrapper.h"
#include "engine/core/object/Interface.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

namespace
{

class Target : public Tovan2::Interface
{
public:
    void setX(float value) { x = value; }
    float getX() const { return x; }
    float x = 0;
};

const char* const kLoop = "local obj, n = obj, 1000000 for i = 1, n do obj:setX(i) end";

// The same work by hand: the object from "__cpp", the number, the call.
int rawSetX(lua_State* state)
{
    lua_getfield(state, 1, "__cpp");
    auto* object = dynamic_cast<Target*>(static_cast<Tovan2::Interface*>(lua_touserdata(state, -1)));
    if (object)
        object->setX(static_cast<float>(lua_tonumber(state, 2)));
    return 0;
}

void setUp(Tovan2::LuaState& host, Target& target)
{
    Tovan2::LuaVar table = host.newTable();
    table["__cpp"] = static_cast<Tovan2::Interface*>(&target);
    host.getGlobals()["obj"] = table;
}

void RawMethodCalls(benchmark::State& state)
{
    Tovan2::LuaState host;
    Target target;
    setUp(host, target);
    lua_pushcfunction(host.getInterpreter(), rawSetX);
    lua_setfield(host.getInterpreter(), LUA_GLOBALSINDEX, "rawSetX");
    host.doString("obj.setX = rawSetX");
    for (auto _ : state)
        host.doString(kLoop);
    benchmark::DoNotOptimize(target.x);
}
BENCHMARK(RawMethodCalls)->Unit(benchmark::kMillisecond);

void BoundMethodCalls(benchmark::State& state)
{
    Tovan2::LuaState host;
    Target target;
    setUp(host, target);
    Tovan2::bindMethod(host.getGlobal("obj"), "setX", &Target::setX);
    for (auto _ : state)
        host.doString(kLoop);
    benchmark::DoNotOptimize(target.x);
}
BENCHMARK(BoundMethodCalls)->Unit(benchmark::kMillisecond);

void BoundGetterCalls(benchmark::State& state)
{
    Tovan2::LuaState host;
    Target target;
    setUp(host, target);
    Tovan2::bindMethod(host.getGlobal("obj"), "getX", &Target::getX);
    for (auto _ : state)
        host.doString("local obj, s = obj, 0 for i = 1, 1000000 do s = s + obj:getX() end");
}
BENCHMARK(BoundGetterCalls)->Unit(benchmark::kMillisecond);

} // namespace
