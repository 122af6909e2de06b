/*
 * Checks a treatment step from its Lua description to its effect on a worker. The first tests feed
 * single keys to the step and look at the values it keeps, among them the defaults that stay when
 * a value is of the wrong type. Others read the step from scripts and look up the stations that
 * offer it. The last group hands a recording worker to applyWork and compares the animation asked
 * for, the frame time that results and the sound that is played.
 */
#include "game/care/disease/Step.h"
#include "game/world/stations/Station.h"
#include "tests/support/game/CareTest.h"
#include "tests/support/game/TestSounds.h"

#include "engine/media/sound/SoundValues.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace gametest
{
namespace
{

// A station that offers the treatments it lists.
class StepOfferingStation : public Station
{
public:
    // Inside the initialiser's brackets the name means the parameter, so the list is moved from
    // the argument into the field.
    StepOfferingStation(const std::string& name, std::vector<std::string> offers) : offers(std::move(offers))
    {
        setName(name);
    }
    // Compares whole strings with the listed offers. The station's own name plays no part, so
    // "bed" can offer XRAY.
    bool offersTreatment(const std::string& treatment) override
    {
        return std::find(offers.begin(), offers.end(), treatment) != offers.end();
    }
    std::vector<std::string> offers;
};

class StepTest : public CareTest
{
};

TEST_F(StepTest, NewStepHasItsDefaults)
{
    Step* step = addStep("{class = 'Step'}");
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->getType(), "station");
    EXPECT_EQ(step->getValue(), "");
    EXPECT_EQ(step->getAnimationCycles(), -1);
    EXPECT_EQ(step->getAnimationWhenFinished(), -1);
    EXPECT_EQ(step->getAnimationFrameTime(), 100);
    EXPECT_EQ(step->getDuration(), 0);
    EXPECT_EQ(step->getCureDuration(), 0);
    EXPECT_TRUE(step->getAllowDetour());
    EXPECT_TRUE(step->getShowWorkClock());
    EXPECT_TRUE(step->getShowCureClock());
}

struct DurationCase
{
    // Lua source placed inside the step's description, so the order of the keys is the order
    // written here.
    const char* keys;
    int duration;
};

class StepDurationTest : public StepTest, public ::testing::WithParamInterface<DurationCase>
{
};

// A miniGame that is a string with content turns the duration into −1, whether it stands before or
// after the duration key. An empty string or a number in its place leaves 5000 as it is. A
// duration given as a string is not read at all and stays at its default, 0.
TEST_P(StepDurationTest, MiniGameStepHasNoTimedWork)
{
    Step* step = addStep(std::string("{class = 'Step', ") + GetParam().keys + "}");
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->getDuration(), GetParam().duration);
}

INSTANTIATE_TEST_SUITE_P(Cases, StepDurationTest,
                         ::testing::Values(DurationCase{"duration = 5000", 5000},
                                           DurationCase{"miniGame = 'Pills', duration = 5000", -1},
                                           DurationCase{"duration = 5000, miniGame = 'Pills'", -1},
                                           DurationCase{"miniGame = '', duration = 5000", 5000},
                                           DurationCase{"miniGame = 7, duration = 5000", 5000},
                                           DurationCase{"duration = '5000'", 0}));

struct EndModeCase
{
    // Lua source of the value, with its quotes where it is a string; "nil" is the same as leaving
    // the key out.
    const char* value;
    int mode;
};

class StepEndModeTest : public StepTest, public ::testing::WithParamInterface<EndModeCase>
{
};

// The name has to match exactly, case included, and whatever is not one of the three names leaves
// the default −1. The number 2 is refused too, although 'stay' is stored as 2.
TEST_P(StepEndModeTest, EndModeIsReadByName)
{
    Step* step = addStep(std::string("{class = 'Step', animationWhenFinished = ") + GetParam().value + "}");
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->getAnimationWhenFinished(), GetParam().mode);
}

INSTANTIATE_TEST_SUITE_P(Cases, StepEndModeTest,
                         ::testing::Values(EndModeCase{"nil", -1}, EndModeCase{"'rewind'", 0},
                                           EndModeCase{"'default'", 1}, EndModeCase{"'stay'", 2},
                                           EndModeCase{"'STAY'", -1}, EndModeCase{"'loop'", -1},
                                           EndModeCase{"2", -1}));

TEST_F(StepTest, WrongTypesAreIgnoredKeyByKey)
{
    // Each key is judged by itself, so a bad one neither stops the others nor changes its own
    // default. A 0 is not a boolean here and leaves showWorkClock true, the string 'no' leaves
    // allowDetour true, and 2500.9 is cut to 2500.
    Step* step =
        addStep("{class = 'Step', type = 3, value = 'XRAY', workIcon = {}, animationCycles = 'two',"
                " showWorkClock = 0, showCureClock = false, cureDuration = 2500.9, allowDetour = 'no'}");
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->getType(), "station");
    EXPECT_EQ(step->getValue(), "XRAY");
    EXPECT_EQ(step->getWorkIcon(), "");
    EXPECT_EQ(step->getAnimationCycles(), -1);
    EXPECT_TRUE(step->getShowWorkClock());
    EXPECT_FALSE(step->getShowCureClock());
    EXPECT_EQ(step->getCureDuration(), 2500);
    EXPECT_TRUE(step->getAllowDetour());
}

