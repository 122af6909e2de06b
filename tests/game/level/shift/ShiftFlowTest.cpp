// The shift's states under a stepped clock: its start with and without a pre-shift animation,
// time-up with the ward empty, with ordinary and with special patients, the hearts still flying,
// the dispatch announcements, and the way on after the results: unlock notice, shop or next shift.
#include "engine/core/lua/binding/LuaWrapper.h"
#include "engine/core/system/LogCapture.h"
#include "engine/scene/tree/GameTree.h"
#include "game/world/characters/Character.h"
#include "game/world/tasks/WorkTask.h"
#include "tests/game/level/shift/ShiftTest.h"
#include "tests/support/game/TestSounds.h"

#include <string>
#include <vector>

namespace gametest
{
namespace
{

// Adds two helpers to the shift fixture: a count of open cards by name, and a way for Lua code to
// call back into a test's C++ code.
class ShiftFlowTest : public ShiftTest
{
protected:
    // The open dialogs of the scene with the name.
    int openCards(const std::string& name) const
    {
        // Several dialogs may carry the same name, and one already marked obsolete can still be in
        // the scene's list, so this counts the live ones instead of looking up the first match.
        int cards = 0;
        for (const auto& dialog : scene->getDialogs())
            cards += dialog->getName() == name && !dialog->isObsolete() ? 1 : 0;
        return cards;
    }

