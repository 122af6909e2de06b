#pragma once
// A shift with a minigame played in the real game for a benchmark: the game started headless on
// the data folder, the Direct3D back end over the software device at 1024 x 768, every frame
// updated and drawn on a clock that steps exactly 16 ms a frame. The ward is played by the rules'
// own clicks and the minigame by its mouse player, through the game's input path, the first time
// with the resident's tutorial, to its end screen and on to the shift's end.
//
// Two entries from the same shift: the minigame's frames (from the frame that opens it over the
// paused ward to the one that closes it, the ward drawn beneath), and the ward's alone (every other
// frame). Reported per frame: wall time (median, p95, max), the process's CPU time and update and
// draw apart; the aim is every frame of the minigame within 8 ms on 2 device threads. The Time
// column is the sum of the entry's frames.
#include "bench/support/MiniGameMousePlayer.h"
#include "bench/support/SoftwareDeviceGame.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

namespace benchsupport
{

struct MiniGameShiftRecord
{
    FrameTimes miniGame;
    FrameTimes ward;
    bool reachedEnd = false;
    bool finished = false;
};

// Starts the game, makes a player in the shift, plays it to its end and sorts its frames. False,
// with the reason, when the game or the shift did not start, no minigame was played to its end
// screen or the shift did not end.
inline bool playMiniGameShift(int room, int shiftNumber, MiniGameMousePlayer& player,
                              MiniGameShiftRecord& record, std::string& error)
{
    // Far beyond a shift's length (under three minutes of game time).
    constexpr int kMaxShiftFrames = 400000 / kFrameMs;
    SoftwareDeviceGame game;
    if (!game.start(dataFolder(), error) || !game.enterShift(room, shiftNumber, error))
        return false;
    Tovan2::LuaState* lua = game.getLuaState();
    FrameTimes frame;
    const bool listSlow = std::getenv("LARKSPUR_BENCH_SLOW_FRAMES") != nullptr;
    for (int n = 0; n < kMaxShiftFrames && game.isRunning(); ++n)
    {
        CareLevel* shift = game.shift();
        if (!shift || shift->flow().hasShiftFinished())
        {
            record.finished = shift != nullptr;
            break;
        }
        MiniGame* before = player.openGame(shift);
        if (before)
        {
            player.turn(game);
            record.reachedEnd = record.reachedEnd || before->hasFinishRun();
            player.observe(*before);
        }
        else
            lua->doString("benchPlayer.turn()");
        frame = FrameTimes();
        game.frame(&frame);
        const bool open = before || player.openGame(game.shift());
        FrameTimes& into = open ? record.miniGame : record.ward;
        into.append(frame, 0);
        // Said as it happens, so that the game's log lines before it tell what the frame did.
        if (listSlow && frame.wall[0] > 8.0)
            std::fprintf(stderr, "slow %s frame %zu: %.1f ms (update %.1f, its CPU %.1f, draw %.1f)\n",
                         open ? "minigame" : "ward", into.wall.size() - 1, frame.wall[0], frame.update[0],
                         frame.updateCpu[0], frame.draw[0]);
    }
    if (record.miniGame.wall.empty() || !record.reachedEnd)
        error = "no minigame was played to its end screen";
    else if (!record.finished)
        error = "the shift did not end";
    return error.empty();
}

// One entry: the device's thread count is its argument; the frames reported are the minigame's
// (miniGame) or the ward's alone, with the player's counters beside the minigame's.
inline void reportMiniGameShift(benchmark::State& state, int room, int shiftNumber,
                                const std::function<std::unique_ptr<MiniGameMousePlayer>()>& makePlayer,
                                bool miniGame)
{
    if (!prepareRun(state))
        return;
    MiniGameShiftRecord record;
    std::unique_ptr<MiniGameMousePlayer> player;
    for (auto _ : state)
    {
        record = MiniGameShiftRecord();
        player = makePlayer();
        std::string error;
        if (!playMiniGameShift(room, shiftNumber, *player, record, error))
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
    reportFrames(state, times);
    if (miniGame && player)
        player->addCounters(state);
}

} // namespace benchsupport
