// The minigame base: its level and lamps, the clock and its time bar, penalty and tutorial time,
// the pause of the ward, the rewards with their bonus hearts, the grading and the end.
#include "tests/game/minigames/MiniGameTest.h"

#include "game/care/characters/Patient.h"
#include "game/progress/statistics/GameStatistics.h"

#include <gtest/gtest.h>

namespace
{

using minigametest::MiniGameTest;
using minigametest::ProbeMiniGame;

// A level outside 0 … 4 is brought to the nearer end rather than refused: -3 plays as 0 and 9 as
// 4. The lamps, the marks and the level the scripts see must all follow the clamped value, not the
// one asked for.
TEST_F(MiniGameTest, TheLevelIsClampedAndLightsItsLampsAndMarks)
{
    struct Case
    {
        int asked;
        int level;
    };
    for (const Case& c : {Case{-3, 0}, Case{0, 0}, Case{2, 2}, Case{4, 4}, Case{9, 4}})
    {
        ProbeMiniGame* game = makeGame("", c.asked);
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(game->getLevel(), c.level) << c.asked;
        for (int i = 0; i < MiniGame::LEVEL_COUNT; ++i)
        {
            // Lamps light from the lowest up to and including the current level, so level 0 still
            // has one lit.
            const bool lit = i <= c.level;
            // Each lamp has its own pair of frames, dark then lit: lamp 2 shows 4 or 5. For an
            // asked level of 2 the five lamps show 1, 3, 5, 6, 8. The marks share one pair, 0 and
            // 1.
            EXPECT_EQ(game->getLevelLamp(i)->getFrame(), 2 * i + (lit ? 1 : 0)) << c.asked << " lamp " << i;
            EXPECT_EQ(game->getItem(i)->getFrame(), lit ? 1 : 0) << c.asked << " mark " << i;
        }
        // The Lua side counts levels from 1 while the C++ side counts from 0, so the clamped level
        // 4 reads as 5 in the table.
        EXPECT_EQ(Tovan2::LuaVar(game->getLuaTable()["level"]).toNumber(), c.level + 1);
    }
}

// Pins the exact milliseconds at which the bar changes, with a limit of 10000 ms. A third is
// 3333.3 ms, so a total of 3333 still shows frame 0 and 3334 shows frame 1; likewise 6666 shows 1
// and 6667 shows 2. In the last third the bar swaps frames 2 and 3 every 300 ms.
TEST_F(MiniGameTest, TheTimeBarEmptiesInThirdsBlinksAndTimesOutPastTheLimit)
{
    tutorialSeen();
    ProbeMiniGame* game = openGame();
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(game->isActive());
    Tovan2::Sprite* bar = game->getTimeBarFill();
    struct Step
    {
        // Milliseconds added to the clock by this row, not the total reached. The rows build on
        // each other, so changing one shifts the totals of those after it.
        int ms;
        int frame;
    };
    // Totals 3333, 3334, 6666, then into the last third: blink phases 1, 299, 300, 600, 601 (= 1),
    // and 10000 (phase 334).
    for (const Step& s : {Step{3333, 0}, Step{1, 1}, Step{3332, 1}, Step{1, 2}, Step{298, 2}, Step{1, 3},
                          Step{300, 3}, Step{1, 2}, Step{2733, 3}})
    {
        step(s.ms);
        EXPECT_EQ(bar->getFrame(), s.frame) << "at " << game->getElapsed();
    }
    EXPECT_EQ(game->finishCalls, 0) << "a total equal to the limit has not timed out";
    // The limit itself still belongs to play: the time-out needs a total of 10001.
    step(1);
    EXPECT_EQ(game->finishCalls, 1);
    EXPECT_FALSE(game->isActive());
}

// Penalty time goes into the same total as played time, so it moves both the bar and the time-out
// forward.
TEST_F(MiniGameTest, PenaltyTimeCountsAsElapsed)
{
    tutorialSeen();
    ProbeMiniGame* game = openGame();
    ASSERT_NE(game, nullptr);
    game->addPenaltyTime(2000);
    // 2000 of penalty and 1334 played make 3334, the first total in the second third. Without the
    // penalty the bar would still show frame 0.
    step(1334);
    EXPECT_EQ(game->getTimeBarFill()->getFrame(), 1);
    // Brings the played time to 8000 and the total to exactly 10000, which is not yet a time-out;
    // the next millisecond is.
    step(8000 - 1334);
    EXPECT_EQ(game->finishCalls, 0);
    step(1);
    EXPECT_EQ(game->finishCalls, 1);
}

TEST_F(MiniGameTest, TheFirstPlayTutorialStopsTheClockAndFreezesTheBar)
{
    // The tutorial is not marked as seen beforehand here, and the station has a patient, so the
    // game opens in its tutorial and is not active.
    ProbeMiniGame* game = openGame("", 0, stationWithPatient());
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(game->isTutorialMode());
    EXPECT_FALSE(game->isActive());
    // Twice the time limit passes. It is counted as tutorial time instead of elapsed time, so no
    // time-out can come from it.
    step(20000);
    EXPECT_EQ(game->getElapsed(), 0);
    EXPECT_GE(game->getTutorialTime(), 20000);
    EXPECT_EQ(game->finishCalls, 0);

    // Ending the tutorial starts the clock from 0 and enters the minigame's ID in the profile,
    // which is what lets later plays skip it.
    game->endTutorial();
    EXPECT_TRUE(game->isActive());
    EXPECT_EQ(profile->getMgTutStat().count("PUZZLE"), 1u);
    const int frameBefore = game->getTimeBarFill()->getFrame();
    // At 9000 of 10000 the bar would be blinking in its last third in a play without a tutorial.
    // Here it keeps its frame although the clock runs.
    step(9000);
    EXPECT_EQ(game->getElapsed(), 9000);
    EXPECT_EQ(game->getTimeBarFill()->getFrame(), frameBefore) << "the bar keeps its look after a tutorial";
    // Makes the total 10001, so the time limit still applies in full after a tutorial even though
    // the bar does not show it.
    step(1001);
    EXPECT_EQ(game->finishCalls, 1);
}

// The game's pause menu or a hint holds the level (its counted pause), or suspends the scene that
// holds the minigame outside any level: its clock waits, and runs on when it resumes.
TEST_F(MiniGameTest, ItsClockWaitsWhileTheGameSuspendsTheLevelOrTheSceneThatHoldsIt)
{
    tutorialSeen();
    for (const bool outsideTheLevel : {false, true})
    {
        const char* row = outsideTheLevel ? "a scene outside any level" : "the ward's level";
        // The limit is well above the 20000 ms stepped during the hold, so a clock that wrongly
        // ran on would show in the elapsed time and not as a time-out.
        ProbeMiniGame* game = openGame("duration = 60000");
        ASSERT_NE(game, nullptr) << row;
        ASSERT_TRUE(game->isActive()) << row;
        Tovan2::GameNode* holder = ward;
        if (outsideTheLevel)
        {
            // Under the scene the minigame is out of reach of the ward's pause count, so
            // suspending the scene is what has to stop it.
            Tovan2::GameTree::appendChild(game, scene.get());
            holder = scene.get();
        }
        step(kFrame);
        const int before = game->getElapsed();
        ASSERT_GT(before, 0) << row;
        // The game's own hold of a level is counted, as the pause menu's is; a scene is suspended.
        const auto hold = [&](bool held)
        {
            if (outsideTheLevel)
                holder->setSuspended(held);
            else if (held)
                ward->incPaused();
            else
                ward->decPaused();
        };
        hold(true);
        step(20000);
        EXPECT_EQ(game->getElapsed(), before) << row << ": the clock ran while the game held it";
        hold(false);
        step(kFrame);
        // Exactly one frame is added: the time spent on hold is dropped, not caught up on
        // resuming.
        EXPECT_EQ(game->getElapsed(), before + kFrame) << row;
        EXPECT_EQ(game->finishCalls, 0) << row;
        // Removes this row's minigame before the next row opens its own.
        game->setObsolete(true);
    }
}

// A tutorial that cannot go on ends with its line and counts as seen: the next play goes without it.
TEST_F(MiniGameTest, ATutorialThatCannotGoOnCountsAsSeen)
{
    WorkStation* at = stationWithPatient();
    ProbeMiniGame* first = openGame("", 0, at);
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(first->isTutorialMode());
    // The tutorial depends on its resident. Removing it leaves the tutorial unable to continue,
    // and the game must notice within the next frame instead of waiting in tutorial mode.
    first->getResident()->setObsolete(true);
    testing::internal::CaptureStderr();
    step(kFrame);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("MiniGame \"PUZZLE\": its tutorial cannot go on: its resident \"RESIDENT\" was "
                       "removed"),
              std::string::npos)
        << log;
    EXPECT_FALSE(first->isTutorialMode());
    EXPECT_TRUE(first->isActive());
    EXPECT_EQ(profile->getMgTutStat().count("PUZZLE"), 1u);
    first->setObsolete(true);

