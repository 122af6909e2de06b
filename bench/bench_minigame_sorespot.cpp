// bench-links: headless_game
// The sore spot game played in the real game (bench/support/MiniGameShiftBench.h): the shift is the
// children's ward's third ("script/shifts/shift2_3.lua"; the first opens with the resident's
// welcome), whose second checkup is the sore spot game; the pointer sweeps the lens over the body a few
// pixels a frame to each hidden spot and clicks it. Every frame of the sweep draws the whole game a second
// time, enlarged, inside the glass. The room's chart and yoga games come in the same shift and are played too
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
    players.push_back(std::make_unique<benchsupport::SoreSpotMousePlayer>());
    players.push_back(std::make_unique<benchsupport::ChartMousePlayer>());
    players.push_back(std::make_unique<benchsupport::YogaMousePlayer>());
    return std::make_unique<benchsupport::CombinedMousePlayer>(std::move(players));
}

void BM_SoreSpotMiniGame(benchmark::State& state)
{
    benchsupport::reportMiniGameShift(state, kRoom, kShift, makePlayer, true);
}

void BM_WardWithoutMiniGame(benchmark::State& state)
{
    benchsupport::reportMiniGameShift(state, kRoom, kShift, makePlayer, false);
}

} // namespace

BENCHMARK(BM_SoreSpotMiniGame)->Arg(2)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WardWithoutMiniGame)->Arg(2)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
