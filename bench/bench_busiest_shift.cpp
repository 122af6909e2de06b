// bench-links: headless_game
// The busiest shift of the game, whole: the real game started headless on the data folder, the
// Direct3D back end over the software device at 1024 x 768, every frame updated and drawn. The
// shift is room 5's fifth ("script/shifts/shift5_5.lua"): of the 25 plans it has the most patients
// (12, as many as room 4's fifth), the shortest gaps between arrivals (6.7 s on average) and the
// least patience (13.5 s a heart), so the most stand in the ward at once. The player's part is a
// script of the rules' own clicks: each frame it picks the first patient in the ward's list whose
// next station can take it and clicks that station. The shift's bandage game is played by the mouse
// (bench/support/BandaidMousePlayer.h), its frames counted with the rest.
//
// The game clock steps exactly 16 ms a frame whatever the frame cost, so every run plays the same
// shift. Reported per frame, from the begin card to the shift's end: wall time (median, p95, max),
// the process's CPU time (all threads, the device's workers too), and the wall time split into
// update (every task but drawing) and draw (the tree drawn, rasterised and presented). One entry
// per device thread count (LARKSPUR_D3D9_THREADS); the aim is a whole frame within 8 ms on 2. The
// Time column is the sum of the shift's frames; the CPU column is Google Benchmark's own (the main
// thread only, the game's start-up included), the counters say the rest.
#include "bench/support/BandaidMousePlayer.h"
#include "bench/support/SoftwareDeviceGame.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

namespace
{

using benchsupport::FrameTimes;
using benchsupport::SoftwareDeviceGame;

constexpr int kRoom = 5;
constexpr int kShift = 5;
// Far beyond the shift's length (about two and a half minutes of game time).
constexpr int kMaxShiftFrames = 400000 / benchsupport::kFrameMs;

struct ShiftRecord
{
    FrameTimes times;
    size_t peakPatients = 0;
    int admitted = 0;
    int treated = 0;
    int miniGameFrames = 0;
    bool finished = false;
};

// Starts the game, makes a player in room 5's fifth shift, goes to the game scene and plays the
// shift to its end. False, with the reason, when the game or the shift did not start.
bool playShift(ShiftRecord& record, std::string& error)
{
    SoftwareDeviceGame game;
    if (!game.start(benchsupport::dataFolder(), error) || !game.enterShift(kRoom, kShift, error))
        return false;
    Tovan2::LuaState* lua = game.getLuaState();
    benchsupport::BandaidMousePlayer player;
    for (int n = 0; n < kMaxShiftFrames && game.isRunning(); ++n)
    {
        CareLevel* shift = game.shift();
        if (!shift || shift->hasShiftFinished())
        {
            record.finished = shift != nullptr;
            break;
        }
        record.peakPatients = std::max(record.peakPatients, shift->collectPatients(true).size());
        if (benchsupport::BandaidMousePlayer::openGame(shift))
        {
            player.turn(game);
            ++record.miniGameFrames;
        }
        else
            lua->doString("benchPlayer.turn()");
        game.frame(&record.times);
    }
    benchsupport::listSlowFrames(record.times);
    record.admitted = lua->doString("return ward and ward.admitted or 0").toInt();
    record.treated = lua->doString("return ward and ward.treated or 0").toInt();
    if (!record.finished)
        error = "the shift did not end";
    return record.finished;
}

void BM_BusiestShift(benchmark::State& state)
{
    if (!benchsupport::prepareRun(state))
        return;
    ShiftRecord record;
    for (auto _ : state)
    {
        record = ShiftRecord();
        std::string error;
        if (!playShift(record, error))
        {
            state.SkipWithError(error.c_str());
            break;
        }
        state.SetIterationTime(record.times.total() / 1e3);
    }
    unsetenv("LARKSPUR_D3D9_THREADS");
    if (record.times.wall.empty())
        return;
    benchsupport::reportFrames(state, record.times);
    state.counters["peak_patients"] = double(record.peakPatients);
    state.counters["admitted"] = double(record.admitted);
    state.counters["treated"] = double(record.treated);
    state.counters["minigame_frames"] = double(record.miniGameFrames);
}

} // namespace

BENCHMARK(BM_BusiestShift)->Arg(2)->Arg(8)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