    // Opened at the same station with the same patient, so the profile's entry is what makes the
    // difference between a tutorial and immediate play.
    ProbeMiniGame* next = openGame("", 0, at);
    ASSERT_NE(next, nullptr);
    EXPECT_FALSE(next->isTutorialMode());
    EXPECT_TRUE(next->isActive());
}

// Bonus hearts come for about half the rewards, rounded up: the goal is level + 1 rewards, and 1,
// 2, 3, 4, 5 of them bring 1, 1, 2, 2, 3 hearts.
TEST_F(MiniGameTest, BonusHeartsFollowTheParityRule)
{
    tutorialSeen();
    const int expected[] = {1, 1, 2, 2, 3};
    for (int level = 0; level < MiniGame::LEVEL_COUNT; ++level)
    {
        WorkStation* at = stationWithPatient();
        ASSERT_NE(at, nullptr);
        patient->addHearts(-10, true, false);
        // Read after the hearts are taken away, so the difference below holds just what the
        // rewards gave back.
        const int before = patient->getHealth();
        ProbeMiniGame* game = openGame("duration = 60000", level, at);
        ASSERT_NE(game, nullptr);
        for (int reward = 0; reward <= level; ++reward)
        {
            game->addReward(Tovan2::Point_t<float>(400.0f, 300.0f));
            // Gives each mark time to run to its end, since the goal is checked there. Five
            // rewards take 2500 ms, far from the 60000 ms limit, so the one finish call comes from
            // the goal.
            step(500);
        }
        EXPECT_EQ(patient->getHealth() - before, expected[level]) << "level " << level;
        EXPECT_EQ(game->getRewards(), level + 1);
        EXPECT_EQ(game->finishCalls, 1) << "the last mark's end reaches the goal";
        at->leaveCharacter(patient);
    }
}

