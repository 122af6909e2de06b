// Cost of the Lua boundary against the raw Lua C API doing the same work, measured in the same
// program: a bound method, a property read and a property write through the class system of
// "engine/core.lua", each beside a hand-written C function of the same shape. Every benchmark runs
// a Lua loop of kCalls accesses per iteration and reports nanoseconds per access; the *Ratio
// benchmarks time both sides alternately and report ours / raw.
#include "bench/support/CoreScript.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/binding/LuaWrapper.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/core/lua/classes/LuaObject.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <cstdlib>
#include <string>
#include <time.h>

namespace
{

constexpr int kCalls = 100000;

// This thread's processor time: other programs on the machine do not count.
double threadNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
}

using benchsupport::corePath;

// A native object with a Lua face, as the engine's classes have one.
class Target : public Tovan2::LuaObject
{
public:
    explicit Target(Tovan2::LuaState* host) : m_host(host)
    {
        Target::createLuaTable();
        setLuaClass("Target");
    }
    ~Target() override { detachFromLua(); }

    Tovan2::LuaVar& getLuaTable() override { return m_table; }
    void createLuaTable() override { m_table = makeLuaTable(m_host); }

    void setX(float value) { x = value; }
    float getX() const { return x; }
    double getValue() const { return value; }
    void setValue(double v) { value = v; }

    float x = 0;
    double value = 1;

private:
    Tovan2::LuaState* m_host;
    Tovan2::LuaVar m_table;
};

// The raw C API side: a userdata holding the object's address, its methods in the metatable's
// "__index" table.
Target* rawTarget(lua_State* state)
{
    return *static_cast<Target**>(lua_touserdata(state, 1));
}

int rawSetXUnchecked(lua_State* state)
{
    rawTarget(state)->setX(static_cast<float>(lua_tonumber(state, 2)));
    return 0;
}

int rawSetXChecked(lua_State* state)
{
    auto* object = *static_cast<Target**>(luaL_checkudata(state, 1, "RawTarget"));
    object->setX(static_cast<float>(luaL_checknumber(state, 2)));
    return 0;
}

// An "__index" C function that finds the method in the table of upvalue 1: the raw shape of a
// lookup that must run native code because getters share it.
int rawMethodIndex(lua_State* state)
{
    lua_settop(state, 2);
    lua_rawget(state, lua_upvalueindex(1));
    return 1;
}

// "__index" and "__newindex" C functions of a plain table, its object in upvalue 1.
int rawIndex(lua_State* state)
{
    lua_pushnumber(state, static_cast<Target*>(lua_touserdata(state, lua_upvalueindex(1)))->getValue());
    return 1;
}

int rawNewIndex(lua_State* state)
{
    static_cast<Target*>(lua_touserdata(state, lua_upvalueindex(1)))->setValue(lua_tonumber(state, 3));
    return 0;
}

// One host with "engine/core.lua", the class "Target" (methods, a "value" property) and four
// globals: "object", the target's face; "raw", a userdata of the same target with raw methods;
// "rawIndexed", the same with its methods found by an "__index" C function; "plain", a table whose
// "value" is served by raw "__index" / "__newindex" C functions.
struct Fixture
{
    Fixture()
    {
        host.doFile(corePath(), 0);
        Tovan2::LuaObject::registerLuaClass(host);
        Tovan2::LuaVar classTable = Tovan2::createCppClass(host, "Target", "LuaObject");
        Tovan2::bindMethod(classTable, "setX", &Target::setX);
        Tovan2::bindMethod(classTable, "getX", &Target::getX);
        Tovan2::bindGetter(classTable, "getValue", "value", &Target::getValue);
        Tovan2::bindSetter(classTable, "setValue", "value", &Target::setValue);
        target.reset(new Target(&host));
        host.getGlobals()["object"] = target->getLuaTable();
        // The same bound method as a field of the object itself: the call without the class lookup,
        // the shape of the raw userdata's method.
        host.doString("rawset(object, 'setXOwn', getClass('Target').setX)");

        lua_State* state = host.getInterpreter();
        *static_cast<Target**>(lua_newuserdata(state, sizeof(Target*))) = target.get();
        luaL_newmetatable(state, "RawTarget");
        lua_newtable(state);
        lua_pushcfunction(state, rawSetXUnchecked);
        lua_setfield(state, -2, "setX");
        lua_pushcfunction(state, rawSetXChecked);
        lua_setfield(state, -2, "setXChecked");
        lua_setfield(state, -2, "__index");
        lua_setmetatable(state, -2);
        lua_setfield(state, LUA_GLOBALSINDEX, "raw");

        *static_cast<Target**>(lua_newuserdata(state, sizeof(Target*))) = target.get();
        lua_createtable(state, 0, 1);
        lua_newtable(state);
        lua_pushcfunction(state, rawSetXUnchecked);
        lua_setfield(state, -2, "setX");
        lua_pushcclosure(state, rawMethodIndex, 1);
        lua_setfield(state, -2, "__index");
        lua_setmetatable(state, -2);
        lua_setfield(state, LUA_GLOBALSINDEX, "rawIndexed");

        lua_newtable(state);
        lua_createtable(state, 0, 2);
        lua_pushlightuserdata(state, target.get());
        lua_pushcclosure(state, rawIndex, 1);
        lua_setfield(state, -2, "__index");
        lua_pushlightuserdata(state, target.get());
        lua_pushcclosure(state, rawNewIndex, 1);
        lua_setfield(state, -2, "__newindex");
        lua_setmetatable(state, -2);
        lua_setfield(state, LUA_GLOBALSINDEX, "plain");
    }

