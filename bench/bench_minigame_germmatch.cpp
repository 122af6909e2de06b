// bench-links: headless_game
// The germ game played in the real game (bench/support/MiniGameShiftBench.h): the shift is room 4's
// second ("script/shifts/shift4_2.lua"; the first opens with the room's welcome story), whose
// first medicine is given in the germ game; the pointer follows each bad germ a few pixels a frame
// as it drifts and clicks it. The germ game's frames are reported beside the ward's alone.
#include "bench/support/BloodPressureMousePlayer.h"
#include "bench/support/CombinedMousePlayer.h"
#include "bench/support/GermMatchMousePlayer.h"
#include "bench/support/MiniGameShiftBench.h"
#include "bench/support/UltraSoundMousePlayer.h"

namespace
{

constexpr int kRoom = 4;
constexpr int kShift = 2;

std::unique_ptr<benchsupport::MiniGameMousePlayer> makePlayer()
{
    // The room's other minigames come in the same shift: their players play them too (their frames count
    // with the minigame's).
    std::vector<std::unique_ptr<benchsupport::MiniGameMousePlayer>> players;
    players.push_back(std::make_unique<benchsupport::GermMatchMousePlayer>());
    players.push_back(std::make_unique<benchsupport::BloodPressureMousePlayer>());
    players.push_back(std::make_unique<benchsupport::UltraSoundMousePlayer>());
    return std::make_unique<benchsupport::CombinedMousePlayer>(std::move(players));
}

void BM_GermMatchMiniGame(benchmark::State& state)
{
    benchsupport::reportMiniGameShift(state, kRoom, kShift, makePlayer, true);
}

void BM_WardWithoutMiniGame(benchmark::State& state)
{
    benchsupport::reportMiniGameShift(state, kRoom, kShift, makePlayer, false);
}

} // namespace

BENCHMARK(BM_GermMatchMiniGame)->Arg(2)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WardWithoutMiniGame)->Arg(2)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
