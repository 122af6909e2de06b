// The shift's course ends by its own rules, in shift 1_5 with the shipped display and story bar: the
// course goes one way in its tail too, nobody new is admitted once the clock has run out, the tail
// has a bound of its own, a stop taken as the clock runs out is judged, the shop waits for an open
// minigame, a script's minigame opened after the clock is refused while a station's plays, a later
// stop of its own is cleared again, and a bare hold does not age while a player's own wait (the
// pause menu, a minigame a script opened) is open.
#include "engine/scene/context/SceneContext.h"
#include "engine/scene/dialog/Dialog.h"
#include "engine/scene/scenes/Scene.h"
#include "engine/scene/tree/GameTree.h"
#include "game/care/characters/Patient.h"
#include "game/care/disease/Disease.h"
#include "game/care/disease/Step.h"
#include "game/level/ShiftEnd.h"
#include "game/level/ShiftWaits.h"
#include "game/minigames/MiniGame.h"
#include "tests/game/level/shift/WardRefereeTest.h"
#include "tests/support/CaseName.h"

#include <algorithm>
#include <string>
#include <vector>

namespace gametest
{
namespace
{

// Whether a dialog of the name is open in the current scene.
bool isDialogOpen(const char* name)
{
    Tovan2::Scene* scene = Tovan2::currentScene();
    const Tovan2::Dialog* dialog = scene ? scene->findDialog(name) : nullptr;
    return dialog && shiftwaits::isOpen(dialog);
}

// ---- the course in its tail ----

struct TailCourseRow
{
    const char* name;
    // Lua run once the clock has run out (the row's tail state), then the deed refused.
    const char* first;
    const char* deed;
    const char* line;
};

void PrintTo(const TailCourseRow& row, std::ostream* out)
{
    *out << row.name;
}

const TailCourseRow kTailCourse[] = {
    {"shiftStart after the time is up", "", "shift:shiftStart()",
     "shiftStart while the shift is under way; refused"},
    {"shiftStart while the ward empties", "shift:shiftPendingFinish()", "shift:shiftStart()",
     "shiftStart while the shift is under way; refused"},
    {"setSpecialState after the time is up", "", "shift:setSpecialState()",
     "setSpecialState once the shift has begun; refused"},
    {"shiftStartEnd while the ward empties", "shift:shiftPendingFinish()", "shift:shiftStartEnd()",
     "shiftStartEnd while the ward empties for the end; refused"},
};

class WardTailCourse : public WardRefereeTest, public ::testing::WithParamInterface<TailCourseRow>
{
};

TEST_P(WardTailCourse, RefusedWithOneLineAndTheStateKept)
{
    const TailCourseRow& row = GetParam();
    CareLevel* shift = startWithDisplay();
    ASSERT_NE(shift, nullptr);
    Tovan2::LogCapture reports;
    shift->clock().setLevelDuration(static_cast<long long>(shift->clock().getElapsedTime()));
    ASSERT_TRUE(stepUntil([&] { return shift->flow().isTimeUp(); }, 1000));
    run(row.first);
    const int state = shift->flow().getShiftState();
    run(row.deed);
    EXPECT_EQ(shift->flow().getShiftState(), state);
    const bool ended = playToResults(*shift, kUsualTail, -1);
    const std::vector<std::string> lines = reports.takeLines();
    EXPECT_TRUE(ended) << takeLog();
    EXPECT_EQ(refereeCount(lines, row.line), 1) << testing::PrintToString(lines);
    EXPECT_EQ(refereeFaults(lines), 1) << testing::PrintToString(lines);
}

INSTANTIATE_TEST_SUITE_P(Tail, WardTailCourse, ::testing::ValuesIn(kTailCourse),
                         [](const ::testing::TestParamInfo<TailCourseRow>& info)
                         { return testsupport::caseName(info.param.name); });

// ---- what the tail may not be held by ----

// A script that brings a patient every 20 s once the clock has run out: each is refused (one line),
// and the results card comes within the usual tail.
TEST_F(WardRefereeTest, ArrivalsAfterTheClockAreRefusedAndTheResultsCome)
{
    CareLevel* shift = startWithDisplay();
    ASSERT_NE(shift, nullptr);
    Tovan2::LogCapture reports;
    run("beat = 0; arrivals = 0");
    const bool ended =
        playToResults(*shift, kUsualTail, 0,
                      "if shift.elapsedTime >= shift.levelDuration then beat = beat + 50 end\n"
                      "if beat >= 20000 then beat = 0; arrivals = arrivals + 1\n"
                      "    ward.fireTrigger(shift, 'patient', { look = 'MAN', steps = { 'bandage' } })\n"
                      "end");
    const std::vector<std::string> lines = reports.takeLines();
    EXPECT_TRUE(ended) << takeLog();
    EXPECT_GE(run("return arrivals").toInt(), 2);
    EXPECT_EQ(refereeCount(lines, "a patient arrives after the shift's time is up; refused"), 1)
        << testing::PrintToString(lines);
    EXPECT_EQ(refereeFaults(lines), 1) << testing::PrintToString(lines);
}

// A script's card closed and opened again every 50 s in the tail, its patients left waiting: the
// tail holds until its own bound, then the patients go home with one line, and the results card
// comes with the card closed.
TEST_F(WardRefereeTest, TheTailEndsAtItsBound)
{
    CareLevel* shift = startWithDisplay("levelDesc.patience = 100000000");
    ASSERT_NE(shift, nullptr);
    Tovan2::LogCapture reports;
    shift->clock().setLevelDuration(0);
    run(kRefereeCard);
    run("beat = 0");
    const bool ended =
        playToResults(*shift, ShiftEnd::kTailMs + kUsualTail, 0,
                      "beat = beat + 50\n"
                      "if beat == 50000 then scene:removeDialog(card)\n"
                      "elseif beat >= 50050 then beat = 0; card = scene:createDialog('SCRIPT_CARD')\n"
                      "    scene:openDialog(card) end",
                      false);
    const std::vector<std::string> lines = reports.takeLines();
    EXPECT_TRUE(ended) << takeLog();
    EXPECT_EQ(
        refereeCount(lines, "the bound of its tail, whatever goes on; the patients still in the ward leave"),
        1)
        << testing::PrintToString(lines);
    EXPECT_EQ(refereeFaults(lines), 1) << testing::PrintToString(lines);
    EXPECT_FALSE(isDialogOpen("SCRIPT_CARD")) << "the results card opened over the card";
}

// The level suspended and a hint no player can close opened in the frame the clock runs out: the
// tail is judged all the same; the stop is cleared with one line, the shift ends, and the results
// card opens with the hint closed.
TEST_F(WardRefereeTest, AStopTakenAsTheClockRunsOutEnds)
{
    CareLevel* shift = startWithDisplay("levelDesc.patience = 100000000");
    ASSERT_NE(shift, nullptr);
    Tovan2::LogCapture reports;
    shift->clock().setLevelDuration(static_cast<long long>(shift->clock().getElapsedTime()));
    run("dialogs.DIALOG_HINT = { class = 'Dialog', x = 300, y = 250, width = 300, height = 200 }\n"
        "hint = scene:createDialog('DIALOG_HINT'); scene:openDialog(hint); shift.suspended = true");
    const bool ended = playToResults(*shift, kUsualTail + ShiftProgress::STALL_MS, -1);
    const std::vector<std::string> lines = reports.takeLines();
    EXPECT_TRUE(ended) << takeLog();
    EXPECT_EQ(refereeCount(lines, "it is put back in motion: the scripts' holds (the level's suspension)"), 1)
        << testing::PrintToString(lines);
    EXPECT_EQ(refereeFaults(lines), 1) << testing::PrintToString(lines);
    EXPECT_FALSE(isDialogOpen("DIALOG_HINT")) << "the results card opened over the hint";
}

// ---- a minigame, whoever opened it ----

// The shop asked for while a station's minigame is open is refused with its line: the player's
// shift and the scene stay.
TEST_F(WardRefereeTest, TheShopAskedForDuringAMiniGameIsRefused)
{
    CareLevel* shift = startWithDisplay();
    ASSERT_NE(shift, nullptr);
    playsMiniGames = false;
    ASSERT_NE(openStationGame(*shift, "BANDAID"), nullptr) << takeLog();
    ASSERT_TRUE(shift->isMiniGameOpen());
    Tovan2::LogCapture reports;
    run("shift:enterShop(nil, 1, 2)");
    const std::vector<std::string> lines = reports.takeLines();
    EXPECT_EQ(refereeCount(lines, "enterShop while a minigame is open; the shop does not open"), 1)
        << testing::PrintToString(lines);
    EXPECT_EQ(profile->getShiftId(), 5);
    EXPECT_TRUE(shift->isMiniGameOpen());
    EXPECT_FALSE(shift->flow().isExiting());
}

// ---- no new work from a script after the clock ----

// A script's loop: the bandage game opened again whenever the last it opened has gone, its tries
// counted.
constexpr const char* kScriptBandageLoop =
    "if not open then tries = tries + 1; open = true\n"
    "    local description = describe('Bandaid'); description.onHide = function() open = false end\n"
    "    scene:openDialog(scene:createDialog(description)) end";

struct TailMiniGameRow
{
    const char* name;
    // Lua run every frame: the script's loop, or nothing.
    const char* each;
    // Whose game the player has in hand: the script's, open as the clock runs out; or a station's,
    // its patient in treatment as the clock runs out and the game still to open.
    MiniGameOpener inHand;
    // The refusal's lines.
    int refused;
};

void PrintTo(const TailMiniGameRow& row, std::ostream* out)
{
    *out << row.name;
}

const TailMiniGameRow kTailMiniGames[] = {
    {"a script's loop of bandage games", kScriptBandageLoop, MiniGameOpener::SCRIPT, 1},
    {"a station's bandage game in the tail", "", MiniGameOpener::STATION, 0},
};

class WardTailMiniGame : public WardRefereeTest, public ::testing::WithParamInterface<TailMiniGameRow>
{
protected:
    struct Met
    {
        Tovan2::SmartPtr<MiniGame> game;
        MiniGameOpener opener;
    };

