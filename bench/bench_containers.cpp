/*
 * Times ROVodiru being filled one element at a time with ints or strings, and being drained of
 * smart pointers from the front. Each iteration starts with a new, empty container, so its growth
 * and destruction are part of the figure.
 */
#include "engine/core/containers/ROVodiru.h"
#include "engine/core/containers/SmartPtr.h"

#include <benchmark/benchmark.h>
#include <string>

namespace
{

struct Counted : Tovan2::iRefCountImpl
{
};

void PushBackInts(benchmark::State& state)
{
    for (auto _ : state)
    {
        Tovan2::ROVodiru<int> v;
        for (int i = 0; i < state.range(0); ++i)
            v.pushBack(i);
        benchmark::DoNotOptimize(v.data());
    }
}
BENCHMARK(PushBackInts)->Arg(16)->Arg(1024);

void PushBackStrings(benchmark::State& state)
{
    // At 32 characters the text outgrows the in-place buffer of the common standard libraries, so
    // each stored copy allocates.
    const std::string text(32, 'x');
    for (auto _ : state)
    {
        Tovan2::ROVodiru<std::string> v;
        for (int i = 0; i < state.range(0); ++i)
            v.pushBack(text);
        benchmark::DoNotOptimize(v.data());
    }
}
BENCHMARK(PushBackStrings)->Arg(1024);

// Child lists drain from the front when nodes are purged.
void EraseFrontSmartPtrs(benchmark::State& state)
{
    // This reference outlives every container, so the erasures lower the count but never delete
    // the object.
    Tovan2::SmartPtr<Counted> object(new Counted);
    for (auto _ : state)
    {
        Tovan2::ROVodiru<Tovan2::SmartPtr<Counted>> v;
        for (int i = 0; i < state.range(0); ++i)
            v.pushBack(object);
        while (v.size() > 0)
            v.erase(v.data(), v.data() + 1);
    }
}
BENCHMARK(EraseFrontSmartPtrs)->Arg(64);

} // namespace