    // A Lua global that runs the action.
    void defineNative(const char* name, std::function<void()> action)
    {
        // The wrapper is left on top of the Lua stack, and lua_setglobal pops it while binding the
        // name, so the stack stays balanced. The action is copied into the wrapper, but what it
        // captures by reference is not: the test must clear the global before those variables go.
        ASSERT_NE(Tovan2::pushLuaWrapper(*host, [action]() { action(); }), nullptr);
        lua_setglobal(L, name);
    }
};

// Each row checks the state right after startGame, again after 600 ms, and once more after an
// explicit shiftStart, which must work whatever the animation and autoStartShift said.
TEST_F(ShiftFlowTest, TheShiftStartsAtOnceOrWhenItsPreShiftAnimationEnds)
{
    struct Case
    {
        const char* name;
        bool animation;
        bool autoStart;
        int stateAfterStart;
        int stateAfterAnimation;
    };
    const Case cases[] = {
        {"no animation", false, true, CareLevel::STARTING, CareLevel::STARTING},
        {"no animation, no auto start", false, false, CareLevel::NOT_STARTED, CareLevel::NOT_STARTED},
        {"animation", true, true, CareLevel::NOT_STARTED, CareLevel::STARTING},
        {"animation, no auto start", true, false, CareLevel::NOT_STARTED, CareLevel::NOT_STARTED},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The animation lasts 300 ms, half of the 600 ms stepped below, so it has ended by the
        // second check. Without one the description stays empty and the level has nothing to wait
        // for.
        const std::string animation = c.animation
                                          ? "createPreShiftAnimation = function(self)\n"
                                            "  local animation = taskSystem:newAnimation('pre', false, {})\n"
                                            "  animation:add({class = 'LuaTask', duration = 300})\n"
                                            "  return animation\n"
                                            "end"
                                          : "";
        CareLevel* level = makeShift(wardDescription(animation));
        ASSERT_NE(level, nullptr);
        // Scripts write it before they start the game.
        run(std::string("level.autoStartShift = ") + (c.autoStart ? "true" : "false"));
        level->flow().startGame(run("return {}"));
        EXPECT_EQ(level->flow().getShiftState(), c.stateAfterStart);
        // The begin card and the STARTING state must come together: a card while the shift is
        // still NOT_STARTED fails here just as a missing card does.
        EXPECT_EQ(openDialog<Tovan2::Dialog>("DIALOG_SHIFTBEGIN") != nullptr,
                  c.stateAfterStart == CareLevel::STARTING);
        for (int ms = 0; ms < 600; ms += kFrame)
            step(kFrame);
        EXPECT_EQ(level->flow().getShiftState(), c.stateAfterAnimation);
        // An explicit start always begins the shift.
        run("level:shiftStart()");
        EXPECT_EQ(level->flow().getShiftState(), CareLevel::STARTING);
        // The explicit start has opened a begin card in every row. Left in the scene, it would be
        // found by the next row, which may expect none.
        scene->removeAllDialogs();
    }
}

TEST_F(ShiftFlowTest, ASecondStartWhileStartingDoesNothingAndARunningShiftRefusesIt)
{
    // The override counts the call and then hands over to the class's own method, so the start
    // still runs its normal course and opens the card.
    CareLevel* level = makeShift(wardDescription("onShiftStartBegin = function(self)\n"
                                                 "  begins = begins + 1\n"
                                                 "  getClass('CareLevel').onShiftStartBegin(self)\n"
                                                 "end"));
    ASSERT_NE(level, nullptr);
    // The counter has to exist before startGame, because the override adds to it and Lua raises an
    // error on nil + 1.
    run("begins = 0");
    level->flow().startGame(run("return {}"));
    run("level:shiftStart()");
    // Two starts were asked for, one by startGame and one by the script, but only the first
    // reached onShiftStartBegin.
    EXPECT_EQ(number("begins"), 1);
    ASSERT_NE(openDialog<Tovan2::Dialog>("DIALOG_SHIFTBEGIN"), nullptr);
    run("level:shiftStartEnd()");
    EXPECT_EQ(level->flow().getShiftState(), CareLevel::RUNNING);
    EXPECT_TRUE(level->isShiftActive());
    // The course goes one way: a shift under way does not begin again.
    Tovan2::LogCapture reports;
    // The log capture was opened just before this call, so the single line expected below can only
    // come from the refused start. The counter staying at 1 shows that the refusal comes before
    // onShiftStartBegin.
    run("level:shiftStart()");
    const std::vector<std::string> lines = reports.takeLines();
    EXPECT_EQ(number("begins"), 1);
    EXPECT_EQ(level->flow().getShiftState(), CareLevel::RUNNING);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("shiftStart while the shift is under way; refused"), std::string::npos)
        << lines[0];
}

// Time-up alone does not end a shift. An empty ward goes on to FINISHING, ordinary patients hold
// it in PENDING_FINISH, and one special patient keeps it RUNNING even beside an ordinary one. The
// rows with the patients elsewhere expect the same states, so the decision may not depend on the
// game layer.
TEST_F(ShiftFlowTest, AtTimeUpTheShiftWaitsForItsOrdinaryPatientsAndStaysWhileASpecialOneIsThere)
{
    struct Case
    {
        const char* name;
        int ordinary;
        bool special;
        int stateAtTimeUp;
        // The patients are moved under a plain node of the level, out of its game layer.
        bool elsewhere = false;
    };
    const Case cases[] = {
        {"empty ward", 0, false, CareLevel::FINISHING},
        {"ordinary patients", 2, false, CareLevel::PENDING_FINISH},
        {"a special patient", 1, true, CareLevel::RUNNING},
        {"ordinary patients out of the game layer", 2, false, CareLevel::PENDING_FINISH, true},
        {"a special patient out of the game layer", 1, true, CareLevel::RUNNING, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CareLevel* level = runningShift(wardDescription());
        ASSERT_NE(level, nullptr);
        std::vector<Patient*> patients;
        for (int n = 0; n < c.ordinary; ++n)
            patients.push_back(addPatient(level, "patient" + std::to_string(n)));
        // The special patient comes on top of the ordinary ones, so these rows have two patients
        // and show that the special one decides.
        if (c.special)
            patients.push_back(addPatient(level, "special", true));
        if (c.elsewhere)
        {
            // The box joins the level before it takes the patients, so they stay inside the
            // level's tree. The tree keeps the box once this pointer goes out of scope.
            Tovan2::SmartPtr<Tovan2::GameNode> box(new Tovan2::GameNode("box"));
            level->addChild(box.get());
            for (Patient* patient : patients)
                box->addChild(patient);
        }
        // The clock runs out after 2000 ms; the score has stood still for its second by then.
        ASSERT_TRUE(stepUntil([&] { return level->flow().isTimeUp(); }, 2500));
        // On the frame the time runs out the state has not moved yet, not even with an empty ward.
        // The change is looked for only after the 1200 ms that follow.
        EXPECT_EQ(level->flow().getShiftState(), CareLevel::RUNNING);
        for (int ms = 0; ms < 1200; ms += kFrame)
            step(kFrame);
        EXPECT_EQ(level->flow().getShiftState(), c.stateAtTimeUp);
        // More time changes nothing while the patients stay.
        for (int ms = 0; ms < 1000; ms += kFrame)
            step(kFrame);
        EXPECT_EQ(level->flow().getShiftState(), c.stateAtTimeUp);
        // The last patient gone, the shift finishes.
        for (Patient* patient : patients)
            patient->setObsolete(true);
        for (int ms = 0; ms < 200; ms += kFrame)
            step(kFrame);
        EXPECT_EQ(level->flow().getShiftState(), CareLevel::FINISHING);
        // Each row builds its own level, so the cards and the current level are let go first. The
        // step of 0 ms runs a frame without advancing the clock.
        scene->removeAllDialogs();
        levels->context.releaseCurrent();
        step(0);
    }
}

// The clock reaching the shift's length exactly is time-up in that very frame.
TEST_F(ShiftFlowTest, TimeIsUpOnTheFrameTheClockReachesTheShiftsLength)
{
    CareLevel* level = runningShift(wardDescription());
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(level->clock().getLevelDuration(), 2000);
    // The length must be a whole number of frames. Otherwise the clock would jump past 2000 and
    // the exact comparison below could not hold.
    ASSERT_EQ(level->clock().getLevelDuration() % kFrame, 0);
    // Stops one frame short of the end. With a frame of 10 ms, for example, the loop leaves at
    // 1990 and the single step after it lands on 2000. Every frame before that must still report
    // time left.
    while (level->clock().getElapsedTime() < 2000.0f - static_cast<float>(kFrame))
    {
        step(kFrame);
        ASSERT_FALSE(level->flow().isTimeUp()) << level->clock().getElapsedTime();
    }
    step(kFrame);
    // Exact equality is fair for this float, since whole milliseconds of this size are represented
    // without rounding.
    ASSERT_EQ(level->clock().getElapsedTime(), 2000.0f);
    EXPECT_TRUE(level->flow().isTimeUp());
}

// A shift finishing after its time ran out still counts as active (its last hearts and the drool
// still handled); one finished early by a script does not.
TEST_F(ShiftFlowTest, AShiftFinishingAfterTimeUpStaysActive)
{
    CareLevel* level = runningShift(wardDescription());
    ASSERT_NE(level, nullptr);
    // The limit covers the 2000 ms of the clock and the second for which the score must stand
    // still, with about a second to spare.
    ASSERT_TRUE(stepUntil([&] { return level->flow().getShiftState() == CareLevel::FINISHING; }, 4000));
    EXPECT_TRUE(level->flow().isTimeUp());
    EXPECT_TRUE(level->isShiftActive());
    scene->removeAllDialogs();
    levels->context.releaseCurrent();
    step(0);

    CareLevel* early = runningShift(wardDescription());
    ASSERT_NE(early, nullptr);
    // Finished straight after the start, so the state is FINISHING as above but the clock has not
    // run out. That difference alone decides whether the shift still counts as active.
    early->flow().shiftFinish();
    ASSERT_EQ(early->flow().getShiftState(), CareLevel::FINISHING);
    EXPECT_FALSE(early->flow().isTimeUp());
    EXPECT_FALSE(early->isShiftActive());
}

// The hearts restart the wait for a still score: 900 ms later the second is not over, at 1200 ms
// it is. That is less than the 1650 ms flight of the next test, so no landing is waited for here.
TEST_F(ShiftFlowTest, HeartsEarnedAtTimeUpKeepTheShiftRunningUntilTheScoreHasStoodStillASecond)
{
    CareLevel* level = runningShift(wardDescription());
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(stepUntil([&] { return level->flow().isTimeUp(); }, 2500));
    level->score().countPlayHearts(2);
    level->addBonusHearts(2, 100.0f, 100.0f, false, Level::HeartsShow::FLY, "test");
    for (int ms = 0; ms < 900; ms += kFrame)
        step(kFrame);
    EXPECT_EQ(level->flow().getShiftState(), CareLevel::RUNNING);
    for (int ms = 0; ms < 300; ms += kFrame)
        step(kFrame);
    EXPECT_EQ(level->flow().getShiftState(), CareLevel::FINISHING);
}

TEST_F(ShiftFlowTest, HeartsInFlightToTheBarHoldTheFinishUntilTheyLand)
{
    // The bar gives the hearts a place to fly to. It is put in the scene's table before the level
    // is built, as the clock's sprites are in the running ward's test.
    scene->getLuaTable()["gui"] = run("return {class = 'GameNode', name = 'hud', children = {"
                                      "  {class = 'Sprite', name = 'BAR_SCORE', x = 300, y = 20}}}");
    CareLevel* level = runningShift(wardDescription());
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(stepUntil([&] { return level->flow().isTimeUp(); }, 2500));
    // Four hearts land 750 + 900 ms from now; the score then stands still for a second.
    level->score().countPlayHearts(4);
    level->addBonusHearts(4, 100.0f, 100.0f, false, Level::HeartsShow::FLY, "test");
    // 1600 ms is 50 ms before the landing at 750 + 900 = 1650, so the shown score must still lag
    // behind its target.
    for (int ms = 0; ms < 1600; ms += kFrame)
        step(kFrame);
    EXPECT_LT(level->heartScore().getScore().getShown(), level->heartScore().getScore().getTarget());
    EXPECT_EQ(level->flow().getShiftState(), CareLevel::RUNNING);
    // From here the landing takes about 50 ms and the still second 1000 ms more, so 1500 ms is
    // enough.
    ASSERT_TRUE(stepUntil([&] { return level->flow().getShiftState() == CareLevel::FINISHING; }, 1500));
    EXPECT_EQ(level->heartScore().getScore().getShown(), 4);
}

TEST_F(ShiftFlowTest, DispatchCallsSoundOnlyInARunningShiftOutsideTheStory)
{
    TestSounds sounds(resources);
    for (const char* name : {"SND_DISPATCH1", "SND_DISPATCH2", "SND_DISPATCH3"})
        ASSERT_NE(sounds.add("sound", name), nullptr);
    struct Case
    {
        const char* name;
        const char* setUp;
        bool heard;
    };
    const Case cases[] = {
        {"running", "", true},
        {"pending finish", "level:shiftPendingFinish()", false},
        {"story", "level:startStory()", false},
        {"dispatch off", "", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Ten minutes of shift, so that time-up cannot end the running state within the 41 seconds
        // listened to below.
        CareLevel* level = makeShift(wardDescription("", 600000));
        ASSERT_NE(level, nullptr);
        // The switch hangs on the row's name, because this option goes to startGame and not
        // through the setUp script. Renaming the row would quietly turn it into a second running
        // case.
        const bool off = std::string(c.name) == "dispatch off";
        level->flow().startGame(
            run(off ? "return {dispatchEnabled = false}" : "return {ambientPanning = 0.5}"));
        level->flow().shiftStartEnd();
        // A patient keeps a pending finish pending.
        addPatient(level, "waiting");
        run(c.setUp);
        // The null output keeps every sound on its channel: the calls of earlier cases stay listed.
        auto dispatchCalls = [&sounds](float& pan)
        {
            int calls = 0;
            // Searching backwards from position 0 can match only at the start, which makes this a
            // prefix test for all the dispatch sounds. The pan handed back is that of the last
            // match.
            for (const TestSounds::Play& play : sounds.sounding())
                if (play.id.rfind("SND_DISPATCH", 0) == 0)
                {
                    ++calls;
                    pan = play.pan;
                }
            return calls;
        };
        float pan = 0.0f;
        // Calls of earlier rows are still listed, so only the increase over this number counts as
        // heard.
        const int before = dispatchCalls(pan);
        int heard = 0;
        // Stops at the first call. A row that expects silence has to run all 82 steps of 500 ms,
        // so its silence covers the full 41 seconds.
        for (int ms = 0; ms < 41000 && heard == 0; ms += 500)
        {
            step(500);
            heard = dispatchCalls(pan) - before;
        }
        EXPECT_EQ(heard > 0, c.heard);
        if (c.heard)
        {
            // The call takes the side opposite to the ambient sound: an ambientPanning of 0.5
            // gives a pan of -0.5.
            EXPECT_NEAR(pan, -0.5f, 0.01f);
        }
        scene->removeAllDialogs();
        levels->context.releaseCurrent();
        step(0);
    }
}

TEST_F(ShiftFlowTest, AfterTheResultsTheShopOpensAfterShiftsOneToFourOfAPlayedRoomElseTheNextShiftFollows)
{
    TestShopBuilder shops;
    struct Case
    {
        int room;
        int shift;
        bool gamePlay;
        bool returnToSelection;
        bool shop;
    };
    // The shop needs both a played level and a shift from 1 to 4: 2-5 and 5-5 fail on the shift,
    // 3-2 on the level not being played. returnToSelection does not decide it; it only sets the
    // command the shop ends with.
    const Case cases[] = {
        {2, 1, true, false, true},   {2, 4, true, true, true},   {2, 5, true, false, false},
        {3, 2, false, false, false}, {5, 5, true, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.room) + "-" + std::to_string(c.shift));
        profile->setShiftIdAndFile(c.room, c.shift);
        scene->getLuaTable()["returnToSelection"] = c.returnToSelection;
        CareLevel* level = runningShift(wardDescription());
        ASSERT_NE(level, nullptr);
        level->setGamePlayLevel(c.gamePlay);
        // The scene records what it is sent. Clearing both lists here leaves only what
        // showUnlockOrContinue sends.
        scene->commands.clear();
        scene->senders.clear();
        // The builder counts over the whole test, so each row compares against its own starting
        // number.
        const int buildsBefore = shops.builds;
        level->flow().showUnlockOrContinue();
        EXPECT_EQ(shops.builds - buildsBefore, c.shop ? 1 : 0);
        EXPECT_EQ(level->flow().isExiting(), c.shop);
        if (c.shop)
        {
            auto* shop = dynamic_cast<TestShop*>(level->flow().getShopLevel());
            ASSERT_NE(shop, nullptr);
            EXPECT_EQ(shop->getParent(), level->layers().getShopLayer());
            EXPECT_EQ(shop->doneCommand, c.returnToSelection ? "map" : "");
            EXPECT_FALSE(level->layers().getGameLayer()->isVisible());
            EXPECT_TRUE(level->layers().getShopLayer()->isVisible());
            EXPECT_TRUE(scene->commands.empty());
            // The ward is left once.
            level->flow().exitLevel();
            EXPECT_EQ(shops.builds - buildsBefore, 1);
        }
        else
        {
            ASSERT_EQ(scene->commands.size(), 1u);
            EXPECT_EQ(scene->commands[0], "next_level");
            EXPECT_EQ(scene->senders[0], level);
        }
        levels->context.releaseCurrent();
        step(0);
    }
}

TEST_F(ShiftFlowTest, TheNextShiftsNewFeatureIsAnnouncedOncePerPlayer)
{
    TestShopBuilder shops;
    struct Case
    {
        int room;
        int shift;
        const char* announced;
    };
    // The next shift of 2-3 is 2-4 (code 24); after 2-5 comes 3-1 (code 31).
    const Case cases[] = {{2, 3, "bigBed"}, {2, 5, "plants"}, {2, 1, ""}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.room) + "-" + std::to_string(c.shift));
        profile->setShiftIdAndFile(c.room, c.shift);
        // Both visits use the same profile. The first writes the feature into the seen set, which
        // must silence the second. A finish at 2-1 leads to code 22, which no introduction has, so
        // neither visit gets a notice.
        for (int visit = 0; visit < 2; ++visit)
        {
            CareLevel* level = runningShift(
                wardDescription("introductions = {bigBed = {levelId = 24}, plants = {levelId = 31}, "
                                "oldChair = {levelId = 12}}"));
            ASSERT_NE(level, nullptr);
            scene->commands.clear();
            const int buildsBefore = shops.builds;
            level->flow().showUnlockOrContinue();
            auto* notice = openDialog<TestUnlockNotice>("DIALOG_UNLOCKED");
            const bool expected = visit == 0 && std::string(c.announced) != "";
            ASSERT_EQ(notice != nullptr, expected) << "visit " << visit;
            if (notice)
            {
                EXPECT_EQ(notice->introduction["levelId"].value().toNumber(), c.shift == 5 ? 31 : 24);
                EXPECT_EQ(notice->getParent(), scene.get());
                EXPECT_EQ(profile->getSeenUnlockDialog().count(c.announced), 1u);
                // Nothing goes on until the notice calls back.
                EXPECT_EQ(shops.builds, buildsBefore);
                EXPECT_TRUE(scene->commands.empty());
                run("level:onLevelEndContinue()");
            }
            // Going on shows either as one shop built or as one command sent, so the sum must be
            // exactly 1. After 2-3 it is 1 + 0, after 2-5 it is 0 + 1.
            EXPECT_EQ(shops.builds - buildsBefore + static_cast<int>(scene->commands.size()), 1);
            scene->removeAllDialogs();
            levels->context.releaseCurrent();
            step(0);
        }
    }
}

