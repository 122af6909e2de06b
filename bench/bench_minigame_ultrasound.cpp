// bench-links: headless_game
// The ultrasound game played in the real game (bench/support/MiniGameShiftBench.h): the shift is
// room 4's second ("script/shifts/shift4_2.lua"; the first opens with the room's welcome story),
// whose first ultrasound is given in the ultrasound game; the pointer follows the baby a few pixels
// a frame as it wriggles, keeping it in the window. The room's germ and blood pressure games come in
// the same shift and are played too (their frames count with the minigame's). The minigames'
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
    std::vector<std::unique_ptr<benchsupport::MiniGameMousePlayer>> players;
    players.push_back(std::make_unique<benchsupport::UltraSoundMousePlayer>());
    players.push_back(std::make_unique<benchsupport::GermMatchMousePlayer>());
    players.push_back(std::make_unique<benchsupport::BloodPressureMousePlayer>());
    return std::make_unique<benchsupport::CombinedMousePlayer>(std::move(players));
}

void BM_UltraSoundMiniGame(benchmark::State& state)
{
    benchsupport::reportMiniGameShift(state, kRoom, kShift, makePlayer, true);
}

void BM_WardWithoutMiniGame(benchmark::State& state)
{
    benchsupport::reportMiniGameShift(state, kRoom, kShift, makePlayer, false);
}

} // namespace

BENCHMARK(BM_UltraSoundMiniGame)->Arg(2)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WardWithoutMiniGame)->Arg(2)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
