#pragma once
// Room 5's fifth shift, the busiest of the game, played whole by the rules' own clicks on the real
// game started headless (SoftwareDeviceGame): each frame the script of the player's part picks the
// first patient in the ward's list whose next station can take it and clicks that station, and the
// shift's minigames (the bandage game, the laser and hair planting) are played by the mouse. Every
// frame from the begin card to the shift's end is recorded; then the game runs on to the frame that
// writes its results and saves the profile, whose wall time is kept apart.
#include "bench/support/BandaidMousePlayer.h"
#include "bench/support/CombinedMousePlayer.h"
#include "bench/support/LaserMousePlayer.h"
#include "bench/support/PlaceHairMousePlayer.h"
#include "bench/support/SoftwareDeviceGame.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace benchsupport
{

constexpr int kBusiestRoom = 5;
constexpr int kBusiestShift = 5;
// Far beyond the shift's length (about two and a half minutes of game time).
constexpr int kMaxShiftFrames = 400000 / kFrameMs;
// Far beyond the ward's closing animation.
constexpr int kMaxResultsFrames = 30000 / kFrameMs;

struct ShiftRecord
{
    FrameTimes times;
    size_t peakPatients = 0;
    int admitted = 0;
    int treated = 0;
    int miniGameFrames = 0;
    bool finished = false;
    double resultsFrameMs = -1.0;
};

// Starts the game in the busiest shift and plays its first frames by the rules' own clicks, the
// frames not recorded: the ward is busy before what a benchmark measures. False, with the reason,
// when the game or the shift did not start.
inline bool startWarmBusiestShift(SoftwareDeviceGame& game, int warmFrames, std::string& error)
{
    if (!game.start(dataFolder(), error) || !game.enterShift(kBusiestRoom, kBusiestShift, error))
        return false;
    Tovan2::LuaState* lua = game.getLuaState();
    for (int n = 0; n < warmFrames && game.isRunning(); ++n)
    {
        lua->doString("benchPlayer.turn()");
        game.frame(nullptr);
    }
    return true;
}

// Starts the game, makes a player in the busiest shift, goes to the game scene, runs the setup (when
// given) once the shift has begun and plays the shift to its end. False, with the reason, when the
// game or the shift did not start or the shift did not end.
inline bool playBusiestShift(ShiftRecord& record, std::string& error,
                             const std::function<void(SoftwareDeviceGame&)>& setup = {})
{
    SoftwareDeviceGame game;
    if (!game.start(dataFolder(), error) || !game.enterShift(kBusiestRoom, kBusiestShift, error))
        return false;
    if (setup)
        setup(game);
    Tovan2::LuaState* lua = game.getLuaState();
    std::vector<std::unique_ptr<MiniGameMousePlayer>> players;
    players.push_back(std::make_unique<BandaidMousePlayer>());
    players.push_back(std::make_unique<LaserMousePlayer>());
    players.push_back(std::make_unique<PlaceHairMousePlayer>());
    CombinedMousePlayer player(std::move(players));
    for (int n = 0; n < kMaxShiftFrames && game.isRunning(); ++n)
    {
        CareLevel* shift = game.shift();
        if (!shift || shift->flow().hasShiftFinished())
        {
            record.finished = shift != nullptr;
            break;
        }
        record.peakPatients = std::max(record.peakPatients, shift->collectPatients(true).size());
        if (player.openGame(shift))
        {
            player.turn(game);
            ++record.miniGameFrames;
        }
        else
            lua->doString("benchPlayer.turn()");
        game.frame(&record.times);
        CareLevel* after = game.shift();
        if (record.resultsFrameMs < 0.0 && after && after->flow().areResultsWritten())
            record.resultsFrameMs = record.times.wall.back();
    }
    listSlowFrames(record.times);
    // On to the frame that writes the results and saves the profile (after the ward's closing
    // animation).
    for (int n = 0; record.finished && n < kMaxResultsFrames && game.isRunning(); ++n)
    {
        CareLevel* shift = game.shift();
        if (!shift || record.resultsFrameMs >= 0.0)
            break;
        FrameTimes one;
        game.frame(&one);
        CareLevel* after = game.shift();
        if (after && after->flow().areResultsWritten())
            record.resultsFrameMs = one.wall.back();
    }
    record.admitted = lua->doString("return ward and ward.admitted or 0").toInt();
    record.treated = lua->doString("return ward and ward.treated or 0").toInt();
    if (!record.finished)
    {
        error = "the shift did not end";
        std::fprintf(stderr, "The shift did not end.\n%s\n", game.describeStall().c_str());
    }
    return record.finished;
}

// The busiest shift played once an iteration, the setup run in each; the device's thread count set
// by the run is let go after. False when no round was recorded (a round that could not play skips
// the run with its reason).
inline bool playBusiestShiftRounds(benchmark::State& state, ShiftRecord& record,
                                   const std::function<void(SoftwareDeviceGame&)>& setup)
{
    for (auto _ : state)
    {
        record = ShiftRecord();
        std::string error;
        if (!playBusiestShift(record, error, setup))
        {
            state.SkipWithError(error.c_str());
            break;
        }
        state.SetIterationTime(record.times.total() / 1e3);
    }
    unsetenv("LARKSPUR_D3D9_THREADS");
    return !record.times.wall.empty();
}

} // namespace benchsupport