TEST_F(ShiftFlowTest, ALevelGoesOnOnceHoweverOftenItIsAskedTo)
{
    TestShopBuilder shops;
    struct Case
    {
        int shift;
        const char* introductions;
        const char* second;
    };
    // After shift 5 the scene hears "next_level"; before it the ward is left for the shop. A second
    // continue, from the card or from the notice, changes nothing.
    const Case cases[] = {
        {5, "", "level:showUnlockOrContinue()"},
        {5, "", "level:onLevelEndContinue()"},
        {3, "", "level:onLevelEndContinue()"},
        {4, "introductions = {bigBed = {levelId = 25}}", "level:onLevelEndContinue()"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.shift) + " then " + c.second);
        profile->setShiftIdAndFile(2, c.shift);
        // Each row starts as a player who has seen no notice, so what an earlier row announced
        // cannot keep this one's notice from opening.
        profile->getSeenUnlockDialog().clear();
        CareLevel* level = runningShift(wardDescription(c.introductions));
        ASSERT_NE(level, nullptr);
        scene->commands.clear();
        const int buildsBefore = shops.builds;
        level->flow().showUnlockOrContinue();
        // Only the row with an introduction gets here: shift 4 leads to code 25. With the first
        // call and the row's second one, that level is asked four times to go on.
        if (openDialog<TestUnlockNotice>("DIALOG_UNLOCKED"))
        {
            // The notice's OK, then the card's continue once more.
            run("level:onLevelEndContinue()");
            level->flow().showUnlockOrContinue();
        }
        run(c.second);
        // Counts shops and commands together, so a level that did both, or either of them twice,
        // would fail.
        EXPECT_EQ(shops.builds - buildsBefore + static_cast<int>(scene->commands.size()), 1);
        scene->removeAllDialogs();
        levels->context.releaseCurrent();
        step(0);
    }
}