// Two ways to the end meet: the clock runs out at 100 ms while the mark of the only reward needed
// is still playing, and that mark then finds the goal reached. The probe counts both calls, but
// the outcome has to be that of one won game.
TEST_F(MiniGameTest, FinishRunsOnceWhenTheTimeOutComesDuringTheLastMark)
{
    tutorialSeen();
    ProbeMiniGame* game = openGame("duration = 100");
    ASSERT_NE(game, nullptr);
    game->addReward(Tovan2::Point_t<float>(10.0f, 10.0f));
    step(150);
    EXPECT_EQ(game->finishCalls, 1);
    step(500);
    EXPECT_EQ(game->finishCalls, 2) << "the mark still checks its goal";
    EXPECT_EQ(profile->getGameStats().maxMinigameLevel[3], 0);
    // The reward counts from the moment it is given, so a time-out before its mark ends does not
    // turn the win into a loss.
    EXPECT_EQ(ward->score().getMiniGameGrade(), 0) << "a full reward is no failure";
}

// The ward's pause is a count, not a flag. With two games open, the end of the first must leave
// the game layer suspended, and the end of the second frees it.
TEST_F(MiniGameTest, EachOpenMiniGameHoldsOnePauseOfTheWard)
{
    tutorialSeen();
    ProbeMiniGame* first = openGame("duration = 100");
    ProbeMiniGame* second = openGame("duration = 5000");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(ward->getPausedForMinigame(), 2);
    // The first game times out after 100 ms and the second after 5000, so the second is still open
    // when the first is done.
    ASSERT_TRUE(stepUntil([&] { return first->isFinished(); }, 5000));
    EXPECT_EQ(ward->getPausedForMinigame(), 1);
    EXPECT_TRUE(ward->layers().getLayer(Level::GAME_LAYER)->isSuspended());
    ASSERT_TRUE(stepUntil([&] { return second->isFinished(); }, 10000));
    EXPECT_EQ(ward->getPausedForMinigame(), 0);
    EXPECT_FALSE(ward->layers().getLayer(Level::GAME_LAYER)->isSuspended());
}

