// A step whose minigame the player won is done whatever a script does with the patient before its
// cure: in the game's own ward with the shipped heads-up display, the chart (and the yoga, which
// pays its judged rewards as their animations end) is played to its answer from its station, and
// the patient is let go at a moment of the win (the answer given with the end still to come, the
// end screen, the level's own callback that the end runs) by a path a script has (the station's
// leave, taken off without a word, out of the tree and back, the station removed). The patient
// moves on to its next step once, "rewardPatient" runs once, at most one line tells it, and the
// patient is never sent back to play that minigame again.
#include "tests/game/level/shift/WardDataMiniGameTest.h"

#include "engine/core/system/LogCapture.h"
#include "game/care/disease/Disease.h"
#include "game/care/stations/WorkStation.h"

#include <string>
#include <vector>

namespace gametest
{
namespace
{

// When the patient is let go.
enum class WonStepMoment
{
    // The right answer given, the minigame's end still to come.
    DECIDED,
    // Its end has run: the first frame of the end screen.
    END_SCREEN,
    // Inside the level's "incMiniGameLevel", which the end of a won minigame calls.
    WIN_CALLBACK,
};

struct WonStepLetGo
{
    const char* name;
    WonStepMoment moment;
    // Lua on "station" and "treated".
    const char* deed;
    // The station of the minigame, the patient's steps and the station of its second step.
    const char* station = "checkup";
    const char* steps = "{ 'readchart', 'yoga' }";
    const char* next = "weigh";
};

// The station goes last: later rows would have none.
const WonStepLetGo kWonStepLetGos[] = {
    {"leave once answered", WonStepMoment::DECIDED, "station:leave(treated)"},
    {"leave in the end screen", WonStepMoment::END_SCREEN, "station:leave(treated)"},
    {"leave in the win's callback", WonStepMoment::WIN_CALLBACK, "station:leave(treated)"},
    {"taken off without a word", WonStepMoment::DECIDED, "station:removeOccupant(treated)"},
    {"out of the tree and back", WonStepMoment::DECIDED,
     "treated:removeFromParent(); level.gameLayer:addChild(treated)"},
    // The yoga pays its judged rewards as their animations end: the win is decided before.
    {"yoga: leave once judged", WonStepMoment::DECIDED, "station:leave(treated)", "weigh",
     "{ 'yoga', 'readchart' }", "checkup"},
    {"station removed", WonStepMoment::DECIDED, "station:setObsolete(true)"},
};

constexpr const char* kWonStepScript = R"(
    wonStepRewards = 0
    local stationClass = getClass('WorkStation')
    local nativeReward = stationClass.rewardPatient
    function stationClass:rewardPatient(patient)
        wonStepRewards = wonStepRewards + 1
        return nativeReward(self, patient)
    end
    local nativeLevelUp = level.incMiniGameLevel
    function level.incMiniGameLevel(self, name)
        if wonStepInCallback then
            wonStepInCallback()
        end
        return nativeLevelUp(self, name)
    end
    -- A patient with the steps, sent to the station of the first and treated there.
    function wonStepSend(stationName, steps)
        station = level:getObject(stationName)
        treated = ward.admit({ look = 'WOMAN', maxAge = 30, steps = steps, patience = 600000 })
        ward.sendToStation(treated, station)
        ward.orderWork(station)
    end
)";

class WardDataWonStep : public WardDataMiniGameTest
{
protected:
    static MiniGame* wonStepOpenGame(Tovan2::GameNode* layer)
    {
        for (Tovan2::GameNode* child = layer->firstChild(); child; child = child->getSibling())
            if (auto* game = dynamic_cast<MiniGame*>(child);
                game && !child->isObsolete() && !game->isFinished())
                return game;
        return nullptr;
    }

    static int wonStepCount(const std::vector<std::string>& lines, const std::string& part)
    {
        int count = 0;
        for (const std::string& line : lines)
            count += line.find(part) != std::string::npos ? 1 : 0;
        return count;
    }
};

TEST_F(WardDataWonStep, AWonStepIsDoneOnceWhateverPathLetsThePatientGo)
{
    playsMiniGames = false;
    profile->getMgTutStat().insert("CHART");
    profile->getMgTutStat().insert("YOGA");
    profile->setShiftIdAndFile(2, 1);
    CareLevel* shift = buildShiftWithDisplay("script/shifts/shift2_1.lua");
    ASSERT_NE(shift, nullptr) << takeLog();
    endBeginCard(shift);
    run(kWonStepScript);

    for (const WonStepLetGo& row : kWonStepLetGos)
    {
        SCOPED_TRACE(row.name);
        run("wonStepRewards = 0; wonStepInCallback = nil");
        if (row.moment == WonStepMoment::WIN_CALLBACK)
            run(std::string("function wonStepInCallback() ") + row.deed + " end");
        run(std::string("wonStepSend('") + row.station + "', " + row.steps + ")");
        Tovan2::GameNode* layer = shift->layers().getLayer(Level::MINI_GAME_LAYER);
        MiniGame* game = nullptr;
        ASSERT_TRUE(stepUntil([&] { return (game = wonStepOpenGame(layer)) != nullptr; }, 30000))
            << takeLog();
        const Tovan2::SmartPtr<Tovan2::Dialog> heldGame(game);
        const Tovan2::SmartPtr<Patient> patient(dynamic_cast<Patient*>(game->getPlayedFor()));
        ASSERT_NE(patient, nullptr);
        const std::shared_ptr<Disease> disease = patient->getDisease();
        Tovan2::LogCapture lines;
        ASSERT_TRUE(stepUntil(
            [&]
            {
                if (row.moment == WonStepMoment::DECIDED && game->isDecided())
                    return true;
                playOpenMiniGames(layer);
                return game->hasFinishRun();
            },
            30000));
        if (row.moment == WonStepMoment::END_SCREEN)
            step(kFrame);
        if (row.moment != WonStepMoment::WIN_CALLBACK)
            run(row.deed);
        // The minigame closes, the ward goes on, the patient's cure (if it is still at the station)
        // ends, and it walks to its next station's line.
        ASSERT_TRUE(
            stepUntil([&] { return game->isFinished() && shift->getPausedForMinigame() == 0; }, 30000));
        stepUntil([&] { return truth("station:getOccupant(0) ~= treated"); }, 10000);
        stepUntil([&] { return false; }, 500);

        const std::vector<std::string> said = lines.takeLines();
        std::string all;
        for (const std::string& line : said)
            all += line + "\n";
        EXPECT_EQ(wonStepCount(said, "\"" + game->getMiniGameId() + "\": won at level"), 1) << all;
        EXPECT_EQ(disease->getStep(), 1) << all;
        EXPECT_EQ(patient->getCurStepValue(), row.next) << all;
        EXPECT_EQ(number("wonStepRewards"), 1) << all;
        EXPECT_LE(
            wonStepCount(said, "after its minigame was won") + wonStepCount(said, "won the minigame of"), 1)
            << all;
        EXPECT_EQ(wonStepCount(said, "closes as abandoned"), 0) << all;
        EXPECT_NE(patient->getPatientState(), PatientState::WORKING_IN_STATION) << all;
        // Never sent back: the minigame's station does not hold it.
        EXPECT_FALSE(truth("station:getOccupant(0) == treated")) << all;
        // Off home, so that the next row's patient finds the line free.
        run("treated:setState('leaving')");
    }
}

} // namespace
} // namespace gametest
