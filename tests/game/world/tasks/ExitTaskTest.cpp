// The exit task: the way to the first exit of the actor's room, and the end that takes the actor out
// of the level through the cancel sequence, leaving nothing that points at it.
#include "game/world/tasks/ExitTask.h"
#include "game/world/areas/Room.h"
#include "game/world/characters/Character.h"
#include "game/world/grid/Grid.h"
#include "tests/game/world/tasks/TasksTest.h"

namespace gametest
{
namespace
{

class ExitTaskTest : public TasksTest
{
protected:
    void registerClasses(Tovan2::ObjectFactory& objectFactory) override
    {
        TasksTest::registerClasses(objectFactory);
        objectFactory.addFactory("Room", Room::createFactory());
        objectFactory.addSharedFactory("ExitTask", ExitTask::createFactory());
        objectFactory.addFactory("Character", Character::createFactory());
    }

    void SetUp() override
    {
        TasksTest::SetUp();
        grid = keep(new Grid());
        grid->create(10, 10, 32, 32);
        level.grid = grid;
    }

    void TearDown() override
    {
        level.areas.clear();
        level.grid = nullptr;
        TasksTest::TearDown();
    }

    // An area of the class on the cells of (0, 0, 160, 160), stamped into the grid as the level's.
    template <class T> T* placeArea(const std::string& keys)
    {
        T* made = create<T>("{id = 4, areas = {{0, 0, 160, 160}}, " + keys + "}");
        if (made)
        {
            made->markGrid(*grid);
            level.areas[made->getId()] = made;
        }
        return made;
    }

    Grid* grid = nullptr;
};

TEST_F(ExitTaskTest, TheWayLeadsToTheFirstExitOfTheActorsRoom)
{
    struct Case
    {
        const char* area;
        float workX, workY;
        int type;
        float x, y;
    } cases[] = {
        {"class = 'Room', exits = {{200, 40}, {300, 50}}", 10, 10, Target::POINT, 200, 40},
        // A room without exits sends the actor to the origin.
        {"class = 'Room'", 10, 10, Target::POINT, 0, 0},
        // Work target outside the room, or the area no room: nowhere to go.
        {"class = 'Room', exits = {{200, 40}}", 200, 200, Target::NONE, 0, 0},
        {"class = 'Area'", 10, 10, Target::NONE, 0, 0},
    };
    RecordingObject* patient = actor("patient");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.area);
        ASSERT_NE(placeArea<Area>(c.area), nullptr);
        patient->setWorkPos(Tovan2::Point_t<float>(c.workX, c.workY));
        auto exit = task<ExitTask>("{class = 'ExitTask'}");
        ASSERT_NE(exit, nullptr);
        // No actor yet: nowhere either.
        EXPECT_EQ(exit->getWorkTarget().getKind(), Target::NONE);
        exit->setActor(patient);
        const Target target = exit->getWorkTarget();
        EXPECT_EQ(target.getKind(), c.type);
        EXPECT_FLOAT_EQ(target.getPosition().x, c.x);
        EXPECT_FLOAT_EQ(target.getPosition().y, c.y);
        level.areas.clear();
    }
    EXPECT_TRUE(truth("getClass('ExitTask').__base == getClass('WorkTask')"));
}

