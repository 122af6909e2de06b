// bench-links: headless_game
// The blood pressure game played in the real game (bench/support/MiniGameShiftBench.h): the shift is
// the fourth room's second ("script/shifts/shift4_2.lua"; the first opens with the story's balloons,
// which the driver does not click away), whose first blood pressure treatment is the game; the pump
// is pressed at a player's pace until the valve opens and each reading's box is checked. The game's
// frames are reported beside the ward's alone.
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
    players.push_back(std::make_unique<benchsupport::BloodPressureMousePlayer>());
    players.push_back(std::make_unique<benchsupport::GermMatchMousePlayer>());
    players.push_back(std::make_unique<benchsupport::UltraSoundMousePlayer>());
    return std::make_unique<benchsupport::CombinedMousePlayer>(std::move(players));
}

void BM_BloodPressureMiniGame(benchmark::State& state)
{
    benchsupport::reportMiniGameShift(state, kRoom, kShift, makePlayer, true);
}

void BM_WardWithoutMiniGame(benchmark::State& state)
{
    benchsupport::reportMiniGameShift(state, kRoom, kShift, makePlayer, false);
}

} // namespace

BENCHMARK(BM_BloodPressureMiniGame)->Arg(2)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WardWithoutMiniGame)->Arg(2)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
