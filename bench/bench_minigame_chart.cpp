// bench-links: headless_game
// The chart game played in the real game (bench/support/MiniGameShiftBench.h): the shift is the
// children's ward's third ("script/shifts/shift2_3.lua"), whose second patient's checkup is the
// chart game; the pointer moves a few pixels a frame to the bucket whose curve peaks highest and
// clicks it. The minigames' frames (the chart game's, and the bandage game's that the fourth
// patient opens, counted apart) are reported beside the ward's alone. The room's yoga game comes in
// the same shift and is played too, as is its sore spot game at the second checkup (their frames
// count with the minigame's).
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
    players.push_back(std::make_unique<benchsupport::ChartMousePlayer>());
    players.push_back(std::make_unique<benchsupport::YogaMousePlayer>());
    players.push_back(std::make_unique<benchsupport::SoreSpotMousePlayer>());
    return std::make_unique<benchsupport::CombinedMousePlayer>(std::move(players));
}

void BM_ChartMiniGame(benchmark::State& state)
{
    benchsupport::reportMiniGameShift(state, kRoom, kShift, makePlayer, true);
}

void BM_WardWithoutMiniGame(benchmark::State& state)
{
    benchsupport::reportMiniGameShift(state, kRoom, kShift, makePlayer, false);
}

} // namespace

BENCHMARK(BM_ChartMiniGame)->Arg(2)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WardWithoutMiniGame)->Arg(2)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