TEST_F(ShiftFlowTest, EveryOpenBeginAndResultsCardMakesWayForTheNextCard)
{
    CareLevel* level = runningShift(wardDescription());
    ASSERT_NE(level, nullptr);
    for (const char* name : {"DIALOG_SHIFTBEGIN", "DIALOG_SHIFTBEGIN", "DIALOG_SHIFTEND", "DIALOG_SHIFTEND"})
        ASSERT_NE(scene->createDialog(run(std::string("return {class = 'Dialog', name = '") + name + "'}")),
                  nullptr);
    // Two were created here and one is left over from the start of the running shift, which makes
    // three.
    EXPECT_EQ(openCards("DIALOG_SHIFTBEGIN"), 3);
    level->flow().onShiftStartBegin();
    EXPECT_EQ(openCards("DIALOG_SHIFTBEGIN"), 1);
    EXPECT_EQ(openCards("DIALOG_SHIFTEND"), 0);
    // Together with the card just opened this makes two begin cards, so the finish must clear them
    // all and not only the first one found.
    ASSERT_NE(scene->createDialog(run("return {class = 'Dialog', name = 'DIALOG_SHIFTBEGIN'}")), nullptr);
    level->flow().shiftFinish();
    EXPECT_EQ(openCards("DIALOG_SHIFTBEGIN"), 0);
    EXPECT_EQ(openCards("DIALOG_SHIFTEND"), 1);
}

