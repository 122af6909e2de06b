// Tasks whose target goes while they hold it: a walk, a queue task and a work task end or skip
// where they are, and the target they held reads as invalid everywhere, without touching what went.
#include "game/world/areas/Area.h"
#include "game/world/sprite/SpriteExt.h"
#include "tests/game/world/characters/CharactersTest.h"

#include <lua.hpp>

#include <algorithm>
#include <memory>
#include <string>

namespace gametest
{
namespace
{

// Takes the target away from running tasks and checks both what they do next and what Target
// values copied earlier report. A target is lost either by letting go of the node behind it or by
// rebuilding the grid, which keeps the Grid object but replaces its cells. The copies are taken
// before the loss and handed to expectReadsGone after it. Where a test loops over several losses,
// it sets up its grid and characters anew for each and removes the characters at the end of the
// round.
class GoneTargetTest : public CharactersTest
{
protected:
    // Ends a node the fixture keeps: out of the tree and out of the fixture's hands.
    void letGo(Tovan2::GameNode* node)
    {
        // The mark comes first, while the fixture's reference still keeps the node alive; the
        // erase may drop the last one. Callers must not use the node after this method.
        node->setObsolete(true);
        nodes.erase(std::remove_if(nodes.begin(), nodes.end(),
                                   [node](const Tovan2::SmartPtr<Tovan2::GameNode>& kept)
                                   { return kept.get() == node; }),
                    nodes.end());
        // A step of no time clears the obsolete node out without moving anyone.
        step(0);
    }

