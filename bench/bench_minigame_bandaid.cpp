// bench-links: headless_game
// The bandage game played in the real game: started headless on the data folder, the Direct3D back
// end over the software device at 1024 x 768, every frame updated and drawn on a clock that steps
// exactly 16 ms a frame. The shift is the walk-in clinic's last ("script/shifts/shift1_5.lua"),
// whose second patient is treated with the bandage game; the ward is played by the rules' own clicks
// and the game by the mouse, through the game's input path: pieces picked, carried across the knee
// a few pixels a frame and laid, the first time with the resident's tutorial, to its end screen.
//
// Two entries from the same shift: the frames of the bandage game (from the frame that opens it
// over the paused ward to the one that closes it, the ward drawn beneath), and the frames of the
// ward alone (every other frame of the shift, to its end). Reported per frame: wall time (median,
// p95, max), the process's CPU time and update and draw apart; the aim is every frame of the
// minigame within 8 ms on 2 device threads. The Time column is the sum of the entry's frames.
#include "bench/support/BandaidMousePlayer.h"
#include "bench/support/SoftwareDeviceGame.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{

using benchsupport::FrameTimes;
using benchsupport::SoftwareDeviceGame;

constexpr int kRoom = 1;
constexpr int kShift = 5;
// Far beyond the shift's length (under two minutes of game time).
constexpr int kMaxShiftFrames = 300000 / benchsupport::kFrameMs;

struct ShiftRecord
{
    FrameTimes miniGame;
    FrameTimes ward;
    int picked = 0;
    int laid = 0;
    int placed = 0;
    int pieces = 0;
    bool finished = false;
};

// Starts the game, makes a player in the shift, plays it to its end and sorts its frames. False,
// with the reason, when the game or the shift did not start, no bandage game was played to its end
// screen or the shift did not end.
bool playShift(ShiftRecord& record, std::string& error)
{
    SoftwareDeviceGame game;
    if (!game.start(benchsupport::dataFolder(), error) || !game.enterShift(kRoom, kShift, error))
        return false;
    Tovan2::LuaState* lua = game.getLuaState();
    benchsupport::BandaidMousePlayer player;
    bool reachedEnd = false;
    FrameTimes frame;
    for (int n = 0; n < kMaxShiftFrames && game.isRunning(); ++n)
    {
        CareLevel* shift = game.shift();
        if (!shift || shift->hasShiftFinished())
        {
            record.finished = shift != nullptr;
            break;
        }
        Bandaid* before = benchsupport::BandaidMousePlayer::openGame(shift);
        if (before)
        {
            player.turn(game);
            reachedEnd = reachedEnd || before->hasFinishRun();
            record.placed = before->getPlacedCount();
            record.pieces = before->getPieceCount();
        }
        else
            lua->doString("benchPlayer.turn()");
        frame = FrameTimes();
        game.frame(&frame);
        const bool open = before || benchsupport::BandaidMousePlayer::openGame(game.shift());
        FrameTimes& into = open ? record.miniGame : record.ward;
        into.wall.push_back(frame.wall[0]);
        into.cpu.push_back(frame.cpu[0]);
        into.update.push_back(frame.update[0]);
        into.draw.push_back(frame.draw[0]);
    }
    record.picked = player.picked();
    record.laid = player.laid();
    if (std::getenv("LARKSPUR_BENCH_SLOW_FRAMES"))
    {
        std::fprintf(stderr, "the bandage game's frames:\n");
        benchsupport::listSlowFrames(record.miniGame);
        std::fprintf(stderr, "the ward's frames:\n");
        benchsupport::listSlowFrames(record.ward);
    }
    if (record.miniGame.wall.empty() || !reachedEnd)
        error = "no bandage game was played to its end screen";
    else if (!record.finished)
        error = "the shift did not end";
    return error.empty();
}

// One entry: the device's thread count is its argument; the frames reported are the bandage game's
// or the ward's alone.
void report(benchmark::State& state, bool miniGame)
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
        state.SetIterationTime((miniGame ? record.miniGame : record.ward).total() / 1e3);
    }
    unsetenv("LARKSPUR_D3D9_THREADS");
    const FrameTimes& times = miniGame ? record.miniGame : record.ward;
    if (times.wall.empty())
        return;
    benchsupport::reportFrames(state, times);
    if (miniGame)
    {
        state.counters["picked"] = double(record.picked);
        state.counters["laid"] = double(record.laid);
        state.counters["placed"] = double(record.placed);
        state.counters["pieces"] = double(record.pieces);
    }
}

void BM_BandaidMiniGame(benchmark::State& state)
{
    report(state, true);
}

void BM_WardWithoutMiniGame(benchmark::State& state)
{
    report(state, false);
}

} // namespace

BENCHMARK(BM_BandaidMiniGame)->Arg(2)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WardWithoutMiniGame)->Arg(2)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
