// Desks own their queues; the check-out desk takes treated patients only, sizes itself by its
// queue and shows a copy of an acceptable patient dragged over it.
#include "game/world/queue/QueuePosition.h"
#include "tests/game/world/stations/StationsTest.h"

namespace gametest
{
namespace
{

// Two lines of three and two places.
const char* const kFivePlaces =
    "queueDesc = {class = 'Queue', positions = {{{10, 10}, {20, 10}, {30, 10}}, {{10, 40}, {20, 40}}}}";

class DeskTest : public StationsTest
{
protected:
    // Makes a check-out desk with the five-place queue and initialises it. Without
    // onLevelInitialized the queue would have no lines yet, and the capacity would not follow its
    // places.
    CheckOutDesk* checkOut()
    {
        CheckOutDesk* desk = station<CheckOutDesk>("checkout", std::string("{") + kFivePlaces + "}");
        if (desk)
            desk->onLevelInitialized();
        return desk;
    }
};

// The queue object exists as soon as the description is read, but its lines are filled only by
// onLevelInitialized. The exitPos in the description is deliberately given, to show that a desk
// ignores it.
TEST_F(DeskTest, ADeskOwnsTheQueueItsDescriptionMakes)
{
    Desk* desk = station<Desk>("desk", std::string("{exitPos = {100, 200}, ") + kFivePlaces + "}");
    ASSERT_NE(desk, nullptr);
    // A character leaving a desk is never moved.
    EXPECT_FLOAT_EQ(desk->getExitPos().x, 0.0f);
    EXPECT_FLOAT_EQ(desk->getExitPos().y, 0.0f);
    ASSERT_NE(desk->getQueue(), nullptr);
    EXPECT_TRUE(desk->getQueue()->getLines().empty());
    EXPECT_TRUE(truth("desk.queue ~= nil and desk.queue == desk.queue"));
    // A count of 1 means that the desk is the only owner, even after a script has read desk.queue.
    EXPECT_EQ(desk->getQueueShared().use_count(), 1);

    run("desk:onLevelInitialized()");
    ASSERT_EQ(desk->getQueue()->getLines().size(), 2u);
    EXPECT_EQ(desk->getQueue()->getLines()[0].size(), 3u);
    EXPECT_TRUE(truth("desk.isStation == true and desk.classname == 'Desk'"));

    // A plain station has no queue.
    Station* plain = station("plain");
    EXPECT_EQ(plain->getQueue(), nullptr);
}

TEST_F(DeskTest, WithoutAQueueDescriptionTheDeskHasNoQueue)
{
    // In turn: no description, one that is not a table, a known class that is not a queue, and an
    // unknown class. Each must leave the desk without a queue, and onLevelInitialized must cope
    // with that.
    for (const char* description : {"{}", "{queueDesc = 5}", "{queueDesc = {class = 'Station'}}",
                                    "{queueDesc = {class = 'NoSuchClass'}}"})
    {
        SCOPED_TRACE(description);
        Desk* desk = station<Desk>("desk", description);
        ASSERT_NE(desk, nullptr);
        EXPECT_EQ(desk->getQueue(), nullptr);
        EXPECT_TRUE(truth("desk.queue == nil"));
        desk->onLevelInitialized();
    }
    // Described again, the queue is replaced by the new description's (or gone). The old one is held
    // here so that the desk's letting go of it shows.
    Desk* desk = station<Desk>("desk", std::string("{") + kFivePlaces + "}");
    // This copy raises the count to 2 while the desk holds the queue, so the later count of 1
    // proves the desk let go. It also keeps the old address in use, which makes the comparison of
    // pointers below meaningful.
    const std::shared_ptr<Queue> first = desk->getQueueShared();
    ASSERT_NE(first, nullptr);
    desk->set(run("return {queueDesc = {class = 'Queue', positions = {{{50, 50}, {60, 50}}}}}"));
    ASSERT_NE(desk->getQueue(), nullptr);
    EXPECT_NE(desk->getQueue(), first.get());
    EXPECT_EQ(first.use_count(), 1);
    desk->onLevelInitialized();
    ASSERT_EQ(desk->getQueue()->getLines().size(), 1u);
    EXPECT_EQ(desk->getQueue()->getLines()[0].size(), 2u);
    // An empty description takes the queue away; it does not leave the earlier one in place.
    desk->set(run("return {}"));
    EXPECT_EQ(desk->getQueue(), nullptr);
}

TEST_F(DeskTest, TheCheckOutHoldsAsManyAsItsQueueHasPlaces)
{
    CheckOutDesk* desk = checkOut();
    // Three places in the first line and two in the second give 5.
    EXPECT_EQ(desk->getMaxOccupants(), 5);
    std::vector<TestPatient*> patients;
    for (int i = 0; i < 5; ++i)
    {
        patients.push_back(patient("P" + std::to_string(i)));
        ASSERT_TRUE(desk->canPlace(patients.back()));
        // Patients 1 and 3 are only on their way, while 0, 2 and 4 are placed. Both kinds use up
        // room, so 2 + 3 fill the desk and the sixth patient is refused, but those already counted
        // are still accepted.
        if (i % 2)
            desk->comeIn(patients.back());
        else
            desk->enterCharacter(patients.back());
    }
    TestPatient* late = patient("late");
    EXPECT_FALSE(desk->canPlace(late));
    EXPECT_FALSE(truth("checkout:canPlace(late)"));
    for (TestPatient* p : patients)
        EXPECT_TRUE(desk->canPlace(p));
    // The desk's lock does not count at the check-out.
    desk->getLock().lock(1);
    EXPECT_TRUE(desk->canPlace(patients[0]));
    desk->getLock().unlock();

    // Without a queue the capacity stays as it was.
    CheckOutDesk* bare = station<CheckOutDesk>("bare");
    bare->onLevelInitialized();
    EXPECT_EQ(bare->getMaxOccupants(), 1);
}

// canPlace, acceptsDrop and onObjectDrop must agree, and an accepted drop makes the patient an
// occupant at once. Only the last case occupies a place, so the capacity of 5 plays no part in the
// refusals.
TEST_F(DeskTest, TheCheckOutTakesOnlyPatientsWithNoStepsLeft)
{
    CheckOutDesk* desk = checkOut();
    struct Case
    {
        int stepsLeft;
        bool accepted;
    } cases[] = {{2, false}, {1, false}, {0, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.stepsLeft);
        TestPatient* p = patient("P", c.stepsLeft);
        EXPECT_EQ(desk->canPlace(p), c.accepted);
        EXPECT_EQ(desk->acceptsDrop(p), c.accepted);
        EXPECT_EQ(desk->onObjectDrop(p), c.accepted);
        EXPECT_EQ(desk->isOccupant(p), c.accepted);
    }
    // A character without a treatment plan has nothing left to do; no character, no place.
    Tovan2::SmartPtr<Character> plain(new Character());
    EXPECT_TRUE(desk->canPlace(plain.get()));
    EXPECT_FALSE(desk->canPlace(nullptr));
    // The desk itself stands for a dragged object that is not a character.
    EXPECT_FALSE(desk->acceptsDrop(desk));
    EXPECT_FALSE(desk->onObjectDrop(nullptr));
    // Scripts decide through "canPlace".
    TestPatient* treated = patient("treated");
    // The script's function takes the place of the built-in decision, so even a patient with no
    // steps left is refused.
    run("checkout.canPlace = function() return false end");
    EXPECT_FALSE(desk->acceptsDrop(treated));
}

TEST_F(DeskTest, ADraggedTreatedPatientShowsItsDropCopyUntilTheDragLeaves)
{
    CheckOutDesk* desk = checkOut();
    TestPatient* treated = patient("Anna");
    TestPatient* sick = patient("Bert", 1);
    // These handlers record the copy's coming and going, and the first puts it into the tree so
    // that it can be looked up by name.
    run("checkout.onPlaceCharacter = function(self, c) rec('show:' .. c.name); root:addChild(c) end\n"
        "checkout.onLeaveCharacter = function(self, c) rec('hide:' .. c.name) end");
    root->addChild(gameLayer);

    // A patient with a step left, no object at all and an object that is not a character make no
    // copy and call no script.
    desk->onMouseEnter(sick);
    desk->onMouseEnter(nullptr);
    desk->onMouseEnter(desk);
    EXPECT_EQ(desk->getDropCopy(), nullptr);
    EXPECT_EQ(logText(), "");

    // The patient is made translucent so that the copy's full alpha is seen to be set, not copied.
    treated->setAlpha(0.4f);
    desk->onMouseEnter(treated);
    Character* copy = desk->getDropCopy();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, treated);
    EXPECT_EQ(copy->getName(), "Anna_dropCopy");
    EXPECT_FLOAT_EQ(copy->getAlpha(), 1.0f);
    EXPECT_EQ(logText(), "show:Anna_dropCopy");
    EXPECT_EQ(root->findChild("Anna_dropCopy", false), copy);

