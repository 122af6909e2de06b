// The work station's Lua face, its cure callbacks and its clocks.
#include "game/care/characters/CareCharacter.h"
#include "game/world/marks/ClockSprite.h"
#include "game/world/timer/Timer.h"
#include "tests/game/care/stations/WorkStationTest.h"

#include <gtest/gtest.h>

namespace
{

using gametest::WorkStationTest;

// Checks how a work station and Lua scripts work together, and what the station shows during work
// and cure. The usual path is a patient entering, onWorkStart, work steps, onWorkFinish, which
// begins the cure, and then ticks of the station until the cure ends. Script callbacks write to a
// global log through rec, and logText joins it for comparison. The later tests follow the clocks,
// the icons of waiting patients and a patient who is freed in the middle of the work.
class WorkStationLuaTest : public WorkStationTest
{
protected:
    void SetUp() override
    {
        WorkStationTest::SetUp();
        // rec looks up the global log on each call, so a test can start over by assigning a new
        // table to it.
        run("log = {}\nfunction rec(entry) log[#log + 1] = entry end\n"
            "function logText() return table.concat(log, ' ') end");
    }

    // The treatment runs and its work finishes; the cure starts.
    std::shared_ptr<WorkTask> workThrough(WorkStation* at)
    {
        // A patient must already have entered: with nobody there the work step reports the end at
        // once and the check for false fails. onWorkFinish is called directly, so the step's
        // duration does not have to pass.
        std::shared_ptr<WorkTask> task = heroWork(at);
        EXPECT_TRUE(at->onWorkStart(task.get()));
        EXPECT_FALSE(workStep(at, *task, 16));
        at->onWorkFinish(task.get());
        return task;
    }
};

TEST_F(WorkStationLuaTest, ScriptsReadAndWriteTheFlags)
{
    WorkStation* at = readyStation("name = 'bed', treatment1 = 'xray'");
    run("bed.autoStart = true; bed.heartsToReward = 3; bed.needsPatient = false; bed.acceptsGender = 'male'");
    EXPECT_TRUE(at->isAutoStart());
    EXPECT_EQ(at->getHeartsToReward(), 3);
    EXPECT_FALSE(at->getNeedsPatient());
    EXPECT_EQ(at->getAcceptsGender(), "male");
    EXPECT_TRUE(
        truth("bed.autoStart == true and bed.heartsToReward == 3 and bed.waitingForPatient == false"));
    // The built-in hooks answer false. For the update this means the cure goes on, as true is the
    // answer that ends it.
    EXPECT_TRUE(truth("bed:onCureStart() == false and bed:default_onCureUpdate(16) == false"));
}

TEST_F(WorkStationLuaTest, RewardPatientFromScriptsTakesOnlyPatients)
{
    readyStation("name = 'bed', treatment1 = 'xray', heartsToReward = 2");
    Patient* ann = patient("ann", "{'xray'}");
    // The hero, nil and the station itself are passed over without effect, so ann's health stays
    // at 1.
    run("bed.heartsToReward = 2; bed:rewardPatient(hero); bed:rewardPatient(nil); bed:rewardPatient(bed)");
    EXPECT_EQ(ann->getHealth(), 1);
    run("bed:rewardPatient(ann)");
    // The starting health of 1 plus the two hearts of the station.
    EXPECT_EQ(ann->getHealth(), 3);
}

TEST_F(WorkStationLuaTest, AScriptsCureUpdateEndsTheCureEarly)
{
    // The cure would take 60000 ms, so the 50 ms ticked below can end it only through the script's
    // answer.
    addStep("{class = 'Step', value = 'xray', duration = 1000, cureDuration = 60000}");
    // The callback records first and counts afterwards, so it is the third update that returns
    // true.
    WorkStation* at = readyStation("name = 'bed', treatment1 = 'xray',"
                                   "onCureUpdate = function(self, ms) rec(ms) return #log >= 3 end,"
                                   "onCureFinish = function(self) rec('finish') end");
    run("log = {}");
    Patient* ann = patient("ann", "{'xray'}");
    at->enterCharacter(ann);
    workThrough(at);
    // Two ticks more than needed: once the cure has ended they must add neither an update nor a
    // second finish to the log.
    for (int i = 0; i < 5; ++i)
        at->tick(10);
    EXPECT_EQ(text("logText()"), "10 10 10 finish");
    EXPECT_FALSE(at->isCuring());
    // The third update ends the cure before its own 10 ms are added, so the timer stays at 20.
    EXPECT_EQ(at->getCureTimer()->getTime(), 20);
    // A cure ended by the script still counts as a step done.
    EXPECT_EQ(ann->getDisease()->getStep(), 1);
}

TEST_F(WorkStationLuaTest, ClocksShowWhileTheStepAsksForThem)
{
    struct Case
    {
        const char* name;
        const char* stepFlags;
        const char* stationFields;
        bool expectedWorkClock;
        bool expectedCureClock;
    };
    // Both step flags are on unless switched off, as the first case shows. A station without
    // clockPos shows no clock, whatever its step asks for.
    const Case cases[] = {
        {"both clocks", "", "clockPos = {0, -40}", true, true},
        {"no work clock", "showWorkClock = false", "clockPos = {0, -40}", false, true},
        {"no cure clock", "showCureClock = false", "clockPos = {0, -40}", true, false},
        {"station without clocks", "", "", false, false},
    };
    for (const Case& c : cases)
    {
        // Every case defines the xray step anew, so the previous one is cleared first.
        care.treatments.clear();
        addStep(std::string("{class = 'Step', value = 'xray', duration = 1000, cureDuration = 1000, ") +
                c.stepFlags + "}");
        WorkStation* at = readyStation(std::string("treatment1 = 'xray', ") + c.stationFields);
        Patient* ann = patient(c.name, "{'xray'}");
        at->enterCharacter(ann);
        std::shared_ptr<WorkTask> task = heroWork(at);
        ASSERT_TRUE(at->onWorkStart(task.get())) << c.name;
        workStep(at, *task, 16);
        workStep(at, *task, 16);
        EXPECT_EQ(at->getClock() != nullptr, c.expectedWorkClock) << c.name;
        at->onWorkFinish(task.get());
        // The work clock goes with the work, and the cure clock appears only on the station's next
        // tick.
        EXPECT_EQ(at->getClock(), nullptr) << c.name;
        at->tick(16);
        EXPECT_EQ(at->getClock() != nullptr, c.expectedCureClock) << c.name;
        // 1500 ms outlast the cure of 1000 ms, and the clock must go when the cure ends.
        for (int i = 0; i < 3; ++i)
            at->tick(500);
        EXPECT_FALSE(at->isCuring()) << c.name;
        EXPECT_EQ(at->getClock(), nullptr) << c.name;
    }
}

TEST_F(WorkStationLuaTest, ArrivalsAndDeparturesRefreshTheWaitingPatientsIcons)
{
    addImage("icons", "ICON_BED", 20, 20);
    addTimedStep("xray", 1000);
    WorkStation* at = readyStation("name = 'bed', treatment1 = 'xray', stationIcon = 'ICON_BED:icons'");
    Patient* ann = patient("ann", "{'xray'}");
    Patient* bob = patient("bob", "{'xray'}");
    Patient* cara = patient("cara", "{'xray'}");
    // A dragged patient gets no icon, although cara needs the same treatment as bob.
    cara->setState(PatientState::DRAG);
    care.patients = {ann, bob, cara};
    // Being on the way is enough: ann goes without an icon while bob, still waiting, gets one.
    at->comeIn(ann);
    EXPECT_EQ(ann->getOverhead(), nullptr);
    EXPECT_NE(bob->getOverhead(), nullptr);
    EXPECT_EQ(cara->getOverhead(), nullptr);

    // Taken off by hand, so that finding it again below shows that ann's coming and going
    // refreshed it.
    bob->removeOverhead(false);
    at->enterCharacter(ann);
    at->leaveCharacter(ann);
    EXPECT_NE(bob->getOverhead(), nullptr);
    EXPECT_EQ(cara->getOverhead(), nullptr);
    care.patients.clear();
}

TEST_F(WorkStationLuaTest, ACharacterFreedOnTheStationIsNoLongerTreated)
{
    addTimedStep("xray", 1000);
    WorkStation* at = readyStation("name = 'bed', treatment1 = 'xray'");
    // The test holds this patient in a smart pointer of its own, so that it can let go of it
    // halfway through.
    Tovan2::SmartPtr<CareCharacter> ann(new CareCharacter());
    ann->set(run("return {name = 'ann'}"));
    ann->setDisease(disease("{class = 'Disease', steps = {'xray'}}"));
    at->enterCharacter(ann.get());
    std::shared_ptr<WorkTask> task = heroWork(at);
    ASSERT_TRUE(at->onWorkStart(task.get()));
    // The level takes the patient out of the ward and frees it.
    Tovan2::WeakRef<CareCharacter> gone(ann.get());
    // The purge takes the marked patient out of the tree, and clearing ann then drops the test's
    // own hold. While either remained, the weak reference would not read null.
    ann->setObsolete(true);
    Tovan2::GameTree::purgeObsolete(root.get());
    ann = nullptr;
    ASSERT_EQ(gone.peek(), nullptr);
    // The station's place must read as null once its occupant is gone, not keep the old pointer.
    EXPECT_EQ(at->getOccupant(0), nullptr);
    // Nobody is there or coming: the wait ends with the work.
    EXPECT_TRUE(workStep(at, *task, 16));
    // Finishing has to cope with an empty place and leave no cure running.
    at->onWorkFinish(task.get());
    for (int i = 0; i < 3; ++i)
        at->tick(500);
    EXPECT_FALSE(at->isCuring());
}

} // namespace
