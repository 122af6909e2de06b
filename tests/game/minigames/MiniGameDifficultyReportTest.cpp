// A report, not a check: every minigame played from the game's own tables at each level by the quick
// player and by the human-like one over several seeds, printing per game and level the time each
// needed against the time the level gives at each difficulty, and how often it won. It runs only when
// LARKSPUR_MINIGAME_REPORT names the number of seeds (the tables are tuned by it):
//   LARKSPUR_MINIGAME_REPORT=6 build-test/tests/test_game --gtest_filter='MiniGameDifficultyReport*'
#include "tests/game/minigames/HumanLikePlayer.h"
#include "tests/game/minigames/MiniGameDataTest.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

using namespace minigametest;

// One play: whether it reached its goal, and the time (with penalties) that took or was spent.
struct Play
{
    bool won = false;
    int neededMs = 0;
};

// Past this much time a play counts as lost: it stalled.
constexpr int kGiveUpMs = 240000;
// The time limit the plays get, so that the time needed shows whatever the level gives.
constexpr int kOpenLimitMs = 600000;
constexpr int kStepMs = 25;

class MiniGameDifficultyReport : public MiniGameDataTest, public ::testing::WithParamInterface<MiniGameName>
{
protected:
    template <class Game> Play playOut(Game& game, bool human, uint64_t seed)
    {
        humanlike::Hand hand(seed * 7919u + 13u);
        Play play;
        while (!game.hasFinishRun() && game.getElapsed() + game.getPenaltyTime() < kGiveUpMs)
        {
            step(kStepMs);
            if (!game.isActive())
                continue;
            if (human)
                humanlike::playFrame(game, hand, kStepMs);
            else
                playMove(game);
        }
        play.won = game.getRewards() >= game.getGoal();
        play.neededMs = game.getElapsed() + game.getPenaltyTime();
        return play;
    }

    static bool playMove(Bandaid& game) { return bandaidtest::playMove(game); }
    static bool playMove(BloodPressure& game) { return bloodpressuretest::playMove(game); }
    static bool playMove(Chart& game) { return charttest::playMove(game); }
    static bool playMove(GermMatch& game) { return germmatchtest::playMove(game); }
    static bool playMove(Laser& game) { return lasertest::playMove(game); }
    static bool playMove(PlaceHair& game) { return placehairtest::playMove(game); }
    static bool playMove(Removal& game) { return removaltest::playMove(game); }
    static bool playMove(SoreSpot& game) { return sorespottest::playMove(game); }
    static bool playMove(UltraSound& game) { return ultrasoundtest::playMove(game); }
    static bool playMove(XRay& game) { return xraytest::playMove(game); }
    static bool playMove(Yoga& game) { return yogatest::playMove(game); }

    template <class Game> bool playIf(MiniGame* made, bool human, uint64_t seed, Play& play)
    {
        auto* game = dynamic_cast<Game*>(made);
        if (game)
            play = playOut(*game, human, seed);
        return game != nullptr;
    }

    // One play of the game at the level (1 … 5) with a generator seeded anew.
    Play playOnce(const MiniGameName& name, int gameLevel, bool human, uint64_t seed)
    {
        context->random = std::make_shared<Tovan2::Random>(seed);
        MiniGame* made = openFromData(name, gameLevel);
        Play play;
        if (!made ||
            !(playIf<Bandaid>(made, human, seed, play) || playIf<BloodPressure>(made, human, seed, play) ||
              playIf<Chart>(made, human, seed, play) || playIf<GermMatch>(made, human, seed, play) ||
              playIf<Laser>(made, human, seed, play) || playIf<PlaceHair>(made, human, seed, play) ||
              playIf<Removal>(made, human, seed, play) || playIf<SoreSpot>(made, human, seed, play) ||
              playIf<UltraSound>(made, human, seed, play) || playIf<XRay>(made, human, seed, play) ||
              playIf<Yoga>(made, human, seed, play)))
            ADD_FAILURE() << name.table << " did not open at level " << gameLevel;
        releaseOpened();
        step(kStepMs);
        return play;
    }

    // "med 12.3s max 15.0s won 100/100/100%": the time needed and the wins at each difficulty.
    static std::string summary(std::vector<Play> plays, const std::vector<int>& limits)
    {
        std::sort(plays.begin(), plays.end(),
                  [](const Play& a, const Play& b) { return a.neededMs < b.neededMs; });
        char line[160];
        std::snprintf(line, sizeof line, "med %5.1fs max %5.1fs won",
                      plays[plays.size() / 2].neededMs / 1000.0, plays.back().neededMs / 1000.0);
        std::string out = line;
        for (size_t d = 0; d < limits.size(); ++d)
        {
            int won = 0;
            for (const Play& play : plays)
                if (play.won && play.neededMs <= limits[d])
                    ++won;
            std::snprintf(line, sizeof line, "%s%3d", d == 0 ? " " : "/",
                          100 * won / static_cast<int>(plays.size()));
            out += line;
        }
        return out + "%";
    }
};

TEST_P(MiniGameDifficultyReport, PrintsTimesAndWinsPerLevel)
{
    const char* seedsText = std::getenv("LARKSPUR_MINIGAME_REPORT");
    if (!seedsText)
        GTEST_SKIP() << "a report: LARKSPUR_MINIGAME_REPORT=<seeds> runs it";
    const int seeds = std::max(1, std::atoi(seedsText));
    const MiniGameName& name = GetParam();
    // The difficulties' extra time, as the ward gives it (easy, normal, hard).
    host->doFile("script/ward/shifts.lua", 0);
    std::vector<int> extra;
    for (int d = 1; d <= 3; ++d)
        extra.push_back(static_cast<int>(
            run("return ward.difficultySettings[" + std::to_string(d) + "].miniGameTime").toNumber()));
    const std::string table = name.table;
    for (int gameLevel = 1; gameLevel <= MiniGame::LEVEL_COUNT; ++gameLevel)
    {
        const std::string entry = table + ".levels[" + std::to_string(gameLevel) + "].duration";
        const int duration = static_cast<int>(run("return " + entry).toNumber());
        run(entry + " = " + std::to_string(kOpenLimitMs));
        std::vector<Play> capable, human;
        for (int seed = 1; seed <= seeds; ++seed)
        {
            capable.push_back(playOnce(name, gameLevel, false, static_cast<uint64_t>(seed)));
            human.push_back(playOnce(name, gameLevel, true, static_cast<uint64_t>(seed)));
        }
        run(entry + " = " + std::to_string(duration));
        std::vector<int> limits;
        for (int more : extra)
            limits.push_back(duration + more);
        std::printf("%-13s L%d given %4.1fs (+%d/%d/%ds) | capable %s | human %s\n", name.table, gameLevel,
                    duration / 1000.0, extra[0] / 1000, extra[1] / 1000, extra[2] / 1000,
                    summary(capable, limits).c_str(), summary(human, limits).c_str());
        std::fflush(stdout);
    }
}

INSTANTIATE_TEST_SUITE_P(Games, MiniGameDifficultyReport, ::testing::ValuesIn(kMiniGames),
                         [](const ::testing::TestParamInfo<MiniGameName>& info)
                         { return std::string(info.param.table); });

} // namespace
