// bench-links: headless_game
// The X-ray puzzle played in the real game (bench/support/MiniGameShiftBench.h): the shift is room
// 3's second ("script/shifts/shift3_2.lua"), whose first X-ray is given in the puzzle; the pointer
// goes onto the next piece a few pixels a frame, presses it and drags it to its place a step a
// frame. The room's bandage game and removal maze come in the same shift and are played too (their
// frames count with the minigame's). The minigames' frames are reported beside the ward's alone.
#include "bench/support/BandaidMousePlayer.h"
#include "bench/support/CombinedMousePlayer.h"
#include "bench/support/MiniGameShiftBench.h"
#include "bench/support/RemovalMousePlayer.h"
#include "bench/support/XRayMousePlayer.h"

namespace
{

constexpr int kRoom = 3;
constexpr int kShift = 2;

std::unique_ptr<benchsupport::MiniGameMousePlayer> makePlayer()
{
    std::vector<std::unique_ptr<benchsupport::MiniGameMousePlayer>> players;
    players.push_back(std::make_unique<benchsupport::XRayMousePlayer>());
    players.push_back(std::make_unique<benchsupport::RemovalMousePlayer>());
    players.push_back(std::make_unique<benchsupport::BandaidMousePlayer>());
    return std::make_unique<benchsupport::CombinedMousePlayer>(std::move(players));
}

void BM_XRayMiniGame(benchmark::State& state)
{
    benchsupport::reportMiniGameShift(state, kRoom, kShift, makePlayer, true);
}

void BM_WardWithoutMiniGame(benchmark::State& state)
{
    benchsupport::reportMiniGameShift(state, kRoom, kShift, makePlayer, false);
}

} // namespace

BENCHMARK(BM_XRayMiniGame)->Arg(2)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WardWithoutMiniGame)->Arg(2)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