TEST_F(ShiftFlowTest, WithoutAPostShiftAnimationTheEventHearsOfTheFinishBeforeTheResults)
{
    struct Case
    {
        const char* name;
        const char* animation;
        const char* order;
    };
    const Case cases[] = {
        {"no animation", "", "event results "},
        {"an animation", "createPostShiftAnimation = function(self) heard = heard .. 'animation ' end,",
         "animation event "},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        run("heard = ''");
        // The level's own onShiftFinish is replaced, so the results step writes a word instead of
        // opening its card. The event has a function of the same name, and the string keeps the
        // order in which they ran.
        CareLevel* level = runningShift(wardDescription(
            std::string(c.animation) +
            "onShiftFinish = function(self) heard = heard .. 'results ' end, "
            "eventDesc = {class = 'Event', onShiftFinish = function(self) heard = heard .. 'event ' end}"));
        ASSERT_NE(level, nullptr);
        level->flow().shiftFinish();
        // With an animation the results must not have been reached yet, so their word is missing
        // from the expected string.
        EXPECT_EQ(text("heard"), c.order);
        scene->removeAllDialogs();
        levels->context.releaseCurrent();
        step(0);
    }
}

TEST_F(ShiftFlowTest, TheCardThatLeadsToTheShopLeavesTheSceneAndANonDialogIsPassedOver)
{
    struct Case
    {
        const char* name;
        const char* argument;
        // The card's own Lua hide, when it has one: the card goes its way.
        const char* hide;
        bool cardLeavesAtOnce;
    };
    const Case cases[] = {
        {"a card without a hide of its own", "card", "", true},
        {"a card with its own hide", "card", "hides = hides + 1", false},
        {"no argument", "nil", "", false},
        {"a node that is no dialog", "level", "", false},
        {"a number", "5", "", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CareLevel* level = runningShift(wardDescription());
        ASSERT_NE(level, nullptr);
        scene->removeAllDialogs();
        Tovan2::Dialog* card =
            scene->createDialog(run("return {class = 'Dialog', name = 'DIALOG_SHIFTEND'}"));
        ASSERT_NE(card, nullptr);
        scene->addChild(card);
        card->show();
        // The card's table becomes a global so that the script below can pass the card by name.
        // Every row sets it, including those that pass something else and expect the card to stay.
        host->getGlobals()["card"] = card->getLuaTable();
        run("hides = 0");
        if (*c.hide)
            run(std::string("card.hide = function(self) ") + c.hide + " end");
        // The room and shift must be taken over whatever the first argument is, so 3 and 2 are
        // checked in every row, also for nil and for a number.
        run(std::string("level:enterShop(") + c.argument + ", 3, 2)");
        EXPECT_EQ(profile->getRoomId(), 3);
        EXPECT_EQ(profile->getShiftId(), 2);
        EXPECT_FALSE(level->flow().getAutoStartShift());
        EXPECT_EQ(number("hides"), *c.hide ? 1 : 0);
        // A card with its own hide is only told to hide and must still be in the scene afterwards;
        // taking it out is then up to that function.
        EXPECT_EQ(card->isObsolete(), c.cardLeavesAtOnce);
        EXPECT_EQ(scene->findDialog("DIALOG_SHIFTEND") == nullptr, c.cardLeavesAtOnce);
        // Clears the global so that Lua no longer refers to the card when the dialogs are removed.
        run("card = nil");
        scene->removeAllDialogs();
        levels->context.releaseCurrent();
        step(0);
        // enterShop has moved the profile to 3-2. Without going back to 2-3, the next row would
        // find the expected numbers there before its call.
        profile->setShiftIdAndFile(2, 3);
    }
}

// The cancel runs through the hero's tasks and calls out to scripts on the way. The desk's script
// changes that very list, or drops the hero, in the middle of the walk.
TEST_F(ShiftFlowTest, ARightClickCancelSurvivesWorkObjectsThatChangeTheHeroOrItsTasks)
{
    struct Case
    {
        const char* name;
        bool dropHero;
        // The work objects told of the cancel: those of the hero's list at the click, while it lives.
        int told;
    };
    const Case cases[] = {{"new tasks for the hero", false, 2}, {"the hero gone", true, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CareLevel* level =
            runningShift(wardDescription("objects = {{class = 'Character', name = 'hero', x = 10, y = 10}, "
                                         "{class = 'Object', name = 'desk', x = 60, y = 60}}"));
        ASSERT_NE(level, nullptr);
        scene->removeAllDialogs();
        // The test holds a reference of its own, so the hero goes only when the callback lets go
        // of this one too.
        Tovan2::SmartPtr<Character> hero(dynamic_cast<Character*>(level->objects().findObject("hero")));
        Object* desk = level->objects().findObject("desk");
        ASSERT_NE(hero, nullptr);
        ASSERT_NE(desk, nullptr);
        level->tasks().setHero(hero.get());
        std::vector<std::shared_ptr<WorkTask>> works;
        for (int n = 0; n < 2; ++n)
        {
            auto work = std::dynamic_pointer_cast<WorkTask>(
                factory->createObjectFromLua(run("return {class = 'WorkTask', target = 'desk'}")));
            ASSERT_NE(work, nullptr);
            // The task names its target as text. It must have found the desk, or the desk's
            // callback would never be called.
            ASSERT_EQ(work->getTargetObject(), desk);
            works.push_back(work);
            hero->appendTask(work);
        }
        int told = 0;
        Character* walker = hero.get();
        // The callback captures this round's variables by reference, so the global is set to nil
        // before the round ends.
        defineNative("onDeskCancel",
                     [&]()
                     {
                         ++told;
                         if (c.dropHero)
                         {
                             // The order matters: the level forgets its hero first, then the
                             // tree's reference is released, and the test's pointer goes last. The
                             // walker pointer must not be used after that.
                             level->tasks().setHero(nullptr);
                             // Out of the tree, whose reference the detach hands over, then gone.
                             Tovan2::GameTree::detach(walker);
                             walker->release();
                             hero = nullptr;
                             return;
                         }
                         // Enough to move the hero's list elsewhere in memory.
                         for (int n = 0; n < 64; ++n)
                             walker->appendTask(works[0]);
                     });
        desk->getLuaTable()["onCancelChain"] = run("return function(self, task) onDeskCancel() end");
        level->onMouseRightDown(nullptr);
        level->onMouseRightUp(nullptr);
        // In the first row each of the two calls appends 64 more tasks with the same target, yet
        // only the two present at the click are told. In the second the hero is gone after the
        // first call, so the other task is not told.
        EXPECT_EQ(told, c.told);
        run("onDeskCancel = nil");
        levels->context.releaseCurrent();
        step(0);
    }
}

// One condition is changed at a time on the same level, so each check shows the effect of a single
// step.
TEST_F(ShiftFlowTest, InputReachesTheWardOnlyInAnActiveShiftWithNoDialogButHints)
{
    CareLevel* level =
        runningShift(wardDescription("objects = {{class = 'Character', name = 'hero', x = 10, y = 10}}"));
    ASSERT_NE(level, nullptr);
    // Without a hero nobody is directed.
    EXPECT_FALSE(level->isInputEnabled());
    level->tasks().setHero(level->objects().findObject("hero"));
    // The begin card is still open.
    EXPECT_FALSE(level->isInputEnabled());
    scene->removeAllDialogs();
    EXPECT_TRUE(level->isInputEnabled());
    Tovan2::Dialog* hint = scene->createDialog(run("return {class = 'Dialog', name = 'DIALOG_HINT'}"));
    ASSERT_NE(hint, nullptr);
    // A dialog is open again, but one with the hint's name does not block input as the begin card
    // did.
    EXPECT_TRUE(level->isInputEnabled());
    level->startStory();
    EXPECT_FALSE(level->isInputEnabled());
    // The story ends before the shift is finished, so the last refusal comes from the finish and
    // not from the story.
    level->endStory();
    level->flow().shiftFinish();
    EXPECT_FALSE(level->isInputEnabled());
}

} // namespace
} // namespace gametest
