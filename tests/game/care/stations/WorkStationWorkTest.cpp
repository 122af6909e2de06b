// The work station's treatment, cure and reward.
#include "game/care/characters/CareCharacter.h"
#include "game/world/timer/Timer.h"
#include "tests/game/care/stations/WorkStationTest.h"

#include <gtest/gtest.h>

namespace
{

using gametest::WorkStationTest;

// Runs a work station through one treatment: a patient is placed, the hero's task starts, work
// updates pass until the treatment ends, the task finishes and ticks carry the cure to its end,
// where the disease moves to its next step and hearts may be paid. Most tests make these calls by
// hand in that order, so they can stop between two phases and look at the state; the last one
// leaves the order to the task system. Station callbacks written in Lua report through a log that
// lives as long as the test.
class WorkStationWorkTest : public WorkStationTest
{
protected:
    void SetUp() override
    {
        WorkStationTest::SetUp();
        // rec looks up the global log at each call, so a test can empty it by assigning a new
        // table, and the callbacks already installed write to that one.
        run("log = {}\nfunction rec(entry) log[#log + 1] = entry end\n"
            "function logText() return table.concat(log, ' ') end");
    }

    // A patient of the given health, due for x-ray then plaster, in the profile's gender.
    Patient* xrayPatient(const std::string& name = "ann", const std::string& gender = "female")
    {
        Patient* made = patient(name, "{'xray', 'plaster'}");
        // The profile is filled by hand because the gender cases compare it with the station's
        // acceptsGender.
        made->editProfile().name = name;
        made->editProfile().gender = gender;
        return made;
    }