// A game can go away without reaching its end, so destroying it has to give back its pause too;
// otherwise the ward would stay suspended.
TEST_F(MiniGameTest, DestroyingAnOpenMiniGameReleasesItsPause)
{
    tutorialSeen();
    {
        ProbeMiniGame* game = openGame();
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(ward->getPausedForMinigame(), 1);
        Tovan2::WeakRef<Tovan2::GameNode> weak(game);
        scene->removeAllDialogs();
        games.clear();
        game->setObsolete(true);
        step(kFrame);
        // Proves that the game is really gone. If something still held it, the pause checks after
        // this would not be testing destruction.
        ASSERT_EQ(weak.peek(), nullptr);
    }
    EXPECT_EQ(ward->getPausedForMinigame(), 0);
    EXPECT_FALSE(ward->layers().getLayer(Level::GAME_LAYER)->isSuspended());
}

TEST_F(MiniGameTest, TheBestLevelIsWrittenToTheProfileEvenOnFailure)
{
    tutorialSeen();
    WorkStation* at = stationWithPatient();
    // Level 2 needs three rewards. Two are given and the limit is 1000 ms, so the game is lost on
    // time.
    ProbeMiniGame* game = openGame("duration = 1000", 2, at);
    ASSERT_NE(game, nullptr);
    game->addReward(Tovan2::Point_t<float>(10.0f, 10.0f));
    step(500);
    game->addReward(Tovan2::Point_t<float>(10.0f, 10.0f));
    // Clears the count so that the check below sees saves made from here on.
    players->saves = 0;
    ASSERT_TRUE(stepUntil([&] { return game->hasFinishRun(); }, 2000));
    // Reaching level 2 counts as the best level even though it was lost. Index 3 is the slot this
    // test minigame records in.
    EXPECT_EQ(profile->getGameStats().maxMinigameLevel[3], 2);
    EXPECT_GT(players->saves, 0);
    // The shift's only minigame, lost: the worst quick care.
    EXPECT_EQ(ward->score().getMiniGameGrade(), CareLevelScore::MAX_MINI_GAME_GRADE);
    // A loss calls the level script's reset for this minigame; a win calls its inc instead.
    EXPECT_EQ(calls(), "reset:PUZZLE");
    // The results are written when the finish has run; the game counts as finished later, after
    // its fail animation, and by then the pause is released.
    ASSERT_TRUE(stepUntil([&] { return game->isFinished(); }, 10000));
    ASSERT_EQ(game->failGroups.size(), 1u);
    EXPECT_EQ(game->failGroups[0]->getName(), "Fail animation");
    EXPECT_EQ(ward->getPausedForMinigame(), 0);
}

TEST_F(MiniGameTest, ASuccessRaisesTheLevelThroughTheLevelScript)
{
    tutorialSeen();
    WorkStation* at = stationWithPatient();
    ProbeMiniGame* game = openGame("", 0, at);
    ASSERT_NE(game, nullptr);
    game->addReward(Tovan2::Point_t<float>(10.0f, 10.0f));
    ASSERT_TRUE(stepUntil([&] { return game->isFinished(); }, 10000));
    EXPECT_EQ(calls(), "inc:PUZZLE");
    EXPECT_EQ(ward->score().getMiniGameGrade(), 0);
    EXPECT_TRUE(game->failGroups.empty());
}

