// bench-links: headless_game
// The yoga game played in the real game (bench/support/MiniGameShiftBench.h): the shift is the
// children's ward's third ("script/shifts/shift2_3.lua"), whose first weighing is given in the yoga
// game; the pointer moves a few pixels a frame to each moved limb, clicks it round to its target
// and presses READY. The room's chart and sore spot games come in the same shift and are played too
// (their frames count with the minigame's). The minigames' frames are reported beside the ward's alone.
#include "bench/support/ChartMousePlayer.h"
#include "bench/support/CombinedMousePlayer.h"
#include "bench/support/MiniGameShiftBench.h"
#include "bench/support/SoreSpotMousePlayer.h"
#include "bench/support/YogaMousePlayer.h"

namespace
{

constexpr int kRoom = 2;
constexpr int kShift = 3;

std::unique_ptr<benchsupport::MiniGameMousePlayer> makePlayer()
{
    std::vector<std::unique_ptr<benchsupport::MiniGameMousePlayer>> players;
    players.push_back(std::make_unique<benchsupport::YogaMousePlayer>());
    players.push_back(std::make_unique<benchsupport::ChartMousePlayer>());
    players.push_back(std::make_unique<benchsupport::SoreSpotMousePlayer>());
    return std::make_unique<benchsupport::CombinedMousePlayer>(std::move(players));
}

void BM_YogaMiniGame(benchmark::State& state)
{
    benchsupport::reportMiniGameShift(state, kRoom, kShift, makePlayer, true);
}

void BM_WardWithoutMiniGame(benchmark::State& state)
{
    benchsupport::reportMiniGameShift(state, kRoom, kShift, makePlayer, false);
}

} // namespace

BENCHMARK(BM_YogaMiniGame)->Arg(2)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WardWithoutMiniGame)->Arg(2)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
