// bench-links: engine_scene
// One frame of the animation tree with 10,000 active modifiers: the tick pass and the purge that
// follows it. The "per_modifier" counter is the cost of one modifier in one frame.
#include "engine/scene/modifiers/AnimTree.h"
#include "engine/scene/modifiers/ModifierFraction.h"
#include "engine/scene/modifiers/ModifierGroup.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{

using namespace Tovan2;

constexpr int kModifiers = 10000;

void reportPerModifier(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * kModifiers);
    state.counters["per_modifier"] =
        benchmark::Counter(static_cast<double>(kModifiers),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Timed modifiers that repeat for ever: every frame ticks each one and eases its fraction.
std::shared_ptr<ModifierFraction> endless()
{
    return std::make_shared<ModifierFraction>(1000, 0, getEasingFunctions(1));
}

void BM_TickAndPurgeInOneGroup(benchmark::State& state)
{
    auto tree = AnimTree::create();
    auto group = tree->addGroup("all");
    for (int i = 0; i < kModifiers; ++i)
        group->add(endless());
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(tree->pass(16));
        AnimTree::purge(tree);
    }
    reportPerModifier(state);
}
BENCHMARK(BM_TickAndPurgeInOneGroup);

// 1,000 chains of ten: each chain's head runs, the other nine wait behind it.
void BM_TickAndPurgeOfChains(benchmark::State& state)
{
    auto tree = AnimTree::create();
    for (int chain = 0; chain < kModifiers / 10; ++chain)
    {
        Modifier::Ptr link = tree->atEnd(endless());
        for (int i = 1; i < 10; ++i)
            link = link->atEnd(endless());
    }
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(tree->pass(16));
        AnimTree::purge(tree);
    }
    reportPerModifier(state);
}
BENCHMARK(BM_TickAndPurgeOfChains);

// Every modifier ends in the frame and leaves at the purge; the next frame's are attached first.
void BM_FinishAndPurge(benchmark::State& state)
{
    auto tree = AnimTree::create();
    for (auto _ : state)
    {
        state.PauseTiming();
        auto group = tree->addGroup("wave");
        for (int i = 0; i < kModifiers; ++i)
            group->add(std::make_shared<ModifierFraction>(10, 1, linearEasing()));
        state.ResumeTiming();
        benchmark::DoNotOptimize(tree->pass(16));
        AnimTree::purge(tree);
    }
    reportPerModifier(state);
}
BENCHMARK(BM_FinishAndPurge);

} // namespace