    // Every minigame the player meets in the ward's minigame layer is kept. What went obsolete in
    // the scene is purged, as the game's frame purges its scenes: a refused minigame is let go.
    void playerMoves() override
    {
        WardRefereeTest::playerMoves();
        Tovan2::GameTree::purgeObsolete(scene->getParent());
        Tovan2::GameNode* layer = shift ? shift->layers().getLayer(Level::MINI_GAME_LAYER) : nullptr;
        for (Tovan2::GameNode* child = layer ? layer->firstChild() : nullptr; child;
             child = child->getSibling())
            if (auto* game = dynamic_cast<MiniGame*>(child);
                game && !game->isObsolete() &&
                std::none_of(met.begin(), met.end(),
                             [game](const Met& seen) { return seen.game.get() == game; }))
                met.push_back({Tovan2::SmartPtr<MiniGame>(game),
                               game->isOpenedByStation() ? MiniGameOpener::STATION : MiniGameOpener::SCRIPT});
    }

    // The player is at a game of the opener's.
    bool playsOne(MiniGameOpener opener) const
    {
        return std::any_of(met.begin(), met.end(),
                           [opener](const Met& seen) {
                               return seen.opener == opener && seen.game->isActive() &&
                                      !seen.game->isFinished();
                           });
    }

    // A patient sits at its station for the bandage game, which has not opened yet.
    bool awaitsBandageGame() const
    {
        for (Patient* patient : shift->collectPatients(false))
        {
            const Step* step = patient->getDisease() ? patient->getDisease()->currentStep() : nullptr;
            auto* station = dynamic_cast<WorkStation*>(patient->getStation());
            if (step && step->getMiniGame() == "Bandaid" && station && station->isOccupant(patient) &&
                !station->getMiniGameDialog())
                return true;
        }
        return false;
    }