// The log counts levels from 1 and the profile from 0. In the first row level 0 beats the recorded
// -1 and both are logged as 1; in the second, level 2 is lost and logged as 3, while the recorded
// 4 is higher, stays, and is logged as 5.
TEST_F(MiniGameTest, TheEndLogsTheOutcomeAndTheBestLevelTheProfileKeeps)
{
    tutorialSeen();
    struct Case
    {
        int recordedBest;
        int level;
        int rewards;
        const char* logged;
    };
    const Case cases[] = {
        {-1, 0, 1, "MiniGame \"PUZZLE\": won at level 1; the profile's best level is 1\n"},
        {4, 2, 0, "MiniGame \"PUZZLE\": lost at level 3; the profile's best level is 5\n"},
    };
    for (const Case& c : cases)
    {
        profile->getGameStats().maxMinigameLevel[3] = c.recordedBest;
        ProbeMiniGame* game = openGame("duration = 1000", c.level, stationWithPatient());
        ASSERT_NE(game, nullptr);
        testing::internal::CaptureStderr();
        for (int i = 0; i < c.rewards; ++i)
            game->addReward(Tovan2::Point_t<float>(10.0f, 10.0f));
        const bool finished = stepUntil([&] { return game->hasFinishRun(); }, 3000);
        // Taken before the assertion, because googletest allows one stderr capture at a time:
        // leaving the test with the capture open would break the next one.
        const std::string log = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(finished) << c.logged;
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        ASSERT_TRUE(stepUntil([&] { return game->isFinished(); }, 10000));
    }
}

// 12 is the first index past the slots 0 … 11. The game still plays and ends as usual; what it
// loses is the recording, so the whole array must be unchanged.
TEST_F(MiniGameTest, AnIndexOutsideTheTwelveSlotsIsLoggedAndWritesNothing)
{
    tutorialSeen();
    const auto before = profile->getGameStats().maxMinigameLevel;
    testing::internal::CaptureStderr();
    ProbeMiniGame* game = openGame("minigameIdx = 12, duration = 10", 1);
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_NE(game, nullptr);
    EXPECT_NE(
        log.find("MiniGame \"PUZZLE\": \"minigameIdx\" is 12, not a number within 0 … 11; its best level is "
                 "not recorded\n"),
        std::string::npos)
        << log;
    ASSERT_TRUE(stepUntil([&] { return game->isFinished(); }, 10000));
    EXPECT_EQ(profile->getGameStats().maxMinigameLevel, before);
}

// An index given as a text or as NaN is named as such, not read as slot 0.
TEST_F(MiniGameTest, AnIndexOfAnotherKindIsNamedAsItIs)
{
    tutorialSeen();
    const std::pair<const char*, const char*> cases[] = {
        {"'3'", "the string \"3\""},
        {"0/0", "NaN"},
        {"-1", "-1"},
    };
    // Lua would readily turn the text '3' into the number 3, so the kind has to be checked before
    // the value. All three rows end with index -1 and a game that is still playable.
    for (const auto& [given, named] : cases)
    {
        testing::internal::CaptureStderr();
        ProbeMiniGame* game = makeGame(std::string("minigameIdx = ") + given);
        const std::string log = testing::internal::GetCapturedStderr();
        ASSERT_NE(game, nullptr) << given;
        EXPECT_NE(log.find(std::string("MiniGame \"PUZZLE\": \"minigameIdx\" is ") + named +
                           ", not a number within 0 … 11; its best level is not recorded\n"),
                  std::string::npos)
            << log;
        EXPECT_EQ(game->getMiniGameIdx(), -1) << given;
        EXPECT_FALSE(game->isBroken()) << given;
    }
}

// A minigame whose title texts the string table lacks says so once, when it is configured, and
// not again when its heading shows the (empty) title.
TEST_F(MiniGameTest, MissingTitleTextsAreLoggedOnce)
{
    tutorialSeen();
    // Seen tutorials are kept by minigame ID, so this one needs its own entry.
    profile->getMgTutStat().insert("NOTEXT");
    const std::string line = "Error: MiniGame \"NOTEXT\": the string table has no \"MINIGAME_NOTEXT\", "
                             "\"MINIGAME_NOTEXT_X\"; its heading shows no title\n";
    testing::internal::CaptureStderr();
    ProbeMiniGame* game = openGame("minigameID = 'NOTEXT'", 2);
    ASSERT_NE(game, nullptr);
    // Ten frames give the heading time to show, which is when a second message would appear.
    for (int i = 0; i < 10; ++i)
        step(kFrame);
    std::string log = testing::internal::GetCapturedStderr();
    const size_t at = log.find(line);
    EXPECT_NE(at, std::string::npos) << log;
    // Searches from just behind the first message, so a repeat in any form is found.
    EXPECT_EQ(log.find("the string table has no", at + line.size()), std::string::npos) << log;
    EXPECT_FALSE(game->isBroken());

    // Only the text that is missing is named.
    texts.erase("MINIGAME_PUZZLE_X");
    testing::internal::CaptureStderr();
    ASSERT_NE(openGame("", 1), nullptr);
    log = testing::internal::GetCapturedStderr();
    EXPECT_NE(
        log.find("Error: MiniGame \"PUZZLE\": the string table has no \"MINIGAME_PUZZLE_X\"; its heading "
                 "shows no title\n"),
        std::string::npos)
        << log;
}

