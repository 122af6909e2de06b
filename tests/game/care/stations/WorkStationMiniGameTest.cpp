// The minigame a work station opens for a step: its configuration, its place, the polling of its
// end, and a station that goes while it is open.
#include "game/care/stations/MiniGameDescription.h"

#include "engine/core/system/LogCapture.h"
#include "tests/game/care/stations/WorkStationTest.h"
#include "tests/support/HostileNames.h"

#include <gtest/gtest.h>

namespace
{

using gametest::TestMiniGame;
using gametest::WorkStationTest;

class WorkStationMiniGameTest : public WorkStationTest
{
protected:
    void SetUp() override
    {
        WorkStationTest::SetUp();
        addStep("{class = 'Step', value = 'puzzle', miniGame = 'Puzzle', cureDuration = 1000}");
        run("MiniGame = {class = 'TestMiniGame', shared = 'defaults', origin = 'shared',"
            "  layouts = {{layout = 'first'}, {layout = 'second'}, {layout = 'third'}}}\n"
            "Puzzle = {origin = 'own'}");
        setMiniGameLevel(1);
    }

    void setMiniGameLevel(int value)
    {
        run("function getLevel(self, name) askedFor = name return " + std::to_string(value) + " end");
        level.levelTable["getMiniGameLevel"] = run("return getLevel");
    }

    // A station with a puzzle patient placed and the hero's work started and stepped once.
    WorkStation* startPuzzle(std::shared_ptr<WorkTask>& task)
    {
        WorkStation* at = readyStation("name = 'desk', treatment1 = 'puzzle'");
        Patient* ann = patient("ann", "{'puzzle'}");
        ann->editProfile().name = "Ann";
        ann->editProfile().age = 9;
        at->enterCharacter(ann);
        task = heroWork(at);
        EXPECT_TRUE(at->onWorkStart(task.get()));
        EXPECT_FALSE(workStep(at, *task, 16));
        return at;
    }

    TestMiniGame* openedGame(WorkStation* at) { return dynamic_cast<TestMiniGame*>(at->getMiniGameDialog()); }