    // Treatment from the hero's arrival to the end of the cure, on a patient placed already.
    void treat(WorkStation* at, int cureStepMs = 1000)
    {
        // The task is never given to the task system here, so nothing but this helper advances it.
        std::shared_ptr<WorkTask> task = heroWork(at);
        // A failed assertion leaves only this helper; the calling test goes on and fails at its
        // own checks.
        ASSERT_TRUE(at->onWorkStart(task.get()));
        // The bound of 100 steps turns a treatment that never ends into a failed check instead of
        // a hang; the cure loop below is bounded for the same reason.
        for (int i = 0; i < 100 && !workStep(at, *task, 1000); ++i)
        {
        }
        at->onWorkFinish(task.get());
        for (int i = 0; i < 100 && at->isCuring(); ++i)
            at->tick(cureStepMs);
    }
};

TEST_F(WorkStationWorkTest, NewStationsFirstUpdateEndsAnEmptyCureOnce)
{
    // Made with station() and not readyStation(), since the first tick, which readyStation() would
    // use up, is what is being tested.
    WorkStation* at = station("name = 'bed', onCureFinish = \"function(self) rec('finish') end\"");
    ASSERT_NE(at, nullptr);
    EXPECT_TRUE(at->isCuring());
    for (int i = 0; i < 3; ++i)
        at->tick(16);
    // Three ticks leave a single entry, so the later two did not end the cure again.
    EXPECT_EQ(text("logText()"), "finish");
    EXPECT_FALSE(at->isCuring());
    EXPECT_EQ(at->getClock(), nullptr);
    EXPECT_TRUE(care.hearts.empty());
}

TEST_F(WorkStationWorkTest, TreatmentKeysStopAtTheFirstGapAndSkipDuplicates)
{
    struct Case
    {
        const char* keys;
        std::vector<std::string> expected;
    };
    // Keys are read from treatment1 upwards. A repeated id is dropped but reading goes on, so
    // xray, xray, cast gives xray and cast. A missing number ends the list, so treatment3 is lost
    // without treatment2, and a value that is not a string, such as 7, ends it too.
    const Case cases[] = {
        {"treatment1 = 'xray', treatment2 = 'xray', treatment3 = 'cast'", {"xray", "cast"}},
        {"treatment1 = 'xray', treatment3 = 'cast'", {"xray"}},
        {"treatment2 = 'cast'", {}},
        {"treatment1 = 'xray', treatment2 = 7, treatment3 = 'cast'", {"xray"}},
    };
    for (const Case& c : cases)
    {
        WorkStation* at = readyStation(c.keys);
        ASSERT_NE(at, nullptr) << c.keys;
        EXPECT_EQ(at->getTreatments(), c.expected) << c.keys;
        for (const std::string& id : c.expected)
            EXPECT_TRUE(at->offersTreatment(id)) << c.keys;
        EXPECT_FALSE(at->offersTreatment("other")) << c.keys;
    }
}

TEST_F(WorkStationWorkTest, LevelValuesShortenTheWorkButNotTheCure)
{
    addStep("{class = 'Step', value = 'xray', duration = 8000, cureDuration = 3000}");
    // Only workDuration is halved; every other value the level is asked for comes back as its
    // default.
    level.values = [](const std::string& name, float defaultValue, SpriteExt*)
    { return name == "workDuration" ? defaultValue / 2.0f : defaultValue; };
    WorkStation* at = readyStation("treatment1 = 'xray'");
    Patient* ann = xrayPatient();
    at->enterCharacter(ann);

    std::shared_ptr<WorkTask> task = heroWork(at);
    ASSERT_TRUE(at->onWorkStart(task.get()));
    // Starting the work leaves the timer endless; the real length is set by the first work update,
    // here 8000 / 2 = 4000 ms.
    EXPECT_TRUE(task->getTimer().isInfinite());
    EXPECT_FALSE(workStep(at, *task, 16));
    EXPECT_EQ(task->getTimer().getDuration(), 4000);
    EXPECT_EQ(ann->getPatientState(), PatientState::WORKING_IN_STATION);
    at->onWorkFinish(task.get());
    EXPECT_TRUE(at->isCuring());
    EXPECT_EQ(at->getCureTimer()->getDuration(), 3000);
}

TEST_F(WorkStationWorkTest, HeroWaitingAtAnEmptyStationIsCountedOnce)
{
    addTimedStep("xray", 1000);
    struct Case
    {
        bool patientComing;
    };
    for (const Case c : {Case{true}, Case{false}})
    {
        // Both cases share the progress object, so the count has to start from zero again.
        progress.heroWaits = 0;
        WorkStation* at = readyStation("treatment1 = 'xray'");
        Patient* ann = xrayPatient();
        // comeIn announces the patient without placing her. The station waits in both cases, but
        // only an announced patient keeps the work alive past the first update.
        if (c.patientComing)
            at->comeIn(ann);
        std::shared_ptr<WorkTask> task = heroWork(at);
        ASSERT_TRUE(at->onWorkStart(task.get()));
        EXPECT_TRUE(at->isWaitingForPatient());
        const bool ended = workStep(at, *task, 16);
        EXPECT_EQ(ended, !c.patientComing) << c.patientComing;
        if (c.patientComing)
        {
            // The wait is not counted yet while the patient is on her way; it is counted once by
            // the time she is under treatment, and the further step must not add another.
            EXPECT_EQ(progress.heroWaits, 0);
            EXPECT_FALSE(workStep(at, *task, 16));
            at->enterCharacter(ann);
            EXPECT_FALSE(workStep(at, *task, 16));
            EXPECT_EQ(ann->getPatientState(), PatientState::WORKING_IN_STATION);
            EXPECT_FALSE(workStep(at, *task, 16));
        }
        EXPECT_EQ(progress.heroWaits, 1) << c.patientComing;
        EXPECT_FALSE(at->isWaitingForPatient());
    }
}

TEST_F(WorkStationWorkTest, DoubleHeartGaugeDecidesTheHearts)
{
    addTimedStep("xray", 1000);
    struct Case
    {
        const char* name;
        bool autoStart;
        int gaugeTime;
        int heartsAtPlacing;
        int expectedHearts;
    };
    // Each value set at placing differs from the expected one where the gauge should decide: 500
    // of 1000 ms raises 1 to 2, a full 1000 ms lowers 2 to 1. With autoStart the run-out gauge is
    // ignored and 2 stays.
    const Case cases[] = {
        {"gauge running", false, 500, 1, 2},
        {"gauge run out", false, 1000, 2, 1},
        {"auto start keeps its value", true, 1000, 2, 2},
    };
    for (const Case& c : cases)
    {
        WorkStation* at =
            readyStation(std::string("treatment1 = 'xray', autoStart = ") + (c.autoStart ? "true" : "false"));
        Patient* ann = xrayPatient(c.name);
        at->enterCharacter(ann);
        // Set after the patient has entered, so that placing her cannot replace the value.
        at->setHeartsToReward(c.heartsAtPlacing);
        Timer& gauge = ann->getDoubleHeartTimer();
        gauge.setDuration(1000);
        gauge.setActive(true);
        gauge.reset();
        gauge.update(c.gaugeTime);
        ASSERT_EQ(gauge.getTime(), c.gaugeTime) << c.name;
        treat(at);
        EXPECT_EQ(at->getHeartsToReward(), c.expectedHearts) << c.name;
        // The patient starts with one heart, so a reward of 2 gives a health of 3.
        EXPECT_EQ(ann->getHealth(), 1 + c.expectedHearts) << c.name;
    }
}

TEST_F(WorkStationWorkTest, CureStartAnsweringTrueEndsTheCureInTheSameCall)
{
    addStep("{class = 'Step', value = 'xray', duration = 1000, cureDuration = 5000}");
    WorkStation* at =
        readyStation("treatment1 = 'xray', onCureStart = function(self) rec('start') return true end,"
                     "onCureFinish = function(self) rec('finish') end");
    // The first update inside readyStation() has already logged the end of the empty cure; without
    // clearing, that entry would stand before the two expected ones.
    run("log = {}");
    Patient* ann = xrayPatient();
    at->enterCharacter(ann);
    std::shared_ptr<WorkTask> task = heroWork(at);
    ASSERT_TRUE(at->onWorkStart(task.get()));
    workStep(at, *task, 16);
    // No tick follows, so the 5000 ms cure can only have ended inside this call, because
    // onCureStart answered true.
    at->onWorkFinish(task.get());
    EXPECT_EQ(text("logText()"), "start finish");
    EXPECT_FALSE(at->isCuring());
    EXPECT_EQ(ann->getDisease()->getStep(), 1);
    EXPECT_EQ(ann->getPatientState(), PatientState::IDLE);
    EXPECT_EQ(ann->getHealth(), 2);
}

TEST_F(WorkStationWorkTest, AfterTheCureThePatientIsIdleAndItsNextStepIsDue)
{
    addStep("{class = 'Step', value = 'xray', duration = 1000, cureDuration = 2000}");
    addTimedStep("plaster", 1000);
    WorkStation* at = readyStation("treatment1 = 'xray', treatment2 = 'plaster'");
    Patient* ann = xrayPatient();
    at->enterCharacter(ann);
    // Ticks of 500 ms take the 2000 ms cure through several updates instead of one or two.
    treat(at, 500);
    EXPECT_EQ(ann->getPatientState(), PatientState::IDLE);
    EXPECT_EQ(ann->getDisease()->getStep(), 1);
    EXPECT_TRUE(at->isOccupant(ann));
    // The step now due is plaster, which the station offers as treatment2, so the patient can stay
    // where she is.
    EXPECT_TRUE(at->acceptsDisease(ann->getDisease().get()));
    // The same station takes the next step.
    std::shared_ptr<WorkTask> next = heroWork(at);
    EXPECT_TRUE(at->onWorkStart(next.get()));
}

TEST_F(WorkStationWorkTest, ThePatientIsRewardedOnlyWhenTheStationPaysForTheStep)
{
    addTimedStep("xray", 1000);
    addStep("{class = 'Step', value = 'puzzle', miniGame = 'Puzzle'}");
    struct Case
    {
        const char* name;
        const char* stationFields;
        const char* gender;
        int expectedHealth;
    };
    // A gender the station does not accept stops neither the placing nor the treatment: the step
    // still advances, but the heart is not paid and health stays at 1.
    const Case cases[] = {
        {"timed step", "treatment1 = 'xray'", "female", 2},
        {"other gender", "treatment1 = 'xray', acceptsGender = 'male'", "female", 1},
        {"same gender", "treatment1 = 'xray', acceptsGender = 'female'", "female", 2},
    };
    for (const Case& c : cases)
    {
        WorkStation* at = readyStation(c.stationFields);
        Patient* ann = xrayPatient(c.name, c.gender);
        at->enterCharacter(ann);
        treat(at);
        EXPECT_EQ(ann->getDisease()->getStep(), 1) << c.name;
        EXPECT_EQ(ann->getHealth(), c.expectedHealth) << c.name;
    }
}

TEST_F(WorkStationWorkTest, OnlyPatientsAreHandedToRewardPatient)
{
    addTimedStep("xray", 1000);
    struct Case
    {
        const char* className;
        const char* expectedLog;
    };
    for (const Case c : {Case{"Character", ""}, Case{"Patient", "rewarded"}})
    {
        // The callback logs 'nil' when it is called without a patient, so the empty log expected
        // for a plain Character means that it was not called at all.
        WorkStation* at = readyStation("treatment1 = 'xray', rewardPatient = function(self, p) "
                                       "rec(p and 'rewarded' or 'nil') end");
        run("log = {}");
        auto* character = inGameLayer<CareCharacter>(std::string("{class = '") + c.className + "'}");
        ASSERT_NE(character, nullptr) << c.className;
        character->setDisease(disease("{class = 'Disease', steps = {'xray'}}"));
        at->enterCharacter(character);
        treat(at);
        EXPECT_EQ(character->getPatientState(), PatientState::IDLE) << c.className;
        EXPECT_EQ(text("logText()"), c.expectedLog) << c.className;
    }
}

TEST_F(WorkStationWorkTest, WorkIsRefusedWhileCuringAndForAStepNotOffered)
{
    addStep("{class = 'Step', value = 'xray', duration = 1000, cureDuration = 5000}");
    WorkStation* at = readyStation("treatment1 = 'xray'");
    // Bob can be placed although his due step is not offered; it is the start of the work that is
    // refused.
    Patient* bob = patient("bob", "{'plaster'}");
    at->enterCharacter(bob);
    std::shared_ptr<WorkTask> refused = heroWork(at);
    EXPECT_FALSE(at->onWorkStart(refused.get()));
    // Frees the station for the next patient.
    at->leaveCharacter(bob);

    Patient* ann = xrayPatient();
    at->enterCharacter(ann);
    std::shared_ptr<WorkTask> task = heroWork(at);
    ASSERT_TRUE(at->onWorkStart(task.get()));
    workStep(at, *task, 16);
    at->onWorkFinish(task.get());
    // No tick has passed since the work finished, so the 5000 ms cure is still running when the
    // second task tries to start.
    ASSERT_TRUE(at->isCuring());
    std::shared_ptr<WorkTask> during = heroWork(at);
    EXPECT_FALSE(at->onWorkStart(during.get()));
}

TEST_F(WorkStationWorkTest, TheHerosWorkTaskRunsTheTreatmentThroughTheTaskSystem)
{
    addStep("{class = 'Step', value = 'xray', duration = 300, cureDuration = 200}");
    WorkStation* at = readyStation("name = 'bed', treatment1 = 'xray', workPos = {0, 0}");
    // The hero already stands on the work position, so no walking time has to be allowed for.
    hero->setLocation(0.0f, 0.0f);
    Patient* ann = xrayPatient();
    at->enterCharacter(ann);
    system->addTask(heroWork(at));
    // 60 frames of 20 ms make 1200 ms, well over the 300 ms of work and 200 ms of cure.
    for (int i = 0; i < 60; ++i)
        frame(20);
    EXPECT_EQ(ann->getDisease()->getStep(), 1);
    EXPECT_EQ(ann->getHealth(), 2);
    EXPECT_TRUE(at->isWorkDone());
}

} // namespace
