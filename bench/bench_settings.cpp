// bench-links: platform_registry
// The settings file read and written with many values under one key, and with deep key paths: both
// grow linearly with the text (a value found by name without a scan, a key holding only its own
// segment).
#include "platform/registry/SettingsFile.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{

namespace registry = platform::registry;

std::string manyValues(int count)
{
    std::string text = "larkspur-settings 1\n[Software\\Brindle\\Games\\larkspur]\n";
    for (int i = 0; i < count; ++i)
        text += "\"setting" + std::to_string(i) + "\"=\"number:" + std::to_string(i) + ".000000\"\n";
    return text;
}

// Keys as deep as the registry allows, each a line of its own (64 of them stay below the key limit).
std::string deepPaths(int keys)
{
    std::string text = "larkspur-settings 1\n";
    for (int k = 0; k < keys; ++k)
    {
        text += "[root" + std::to_string(k);
        for (size_t depth = 1; depth < registry::MAX_KEY_DEPTH; ++depth)
            text += "\\s";
        text += "]\n\"v\"=\"1\"\n";
    }
    return text;
}

void readText(benchmark::State& state, const std::string& text)
{
    for (auto _ : state)
    {
        registry::SettingsTree tree;
        registry::SettingsReadReport report;
        benchmark::DoNotOptimize(registry::parseSettingsFile(text, tree, report));
    }
    state.SetComplexityN(static_cast<int64_t>(text.size()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_ReadManyValues(benchmark::State& state)
{
    readText(state, manyValues(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_ReadManyValues)->RangeMultiplier(4)->Range(256, 16384)->Complexity(benchmark::oN);

void BM_ReadDeepPaths(benchmark::State& state)
{
    readText(state, deepPaths(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_ReadDeepPaths)->RangeMultiplier(4)->Range(4, 64)->Complexity(benchmark::oN);

// What a save does: every setting set by name, then the whole text written.
void BM_SetAndWriteManyValues(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    registry::SettingsTree tree;
    registry::SettingsKey* key = tree.addKey("Software\\Brindle\\Games\\larkspur");
    for (auto _ : state)
    {
        for (int i = 0; i < count; ++i)
            key->setValue("setting" + std::to_string(i), "number:1.000000");
        benchmark::DoNotOptimize(registry::formatSettingsFile(tree));
    }
    state.SetComplexityN(count);
}
BENCHMARK(BM_SetAndWriteManyValues)->RangeMultiplier(4)->Range(256, 16384)->Complexity(benchmark::oN);

} // namespace