    // The value of the key in the configuration the minigame was made from.
    std::string configValue(TestMiniGame* game, const char* key)
    {
        return Tovan2::LuaVar(game->config[key]).asStdString();
    }
};

TEST_F(WorkStationMiniGameTest, TheLevelPicksTheLayoutsAndLevelEntries)
{
    struct Case
    {
        int level;
        const char* ownLists;
        const char* expectedLayout;
        const char* expectedSpeed;
        int expectedLevelIndex;
    };
    // Levels beyond the top play at the top (5), a level below the first at the first.
    const Case cases[] = {
        {7, "", "third", "", 4},
        {6, "", "third", "", 4},
        {2, "", "second", "", 1},
        {0, "", "first", "", 0},
        {2, "levels = {{speed = 'slow'}, {speed = 'fast'}}", "second", "fast", 1},
        {9, "levels = {{speed = 'slow'}, {speed = 'fast'}}, layouts = {{layout = 'own'}}", "own", "fast", 4},
    };
    for (const Case& c : cases)
    {
        run(std::string("Puzzle = {origin = 'own', ") + c.ownLists + "}");
        setMiniGameLevel(c.level);
        std::shared_ptr<WorkTask> task;
        WorkStation* at = startPuzzle(task);
        TestMiniGame* game = openedGame(at);
        ASSERT_NE(game, nullptr) << c.level;
        EXPECT_EQ(text("askedFor"), "Puzzle");
        EXPECT_EQ(game->levelsAsked, std::vector<int>{c.expectedLevelIndex}) << c.level;
        EXPECT_EQ(game->getLevel(), c.expectedLevelIndex) << c.level;
        EXPECT_EQ(configValue(game, "layout"), c.expectedLayout) << c.level;
        EXPECT_EQ(configValue(game, "speed"), c.expectedSpeed) << c.level;
        EXPECT_EQ(configValue(game, "shared"), "defaults");
        EXPECT_EQ(configValue(game, "origin"), "own");
        // Only the level's entries reach the minigame, not the lists of every level's.
        EXPECT_TRUE(Tovan2::LuaVar(game->config["layouts"]).isNil()) << c.level;
        EXPECT_TRUE(Tovan2::LuaVar(game->config["levels"]).isNil()) << c.level;
    }
}

TEST_F(WorkStationMiniGameTest, TheSharedTablesAreCopiedNotChanged)
{
    run("MiniGame.colours = {'red'}");
    std::shared_ptr<WorkTask> task;
    WorkStation* at = startPuzzle(task);
    TestMiniGame* game = openedGame(at);
    ASSERT_NE(game, nullptr);
    Tovan2::LuaVar colours = game->config["colours"];
    colours[1] = "blue";
    EXPECT_EQ(text("MiniGame.colours[1]"), "red");
    EXPECT_TRUE(truth("MiniGame.layout == nil and MiniGame.origin == 'shared'"));
}

// A table the minigame's tables share among many entries is copied once for the minigame, not once
// for every path to it: eighteen levels of a table listed twice by the one above it are nineteen
// tables in the copy, shared as in the script's table, and none of them the script's.
TEST_F(WorkStationMiniGameTest, ATableSharedByManyEntriesIsCopiedOnce)
{
    run(R"(
        local t = {}
        for i = 1, 18 do t = {t, t} end
        Puzzle.deep = t
        function distinct(t, seen)
            if type(t) ~= 'table' or seen[t] then return 0 end
            seen[t] = true
            local n = 1
            for _, v in pairs(t) do n = n + distinct(v, seen) end
            return n
        end
    )");
    std::shared_ptr<WorkTask> task;
    WorkStation* at = startPuzzle(task);
    TestMiniGame* game = openedGame(at);
    ASSERT_NE(game, nullptr);
    Tovan2::LuaVar globals = host->getGlobals();
    globals["copied"] = game->config["deep"];
    EXPECT_EQ(run("return distinct(copied, {})").toInt(), 19);
    EXPECT_TRUE(truth("copied[1] == copied[2] and copied[1][1] == copied[2][2]"));
    EXPECT_TRUE(truth("copied ~= Puzzle.deep and copied[1] ~= Puzzle.deep[1]"));
    globals["copied"] = Tovan2::LuaVar();
}

TEST_F(WorkStationMiniGameTest, TheMiniGameOpensInItsLayerAndEndsTheWorkWhenFinished)
{
    std::shared_ptr<WorkTask> task;
    WorkStation* at = startPuzzle(task);
    TestMiniGame* game = openedGame(at);
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->getParent(), miniGameLayer);
    EXPECT_EQ(game->getStation(), at);
    EXPECT_TRUE(at->hasOpenMiniGame());
    EXPECT_TRUE(sceneKeeps(game));
    // No timer on a minigame: only its end ends the work.
    EXPECT_TRUE(task->getTimer().isInfinite());
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(workStep(at, *task, 1000));
    EXPECT_EQ(openedGame(at), game);

    game->setFinished(true);
    EXPECT_FALSE(at->hasOpenMiniGame());
    EXPECT_TRUE(workStep(at, *task, 16));
    at->onWorkFinish(task.get());
    for (int i = 0; i < 3; ++i)
        at->tick(1000);
    Patient* ann = dynamic_cast<Patient*>(at->getOccupant(0));
    ASSERT_NE(ann, nullptr);
    EXPECT_EQ(ann->getDisease()->getStep(), 1);
    // The minigame pays its own hearts.
    EXPECT_EQ(ann->getHealth(), 1);
}

// A won minigame's step is done once, whenever the station lets its patient go: as the minigame
// hides (before the work ends), during the cure, or by taking it off without a word. The patient
// moves on as at a cure's end, "rewardPatient" included, and is never due for the step again.
TEST_F(WorkStationMiniGameTest, AWonStepIsDoneOnceWhateverTheStationDoesAfter)
{
    enum class LetGo
    {
        NEVER,
        AS_IT_HIDES,
        DURING_THE_CURE,
        WITHOUT_A_WORD,
    };
    const std::pair<const char*, LetGo> cases[] = {
        {"kept to its cure", LetGo::NEVER},
        {"let go as the minigame hides", LetGo::AS_IT_HIDES},
        {"let go during the cure", LetGo::DURING_THE_CURE},
        {"taken off without a word", LetGo::WITHOUT_A_WORD},
    };
    addTimedStep("plaster");
    for (const auto& [what, letGo] : cases)
    {
        run("rewarded = 0");
        WorkStation* at = readyStation("name = 'desk', treatment1 = 'puzzle', "
                                       "rewardPatient = function(self, p) rewarded = rewarded + 1 end");
        Patient* ann = patient("ann", "{'puzzle', 'plaster'}");
        at->enterCharacter(ann);
        std::shared_ptr<WorkTask> task = heroWork(at);
        ASSERT_TRUE(at->onWorkStart(task.get())) << what;
        EXPECT_FALSE(workStep(at, *task, 16)) << what;
        TestMiniGame* game = openedGame(at);
        ASSERT_NE(game, nullptr) << what;

        at->onMiniGameWon(ann);
        if (letGo == LetGo::AS_IT_HIDES)
            at->leaveCharacter(ann);
        game->setFinished(true);
        EXPECT_TRUE(workStep(at, *task, 16)) << what;
        at->onWorkFinish(task.get());
        if (letGo == LetGo::DURING_THE_CURE)
            at->leaveCharacter(ann);
        if (letGo == LetGo::WITHOUT_A_WORD)
            at->removeOccupant(ann);
        for (int i = 0; i < 3; ++i)
            at->tick(1000);

        EXPECT_EQ(ann->getDisease()->getStep(), 1) << what << ": the step is done once";
        EXPECT_EQ(ann->getCurStepValue(), "plaster") << what;
        EXPECT_EQ(ann->getPatientState(), PatientState::IDLE) << what;
        EXPECT_EQ(number("rewarded"), 1) << what;
        EXPECT_FALSE(at->isCuring()) << what;
        // Ticks later, nothing moves it on again.
        at->tick(1000);
        EXPECT_EQ(ann->getDisease()->getStep(), 1) << what;
    }
}

