// bench-links: headless_game
// The busiest shift of the game, whole: the real game started headless on the data folder, the
// Direct3D back end over the software device at 1024 x 768, every frame updated and drawn. The
// shift is room 5's fifth ("script/shifts/shift5_5.lua"): of the 25 plans it has the most patients
// (12, as many as room 4's fifth), the shortest gaps between arrivals (6.7 s on average) and the
// least patience (13.5 s a heart), so the most stand in the ward at once. The player's part is a
// script of the rules' own clicks: each frame it picks the first patient in the ward's list whose
// next station can take it and clicks that station. The shift's minigames (the bandage game, the
// laser and hair planting) are played by the mouse (bench/support/*MousePlayer.h), their frames
// counted with the rest.
//
// After the shift's end the game runs on to the frame that writes its results and saves the
// profile: that frame's wall time is reported apart (results_frame_ms), with the profile saved on
// the game's saving thread as the game does (Arg 1) and, for comparison, on the main thread (Arg 0).
//
// The game clock steps exactly 16 ms a frame whatever the frame cost, so every run plays the same
// shift. Reported per frame, from the begin card to the shift's end: wall time (median, p95, max),
// the process's CPU time (all threads, the device's workers too), and the wall time split into
// update (every task but drawing) and draw (the tree drawn, rasterised and presented). One entry
// per device thread count (LARKSPUR_D3D9_THREADS); the aim is a whole frame within 8 ms on 2. The
// Time column is the sum of the shift's frames; the CPU column is Google Benchmark's own (the main
// thread only, the game's start-up included), the counters say the rest.
#include "bench/support/BusiestShift.h"
#include "engine/app/players/PlayerManager.h"
#include "engine/core/context/Services.h"
#include "game/progress/CurrentProfile.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{

using benchsupport::ShiftRecord;

void BM_BusiestShift(benchmark::State& state)
{
    if (!benchsupport::prepareRun(state))
        return;
    ShiftRecord record;
    const bool backgroundSaving = state.range(1) != 0;
    const auto saving = [backgroundSaving](benchsupport::SoftwareDeviceGame&)
    {
        if (Tovan2::PlayerManager* players = findPlayerManager())
            players->setBackgroundSaving(backgroundSaving);
    };
    if (!benchsupport::playBusiestShiftRounds(state, record, saving))
        return;
    benchsupport::reportFrames(state, record.times);
    state.counters["peak_patients"] = double(record.peakPatients);
    state.counters["admitted"] = double(record.admitted);
    state.counters["treated"] = double(record.treated);
    state.counters["minigame_frames"] = double(record.miniGameFrames);
    state.counters["results_frame_ms"] = record.resultsFrameMs;
}

} // namespace

BENCHMARK(BM_BusiestShift)
    ->Args({2, 1})
    ->Args({2, 0})
    ->Args({8, 1})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