    CareLevel* shift = nullptr;
    std::vector<Met> met;
};

// The clock runs out while the player has a game in hand: it plays to its end, untouched. Each
// bandage game a script opens after that is refused before the player sees it (one line however
// often the script tries), and pays nothing; a station's, for the patient it treats, plays to its
// end. The results card comes within the usual tail, with no minigame open.
TEST_P(WardTailMiniGame, OnlyAStationsGameOpensAfterTheClock)
{
    const TailMiniGameRow& row = GetParam();
    shift = startWithDisplay();
    ASSERT_NE(shift, nullptr);
    run(kDescribeMiniGame);
    run("tries = 0; open = false");
    const auto each = [&]
    {
        if (*row.each)
            run(row.each);
    };
    ASSERT_TRUE(stepUntil(
        [&]
        {
            if (row.inHand == MiniGameOpener::SCRIPT ? playsOne(MiniGameOpener::SCRIPT)
                                                     : awaitsBandageGame() && !shift->isMiniGameOpen())
                return true;
            each();
            run("sendOne()");
            return false;
        },
        120000))
        << takeLog();
    Tovan2::LogCapture reports;
    std::vector<Tovan2::SmartPtr<MiniGame>> playedOn;
    for (const Met& seen : met)
        if (!seen.game->isFinished())
            playedOn.push_back(seen.game);
    const size_t metBefore = met.size();
    const int played = shift->score().getMiniGamesPlayed();
    const int tries = run("return tries").toInt();
    shift->clock().setLevelDuration(static_cast<long long>(shift->clock().getElapsedTime()));
    const bool ended = playToResults(*shift, kUsualTail, -1, row.each);
    const std::vector<std::string> lines = reports.takeLines();
    EXPECT_TRUE(ended) << takeLog();
    for (size_t i = metBefore; i < met.size(); ++i)
        playedOn.push_back(met[i].game);
    EXPECT_TRUE(std::any_of(playedOn.begin(), playedOn.end(),
                            [&](const Tovan2::SmartPtr<MiniGame>& game) {
                                return (game->isOpenedByStation() ? MiniGameOpener::STATION
                                                                  : MiniGameOpener::SCRIPT) == row.inHand;
                            }))
        << "no game of the row's opener was played after the clock";
    // Won, or lost at its time limit: a script's copy has no patient to draw its pieces for.
    for (const Tovan2::SmartPtr<MiniGame>& game : playedOn)
        EXPECT_TRUE(game->isFinished() && !game->isAbandoned() &&
                    (game->getRewards() >= game->getGoal() ||
                     game->getElapsed() + game->getPenaltyTime() >= game->getTimeLimit()))
            << game->getMiniGameId() << " did not play to its end";
    // The refused ones count as no minigame played.
    EXPECT_EQ(shift->score().getMiniGamesPlayed() - played, static_cast<int>(playedOn.size()));
    const int triedAfter = run("return tries").toInt() - tries;
    EXPECT_TRUE(!*row.each || triedAfter >= 3)
        << "the script tried " << triedAfter << " times after the clock";
    EXPECT_EQ(refereeCount(lines, "a script opens a minigame after the shift's time is up; refused"),
              row.refused)
        << testing::PrintToString(lines);
    EXPECT_EQ(refereeFaults(lines), row.refused) << testing::PrintToString(lines);
    EXPECT_FALSE(shift->isMiniGameOpen());
}

INSTANTIATE_TEST_SUITE_P(Tail, WardTailMiniGame, ::testing::ValuesIn(kTailMiniGames),
                         [](const ::testing::TestParamInfo<TailMiniGameRow>& info)
                         { return testsupport::caseName(info.param.name); });

// ---- stops of their own ----

// The timer stopped with nothing open, put back in motion; much later stopped again: a stop of its
// own, put back in motion with its own line, and the shift plays to its clock's end.
TEST_F(WardRefereeTest, TwoSeparateStopsAreEachPutBackInMotion)
{
    CareLevel* shift = startWithDisplay("levelDesc.patience = 100000000");
    ASSERT_NE(shift, nullptr);
    Tovan2::LogCapture reports;
    const float start = shift->clock().getElapsedTime();
    const int duration = static_cast<int>(start) + ShiftProgress::STALL_MS + 30000;
    shift->clock().setLevelDuration(duration);
    for (int stop = 0; stop < 2; ++stop)
    {
        run("shift:setTimerActive(false)");
        EXPECT_TRUE(stepUntil([&] { return shift->clock().isTimerActive(); }, ShiftProgress::STALL_MS + 1000))
            << takeLog();
        // The shift plays on for longer than a stop may last.
        if (stop == 0)
            playToResults(*shift, ShiftProgress::STALL_MS + 5000, -1);
    }
    const bool ended = playToResults(*shift, kUsualTail + 30000, -1);
    const std::vector<std::string> lines = reports.takeLines();
    EXPECT_TRUE(ended) << takeLog();
    EXPECT_GE(shift->clock().getElapsedTime(), static_cast<float>(duration))
        << "the shift did not play to its end";
    EXPECT_EQ(refereeCount(lines, "it is put back in motion: the stopped timer"), 2)
        << testing::PrintToString(lines);
    EXPECT_EQ(refereeCount(lines, "it finishes now"), 0) << testing::PrintToString(lines);
    EXPECT_EQ(refereeFaults(lines), 2) << testing::PrintToString(lines);
}

// ---- a bare hold under a player's own wait ----

struct WaitRow
{
    const char* name;
    // Lua that opens the player's own wait; the game's own level pause with it; Lua that closes it.
    const char* open;
    bool gamePause;
    const char* close;
    // The dialog opened (as "shown") is one of the game's own screens: the game marks it as it opens
    // it, and takes it away itself.
    bool gamesOwn = false;
};

void PrintTo(const WaitRow& row, std::ostream* out)
{
    *out << row.name;
}

const WaitRow kWaits[] = {
    {"the pause menu",
     "dialogs.DIALOG_MENU = { class = 'Dialog', x = 300, y = 250, width = 300, height = 200 }\n"
     "shown = scene:createDialog('DIALOG_MENU'); scene:openDialog(shown)",
     true, "", true},
    {"a minigame", "shown = scene:createDialog(describe('Bandaid')); scene:openDialog(shown)", false,
     "scene:removeDialog(shown)"},
};

class WardBareHoldUnderAWait : public WardRefereeTest, public ::testing::WithParamInterface<WaitRow>
{
};

// The level's pause taken with nothing open, then the wait open for longer than a bare hold's bound:
// the hold is kept and nothing is written; the wait closed, the hold is given back after the rest of
// its bound, with its line.
TEST_P(WardBareHoldUnderAWait, DoesNotAge)
{
    const WaitRow& row = GetParam();
    CareLevel* shift = startWithDisplay();
    ASSERT_NE(shift, nullptr);
    run(kDescribeMiniGame);
    playsMiniGames = false;
    Tovan2::LogCapture reports;
    run("shift:incPaused()");
    stepUntil([] { return false; }, 2 * WardHolds::OWNER_FOUND_MS);
    run(row.open);
    Tovan2::Dialog* gamesOwn = row.gamesOwn ? scene->findDialog("DIALOG_MENU") : nullptr;
    if (row.gamesOwn)
    {
        ASSERT_NE(gamesOwn, nullptr);
        gamesOwn->markPlayersOwn();
    }
    if (row.gamePause)
        shift->incPaused();
    stepUntil([] { return false; }, WardHolds::UNANSWERED_MS + 10000);
    std::vector<std::string> lines = reports.takeLines();
    EXPECT_EQ(shift->holds().count(Level::HoldKind::LEVEL_PAUSE), 1) << testing::PrintToString(lines);
    EXPECT_EQ(refereeFaults(lines), 0) << testing::PrintToString(lines);
    if (row.gamePause)
        shift->decPaused();
    if (gamesOwn)
        scene->removeDialog(gamesOwn);
    else
        run(row.close);
    EXPECT_TRUE(stepUntil([&] { return shift->holds().count(Level::HoldKind::LEVEL_PAUSE) == 0; },
                          WardHolds::UNANSWERED_MS));
    lines = reports.takeLines();
    EXPECT_EQ(refereeCount(lines, "with nothing open for it to wait on; it is given back"), 1)
        << testing::PrintToString(lines);
}

INSTANTIATE_TEST_SUITE_P(Waits, WardBareHoldUnderAWait, ::testing::ValuesIn(kWaits),
                         [](const ::testing::TestParamInfo<WaitRow>& info)
                         { return testsupport::caseName(info.param.name); });

} // namespace
} // namespace gametest
