// The drool task: the resident's help for a drooling patient, which starts only while the patient
// drools, takes it out of the player's hands, and sends it out of the ward when done.
#include "game/world/tasks/DroolTask.h"
#include "game/world/characters/Character.h"
#include "game/world/stations/Station.h"
#include "game/world/tasks/ExitTask.h"
#include "tests/game/world/tasks/TasksTest.h"

namespace gametest
{
namespace
{

// Builds drool tasks from script tables and drives them through TaskSystem and timed frames. A
// patient is created in a given state and published as a script global, so that a task's table can
// name it; the nurse is the actor the task is started for. The results are then read from the
// task, the level's selection, the station and the system's list of pending tasks.
class DroolTaskTest : public TasksTest
{
protected:
    void registerClasses(Tovan2::ObjectFactory& objectFactory) override
    {
        TasksTest::registerClasses(objectFactory);
        objectFactory.addFactory("Character", Character::createFactory());
        objectFactory.addFactory("Station", Station::createFactory());
        objectFactory.addSharedFactory("DroolTask", DroolTask::createFactory());
        objectFactory.addSharedFactory("ExitTask", ExitTask::createFactory());
    }

    // A clickable patient in the given state, published as "patient".
    Character* patient(const std::string& state)
    {
        Character* made = create<Character>("{class = 'Character', name = 'patient', clickable = true}");
        if (!made)
            return nullptr;
        root->addChild(made);
        // The global must be set before a task is built, because the task's table looks the
        // patient up by this name. A later patient takes the name over.
        publish("patient", made);
        made->setState(state);
        return made;
    }
};

TEST_F(DroolTaskTest, ThePatientLeavesThePlayersHandsAndTheWorkLastsSevenHundredMilliseconds)
{
    Character* sick = patient("drool");
    ASSERT_NE(sick, nullptr);
    level.selectedObject = sick;
    RecordingObject* nurse = actor("nurse");
    auto help = task<DroolTask>("{class = 'DroolTask', patient = patient}");
    ASSERT_NE(help, nullptr);
    // These checks come before startTask: building the task from its table is enough to take the
    // patient from the player and make it unclickable.
    EXPECT_EQ(help->getTargetObject(), sick);
    EXPECT_EQ(level.selectionCancels, 1);
    EXPECT_FALSE(sick->isClickable());
    EXPECT_EQ(help->getDuration(), 700);

    ASSERT_TRUE(TaskSystem::startTask(nurse, system.get(), help));
    frame(600);
    EXPECT_FALSE(help->hasEnded());
    // 600 + 100 reaches the 700 exactly, and that already counts as done.
    frame(100);
    EXPECT_TRUE(help->hasEnded());
    EXPECT_EQ(countOf("nurse.onTaskFinished"), 1);
}

TEST_F(DroolTaskTest, APatientThatNoLongerDroolsIsNotHelped)
{
    struct Case
    {
        const char* state;
        bool starts;
    } cases[] = {{"drool", true}, {"idle", false}, {"", false}};
    RecordingObject* nurse = actor("nurse");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.state);
        Character* sick = patient(c.state);
        auto help = task<DroolTask>("{class = 'DroolTask', patient = patient}");
        EXPECT_EQ(TaskSystem::startTask(nurse, system.get(), help), c.starts);
        EXPECT_EQ(help->hasEnded(), !c.starts);
        // In the drool case the task is still running here, so it is cancelled before its patient
        // goes and the same nurse is asked again.
        TaskSystem::cancelTask(help.get(), system.get(), nurse);
        sick->setObsolete(true);
        step(0);
    }
    // Without a patient there is nothing to help: the start fails.
    auto nobody = task<DroolTask>("{class = 'DroolTask', patient = nurse}");
    // The nurse exists but is not taken as a patient, so the target stays null.
    EXPECT_EQ(nobody->getTargetObject(), nullptr);
    EXPECT_FALSE(TaskSystem::startTask(nurse, system.get(), nobody));
}

TEST_F(DroolTaskTest, WhenDoneThePatientLeavesItsStationAndIsSentOut)
{
    Station* bed = create<Station>("{class = 'Station', name = 'bed'}");
    ASSERT_NE(bed, nullptr);
    root->addChild(bed);
    Character* sick = patient("drool");
    bed->enterCharacter(sick);
    // Checked up front, so that the vacated station further down is the task's doing.
    ASSERT_TRUE(bed->isOccupant(sick));
    RecordingObject* nurse = actor("nurse");
    auto help = task<DroolTask>("{class = 'DroolTask', patient = patient}");
    ASSERT_TRUE(TaskSystem::startTask(nurse, system.get(), help));
    frame(700);
    ASSERT_TRUE(help->hasEnded());
    EXPECT_FALSE(bed->isOccupant(sick));
    std::vector<std::shared_ptr<Task>> waiting = system->getPending();
    ASSERT_EQ(waiting.size(), 1u);
    EXPECT_NE(dynamic_cast<ExitTask*>(waiting[0].get()), nullptr);
    // The exit is meant for the patient, not for the nurse who did the work.
    EXPECT_EQ(waiting[0]->getActor(), static_cast<Actor*>(sick));
}

} // namespace
} // namespace gametest