    // Leaving with another object keeps the copy; leaving with the patient takes it away.
    clearLog();
    desk->onMouseLeave(sick);
    EXPECT_EQ(desk->getDropCopy(), copy);
    desk->onMouseLeave(treated);
    EXPECT_EQ(desk->getDropCopy(), nullptr);
    EXPECT_EQ(logText(), "hide:Anna_dropCopy");
    // The purge clears removed children out of the root's list before the name is looked up again.
    Tovan2::ChildList::purgeObsolete(root.get());
    EXPECT_EQ(root->findChild("Anna_dropCopy", false), nullptr);

    // Without a copy, leaving changes nothing.
    clearLog();
    desk->onMouseLeave(treated);
    EXPECT_EQ(logText(), "");
}

TEST_F(DeskTest, ADropPlacesThePatientAndRemovesTheCopyFirst)
{
    CheckOutDesk* desk = checkOut();
    TestPatient* treated = patient("Anna");
    desk->onMouseEnter(treated);
    // A weak reference does not keep the copy alive, so it turns null once the last owner has let
    // go.
    Tovan2::WeakRef<Character> copy(desk->getDropCopy());
    ASSERT_NE(copy.peek(), nullptr);
    // Installed after the drag has entered, so the log holds only what the drop itself causes.
    run("checkout.onPlaceCharacter = function(self, c) rec('placed:' .. c.name) end");

    EXPECT_TRUE(desk->onObjectDrop(treated));
    EXPECT_EQ(desk->getDropCopy(), nullptr);
    // Nothing holds the copy any more.
    EXPECT_EQ(copy.peek(), nullptr);
    EXPECT_TRUE(desk->isOccupant(treated));
    // Placing at the check-out restarts the patient's health-drop timer and lets the scripts
    // show it.
    EXPECT_EQ(treated->healthTimerResets, 1);
    EXPECT_EQ(logText(), "placed:Anna");
}

// The patient starts as a child of the desk, with a queue place, and the desk is made unclickable.
// Leaving must give up the place and make the desk clickable again without changing the parent.
TEST_F(DeskTest, LeavingTheCheckOutKeepsThePatientWhereItIs)
{
    CheckOutDesk* desk = checkOut();
    TestPatient* treated = patient("Anna");
    root->addChild(desk);
    desk->addChild(treated);
    desk->setClickable(false);
    treated->createQueueSpot(desk->getQueue()->findBestFreePosition());
    ASSERT_NE(treated->getQueueSpot(), nullptr);
    desk->enterCharacter(treated);
    ASSERT_TRUE(desk->leaveCharacter(treated));
    EXPECT_EQ(treated->getParent(), desk);
    EXPECT_TRUE(desk->isClickable());
    EXPECT_EQ(desk->getNumOccupants(), 0);
    // Its place in the queue is free for the next patient.
    EXPECT_EQ(treated->getQueueSpot(), nullptr);
    EXPECT_TRUE(desk->getQueue()->isEmpty());
}

// Unlike a plain station, whose placed characters extend its hit area, the check-out answers only
// for its own picture.
TEST_F(DeskTest, TheCheckOutsOccupantsAreNotPartOfItsHitArea)
{
    addImage("level1", "deskimg", 20, 20);
    addImage("level1", "personimg", 10, 10);
    CheckOutDesk* desk = station<CheckOutDesk>("checkout", "{image = 'deskimg'}");
    root->addChild(desk);
    root->addChild(gameLayer);
    TestPatient* a = patient("A");
    a->setImage(resources.getContentAs<Tovan2::ResourceImage>("personimg", "level1")->getImage());
    a->setLocation(100.0f, 100.0f);
    desk->enterCharacter(a);
    const Tovan2::Point_t<float> onCharacter = a->localToGlobal(5.0f, 5.0f);
    // The qualified call asks the patient's own sprite area and proves that the point lies on it;
    // otherwise the desk's refusal would mean nothing.
    EXPECT_TRUE(a->SpriteExt::def_isInside(onCharacter.x, onCharacter.y));
    EXPECT_FALSE(desk->def_isInside(onCharacter.x, onCharacter.y));
    EXPECT_TRUE(desk->def_isInside(5.0f, 5.0f));
}

TEST_F(DeskTest, TheStationTaskIsAWorkTaskOfItsOwn)
{
    Station* desk = station("desk");
    // The cast gives null if the factory made an object of another class.
    auto made = std::dynamic_pointer_cast<StationTask>(
        factory->createObjectFromLua(run("return {class = 'StationTask', target = desk}")));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getTargetObject(), desk);
    EXPECT_TRUE(made->getPlayDefaultAnimationOnFinish());
    made->getLuaTable().push();
    // lua_setglobal pops the table pushed before, so the Lua stack is level again. The global is
    // set to nil after use so that it no longer refers to the task.
    lua_setglobal(L, "task");
    EXPECT_TRUE(truth("task.classname == 'StationTask'"));
    run("task = nil");

    TestPatient* a = patient("A");
    // The native constructor takes the station as its target without a position lock.
    StationTask native(a, desk, Target());
    EXPECT_EQ(native.getTargetObject(), desk);
    EXPECT_EQ(native.getPositionLock(), nullptr);
}

} // namespace
} // namespace gametest