TEST_F(StepTest, ScriptsReadButCannotWriteTheProperties)
{
    Step* step =
        addStep("{class = 'Step', value = 'XRAY', miniGame = 'Bones', workIcon = 'ICON_XRAY',"
                " workSound = 'SND_XRAY', cureDuration = 3000, allowDetour = false, showWorkClock = false}");
    ASSERT_NE(step, nullptr);
    step->getLuaTable().push();
    lua_setglobal(L, "step");
    EXPECT_EQ(text("step.value .. '/' .. step.type .. '/' .. step.miniGame .. '/' .. step.workIcon .. '/' .. "
                   "step.workSound"),
              "XRAY/station/Bones/ICON_XRAY/SND_XRAY");
    // No duration is given in the description; the −1 comes from the miniGame key.
    EXPECT_EQ(number("step.duration"), -1);
    EXPECT_EQ(number("step.cureDuration"), 3000);
    EXPECT_FALSE(truth("step.allowDetour"));
    EXPECT_FALSE(truth("step.showWorkClock"));
    EXPECT_TRUE(truth("step.showCureClock"));
    // The animation fields are not published.
    EXPECT_TRUE(truth("step.animationFrameTime == nil"));
    // The write from the script must not reach the step, so the value is read back on the C++
    // side.
    run("step.value = 'OTHER'");
    EXPECT_EQ(step->getValue(), "XRAY");
    run("step = nil");
}

TEST_F(StepTest, StationsOfferingTheStepInTreeOrder)
{
    auto* bed = keep(new StepOfferingStation("bed", {"REST", "XRAY"}));
    auto* xray = keep(new StepOfferingStation("xray", {"XRAY"}));
    auto* desk = keep(new StepOfferingStation("desk", {"PAY"}));
    // Added in another order than they were made, with desk in between: the result has to follow
    // the layer's children and skip the station that offers only PAY.
    gameLayer->addChild(bed);
    gameLayer->addChild(desk);
    gameLayer->addChild(xray);
    Step* atStation = addTimedStep("XRAY");
    // Has the same value as the step above, so only its type can keep the two stations out of its
    // result.
    Step* elsewhere = addStep("{class = 'Step', type = 'walk', value = 'XRAY'}");

    EXPECT_EQ(Step::getStations(atStation), (std::vector<Station*>{bed, xray}));
    EXPECT_TRUE(Step::getStations(elsewhere).empty());
    EXPECT_TRUE(Step::getStations(nullptr).empty());
}

// A worker whose plays are recorded as "name cycles/whenFinished/frameTime" before they run.
class Worker : public SpriteExt
{
public:
    // Records the arguments as they were asked for and then lets the real method run, so that a
    // test can compare the request with the frame time the sprite ends up with.
    void playAnimationByName(const std::string& name, int cycles, int whenFinished, int frameTime) override
    {
        played.push_back(name + " " + std::to_string(cycles) + "/" + std::to_string(whenFinished) + "/" +
                         std::to_string(frameTime));
        SpriteExt::playAnimationByName(name, cycles, whenFinished, frameTime);
    }
    std::vector<std::string> played;
};

class StepWorkTest : public StepTest
{
protected:
    // The sound kit is built on the fixture's resources, so the base set-up has to run first. Both
    // work animations have ten frames, the number on which the fitted frame times of the cases
    // below rest.
    void SetUp() override
    {
        StepTest::SetUp();
        sounds = std::make_unique<TestSounds>(resources);
        sounds->add("sound", "SND_XRAY");
        for (const char* name : {"DOC", "DOC_WORK", "DOC_WORK_LEFT"})
            ASSERT_NE(addImage("objects", name, 4, 4, std::string(name) == "DOC" ? 1 : 10), nullptr);
        worker = keep(new Worker());
        worker->setDefaultSection("objects");
        worker->setBaseAnimation("DOC");
        gameLayer->addChild(worker);
        // Drops what was recorded while the worker was set up, so the tests see only the plays
        // that applyWork asks for.
        worker->played.clear();
    }

    // Takes the set-up apart in reverse. The worker is marked obsolete and the fixture's
    // references are dropped, then a frame of no time lets the game let go of it while the sound
    // kit still exists. The kit goes before the base tear-down because it was built on the base's
    // resources.
    void TearDown() override
    {
        worker->setObsolete(true);
        nodes.clear();
        step(0);
        sounds.reset();
        StepTest::TearDown();
    }

    std::unique_ptr<TestSounds> sounds;
    Worker* worker = nullptr;
};

struct WorkCase
{
    const char* keys;
    const char* suffix;
    const char* played;
    int frameTime;
};

class StepWorkCaseTest : public StepWorkTest, public ::testing::WithParamInterface<WorkCase>
{
};

