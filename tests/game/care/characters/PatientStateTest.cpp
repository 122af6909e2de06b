// The patient's road: joining the queue of its step, leaving when it finds no place and turning
// back when one comes free, the ends of its walks, and what each state does to it and its station.
#include "game/world/tasks/WalkToTask.h"
#include "game/world/tasks/WorkTask.h"
#include "tests/game/care/characters/PatientTest.h"

#include <gtest/gtest.h>

namespace gametest
{
namespace
{

// Patients are driven along their route by frame steps, direct state changes or finished tasks,
// and the tests read back the state, the queue place and the pending tasks. An idle patient looks
// for a queue place as it is updated; finding one starts a walk, and the end of that walk moves it
// to the matching waiting state. Several tests run their cases in one world with a shared desk,
// bed and blocker, so each case must give back its queue place, station and tasks before the next
// begins.
class PatientStateTest : public PatientTest
{
};

TEST_F(PatientStateTest, ANewPatientIsIdleWithAHiddenHeartRowInTheGameLayer)
{
    Patient* made = patient();
    EXPECT_EQ(made->getPatientState(), PatientState::IDLE);
    ASSERT_NE(made->getHealthSprite(), nullptr);
    EXPECT_EQ(made->getHealthSprite()->getParent(), gameLayer);
    EXPECT_FALSE(made->getHealthSprite()->isVisible());
    EXPECT_TRUE(truth("getmetatable(patient) == getClass('Patient')"));
}

TEST_F(PatientStateTest, ANewPatientWithAFreePlaceWalksToTheQueueOnItsFirstUpdate)
{
    Patient* made = bedPatient();
    step(10);
    EXPECT_EQ(made->getPatientState(), PatientState::WALKING_TO_QUEUE);
    ASSERT_NE(made->getQueueSpot(), nullptr);
    // No free position is left after one patient joins, so the place is reserved when the walk
    // starts, not on arrival.
    EXPECT_EQ(inDesk->getQueue()->findBestFreePosition(), nullptr) << "the patient holds the place";
    EXPECT_EQ(tasksOf<ExitTask>(made), 0);
}

TEST_F(PatientStateTest, ANewPatientFindingTheQueueFullLeavesAndTurnsBackWhenAPlaceFrees)
{
    fillQueue();
    Patient* made = bedPatient();
    step(10);
    EXPECT_EQ(made->getPatientState(), PatientState::LEAVING_ON_ENTER);
    EXPECT_EQ(tasksOf<ExitTask>(made), 1);
    EXPECT_EQ(made->getQueueSpot(), nullptr);
    // A second frame without a free place must neither change the state nor give the patient a
    // place.
    step(10);
    EXPECT_EQ(made->getPatientState(), PatientState::LEAVING_ON_ENTER) << "still no place";

    // Freeing the blocker's place lets the next update turn the patient back. The exit task has to
    // go too, or the patient would hold a place while still walking out.
    blocker->resetQueueSpot();
    step(10);
    EXPECT_EQ(made->getPatientState(), PatientState::WALKING_TO_QUEUE);
    EXPECT_EQ(tasksOf<ExitTask>(made), 0) << "the exit walk is cancelled";
    EXPECT_NE(made->getQueueSpot(), nullptr);
}

TEST_F(PatientStateTest, WhereThePatientStandsDecidesWhetherAnIdlePatientJoinsTheQueue)
{
    // An idle patient leaves on a full queue only if it has steps left and is not at a station.
    // With stepIndex 1 the single bed step is done, so the first case stays idle, yet the last one
    // still takes a free place.
    struct Case
    {
        const char* name;
        int stepIndex;
        bool fullQueue;
        bool atStation;
        const char* expected;
    } cases[] = {
        // Steps done: no leaving, it tries again every frame.
        {"steps done, full queue", 1, true, false, "idle"},
        {"at a station", 0, false, true, "idle"},
        {"at a station, full queue", 0, true, true, "idle"},
        {"steps done, free place", 1, false, false, "walking to queue"},
    };
    for (const Case& c : cases)
    {
        if (c.fullQueue)
            fillQueue();
        Patient* made = bedPatient(c.stepIndex);
        if (c.atStation)
            bed->enterCharacter(made);
        step(10);
        step(10);
        EXPECT_EQ(made->getState(), c.expected) << c.name;
        EXPECT_EQ(tasksOf<ExitTask>(made), 0) << c.name;
        // The next case starts from an empty queue.
        if (c.atStation)
            bed->leaveCharacter(made);
        made->resetQueueSpot();
        made->setObsolete(true);
        // The blocker keeps its place after the case that filled the queue, so it must give it up
        // here; otherwise the last case, which expects a free place, would find none. It is tested
        // for null because only the full-queue cases call fillQueue.
        if (blocker)
            blocker->resetQueueSpot();
        system->cancelTasksOf(made, false);
        step(0);
    }
}

TEST_F(PatientStateTest, APatientAlreadyOnItsQueuePlaceWaitsThereWithoutAWalk)
{
    // The desk's queue place is at 64, 64. A patient made there must reach the waiting state with
    // no walk task, and the six-frame case shows that it then stays waiting.
    struct Case
    {
        const char* name;
        const char* place; // where the patient is made
        int frames;
        const char* expected;
    } cases[] = {
        {"on the place", "x = 64, y = 64", 2, "waiting in queue"},
        {"on the place, later frames", "x = 64, y = 64", 6, "waiting in queue"},
        {"away from it", "x = 200, y = 64", 2, "walking to queue"},
    };
    for (const Case& c : cases)
    {
        Patient* made = patient(std::string("{class = 'Patient', ") + c.place +
                                ", diseaseDesc = {class = 'Disease', steps = {'bed'}}}");
        ASSERT_NE(made, nullptr);
        for (int i = 0; i < c.frames; ++i)
            step(10);
        EXPECT_EQ(made->getState(), c.expected) << c.name;
        EXPECT_NE(made->getQueueSpot(), nullptr) << c.name;
        // The expected name is wrapped in std::string so that the text is compared, not two
        // pointers.
        EXPECT_EQ(tasksOf<WalkToTask>(made), std::string(c.expected) == "walking to queue" ? 1 : 0) << c.name;
        made->resetQueueSpot();
        made->setObsolete(true);
        system->cancelTasksOf(made, false);
        step(0);
    }
}

TEST_F(PatientStateTest, APatientAlreadyOnItsCheckOutPlaceWaitsThereWithoutAWalk)
{
    struct Case
    {
        const char* name;
        const char* place; // where the patient is made
        const char* expected;
        int walks;
    } cases[] = {
        {"on the place", "x = 64, y = 64", "waiting at checkout", 0},
        {"away from it", "x = 200, y = 64", "walking to checkout", 1},
    };
    for (const Case& c : cases)
    {
        // Treated: no step left to queue for.
        Patient* made = patient(std::string("{class = 'Patient', ") + c.place + "}");
        ASSERT_NE(made, nullptr);
        // The state is set before joining because it decides what arrival means: the same desk
        // queue leads to waiting at checkout here, and to waiting in queue for a patient walking
        // to the queue.
        made->setState(PatientState::WALKING_TO_CHECKOUT);
        ASSERT_TRUE(made->enterQueue(inDesk->getQueue())) << c.name;
        for (int i = 0; i < 3; ++i)
            step(10);
        EXPECT_EQ(made->getState(), c.expected) << c.name;
        EXPECT_EQ(tasksOf<WalkToTask>(made), c.walks) << c.name;
        made->resetQueueSpot();
        made->setObsolete(true);
        system->cancelTasksOf(made, false);
        step(0);
    }
}

TEST_F(PatientStateTest, AFinishedWalkEndsInTheQueueOrAtTheCheckOut)
{
    struct Case
    {
        PatientState state;
        bool walk;
        PatientState expected;
    } cases[] = {
        {PatientState::WALKING_TO_QUEUE, true, PatientState::WAITING_IN_QUEUE},
        {PatientState::WALKING_TO_CHECKOUT, true, PatientState::WAITING_AT_CHECKOUT},
        {PatientState::WALKING_TO_STATION, true, PatientState::WALKING_TO_STATION},
        {PatientState::WALKING_TO_QUEUE, false, PatientState::WALKING_TO_QUEUE},
    };
    Patient* made = patient();
    for (const Case& c : cases)
    {
        made->setState(c.state);
        // Both branches are converted to shared_ptr<Task> because the conditional operator needs
        // one common type. The walk has an empty Target, as it is never run, only reported as
        // finished. Just its kind matters: finished work leaves WALKING_TO_QUEUE as it is.
        std::shared_ptr<Task> task = c.walk
                                         ? std::shared_ptr<Task>(std::make_shared<WalkToTask>(made, Target()))
                                         : std::shared_ptr<Task>(std::make_shared<WorkTask>());
        made->onTaskFinished(task.get());
        EXPECT_EQ(made->getPatientState(), c.expected)
            << patientStateName(c.state) << (c.walk ? " walk" : " work");
    }
}

TEST_F(PatientStateTest, WaitingInTheCheckOutLineIsBeingAtTheCheckOut)
{
    Patient* made = patient();
    made->setState(PatientState::WALKING_TO_CHECKOUT);
    made->onWaitInQueue();
    EXPECT_EQ(made->getPatientState(), PatientState::WAITING_AT_CHECKOUT);
    // The same call has no effect on a patient walking to the queue, so onWaitInQueue must look at
    // the state before changing it.
    made->setState(PatientState::WALKING_TO_QUEUE);
    made->onWaitInQueue();
    EXPECT_EQ(made->getPatientState(), PatientState::WALKING_TO_QUEUE);
}

TEST_F(PatientStateTest, LeavingAtAStationTheStationLetsGoBeforeTheExitWalkIsOrdered)
{
    Patient* made = bedPatient();
    bed->enterCharacter(made);
    ASSERT_EQ(made->getStation(), bed);
    // What the station's leave callback sees of the patient's tasks.
    run("exitTasksAtLeave = -1\n"
        "bed.onLeave = function(self, character) exitTasksAtLeave = taskSystem:hasTaskFor(character) and 1 "
        "or 0 end");
    made->setState(PatientState::LEAVING);
    EXPECT_EQ(number("exitTasksAtLeave"), 0);
    EXPECT_EQ(made->getStation(), nullptr);
    EXPECT_FALSE(bed->isOccupant(made));
    EXPECT_EQ(tasksOf<ExitTask>(made), 1);
    EXPECT_FALSE(made->getHealthSprite()->isVisible());
    run("exitTasksAtLeave = nil");
}

TEST_F(PatientStateTest, WorkingAndDroolingAtAStationMakeTheStationUnclickable)
{
    struct Case
    {
        PatientState state;
        bool drools;
    } cases[] = {{PatientState::WORKING_IN_STATION, false}, {PatientState::DROOL, true}};
    for (const Case& c : cases)
    {
        Patient* made = bedPatient();
        // The bed starts clickable so that false afterwards is a real change. The patient enters
        // before the state is set, since the state acts on the station the patient is in at that
        // moment.
        bed->setClickable(true);
        bed->enterCharacter(made);
        made->setState(c.state);
        EXPECT_FALSE(bed->isClickable()) << patientStateName(c.state);
        EXPECT_FALSE(made->isClickable()) << patientStateName(c.state);
        EXPECT_EQ((made->getSpriteFlags() & Patient::DROOL_FLAG) != 0, c.drools) << patientStateName(c.state);
        bed->leaveCharacter(made);
        made->setObsolete(true);
        step(0);
    }
}

TEST_F(PatientStateTest, WaitingInTheQueueWithStepsLeftShowsTheHeartsAndRestartsTheDrop)
{
    Patient* made = bedPatient();
    // The distinct 9000 is stored for the patient's current health, so reading it from the timer
    // shows that entering the state loaded that level's drop time.
    made->setDropTime(made->getHealth(), 9000);
    made->setState(PatientState::WAITING_IN_QUEUE);
    EXPECT_TRUE(made->getHealthSprite()->isVisible());
    EXPECT_TRUE(made->isClickable());
    EXPECT_EQ(made->getHealthDropTimer().getDuration(), 9000);
    EXPECT_EQ(progress.levelConditionChecks, 1);
}

TEST_F(PatientStateTest, IdleAtAStationIsClickableAndIdleElsewhereIsNot)
{
    Patient* made = bedPatient();
    made->setState(PatientState::IDLE);
    EXPECT_FALSE(made->isClickable());
    bed->enterCharacter(made);
    // The same state gives the opposite result once the patient is in the bed, so clickability
    // depends on the station as well as the state.
    made->setState(PatientState::IDLE);
    EXPECT_TRUE(made->isClickable());
}

TEST_F(PatientStateTest, AtAStationThePatientIsPickedThroughTheStationAndFloatsAtItsPoint)
{
    addImage("characters", "bedimage", 64, 32);
    Patient* made = bedPatient();
    bed->set(
        run("return {image = 'bedimage', x = 200, y = 200, floaterPositionX = 5, floaterPositionY = -40}"));
    bed->enterCharacter(made);
    // The point is one pixel in from the bed's screen position, within its 64 by 32 image. The
    // patient answers for it only while the bed is unclickable, so the two do not compete for one
    // click.
    const Tovan2::Point_t<float> inside(bed->getScreenX() + 1.0f, bed->getScreenY() + 1.0f);
    bed->setClickable(false);
    EXPECT_TRUE(made->def_isInside(inside.x, inside.y));
    bed->setClickable(true);
    EXPECT_FALSE(made->def_isInside(inside.x, inside.y)) << "a clickable station takes its own clicks";
    EXPECT_EQ(made->getFloaterWorldPosition().x, bed->getFloaterWorldPosition().x);
    EXPECT_EQ(made->getFloaterWorldPosition().y, bed->getFloaterWorldPosition().y);
}

TEST_F(PatientStateTest, AClickCallsTheScriptsWalkHandlerAndIsNotTaken)
{
    Patient* made = patient();
    EXPECT_FALSE(made->onClick()) << "no handler";
    // The handler stores whether it was given this very patient. A missing call leaves nil and a
    // wrong argument gives false, and both fail the check below.
    run("walked = nil\npatient.setWalkPatient = function(p) walked = (p == patient) end");
    EXPECT_FALSE(made->onClick());
    EXPECT_TRUE(truth("walked == true"));
    run("walked = nil");
}

TEST_F(PatientStateTest, AnObsoletePatientTakesItsHeartRowAlong)
{
    Patient* made = patient();
    // This pointer keeps the row alive after the patient is removed, so its parent can still be
    // read.
    Tovan2::SmartPtr<HealthSprite> row(made->getHealthSprite());
    made->setObsolete(true);
    step(0);
    EXPECT_EQ(row->getParent(), nullptr);
}

} // namespace
} // namespace gametest