    void expectReadsGone(const Target& target)
    {
        EXPECT_FALSE(target.isValid());
        EXPECT_EQ(target.getAimed(), nullptr);
        EXPECT_EQ(target.getPosition(), Tovan2::Point_t<float>(0.0f, 0.0f));
        EXPECT_EQ(target.getGridNode(), nullptr);
        EXPECT_EQ(target.getArea(), nullptr);
        // The stack height is noted so that a gone target is seen to push exactly one value, a
        // nil, rather than nothing at all.
        const int before = lua_gettop(L);
        target.pushToLua(*host);
        ASSERT_EQ(lua_gettop(L), before + 1);
        EXPECT_TRUE(lua_isnil(L, -1));
        lua_pop(L, 1);
    }
};

TEST_F(GoneTargetTest, AWalkEndsWhereItStandsWhenWhatItWalksToGoes)
{
    for (const char* thing : {"object", "sprite", "area", "grid node, grid rebuilt", "grid node, grid gone"})
    {
        SCOPED_TRACE(thing);
        const std::string name = thing;
        Grid* grid = drawGrid({"........", "........"});
        RecordingCharacter* nurse = character("nurse", 0.0f, 0.0f);
        // Stays null in the two grid cases, which is how the loss further down tells a node to let
        // go from a grid to change.
        Tovan2::GameNode* named = nullptr;
        Target target;
        if (name == "object")
        {
            Station* bed = station("bed");
            bed->setWorkPos(Tovan2::Point_t<float>(200.0f, 10.0f));
            target = Target::ofObject(bed);
            named = bed;
        }
        else if (name == "sprite")
        {
            SpriteExt* mark = keep(new SpriteExt("mark"));
            mark->setWorldPosition(200.0f, 10.0f, 0.0f);
            target = Target::ofSprite(mark);
            named = mark;
        }
        else if (name == "area")
        {
            Area* ward = create<Area>("{class = 'Area', areas = {{192, 0, 64, 64}}}");
            ASSERT_NE(ward, nullptr);
            target = Target::ofArea(ward);
            named = ward;
        }
        else
            target = Target::ofGridNode(grid->getNode(6, 0));
        ASSERT_TRUE(target.isValid());
        auto walking = walk(nurse, target);
        // 80 ms of walking: enough to leave x = 0, too little to arrive, so the walk is caught
        // midway.
        for (int i = 0; i < 5; ++i)
            ASSERT_FALSE(walking->update(16));
        const float stoodAt = nurse->getOwnWorldX();
        ASSERT_GT(stoodAt, 0.0f);

        if (named)
            letGo(named);
        else if (name == "grid node, grid rebuilt")
            grid->create(8, 2, CELL, CELL);
        else
        {
            // The level drops its pointer before the grid is let go, so that the step inside letGo
            // does not run with a grid that is gone.
            level.grid = nullptr;
            letGo(grid);
        }
        // The first update after the loss ends the walk without another step, and the walk resets
        // its own target to NONE.
        EXPECT_TRUE(walking->update(16));
        EXPECT_EQ(nurse->getOwnWorldX(), stoodAt);
        EXPECT_EQ(walking->getTarget().getKind(), Target::NONE);
        // The copy keeps its kind but reads as invalid.
        EXPECT_NE(target.getKind(), Target::NONE);
        expectReadsGone(target);
        letGo(nurse);
    }
}

TEST_F(GoneTargetTest, AQueueTaskAtAStationThatGoesEndsAndTheNextOneSkips)
{
    drawGrid({"........"});
    RecordingCharacter* nurse = character("nurse", 10.0f, 0.0f);
    Station* bed = station("bed");
    bed->setWorkPos(Tovan2::Point_t<float>(100.0f, 0.0f));
    auto queue = queueOf("{{10, 0}}", false);
    auto atBed = std::make_shared<QueuePosition>(queue.get(), bed);
    nurse->createQueueSpot(atBed);
    const Target place = atBed->getTarget();
    ASSERT_EQ(place.asStation(), bed);

    auto waiting = task<QueueTask>("{class = 'QueueTask', duration = -1}");
    ASSERT_NE(waiting, nullptr);
    waiting->setActor(nurse);
    ASSERT_TRUE(waiting->start());
    // The table names no target: the task took the station from the queue spot its actor holds.
    ASSERT_EQ(waiting->getTargetObject(), bed);
    EXPECT_FALSE(waiting->update(16));

    letGo(bed);
    EXPECT_EQ(waiting->getTargetObject(), nullptr);
    EXPECT_TRUE(waiting->update(16));
    EXPECT_FALSE(waiting->click());
    expectReadsGone(place);
    EXPECT_EQ(place.asStation(), nullptr);
    // Asked again, the queue position makes a fresh target, and without its station that is NONE.
    EXPECT_EQ(atBed->getTarget().getKind(), Target::NONE);
    // The nurse still holds its place, which now stands for nothing.
    const Target spot = waiting->getWorkTarget();
    EXPECT_EQ(spot.getKind(), Target::QUEUE_SPOT);
    EXPECT_EQ(spot.getGridNode(), nullptr);

    auto next = task<QueueTask>("{class = 'QueueTask', duration = -1}");
    ASSERT_NE(next, nullptr);
    next->setActor(nurse);
    // The nurse's spot is still there but its station is not, so a new queue task refuses to
    // start.
    EXPECT_FALSE(next->start());
    // The spot was built on a raw pointer to the queue, whose handle is a local of this test,
    // while the fixture still keeps the nurse. She gives the spot up before the locals go.
    nurse->resetQueueSpot();
}

TEST_F(GoneTargetTest, AWorkTaskWhoseTargetGoesOnTheWayOrAtWorkSkipsOrEnds)
{
    for (const char* loss :
         {"patient leaves on the way", "grid rebuilt on the way", "patient leaves at work"})
    {
        SCOPED_TRACE(loss);
        const std::string when = loss;
        Grid* grid = drawGrid({"........", "........"});
        RecordingCharacter* nurse = character("nurse", 10.0f, 10.0f);
        // The script hook lets the nurse accept just the tasks that name her as actor, which is
        // how the system can hand her this one.
        run("nurse.acceptsTask = function(self, task) return task.actor == self end");
        RecordingCharacter* patient = character("patient", 200.0f, 40.0f);
        auto work = task<WorkTask>("{class = 'WorkTask', actor = nurse, target = patient, duration = -1}");
        ASSERT_NE(work, nullptr);
        run("taskSystem:addTask(task)");
        frame(16);
        auto walking = std::dynamic_pointer_cast<WalkToTask>(nurse->getCurrentTask());
        ASSERT_NE(walking, nullptr);
        // The walk aims at the cell under the patient.
        const Target aim = walking->getTarget();
        // The patient's position (200, 40) lies in column 6, row 1. The aim is that cell and not
        // the patient, so a rebuilt grid can take it away while the patient stays.
        ASSERT_EQ(aim.asGridNode(), grid->getNode(6, 1));
        frame(16);

        if (when == "patient leaves at work")
        {
            // The limit of 200 frames makes a walk that does not arrive fail at the assertion
            // below instead of looping forever.
            for (int i = 0; i < 200 && nurse->getCurrentTask() != work; ++i)
                frame(16);
            ASSERT_EQ(nurse->getCurrentTask(), work);
            frame(16);
            EXPECT_FALSE(work->hasEnded());
        }
        const float stoodAt = nurse->getOwnWorldX();
        if (when == "grid rebuilt on the way")
        {
            // The size is the same as before, so a cell (6, 1) exists again, but it is a new one
            // and the old aim does not pass over to it.
            grid->create(8, 2, CELL, CELL);
            frame(16);
            // The walk ends where the nurse stands; a new one sets off for the new cell.
            EXPECT_TRUE(walking->hasEnded());
            EXPECT_EQ(nurse->getOwnWorldX(), stoodAt);
            expectReadsGone(aim);
            // The patient is still in place, so the work can be reached after all and goes on.
            for (int i = 0; i < 200 && nurse->getCurrentTask() != work; ++i)
                frame(16);
            EXPECT_EQ(nurse->getCurrentTask(), work);
            EXPECT_FALSE(work->hasEnded());
        }
        else
        {
            letGo(patient);
            // The task reads its target as gone right after letGo, before another timed frame has
            // run.
            EXPECT_EQ(work->getTargetObject(), nullptr);
            EXPECT_FALSE(work->getWorkTarget().isValid());
            for (int i = 0; i < 200 && nurse->hasTasks(); ++i)
                frame(16);
            EXPECT_FALSE(nurse->hasTasks());
            EXPECT_TRUE(work->hasEnded());
        }
        // After a rebuilt grid the work is still running, so the nurse's tasks are cancelled
        // before she is let go.
        system->cancelTasksOf(nurse, false);
        letGo(nurse);
        // In the other two cases the patient has already been let go, and its pointer must not be
        // used again.
        if (when == "grid rebuilt on the way")
            letGo(patient);
        tasks.clear();
    }
}

} // namespace
} // namespace gametest