// With a frame time of −1 and a fixed number of cycles the duration is spread over all frames:
// 3000 / (2 × 10) = 150, and 3000 / (7 × 10) is cut to 42. The play itself is still asked for with
// −1. Endless cycles leave nothing to divide by, so the worker's own time stays, and a given time
// such as 80 is used unchanged.
TEST_P(StepWorkCaseTest, WorkAnimationIsPlayedAndFitted)
{
    Step* step = addStep(std::string("{class = 'Step', animation = 'WORK', duration = 3000, ") +
                         GetParam().keys + "}");
    ASSERT_NE(step, nullptr);
    step->applyWork(GetParam().suffix, worker);
    ASSERT_EQ(worker->played.size(), 1u);
    EXPECT_EQ(worker->played[0], GetParam().played);
    const int own = worker->getAnimationFrameTime("WORK");
    EXPECT_EQ(worker->getCurrentFrameTime(), GetParam().frameTime < 0 ? own : GetParam().frameTime);
}

// A frame time of -1 here: the worker's own frame time for the animation.
INSTANTIATE_TEST_SUITE_P(
    Cases, StepWorkCaseTest,
    ::testing::Values(WorkCase{"animationFrameTime = -1, animationCycles = 2", "", "WORK 2/-1/-1", 150},
                      WorkCase{"animationFrameTime = -1, animationCycles = 7", "LEFT", "WORK_LEFT 7/-1/-1",
                               42},
                      WorkCase{"animationFrameTime = -1, animationCycles = -1", "", "WORK -1/-1/-1", -1},
                      WorkCase{"animationFrameTime = 80, animationCycles = 2", "", "WORK 2/-1/80", 80},
                      WorkCase{"animationWhenFinished = 'stay'", "LEFT", "WORK_LEFT -1/2/100", 100}));

// A frame time of -1: the worker's own frame time for the animation.
struct UnfittedCase
{
    const char* keys;
    int frameTime;
};

class StepUnfittedTest : public StepWorkTest, public ::testing::WithParamInterface<UnfittedCase>
{
};

// A fitted frame time of 0 would hold the animation on its first frame for ever.
TEST_P(StepUnfittedTest, FittedFrameTimeNeverStopsTheAnimation)
{
    // The local is not called step, since that name would hide the fixture's step(), which is
    // called below.
    Step* treatment = addStep(std::string("{class = 'Step', animation = 'WORK', animationFrameTime = -1, ") +
                              GetParam().keys + "}");
    ASSERT_NE(treatment, nullptr);
    treatment->applyWork("", worker);
    const int own = worker->getAnimationFrameTime("WORK");
    EXPECT_EQ(worker->getCurrentFrameTime(), GetParam().frameTime < 0 ? own : GetParam().frameTime);
    // Two frame times move the animation too little to bring ten frames round to the start, so a
    // different frame proves that it runs.
    const int before = worker->getFrame();
    step(worker->getCurrentFrameTime());
    step(worker->getCurrentFrameTime());
    EXPECT_NE(worker->getFrame(), before);
}

// A minigame step has the duration −1 and the second case has 0, so there is no time to spread and
// the worker's own frame time stays. In the last case 10 / (2 × 10) is cut to 0 and has to be
// raised to 1.
INSTANTIATE_TEST_SUITE_P(Cases, StepUnfittedTest,
                         ::testing::Values(UnfittedCase{"miniGame = 'Pills', animationCycles = 2", -1},
                                           UnfittedCase{"duration = 0, animationCycles = 2", -1},
                                           UnfittedCase{"duration = 10, animationCycles = 2", 1}));

TEST_F(StepWorkTest, WorkSoundIsPlayedOncePannedByTheWorker)
{
    // Places the worker far enough to the right for a pan above 0. At the centre a sound played
    // without any pan would pass as well.
    worker->setWorldPosition(700.0f, 300.0f, 0.0f);
    Step* step = addStep("{class = 'Step', workSound = 'SND_XRAY:sound'}");
    ASSERT_NE(step, nullptr);
    step->applyWork("", worker);
    EXPECT_TRUE(worker->played.empty());
    std::vector<TestSounds::Play> playing = sounds->sounding();
    ASSERT_EQ(playing.size(), 1u);
    EXPECT_EQ(playing[0].id, "SND_XRAY:sound");
    EXPECT_FLOAT_EQ(playing[0].volume, 1.0f);
    EXPECT_FLOAT_EQ(playing[0].pitch, 1.0f);
    // The sound kit keeps pans in steps of 1/127.
    EXPECT_NEAR(playing[0].pan, Tovan2::calcSoundPan(worker->localToGlobal(0.0f, 0.0f).x), 0.01f);
    EXPECT_GT(playing[0].pan, 0.0f);
}

TEST_F(StepWorkTest, NothingForAStepWithoutAnimationOrSound)
{
    Step* step = addTimedStep("XRAY");
    step->applyWork("LEFT", worker);
    // A null worker is accepted for a step that has neither animation nor sound.
    step->applyWork("LEFT", nullptr);
    EXPECT_TRUE(worker->played.empty());
    EXPECT_TRUE(sounds->sounding().empty());
}

} // namespace
} // namespace gametest
