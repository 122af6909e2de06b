// A scene of 10,000 nodes (100 groups of 100): building and releasing it, one frame of ticking
// with and without Lua "onTick" callbacks (walked the way the tick task walks the tree), and the
// purge of every other node; and 10,000 or 20,000 children appended to one parent.
#include "engine/core/containers/SmartPtr.h"
#include "engine/core/context/EngineContext.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/node/ChildList.h"
#include "engine/core/node/GameNode.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <time.h>

namespace
{

using Tovan2::GameNode;
using Tovan2::SmartPtr;

constexpr int kGroups = 100;
constexpr int kPerGroup = 100;
constexpr int kNodes = kGroups * (kPerGroup + 1);

class BenchContext : public Tovan2::iEngineContext
{
public:
    Tovan2::LuaState* getLuaState() const override { return host; }
    Tovan2::ObjectFactory* getObjectFactory() const override { return nullptr; }
    void nodeDestroyed(GameNode*) override {}

    Tovan2::LuaState* host = nullptr;
};

// The host and the published context for one benchmark run.
struct Scene
{
    Scene()
    {
        context.host = &host;
        Tovan2::setEngineContext(&context);
        // Nodes ask the class system for their class; without engine/core.lua there is none.
        host.doString("function getClass(name) return nil end");
    }
    ~Scene()
    {
        root.reset();
        Tovan2::setEngineContext(nullptr);
    }

    void build()
    {
        root = new GameNode("root");
        for (int g = 0; g < kGroups; ++g)
        {
            auto* group = new GameNode("group");
            group->setLocation(static_cast<float>(g), 1.0f);
            root->addChild(group);
            for (int i = 0; i < kPerGroup; ++i)
                group->addChild(new GameNode("node"));
        }
    }

    Tovan2::LuaState host;
    BenchContext context;
    SmartPtr<GameNode> root;
};

// The tick task's walk: the node, then its children that are neither suspended nor obsolete.
void tickTree(GameNode* node, int ms)
{
    node->callOnTick(ms);
    for (GameNode* child = node->firstChild(); child; child = child->getSibling())
    {
        if (!child->isSuspended() && !child->isObsolete())
            tickTree(child, ms);
    }
}

void BM_BuildAndRelease(benchmark::State& state)
{
    Scene scene;
    for (auto _ : state)
    {
        scene.build();
        scene.root.reset();
    }
    state.SetItemsProcessed(state.iterations() * kNodes);
}
BENCHMARK(BM_BuildAndRelease)->Unit(benchmark::kMillisecond);

// N children appended to one parent, as a script that creates its sprites one by one does: every
// append must take constant time, whatever the number of siblings.
void BM_AppendFlat(benchmark::State& state)
{
    Scene scene;
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        scene.root = new GameNode("root");
        for (int i = 0; i < count; ++i)
            scene.root->addChild(new GameNode("node"));
        scene.root.reset();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_AppendFlat)->Arg(10000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond);

void BM_TickWithoutLua(benchmark::State& state)
{
    Scene scene;
    scene.build();
    // The first frame finds no callbacks and switches the lookups off.
    tickTree(scene.root.get(), 16);
    for (auto _ : state)
        tickTree(scene.root.get(), 16);
    state.SetItemsProcessed(state.iterations() * kNodes);
}
BENCHMARK(BM_TickWithoutLua)->Unit(benchmark::kMicrosecond);

void BM_TickWithLua(benchmark::State& state)
{
    Scene scene;
    scene.build();
    Tovan2::LuaVar onTick =
        scene.host.doString("ticks = 0; return function(self, ms) ticks = ticks + ms end");
    for (GameNode* group = scene.root->firstChild(); group; group = group->getSibling())
    {
        for (GameNode* node = group->firstChild(); node; node = node->getSibling())
            node->setOnTick(onTick);
    }
    for (auto _ : state)
        tickTree(scene.root.get(), 16);
    state.SetItemsProcessed(state.iterations() * kNodes);
}
BENCHMARK(BM_TickWithLua)->Unit(benchmark::kMillisecond);

// This thread's processor time: other programs on the machine do not count.
double threadNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
}

// The raw C API doing the Lua part of the same walk: for every node that has the callback,
// onTick(table, ms) by lua_pcall, the function and the table pushed from registry references.
struct RawTick
{
    explicit RawTick(Scene& scene)
        : state(scene.host.getInterpreter()),
          function(scene.host.doString("return function(self, ms) ticks = ticks + ms end"))
    {
    }

    void walk(GameNode* node, int ms)
    {
        if (node->getParent() && node->getParent()->getParent())
        {
            function.push();
            node->getLuaTable().push();
            lua_pushnumber(state, ms);
            lua_pcall(state, 2, 0, 0);
        }
        else
        {
            node->tick(ms);
        }
        for (GameNode* child = node->firstChild(); child; child = child->getSibling())
        {
            if (!child->isSuspended() && !child->isObsolete())
                walk(child, ms);
        }
    }

    lua_State* state;
    Tovan2::LuaVar function;
};

// Both walks on one tree, timed in turns: ns per node with a callback, and ours / raw.
void BM_TickWithLuaRatio(benchmark::State& state)
{
    Scene scene;
    scene.build();
    Tovan2::LuaVar onTick =
        scene.host.doString("ticks = 0; return function(self, ms) ticks = ticks + ms end");
    for (GameNode* group = scene.root->firstChild(); group; group = group->getSibling())
    {
        for (GameNode* node = group->firstChild(); node; node = node->getSibling())
            node->setOnTick(onTick);
    }
    tickTree(scene.root.get(), 16); // the nodes without a callback stop looking for one
    RawTick raw(scene);
    double oursNs = 0;
    double rawNs = 0;
    for (auto _ : state)
    {
        double start = threadNs();
        tickTree(scene.root.get(), 16);
        double middle = threadNs();
        raw.walk(scene.root.get(), 16);
        double end = threadNs();
        oursNs += middle - start;
        rawNs += end - middle;
    }
    double calls = static_cast<double>(state.iterations()) * kGroups * kPerGroup;
    state.counters["ours_ns"] = oursNs / calls;
    state.counters["raw_ns"] = rawNs / calls;
    state.counters["ratio"] = rawNs > 0 ? oursNs / rawNs : 0;
}
BENCHMARK(BM_TickWithLuaRatio)->Unit(benchmark::kMillisecond);

void BM_PurgeHalf(benchmark::State& state)
{
    Scene scene;
    for (auto _ : state)
    {
        state.PauseTiming();
        scene.build();
        bool mark = false;
        for (GameNode* group = scene.root->firstChild(); group; group = group->getSibling())
        {
            for (GameNode* node = group->firstChild(); node; node = node->getSibling())
            {
                node->setObsolete(mark);
                mark = !mark;
            }
        }
        state.ResumeTiming();
        Tovan2::ChildList::purgeObsolete(scene.root.get());
        state.PauseTiming();
        scene.root.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kNodes);
}
BENCHMARK(BM_PurgeHalf)->Unit(benchmark::kMillisecond);

} // namespace
