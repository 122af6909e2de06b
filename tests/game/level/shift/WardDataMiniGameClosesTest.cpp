// Every minigame reaches its end, whatever animations a script cancels: each of the eleven, opened
// by its station in the game's own ward for a patient who needs it, is played to a win by its
// quick player and then, for a second patient, to a loss, while a script cancels every frame the
// unnamed animation and every named one a minigame or its dialog makes. Each play ends with one
// outcome (the right one), the minigame closed and the ward's pause back at 0, within a few seconds
// of its answer; the lines the guard writes are counted exactly, and the shift's quick-care grade
// counts the loss alone. A win alone marks the patient's step done before its cure, which then moves
// the patient on once.
#include "tests/game/level/shift/WardDataMiniGameTest.h"

#include "engine/core/lua/LuaMadeBounds.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/system/LogCapture.h"
#include "game/care/disease/Disease.h"
#include "game/care/stations/WorkStation.h"
#include "tests/support/CaseName.h"

#include <sstream>
#include <string>
#include <vector>

namespace gametest
{
namespace
{

// The lines the minigame's guard writes when it steps in.
constexpr const char* kClosesShowLine = "the animation of its show was cancelled; it starts now";
constexpr const char* kClosesDecidedLine = "its outcome is decided and the animation that brings its end was";
constexpr const char* kClosesHideLine = "the animation of its end screen and hide was cancelled; it closes";
constexpr const char* kClosesBoundParts[] = {"did not end within", "did not come within"};

// A minigame and the ward that gives it: the shift, the treatment step a patient needs for it and
// the station it is given at. A losing move, when set, answers wrongly (Lua on "game", once a
// frame); without one nobody plays and the clock runs out.
struct ClosingGame
{
    const char* name;
    const char* id;
    int room;
    int shift;
    const char* treatment;
    const char* station;
    bool losesByAMove = false;
    // Whether cancelling its animations keeps its decided end from coming (the guard then ends
    // it, with its line): in the win, and in the loss.
    bool winHeld = false;
    bool lossHeld = false;
};

void PrintTo(const ClosingGame& game, std::ostream* out)
{
    *out << game.name;
}

const ClosingGame kClosingGames[] = {
    {"Bandaid", "BANDAID", 1, 5, "bandaid", "bandage", false, true, false},
    {"BloodPressure", "BLOODPRESSURE", 4, 1, "measurepressure", "bloodpressure", false, true, false},
    {"Chart", "CHART", 2, 1, "readchart", "checkup", true, true, true},
    {"GermMatch", "GERMMATCH", 4, 1, "germmatch", "medicine", false, true, false},
    {"Laser", "LASER", 5, 1, "lasertrace", "laser", false, true, false},
    {"PlaceHair", "PLACEHAIR", 5, 1, "planthair", "laser", false, true, false},
    {"Removal", "REMOVAL", 3, 1, "removal", "bandage", false, true, false},
    {"SoreSpot", "SORESPOT", 2, 1, "sorespot", "checkup", false, true, false},
    {"UltraSound", "ULTRASOUND", 4, 1, "ultrascan", "ultrasound", false, true, false},
    {"XRay", "XRAY", 3, 1, "xraypuzzle", "xray", false, true, false},
    {"Yoga", "YOGA", 2, 1, "yoga", "weigh", false, true, false},
};

// Every frame: the first unnamed animation and each named one of the minigames and their dialog.
constexpr const char* kClosesCanceller = R"(
    closingNames = { 'MinGame end', 'Fail animation', 'Minigame Header', 'DialogCare.Show',
        'DialogCare.Hide', 'Yoga guide blink', 'Change appendix', 'Yoga reward animation',
        'Activate laser', 'Deactivate laser', 'Germ twitch', 'Germ dead', 'Germ agitate' }
    function cancelEverything()
        tovan.cancelAnimation('')
        for _, name in ipairs(closingNames) do
            tovan.cancelAnimation(name)
        end
    end
    -- A patient who needs the treatment, sent to its station and treated there by the nurse.
    function sendForTreatment(treatment, stationName)
        local station = level:getObject(stationName)
        local patient = ward.admit({ look = 'WOMAN', maxAge = 30, steps = { treatment }, patience = 600000 })
        ward.sendToStation(patient, station)
        ward.orderWork(station)
        return patient
    end
    -- The game's time limit at every level cut short: the loss comes soon.
    function shortenClock(name, ms)
        MiniGame[name].duration = ms
        for _, entry in ipairs(MiniGame[name].levels or {}) do
            entry.duration = ms
        end
    end
)";

class WardDataMiniGameCloses : public WardDataMiniGameTest, public ::testing::WithParamInterface<ClosingGame>
{
protected:
    // The open minigame of the id in the shift's minigame layer; null when none.
    static MiniGame* openGame(CareLevel& shift, const std::string& id)
    {
        Tovan2::GameNode* layer = shift.layers().getLayer(Level::MINI_GAME_LAYER);
        for (Tovan2::GameNode* child = layer ? layer->firstChild() : nullptr; child;
             child = child->getSibling())
            if (auto* game = dynamic_cast<MiniGame*>(child);
                game && !child->isObsolete() && game->getMiniGameId() == id)
                return game;
        return nullptr;
    }