// A minigame lost, or won for a step a script changed meanwhile, leaves the step due when the
// patient is let go before its cure.
TEST_F(WorkStationMiniGameTest, ALostOrChangedStepStaysDueWhenThePatientIsLetGo)
{
    addTimedStep("plaster");
    addTimedStep("xray");
    for (const bool changed : {false, true})
    {
        WorkStation* at = readyStation("name = 'desk', treatment1 = 'puzzle'");
        Patient* ann = patient("ann", "{'puzzle', 'plaster'}");
        at->enterCharacter(ann);
        std::shared_ptr<WorkTask> task = heroWork(at);
        ASSERT_TRUE(at->onWorkStart(task.get()));
        EXPECT_FALSE(workStep(at, *task, 16));
        TestMiniGame* game = openedGame(at);
        ASSERT_NE(game, nullptr);
        if (changed)
        {
            at->onMiniGameWon(ann);
            ann->insertStep("xray");
        }
        at->leaveCharacter(ann);
        game->setFinished(true);
        EXPECT_TRUE(workStep(at, *task, 16));
        at->onWorkFinish(task.get());
        at->tick(1000);
        EXPECT_EQ(ann->getDisease()->getStep(), 0) << (changed ? "changed" : "lost");
        EXPECT_EQ(ann->getCurStepValue(), changed ? "xray" : "puzzle");
    }
}

TEST_F(WorkStationMiniGameTest, WhileTheLevelDragsSomethingTheMiniGameWaitsToOpen)
{
    level.dragging = true;
    std::shared_ptr<WorkTask> task;
    WorkStation* at = readyStation("name = 'desk', treatment1 = 'puzzle'");
    at->enterCharacter(patient("ann", "{'puzzle'}"));
    task = heroWork(at);
    ASSERT_TRUE(at->onWorkStart(task.get()));
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(workStep(at, *task, 16));
    EXPECT_EQ(openedGame(at), nullptr);

    level.dragging = false;
    EXPECT_FALSE(workStep(at, *task, 16));
    EXPECT_NE(openedGame(at), nullptr);
}

TEST_F(WorkStationMiniGameTest, TheMiniGameReadsItsPatientsProfile)
{
    std::shared_ptr<WorkTask> task;
    WorkStation* at = startPuzzle(task);
    TestMiniGame* game = openedGame(at);
    ASSERT_NE(game, nullptr);
    const CharacterProfile* profile = game->getPatientProfile();
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->name, "Ann");
    EXPECT_EQ(profile->age, 9);
    at->leaveCharacter(at->getOccupant(0));
    EXPECT_EQ(game->getPatientProfile(), nullptr);
}

TEST_F(WorkStationMiniGameTest, AConfigurationWithoutAMiniGameEndsTheWorkAtOnce)
{
    run("MiniGame.class = 'GameNode'");
    WorkStation* at = readyStation("name = 'desk', treatment1 = 'puzzle'");
    Patient* ann = patient("ann", "{'puzzle'}");
    at->enterCharacter(ann);
    std::shared_ptr<WorkTask> task = heroWork(at);
    ASSERT_TRUE(at->onWorkStart(task.get()));
    EXPECT_TRUE(workStep(at, *task, 16));
    EXPECT_EQ(at->getMiniGameDialog(), nullptr);
    EXPECT_FALSE(at->hasOpenMiniGame());
    EXPECT_TRUE(scene->getDialogs().empty());
}

