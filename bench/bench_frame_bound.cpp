// bench-links: headless_game
// A frame of 500 heavy calls in the busiest shift (room 5's fifth), before and after the frame's
// bound takes effect: the real game started headless on the data folder over the software device,
// the ward's player script clicking as in bench_busiest_shift. 500 nodes of the shift are given an
// onTick that works a while (a loop of arithmetic, each call well within a call's budget) and the
// frames go on.
//
// Measured: the processor time of the frames' update (the scripts' thread), the first frame with
// the heavy calls (slow as a whole: the bound is met within it) and the frames after it (median and
// max), and how many of the 500 calls waited a frame. Args: the loop's length, in thousands of steps;
// how many frames are measured after the first.
#include "bench/support/BusiestShift.h"
#include "engine/core/lua/LuaState.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{

using benchsupport::FrameTimes;
using benchsupport::SoftwareDeviceGame;

constexpr int kWarmFrames = 300;

std::string heavyNodes(int thousands)
{
    return "assert(loadstring([[for i = 1, 500 do\n"
           "  local node = level:newChild{ class = 'GameNode', name = 'HEAVY' .. i }\n"
           "  node.onTick = function(self, ms) self:tick(ms)\n"
           "    local x = 0 for k = 1, " +
           std::to_string(thousands * 1000) +
           " do x = x + k % 7 end end\n"
           "end]], '@script/heavy.lua'))()";
}

void BM_FrameOf500HeavyCalls(benchmark::State& state)
{
    if (!benchsupport::prepareRun(state))
        return;
    const int thousands = static_cast<int>(state.range(1));
    const int frames = static_cast<int>(state.range(2));
    FrameTimes first;
    FrameTimes after;
    uint64_t waited = 0;
    for (auto _ : state)
    {
        first = FrameTimes();
        after = FrameTimes();
        SoftwareDeviceGame game;
        std::string error;
        if (!benchsupport::startWarmBusiestShift(game, kWarmFrames, error))
        {
            state.SkipWithError(error.c_str());
            return;
        }
        Tovan2::LuaState* lua = game.getLuaState();
        lua->doString(heavyNodes(thousands));
        const uint64_t waitedBefore = lua->callBudget().waitedTurns();
        lua->doString("benchPlayer.turn()");
        game.frame(&first);
        for (int n = 0; n < frames && game.isRunning(); ++n)
        {
            lua->doString("benchPlayer.turn()");
            game.frame(&after);
        }
        waited = lua->callBudget().waitedTurns() - waitedBefore;
        double updateCpu = 0.0;
        for (double ms : after.updateCpu)
            updateCpu += ms;
        state.SetIterationTime((first.updateCpu.empty() ? 0.0 : first.updateCpu[0]) / 1e3 + updateCpu / 1e3);
    }
    if (first.updateCpu.empty() || after.updateCpu.empty())
        return;
    state.counters["first_frame_cpu_ms"] = first.updateCpu[0];
    state.counters["after_frames"] = double(after.frames());
    state.counters["after_cpu_med_ms"] = benchsupport::percentile(after.updateCpu, 0.5);
    state.counters["after_cpu_max_ms"] = benchsupport::percentile(after.updateCpu, 1.0);
    state.counters["waited_calls"] = double(waited);
}

} // namespace

BENCHMARK(BM_FrameOf500HeavyCalls)
    ->Args({2, 600, 40})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
