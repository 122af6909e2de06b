// bench-links: headless_game
// The laser game played in the real game (bench/support/MiniGameShiftBench.h): the shift is room
// 5's second ("script/shifts/shift5_2.lua"; the first opens with the room's welcome story), whose
// first laser treatment is given in the laser game; the pointer goes to each stroke's start,
// presses, and drags along its path a few pixels a frame. The laser game's frames are reported
// beside the ward's alone.
#include "bench/support/BandaidMousePlayer.h"
#include "bench/support/BloodPressureMousePlayer.h"
#include "bench/support/CombinedMousePlayer.h"
#include "bench/support/LaserMousePlayer.h"
#include "bench/support/MiniGameShiftBench.h"
#include "bench/support/PlaceHairMousePlayer.h"

namespace
{

constexpr int kRoom = 5;
constexpr int kShift = 2;

std::unique_ptr<benchsupport::MiniGameMousePlayer> makePlayer()
{
    // The room's other minigames come in the same shift: their players play them too (their frames
    // count with the minigame's).
    std::vector<std::unique_ptr<benchsupport::MiniGameMousePlayer>> players;
    players.push_back(std::make_unique<benchsupport::LaserMousePlayer>());
    players.push_back(std::make_unique<benchsupport::PlaceHairMousePlayer>());
    players.push_back(std::make_unique<benchsupport::BloodPressureMousePlayer>());
    players.push_back(std::make_unique<benchsupport::BandaidMousePlayer>());
    return std::make_unique<benchsupport::CombinedMousePlayer>(std::move(players));
}

void BM_LaserMiniGame(benchmark::State& state)
{
    benchsupport::reportMiniGameShift(state, kRoom, kShift, makePlayer, true);
}

void BM_WardWithoutMiniGame(benchmark::State& state)
{
    benchsupport::reportMiniGameShift(state, kRoom, kShift, makePlayer, false);
}

} // namespace

BENCHMARK(BM_LaserMiniGame)->Arg(2)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WardWithoutMiniGame)->Arg(2)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