    // A Lua function(n) that runs the body n times with the four globals in locals.
    Tovan2::LuaVar loop(const char* body)
    {
        return host.doString(
            std::string(
                "return function(n) local object, raw, rawIndexed, plain = object, raw, rawIndexed, plain "
                "local sum = 0 for i = 1, n do ") +
            body + " end return sum end");
    }

    Tovan2::LuaState host;
    std::unique_ptr<Target> target;
};

double runLoop(Fixture& fixture, const Tovan2::LuaVar& loop)
{
    lua_State* state = fixture.host.getInterpreter();
    loop.push();
    lua_pushinteger(state, kCalls);
    lua_call(state, 1, 1);
    double sum = lua_tonumber(state, -1);
    lua_pop(state, 1);
    return sum;
}

void runBody(benchmark::State& state, const char* body)
{
    Fixture fixture;
    Tovan2::LuaVar loop = fixture.loop(body);
    if (!loop.isFunction())
    {
        state.SkipWithError("the loop did not load");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(runLoop(fixture, loop));
    state.SetItemsProcessed(state.iterations() * kCalls);
    state.counters["ns_per_call"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kCalls,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Ours and raw timed in turns on this thread's processor time; counters: ns per access of each
// and their ratio.
void runRatio(benchmark::State& state, const char* ours, const char* raw)
{
    Fixture fixture;
    Tovan2::LuaVar oursLoop = fixture.loop(ours);
    Tovan2::LuaVar rawLoop = fixture.loop(raw);
    if (!oursLoop.isFunction() || !rawLoop.isFunction())
    {
        state.SkipWithError("the loops did not load");
        return;
    }
    double oursNs = 0;
    double rawNs = 0;
    for (auto _ : state)
    {
        double start = threadNs();
        benchmark::DoNotOptimize(runLoop(fixture, oursLoop));
        double middle = threadNs();
        benchmark::DoNotOptimize(runLoop(fixture, rawLoop));
        double end = threadNs();
        oursNs += middle - start;
        rawNs += end - middle;
    }
    double calls = static_cast<double>(state.iterations()) * kCalls;
    state.counters["ours_ns"] = oursNs / calls;
    state.counters["raw_ns"] = rawNs / calls;
    state.counters["ratio"] = rawNs > 0 ? oursNs / rawNs : 0;
}

// Bound methods.
void RawUserdataMethodUnchecked(benchmark::State& state)
{
    runBody(state, "raw:setX(i)");
}
BENCHMARK(RawUserdataMethodUnchecked);

void RawUserdataMethodChecked(benchmark::State& state)
{
    runBody(state, "raw:setXChecked(i)");
}
BENCHMARK(RawUserdataMethodChecked);

void BoundMethodCalls(benchmark::State& state)
{
    runBody(state, "object:setXOwn(i)");
}
BENCHMARK(BoundMethodCalls);

// The method found through the class, as scripts usually call it.
void BoundMethodThroughClass(benchmark::State& state)
{
    runBody(state, "object:setX(i)");
}
BENCHMARK(BoundMethodThroughClass);

void BoundMethodThroughClassRatio(benchmark::State& state)
{
    runRatio(state, "object:setX(i)", "raw:setX(i)");
}
BENCHMARK(BoundMethodThroughClassRatio);

// The floor of the call through the class: the raw method found by a C function.
void RawMethodThroughIndexFunctionRatio(benchmark::State& state)
{
    runRatio(state, "rawIndexed:setX(i)", "raw:setX(i)");
}
BENCHMARK(RawMethodThroughIndexFunctionRatio);

void BoundMethodThroughIndexFunctionRatio(benchmark::State& state)
{
    runRatio(state, "object:setX(i)", "rawIndexed:setX(i)");
}
BENCHMARK(BoundMethodThroughIndexFunctionRatio);

void BoundGetterCalls(benchmark::State& state)
{
    runBody(state, "sum = sum + object:getX()");
}
BENCHMARK(BoundGetterCalls);

void BoundMethodRatio(benchmark::State& state)
{
    runRatio(state, "object:setXOwn(i)", "raw:setX(i)");
}
BENCHMARK(BoundMethodRatio);

// Properties through the class system.
void RawIndexRead(benchmark::State& state)
{
    runBody(state, "sum = sum + plain.value");
}
BENCHMARK(RawIndexRead);

void GetterRead(benchmark::State& state)
{
    runBody(state, "sum = sum + object.value");
}
BENCHMARK(GetterRead);

void GetterReadRatio(benchmark::State& state)
{
    runRatio(state, "sum = sum + object.value", "sum = sum + plain.value");
}
BENCHMARK(GetterReadRatio);

void RawNewIndexWrite(benchmark::State& state)
{
    runBody(state, "plain.value = i");
}
BENCHMARK(RawNewIndexWrite);

void SetterWrite(benchmark::State& state)
{
    runBody(state, "object.value = i");
}
BENCHMARK(SetterWrite);

void SetterWriteRatio(benchmark::State& state)
{
    runRatio(state, "object.value = i", "plain.value = i");
}
BENCHMARK(SetterWriteRatio);

} // namespace
