// bench-links: headless_game
// The removal maze played in the real game (bench/support/MiniGameShiftBench.h): the shift is room
// 3's second ("script/shifts/shift3_2.lua"), whose first bandage is given in the bandage game and
// second in the removal maze (its X-ray puzzle comes first and is played too); the pointer goes onto the
// marble a few pixels a frame, presses it and drags it along the way the game logs, a point a frame. The
// maze's frames are reported beside the ward's alone.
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
    // The X-ray puzzle and the bandage game come in the same shift: their players play them too
    // (their frames count with the minigame's).
    std::vector<std::unique_ptr<benchsupport::MiniGameMousePlayer>> players;
    players.push_back(std::make_unique<benchsupport::RemovalMousePlayer>());
    players.push_back(std::make_unique<benchsupport::XRayMousePlayer>());
    players.push_back(std::make_unique<benchsupport::BandaidMousePlayer>());
    return std::make_unique<benchsupport::CombinedMousePlayer>(std::move(players));
}

void BM_RemovalMiniGame(benchmark::State& state)
{
    benchsupport::reportMiniGameShift(state, kRoom, kShift, makePlayer, true);
}

void BM_WardWithoutMiniGame(benchmark::State& state)
{
    benchsupport::reportMiniGameShift(state, kRoom, kShift, makePlayer, false);
}

} // namespace

BENCHMARK(BM_RemovalMiniGame)->Arg(2)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WardWithoutMiniGame)->Arg(2)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
