// Cost of the script class system of "engine/core.lua" as scripts see it: a property read and
// write through "__getters"/"__setters" against a plain table field, a property and a bound method
// found one and three classes up the chain, and a bound method seven classes up. Each iteration
// runs a Lua loop of kLoop accesses.
#include "bench/support/CoreScript.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/binding/LuaWrapper.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/core/lua/classes/LuaObject.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace
{

const int kLoop = 1000;

using benchsupport::corePath;

class Counter : public Tovan2::LuaObject
{
public:
    explicit Counter(Tovan2::LuaState* host)
    {
        m_table = makeLuaTable(host);
        setLuaClass("Counter");
    }
    ~Counter() override { detachFromLua(); }

    Tovan2::LuaVar& getLuaTable() override { return m_table; }
    void createLuaTable() override {}

    static void registerLuaClass(Tovan2::LuaState& host)
    {
        Tovan2::LuaObject::registerLuaClass(host);
        Tovan2::LuaVar classTable = Tovan2::createCppClass(host, "Counter", "LuaObject");
        Tovan2::bindGetter(classTable, "getValue", "value", &Counter::getValue);
        Tovan2::bindSetter(classTable, "setValue", "value", &Counter::setValue);
    }

    double getValue() const { return m_value; }
    void setValue(double value) { m_value = value; }

private:
    Tovan2::LuaVar m_table;
    double m_value = 1;
};

// Runs the loop body kLoop times per iteration, with "object" a Counter of the named class.
void runLoop(benchmark::State& state, const char* className, const char* body)
{
    Tovan2::LuaState host;
    host.doFile(corePath(), 0);
    Counter::registerLuaClass(host);
    // "Deep" lies six classes below "Counter", as deep as the game's deepest classes.
    host.doString(
        "class('Middle', 'Counter') class('Leaf', 'Middle') plain = {value = 1} "
        "class('Deep3', 'Leaf') class('Deep4', 'Deep3') class('Deep5', 'Deep4') class('Deep', 'Deep5') "
        "getClass('Counter').one = function() return 1 end");
    Counter counter(&host);
    counter.setLuaClass(className);
    host.getGlobals()["object"] = counter.getLuaTable();
    Tovan2::LuaVar loop = host.doString(std::string("return function(n) local object, plain = object, plain "
                                                    "local getValue = getClass('Counter').getValue "
                                                    "local sum = 0 for i = 1, n do ") +
                                        body + " end return sum end");
    if (!loop.isFunction())
    {
        state.SkipWithError("the class system did not load");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(loop.call(kLoop).toNumber());
    state.SetItemsProcessed(state.iterations() * kLoop);
}

void PlainFieldRead(benchmark::State& state)
{
    runLoop(state, "Counter", "sum = sum + plain.value");
}
BENCHMARK(PlainFieldRead);

void GetterRead(benchmark::State& state)
{
    runLoop(state, "Counter", "sum = sum + object.value");
}
BENCHMARK(GetterRead);

void GetterReadTwoClassesDown(benchmark::State& state)
{
    runLoop(state, "Leaf", "sum = sum + object.value");
}
BENCHMARK(GetterReadTwoClassesDown);

void PlainFieldWrite(benchmark::State& state)
{
    runLoop(state, "Counter", "plain.value = i");
}
BENCHMARK(PlainFieldWrite);

void SetterWrite(benchmark::State& state)
{
    runLoop(state, "Counter", "object.value = i");
}
BENCHMARK(SetterWrite);

void SetterWriteTwoClassesDown(benchmark::State& state)
{
    runLoop(state, "Leaf", "object.value = i");
}
BENCHMARK(SetterWriteTwoClassesDown);

void MethodCall(benchmark::State& state)
{
    runLoop(state, "Counter", "sum = sum + object:getValue()");
}
BENCHMARK(MethodCall);

void MethodCallTwoClassesDown(benchmark::State& state)
{
    runLoop(state, "Leaf", "sum = sum + object:getValue()");
}
BENCHMARK(MethodCallTwoClassesDown);

void MethodCallSixClassesDown(benchmark::State& state)
{
    runLoop(state, "Deep", "sum = sum + object:getValue()");
}
BENCHMARK(MethodCallSixClassesDown);

// The same bound function without the class system's lookup.
void BoundCallDirect(benchmark::State& state)
{
    runLoop(state, "Counter", "sum = sum + getValue(object)");
}
BENCHMARK(BoundCallDirect);

// The class system's lookup without the binding.
void ScriptMethodCall(benchmark::State& state)
{
    runLoop(state, "Counter", "sum = sum + object:one()");
}
BENCHMARK(ScriptMethodCall);

void ScriptMethodCallTwoClassesDown(benchmark::State& state)
{
    runLoop(state, "Leaf", "sum = sum + object:one()");
}
BENCHMARK(ScriptMethodCallTwoClassesDown);

} // namespace