// The description of a minigame that no script describes is the shared layout alone, which closes
// as failed, and the log names the minigame as a fault: the data check builds minigames so.
TEST_F(WorkStationMiniGameTest, AMiniGameNoScriptDescribesIsLoggedByName)
{
    run("Puzzle = nil");
    Tovan2::LuaState* host = run("return {}").getHost();
    ASSERT_NE(host, nullptr);
    EXPECT_FALSE(isMiniGameDescribed(*host, "Puzzle"));
    EXPECT_TRUE(isMiniGameDescribed(*host, "MiniGame"));
    testing::internal::CaptureStderr();
    const Tovan2::LuaVar config = describeMiniGame(*host, "Puzzle", 1);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Error: MiniGame: no script describes the minigame \"Puzzle\""), std::string::npos)
        << log;
    EXPECT_EQ(Tovan2::LuaVar(config["origin"]).asStdString(), "shared");
}

// The names of a station and of the minigame its step names come from the data: whatever they hold,
// the line that names them stays one line, each name shown visibly in it.
TEST_F(WorkStationMiniGameTest, NamesFromTheDataAreShownOnTheirOneLine)
{
    int row = 0;
    for (const testsupport::HostileName& c : testsupport::kHostileNames)
    {
        SCOPED_TRACE(c.what);
        const std::string value = "hostile" + std::to_string(++row);
        const std::string literal = testsupport::luaLiteral(c.name);
        addStep("{class = 'Step', value = '" + value + "', miniGame = " + literal + ", cureDuration = 1000}");
        WorkStation* at = readyStation("name = 'desk', treatment1 = '" + value + "'");
        ASSERT_NE(at, nullptr);
        // Renamed once made: the fixture finds its stations by the name they were made with.
        at->setName(c.name);
        at->enterCharacter(patient("ann", "{'" + value + "'}"));
        std::shared_ptr<WorkTask> task = heroWork(at);
        ASSERT_TRUE(at->onWorkStart(task.get()));
        Tovan2::LogCapture capture;
        EXPECT_TRUE(workStep(at, *task, 16));
        const std::vector<std::string> lines = capture.takeLines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], "Error: WorkStation " + c.shown +
                                ": the treatment step's \"miniGame\" names no minigame \"" + c.shown +
                                "\" (the Lua global \"" + c.shown +
                                "\" is nil, not a table); the step goes on without it");
    }
}

TEST_F(WorkStationMiniGameTest, ARemovedStationAbandonsItsOpenMiniGame)
{
    Tovan2::SmartPtr<WorkStation> at(new WorkStation());
    at->set(run("return {name = 'desk', treatment1 = 'puzzle'}"));
    at->tick(16);
    Patient* ann = patient("ann", "{'puzzle'}");
    at->enterCharacter(ann);
    std::shared_ptr<WorkTask> task = heroWork(at.get());
    ASSERT_TRUE(at->onWorkStart(task.get()));
    EXPECT_FALSE(workStep(at.get(), *task, 16));
    Tovan2::SmartPtr<Tovan2::Dialog> dialog(at->getMiniGameDialog());
    TestMiniGame* game = dynamic_cast<TestMiniGame*>(dialog.get());
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(at->hasOpenMiniGame());

    Tovan2::WeakRef<WorkStation> gone(at.get());
    at = nullptr;
    ASSERT_EQ(gone.peek(), nullptr);
    EXPECT_TRUE(game->isFinished());
    EXPECT_TRUE(game->isAbandoned());
    EXPECT_EQ(game->getStation(), nullptr);
    EXPECT_EQ(game->getPatientProfile(), nullptr);
    EXPECT_TRUE(game->isObsolete());
    EXPECT_FALSE(sceneKeeps(game));
    // The work task ends by itself once its station is gone.
    EXPECT_TRUE(task->update(16));
    EXPECT_EQ(ann->getHealth(), 1);
}

