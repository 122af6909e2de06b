// bench-links: headless_game
// A frame of the busiest shift (room 5's fifth) with the scripts' memory at its cap, against the
// same shift's frame below it: the real game started headless on the data folder over the software
// device, the ward's player script clicking as in bench_busiest_shift. At the cap a script of the
// shift's own (a node's onTick) keeps small tables up to the default cap of 256 MB, and asks for more
// every frame; every call of the game's own scripts that asks for memory meets the cap too.
//
// Measured per frame, after the hoard is made: the processor time of the frame's update (the
// scripts' thread), mean (what the full collections cost over a while), median and max; the main
// thread's processor time of the whole frame (update and draw), mean and median; and the full
// collections the cap called for. Args: whether the hoard is made; how many frames are measured.
#include "bench/support/BusiestShift.h"
#include "engine/core/lua/LuaState.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{

using benchsupport::FrameTimes;
using benchsupport::SoftwareDeviceGame;

// Frames played before the measure, so that the ward is busy when it begins.
constexpr int kWarmFrames = 300;

// The hoarding node: 20,000 small tables a frame until the cap refuses them, and it goes on asking.
constexpr const char* kHoarder =
    "hoarder = level:newChild{ class = 'GameNode', name = 'HOARDER' }\n"
    "hoarder.onTick = assert(loadstring([[hoard = {} return function(self, ms) self:tick(ms)\n"
    "for i = 1, 20000 do hoard[#hoard + 1] = { i } end end]], '@script/hoarder.lua'))()";

void BM_FrameAtTheHeapCap(benchmark::State& state)
{
    if (!benchsupport::prepareRun(state))
        return;
    const bool hoard = state.range(1) != 0;
    const int frames = static_cast<int>(state.range(2));
    FrameTimes times;
    // The main thread's processor time of each whole frame, update and draw.
    std::vector<double> frameCpu;
    uint64_t collections = 0;
    size_t usedMb = 0;
    for (auto _ : state)
    {
        times = FrameTimes();
        frameCpu.clear();
        SoftwareDeviceGame game;
        std::string error;
        if (!benchsupport::startWarmBusiestShift(game, kWarmFrames, error))
        {
            state.SkipWithError(error.c_str());
            return;
        }
        Tovan2::LuaState* lua = game.getLuaState();
        if (hoard)
        {
            lua->doString(kHoarder);
            const size_t nearCap = lua->heap().capBytes() - (size_t(1) << 20);
            for (int n = 0; n < 100000 && game.isRunning() && lua->heap().usedBytes() < nearCap; ++n)
            {
                lua->doString("benchPlayer.turn()");
                game.frame(nullptr);
            }
        }
        const uint64_t collectionsBefore = lua->callBudget().capCollections();
        for (int n = 0; n < frames && game.isRunning(); ++n)
        {
            const double began = benchsupport::threadCpuSeconds();
            lua->doString("benchPlayer.turn()");
            game.frame(&times);
            frameCpu.push_back((benchsupport::threadCpuSeconds() - began) * 1e3);
        }
        collections = lua->callBudget().capCollections() - collectionsBefore;
        usedMb = lua->heap().usedBytes() >> 20;
        double updateCpu = 0.0;
        for (double ms : times.updateCpu)
            updateCpu += ms;
        state.SetIterationTime(updateCpu / 1e3);
    }
    if (times.updateCpu.empty())
        return;
    double sum = 0.0;
    for (double ms : times.updateCpu)
        sum += ms;
    state.counters["frames"] = double(times.frames());
    state.counters["update_cpu_mean_ms"] = sum / double(times.frames());
    state.counters["update_cpu_med_ms"] = benchsupport::percentile(times.updateCpu, 0.5);
    state.counters["update_cpu_max_ms"] = benchsupport::percentile(times.updateCpu, 1.0);
    double frameSum = 0.0;
    for (double ms : frameCpu)
        frameSum += ms;
    state.counters["frame_cpu_mean_ms"] = frameSum / double(frameCpu.size());
    state.counters["frame_cpu_med_ms"] = benchsupport::percentile(frameCpu, 0.5);
    state.counters["cap_collections"] = double(collections);
    state.counters["heap_mb"] = double(usedMb);
}

} // namespace

BENCHMARK(BM_FrameAtTheHeapCap)
    ->Args({2, 0, 2000})
    ->Args({2, 1, 2000})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