TEST_F(ExitTaskTest, AtTheExitTheActorLeavesThroughTheCancelSequenceAndIsFreed)
{
    ASSERT_NE(placeArea<Room>("class = 'Room', exits = {{200, 40}}"), nullptr);
    RecordingObject* patient = actor("patient");
    patient->setWorkPos(Tovan2::Point_t<float>(10.0f, 10.0f));
    patient->setLocation(200.0f, 40.0f);
    // The work's own object hears the start, though its answer does not count.
    RecordingObject* desk = actor("desk");
    run("desk.onWorkStart = function(self, task) count('desk.onWorkStart') return true end");
    std::shared_ptr<ExitTask> exit = task<ExitTask>("{class = 'ExitTask', target = desk}");
    ASSERT_NE(exit, nullptr);
    // Whether the patient is out of the level by the time it hears of the cancel.
    Tovan2::bindFunction(host->getGlobals(), "patientObsolete",
                         [patient]() { return patient->isObsolete(); });
    run("patient.onTaskCancel = function(self, task)\n"
        "  count('patient.onTaskCancel')\n"
        "  if patientObsolete() then count('patient.obsoleteAtCancel') end\n"
        "end");
    ASSERT_EQ(patient->addTask(exit), exit.get());
    frame(16);

    EXPECT_EQ(countOf("patient.obsoleteAtCancel"), 1);
    // The purge of that frame took it out of the tree.
    EXPECT_EQ(patient->getParent(), nullptr);
    EXPECT_FALSE(desk->isObsolete());
    EXPECT_EQ(countOf("desk.onWorkStart"), 1);
    EXPECT_EQ(countOf("patient.onTaskAssigned"), 1);
    EXPECT_EQ(countOf("patient.onTaskCancel"), 1);
    EXPECT_EQ(countOf("system.onTaskCancel"), 1);
    EXPECT_EQ(countOf("patient.onTaskStart"), 0);
    EXPECT_EQ(countOf("patient.onTaskFinished"), 0);
    EXPECT_EQ(countOf("system.onTaskFinish"), 0);
    EXPECT_FALSE(patient->hasTasks());
    EXPECT_TRUE(exit->hasEnded());

    // The last reference lets it go.
    const std::weak_ptr<void> alive = patient->getAliveToken();
    actors.erase("patient");
    run("patient = nil; patientObsolete = nil; collectgarbage()");
    EXPECT_TRUE(alive.expired());
    // What the task keeps of its actor reads as gone, and the system goes on.
    EXPECT_EQ(exit->getActor(), nullptr);
    EXPECT_EQ(exit->getWorkTarget().getKind(), Target::NONE);
    frame(16);
    EXPECT_EQ(countOf("system.onTaskCancel"), 1);
}

TEST_F(ExitTaskTest, AwayFromTheExitTheActorIsFirstSentThere)
{
    ASSERT_NE(placeArea<Room>("class = 'Room', exits = {{200, 40}}"), nullptr);
    RecordingObject* patient = actor("patient");
    patient->setWorkPos(Tovan2::Point_t<float>(10.0f, 10.0f));
    patient->setLocation(10.0f, 10.0f);
    std::shared_ptr<ExitTask> exit = task<ExitTask>("{class = 'ExitTask'}");
    patient->addTask(exit);
    frame(16);
    // Still in the level, walking to the exit.
    EXPECT_FALSE(patient->isObsolete());
    std::shared_ptr<Task> current = patient->getCurrentTask();
    auto* walk = dynamic_cast<WalkToTask*>(current.get());
    ASSERT_NE(walk, nullptr);
    EXPECT_FLOAT_EQ(walk->getTarget().getPosition().x, 200.0f);
    EXPECT_FLOAT_EQ(walk->getTarget().getPosition().y, 40.0f);
    EXPECT_FALSE(exit->hasEnded());
}

TEST_F(ExitTaskTest, ACharacterWalksToTheExitLeavesAndIsFreed)
{
    ASSERT_NE(placeArea<Room>("class = 'Room', exits = {{112, 16}}"), nullptr);
    Tovan2::SmartPtr<Character> patient(new Character());
    patient->setName("patient");
    root->addChild(patient.get());
    patient->setWorldPosition(16.0f, 16.0f, 0.0f);
    patient->setWorkPos(Tovan2::Point_t<float>(16.0f, 16.0f));
    publish("patient", patient.get());
    run("patient.onTaskFinished = function(self, task) count('patient.onTaskFinished') end\n"
        "patient.onTaskCancel = function(self, task) count('patient.onTaskCancel') end");
    std::shared_ptr<ExitTask> exit = task<ExitTask>("{class = 'ExitTask'}");
    patient->addTask(exit);
    int frames = 0;
    while (patient->getParent() && frames < 200)
    {
        frame(16);
        ++frames;
        if (patient->getParent())
        {
            EXPECT_FALSE(exit->hasEnded());
        }
    }
    ASSERT_EQ(patient->getParent(), nullptr) << "still in the level after " << frames << " frames";
    // It stood exactly on the exit when it left: the walk finished, the exit task was cancelled.
    EXPECT_FLOAT_EQ(patient->getOwnWorldX(), 112.0f);
    EXPECT_FLOAT_EQ(patient->getOwnWorldY(), 16.0f);
    EXPECT_EQ(countOf("patient.onTaskFinished"), 1);
    EXPECT_EQ(countOf("patient.onTaskCancel"), 1);
    EXPECT_TRUE(exit->hasEnded());

    const std::weak_ptr<void> alive = patient->getAliveToken();
    patient = nullptr;
    run("patient = nil; collectgarbage()");
    EXPECT_TRUE(alive.expired());
    EXPECT_EQ(exit->getActor(), nullptr);
    frame(16);
}

} // namespace
} // namespace gametest
