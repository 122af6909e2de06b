// bench-links: headless_game
// The hair planting game played in the real game (bench/support/MiniGameShiftBench.h): the shift is
// room 5's fifth ("script/shifts/shift5_5.lua"), whose second laser treatment is given in the hair
// planting game (the first in the laser game; the earlier shifts bring one laser treatment or the
// guest); the pointer moves a few pixels a frame to each loose hair of the patient's colour
// and carries it to the next free planting point. Its frames are reported beside the ward's alone.
#include "bench/support/BandaidMousePlayer.h"
#include "bench/support/BloodPressureMousePlayer.h"
#include "bench/support/CombinedMousePlayer.h"
#include "bench/support/LaserMousePlayer.h"
#include "bench/support/MiniGameShiftBench.h"
#include "bench/support/PlaceHairMousePlayer.h"

namespace
{

constexpr int kRoom = 5;
constexpr int kShift = 5;

std::unique_ptr<benchsupport::MiniGameMousePlayer> makePlayer()
{
    // The room's other minigames come in the same shift: their players play them too (their frames
    // count with the minigame's).
    std::vector<std::unique_ptr<benchsupport::MiniGameMousePlayer>> players;
    players.push_back(std::make_unique<benchsupport::PlaceHairMousePlayer>());
    players.push_back(std::make_unique<benchsupport::LaserMousePlayer>());
    players.push_back(std::make_unique<benchsupport::BandaidMousePlayer>());
    players.push_back(std::make_unique<benchsupport::BloodPressureMousePlayer>());
    return std::make_unique<benchsupport::CombinedMousePlayer>(std::move(players));
}

void BM_PlaceHairMiniGame(benchmark::State& state)
{
    benchsupport::reportMiniGameShift(state, kRoom, kShift, makePlayer, true);
}

void BM_WardWithoutMiniGame(benchmark::State& state)
{
    benchsupport::reportMiniGameShift(state, kRoom, kShift, makePlayer, false);
}

} // namespace

BENCHMARK(BM_PlaceHairMiniGame)->Arg(2)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WardWithoutMiniGame)->Arg(2)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