// A description that cannot be played must not leave the ward paused: the game is still created,
// logs what is wrong, marks itself broken and closes by itself without a call to finish.
TEST_F(MiniGameTest, ABadDescriptionOrLayoutClosesAsFailedWithALogLine)
{
    tutorialSeen();
    struct Case
    {
        const char* fields;
        const char* logged;
    };
    // The duration passes two checks with different messages: first that it is a number within
    // -3600000 … 3600000, then that the limit is not negative. So -5 passes the first and fails
    // the second, while text, NaN and 1e300 fail the first.
    const Case cases[] = {
        {"duration = -5",
         "MiniGame \"PUZZLE\": the time limit -5 ms is not within 0 … 3600000; it closes as failed\n"},
        {"duration = 'long'",
         "MiniGame \"PUZZLE\": \"duration\" is the string \"long\", not a number within -3600000 … "
         "3600000; it closes as failed\n"},
        {"duration = 0/0",
         "\"duration\" is NaN, not a number within -3600000 … 3600000; it closes as failed\n"},
        {"minigameID = ''",
         "\"minigameID\" is the string \"\", not the name of a minigame; it closes as failed\n"},
        {"minigameID = 12", "\"minigameID\" is 12, not the name of a minigame; it closes as failed\n"},
        {"components = {}", "\"LEVEL0\""},
        // Beyond any integer: named as it is, not converted.
        {"duration = 1e300", "\"duration\" is 1e+300, not a number within -3600000 … 3600000"},
        // Refused before any of its entries is built.
        {"gameSprites = (function() local t = {} for i = 1, 1001 do t[i] = { class = 'Sprite' } end return t "
         "end)()",
         "more than 1000 entries below \"gameSprites\""},
    };
    for (const Case& c : cases)
    {
        testing::internal::CaptureStderr();
        ProbeMiniGame* game = openGame(c.fields);
        const std::string log = testing::internal::GetCapturedStderr();
        ASSERT_NE(game, nullptr) << c.fields;
        EXPECT_TRUE(game->isBroken()) << c.fields;
        EXPECT_NE(log.find(c.logged), std::string::npos) << c.fields << ": " << log;
        EXPECT_NE(log.find("closes as failed"), std::string::npos) << log;
        ASSERT_TRUE(stepUntil([&] { return game->isFinished(); }, 5000)) << c.fields;
        EXPECT_EQ(ward->getPausedForMinigame(), 0) << c.fields;
        EXPECT_EQ(game->finishCalls, 0);
    }
}

TEST_F(MiniGameTest, AStationGoneAtTheEndClosesAsUnsuccessfulAndReleasesThePause)
{
    tutorialSeen();
    // Opened without a station, at level 1 and with no rewards given, so the time-out after 200 ms
    // has no station to report to and must still close the game.
    ProbeMiniGame* game = openGame("duration = 200", 1);
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(stepUntil([&] { return game->isFinished(); }, 5000));
    EXPECT_EQ(ward->getPausedForMinigame(), 0);
    // The shift's only minigame, lost: the worst quick care.
    EXPECT_EQ(ward->score().getMiniGameGrade(), CareLevelScore::MAX_MINI_GAME_GRADE);
}

TEST_F(MiniGameTest, AnAbandonedMiniGameStopsAndReleasesThePause)
{
    tutorialSeen();
    WorkStation* at = stationWithPatient();
    ProbeMiniGame* game = openGame("", 0, at);
    ASSERT_NE(game, nullptr);
    game->abandon();
    // Abandoning takes effect at once, with no frame stepped in between and no end animation to
    // wait for.
    EXPECT_TRUE(game->isFinished());
    EXPECT_FALSE(game->isActive());
    EXPECT_EQ(ward->getPausedForMinigame(), 0);
    // Twice the usual limit: the clock of an abandoned game must not bring a late time-out.
    step(20000);
    EXPECT_EQ(game->finishCalls, 0);
}

} // namespace
