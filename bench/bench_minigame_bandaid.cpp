// bench-links: headless_game
// The bandage game played in the real game (bench/support/MiniGameShiftBench.h): the shift is the
// walk-in clinic's last ("script/shifts/shift1_5.lua"), whose second patient is treated with the
// bandage game; its pieces are picked, carried across the knee a few pixels a frame and laid. The
// bandage game's frames are reported beside the ward's alone.
#include "bench/support/BandaidMousePlayer.h"
#include "bench/support/MiniGameShiftBench.h"

namespace
{

constexpr int kRoom = 1;
constexpr int kShift = 5;

std::unique_ptr<benchsupport::MiniGameMousePlayer> makePlayer()
{
    return std::make_unique<benchsupport::BandaidMousePlayer>();
}

void BM_BandaidMiniGame(benchmark::State& state)
{
    benchsupport::reportMiniGameShift(state, kRoom, kShift, makePlayer, true);
}

void BM_WardWithoutMiniGame(benchmark::State& state)
{
    benchsupport::reportMiniGameShift(state, kRoom, kShift, makePlayer, false);
}

} // namespace

BENCHMARK(BM_BandaidMiniGame)->Arg(2)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WardWithoutMiniGame)->Arg(2)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