// What the level script answers for the minigame's level: an answer that is no level is named in
// one fault line (an error by its text, an error object's by its "__tostring") and the minigame plays at the
// first level; one above the top plays at the top, also logged. A good answer, the top level
// included, logs nothing.
TEST_F(WorkStationMiniGameTest, ALevelScriptAnswerThatIsNoLevelIsLoggedAndPlaysAtALevelThatIs)
{
    struct Case
    {
        const char* body;
        const char* logged; // empty: no line
        int levelIndex;
        const char* layout;
    };
    // A fault of the level script: the data check lists the line.
    const std::string prefix = "Error: WorkStation desk: \"getMiniGameLevel\" gave ";
    const Case cases[] = {
        {"return 3", "", 2, "third"},
        // The top level itself, and a fraction above it that is the top level when truncated.
        {"return 5", "", 4, "third"},
        {"return 5.75", "", 4, "third"},
        {"return 0", "0 for the minigame \"Puzzle\", not a level of 1 … 5; it plays at level 1", 0, "first"},
        {"return -1", "-1 for the minigame \"Puzzle\", not a level of 1 … 5; it plays at level 1", 0,
         "first"},
        {"return 0/0", "NaN for the minigame \"Puzzle\", not a level of 1 … 5; it plays at level 1", 0,
         "first"},
        {"return '2'",
         "the string \"2\" for the minigame \"Puzzle\", not a level of 1 … 5; it plays at level 1", 0,
         "first"},
        {"return nil", "nothing for the minigame \"Puzzle\", not a level of 1 … 5; it plays at level 1", 0,
         "first"},
        {"return {}", "a table for the minigame \"Puzzle\", not a level of 1 … 5; it plays at level 1", 0,
         "first"},
        {"error('no profile', 0)",
         "the error \"no profile\" for the minigame \"Puzzle\", not a level of 1 … 5; it plays at level 1", 0,
         "first"},
        {"error(setmetatable({}, {__tostring = function() return 'no profile kept' end}))",
         "the error \"no profile kept\" for the minigame \"Puzzle\", not a level of 1 … 5; it plays at level "
         "1",
         0, "first"},
        {"return 6", "6 for the minigame \"Puzzle\", above the top level 5; it plays at level 5", 4, "third"},
        {"return 1e9", "1000000000 for the minigame \"Puzzle\", above the top level 5; it plays at level 5",
         4, "third"},
    };
    for (const Case& c : cases)
    {
        run(std::string("function getLevel(self, name) ") + c.body + " end");
        level.levelTable["getMiniGameLevel"] = run("return getLevel");
        testing::internal::CaptureStderr();
        std::shared_ptr<WorkTask> task;
        WorkStation* at = startPuzzle(task);
        const std::string log = testing::internal::GetCapturedStderr();
        TestMiniGame* game = openedGame(at);
        ASSERT_NE(game, nullptr) << c.body;
        EXPECT_EQ(game->levelsAsked, std::vector<int>{c.levelIndex}) << c.body;
        EXPECT_EQ(configValue(game, "layout"), c.layout) << c.body;
        const size_t at_line = log.find("getMiniGameLevel");
        if (*c.logged == '\0')
        {
            EXPECT_EQ(at_line, std::string::npos) << c.body << "\n" << log;
            continue;
        }
        const std::string line = prefix + c.logged + "\n";
        EXPECT_NE(log.find(line), std::string::npos) << c.body << "\n" << log;
        // Once, and no other line about the level or a missing part of the layout.
        EXPECT_EQ(log.find("getMiniGameLevel", log.find(line) + prefix.size()), std::string::npos)
            << c.body << "\n"
            << log;
    }
}

// A step naming a minigame that no Lua table describes opens nothing, says so once, and its work ends.
TEST_F(WorkStationMiniGameTest, AnUnknownMiniGameIsNamedAndTheStepGoesOn)
{
    run("Puzzle = nil");
    WorkStation* at = readyStation("name = 'desk', treatment1 = 'puzzle'");
    at->enterCharacter(patient("ann", "{'puzzle'}"));
    std::shared_ptr<WorkTask> task = heroWork(at);
    ASSERT_TRUE(at->onWorkStart(task.get()));
    testing::internal::CaptureStderr();
    EXPECT_TRUE(workStep(at, *task, 16));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(
        log.find("WorkStation desk: the treatment step's \"miniGame\" names no minigame \"Puzzle\" (the Lua "
                 "global \"Puzzle\" is nil, not a table); the step goes on without it\n"),
        std::string::npos)
        << log;
    EXPECT_EQ(log.find("MiniGame \""), std::string::npos) << log;
    EXPECT_EQ(at->getMiniGameDialog(), nullptr);
    EXPECT_TRUE(scene->getDialogs().empty());
    // The level is not asked for a minigame that is not there.
    EXPECT_TRUE(truth("askedFor == nil"));
}

} // namespace