    // One wrong pick of the chart: an open bucket other than the highest.
    static void pickWrongBucket(Chart& chart)
    {
        if (!chart.isActive())
            return;
        for (int i = 0; i < chart.getBucketCount(); ++i)
        {
            Tovan2::Sprite* bucket = chart.getBucket(i);
            if (i == chart.highestOpenBucket() || !bucket || bucket->getTag() < 0)
                continue;
            const Tovan2::Point_t<float> at = bucket->getScreenPoint();
            if (chart.hoverAt(at.x, at.y, false))
                chart.pickHovered(at.x, at.y);
            return;
        }
    }

    static int countIn(const std::string& text, const std::string& part)
    {
        int count = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++count;
        return count;
    }

    // A patient sent for the row's treatment; the minigame its station opens is played (to a win)
    // or not (to a loss) with every animation cancelled each frame until it has closed. What the
    // play logged is returned.
    std::string playOnce(CareLevel& shift, const ClosingGame& row, bool toWin)
    {
        run(std::string("treated = sendForTreatment('") + row.treatment + "', '" + row.station + "')");
        MiniGame* opened = nullptr;
        const bool opens = stepUntil(
            [&]
            {
                opened = openGame(shift, row.id);
                return opened != nullptr;
            },
            60000);
        EXPECT_TRUE(opens) << row.name << ": its station opened no minigame\n" << takeLog();
        if (!opens)
            return std::string();
        Tovan2::SmartPtr<Tovan2::Dialog> held(opened);
        const Tovan2::SmartPtr<Patient> patient(dynamic_cast<Patient*>(opened->getPlayedFor()));
        EXPECT_NE(patient, nullptr) << row.name;
        const std::shared_ptr<Disease> disease = patient ? patient->getDisease() : nullptr;
        closingStepWon = false;
        closingStepAfter = -1;
        Tovan2::LogCapture lines;
        int frames = 0;
        const bool closes = stepUntil(
            [&]
            {
                run("cancelEverything()");
                ++frames;
                if (toWin)
                    playOpenMiniGames(shift.layers().getLayer(Level::MINI_GAME_LAYER));
                else if (auto* chart = dynamic_cast<Chart*>(opened); chart && row.losesByAMove)
                    pickWrongBucket(*chart);
                return opened->isFinished() && shift.getPausedForMinigame() == 0;
            },
            60000);
        // Closed, before its cure: the step is marked done by a win alone.
        closingStepWon = disease && disease->isStepWon();
        // The station cures its patient and lets it go.
        const bool cured = stepUntil(
            [&]
            { return truth(std::string("level:getObject('") + row.station + "'):getOccupant(0) == nil"); },
            30000);
        EXPECT_TRUE(cured) << row.name << ": the station keeps its patient\n" << takeLog();
        closingStepAfter = disease ? disease->getStep() : -1;
        std::ostringstream text;
        for (const std::string& line : lines.takeLines())
            text << line << "\n";
        EXPECT_TRUE(closes) << row.name << (toWin ? " (win)" : " (loss)") << ": finish run "
                            << opened->hasFinishRun() << ", the ward's pause " << shift.getPausedForMinigame()
                            << "\n"
                            << text.str();
        EXPECT_TRUE(opened->isObsolete() || !opened->getParent()) << row.name;
        return text.str();
    }

    // What the last play left of the patient's step: marked won as the minigame closed, and its
    // index once the station let the patient go.
    bool closingStepWon = false;
    int closingStepAfter = -1;
};

TEST_P(WardDataMiniGameCloses, WonAndLostWithEveryAnimationCancelledItClosesOnce)
{
    const ClosingGame& row = GetParam();
    playsMiniGames = false;
    profile->getMgTutStat().insert(row.id);
    profile->setShiftIdAndFile(row.room, row.shift);
    // With the shipped heads-up display and story bar, whose buttons answer for no minigame.
    CareLevel* shift = buildShiftWithDisplay("script/shifts/shift" + std::to_string(row.room) + "_" +
                                             std::to_string(row.shift) + ".lua");
    ASSERT_NE(shift, nullptr) << takeLog();
    endBeginCard(shift);
    run(kClosesCanceller);

    for (const bool toWin : {true, false})
    {
        SCOPED_TRACE(toWin ? "win" : "loss");
        if (!toWin && !row.losesByAMove)
            run(std::string("shortenClock('") + row.name + "', 3000)");
        const std::string played = playOnce(*shift, row, toWin);
        const std::string won = "\"" + std::string(row.id) + "\": won at level";
        const std::string lost = "\"" + std::string(row.id) + "\": lost at level";
        EXPECT_EQ(countIn(played, won), toWin ? 1 : 0) << played;
        EXPECT_EQ(countIn(played, lost), toWin ? 0 : 1) << played;
        // Its show, its decided end (when an animation carries it) and its hide each stepped in
        // once, with their lines; no bound was waited for.
        EXPECT_EQ(countIn(played, kClosesShowLine), 1) << played;
        EXPECT_EQ(countIn(played, kClosesDecidedLine), (toWin ? row.winHeld : row.lossHeld) ? 1 : 0)
            << played;
        EXPECT_EQ(countIn(played, kClosesHideLine), 1) << played;
        for (const char* part : kClosesBoundParts)
            EXPECT_EQ(countIn(played, part), 0) << played;
        // The station is free for the next patient once its first has been cured.
        // The shift's quick-care grade counts the loss, not the win: one of its two games lost.
        EXPECT_EQ(shift->score().getMiniGameGrade(), toWin ? 0 : CareLevelScore::MAX_MINI_GAME_GRADE / 2);
        EXPECT_EQ(shift->getPausedForMinigame(), 0);
        // A win alone marks the step done before the cure; the cure then moves the patient on once.
        EXPECT_EQ(closingStepWon, toWin);
        EXPECT_EQ(closingStepAfter, 1);
    }
}

// A script that holds the animations (paused every frame) rather than cancelling them: the show,
// the decided end and the hide each wait for their bound, then go on with their line. The yoga
// game pays its judged rewards at the end of its paused animation: the outcome counts them.
class WardDataMiniGameHeldEnd : public WardDataMiniGameCloses
{
};

TEST_F(WardDataMiniGameHeldEnd, HeldAnimationsAreWaitedForUpToTheirBoundsAndTheWinStands)
{
    const ClosingGame& yoga = kClosingGames[10];
    ASSERT_STREQ(yoga.id, "YOGA");
    playsMiniGames = false;
    profile->getMgTutStat().insert(yoga.id);
    profile->setShiftIdAndFile(yoga.room, yoga.shift);
    CareLevel* shift = buildShiftWithDisplay("script/shifts/shift2_1.lua");
    ASSERT_NE(shift, nullptr) << takeLog();
    endBeginCard(shift);
    run(kClosesCanceller);
    run(R"(
        function cancelEverything()
            for _, name in ipairs({ 'DialogCare.Show', 'Yoga reward animation', 'DialogCare.Hide' }) do
                tovan.pauseAnimation(name, true)
            end
        end
    )");
    const std::string played = playOnce(*shift, yoga, true);
    EXPECT_EQ(countIn(played, "\"YOGA\": won at level"), 1) << played;
    EXPECT_EQ(countIn(played, "\"YOGA\": its show did not end within 5000 ms; it starts now"), 1) << played;
    EXPECT_EQ(countIn(played, "\"YOGA\": its outcome is decided and its end did not come within 5000 ms"), 1)
        << played;
    EXPECT_EQ(countIn(played, "\"YOGA\": its hide did not end within 20000 ms; it closes now"), 1) << played;
    EXPECT_EQ(countIn(played, "was cancelled"), 0) << played;
    EXPECT_EQ(shift->score().getMiniGameGrade(), 0);
    EXPECT_EQ(shift->getPausedForMinigame(), 0);
}

// What a script adds to an open minigame is bounded as what it makes elsewhere: a thousand rewards
// a frame on the bandage game of the shipped ward are each counted while their effects show, those
// past the bound refused with one line naming the script's line, and the game goes on to its end.
class WardDataMiniGameRewards : public WardDataMiniGameCloses
{
};

TEST_F(WardDataMiniGameRewards, AThousandRewardsAFrameAreBoundedWithOneLine)
{
    const ClosingGame& bandaid = kClosingGames[0];
    ASSERT_STREQ(bandaid.id, "BANDAID");
    playsMiniGames = false;
    profile->getMgTutStat().insert(bandaid.id);
    profile->setShiftIdAndFile(bandaid.room, bandaid.shift);
    CareLevel* shift = buildShift(roomShiftScript(bandaid.room, bandaid.shift));
    ASSERT_NE(shift, nullptr) << takeLog();
    endBeginCard(shift);
    run(kClosesCanceller);
    run(std::string("sendForTreatment('") + bandaid.treatment + "', '" + bandaid.station + "')");
    MiniGame* opened = nullptr;
    ASSERT_TRUE(stepUntil(
        [&]
        {
            opened = openGame(*shift, bandaid.id);
            return opened != nullptr && opened->isActive();
        },
        60000))
        << takeLog();
    Tovan2::SmartPtr<Tovan2::Dialog> held(opened);
    setGlobal("game", opened);
    Tovan2::LuaMadeBounds& made = host->made();
    Tovan2::LogCapture lines;
    run("rewards = loadstring([==[\nfor n = 1, 1000 do game:addReward({ 400, 300 }) end]==], '=rewards')");
    for (int frame = 0; frame < 3; ++frame)
    {
        run("rewards()");
        step(16);
    }
    EXPECT_EQ(made.peak(Tovan2::LuaMade::Reward), Tovan2::LuaMadeBounds::kMaxRewards);
    EXPECT_LE(opened->getRewards(), static_cast<int>(Tovan2::LuaMadeBounds::kMaxRewards));
    std::vector<std::string> refusals;
    for (const std::string& line : lines.takeLines())
        if (line.find("minigame rewards on show at once") != std::string::npos)
            refusals.push_back(line);
    ASSERT_EQ(refusals.size(), 1u) << testing::PrintToString(refusals);
    EXPECT_NE(refusals[0].find("rewards:1"), std::string::npos) << refusals[0];
    // Their effects gone, the rewards no longer count, and the game reaches its end.
    ASSERT_TRUE(stepUntil([&] { return opened->isFinished() && shift->getPausedForMinigame() == 0; }, 60000))
        << takeLog();
    EXPECT_EQ(made.live(Tovan2::LuaMade::Reward), 0u);
}

INSTANTIATE_TEST_SUITE_P(Games, WardDataMiniGameCloses, ::testing::ValuesIn(kClosingGames),
                         [](const ::testing::TestParamInfo<ClosingGame>& info)
                         { return testsupport::caseName(info.param.name); });

} // namespace
} // namespace gametest
