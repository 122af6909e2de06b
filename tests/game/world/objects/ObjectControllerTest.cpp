// Groups of objects: membership, what they apply to every member, and the Lua callbacks that the
// first member answers for all of them.
#include "tests/support/game/WorldObjectsTest.h"

namespace gametest
{
namespace
{

// Checks how an ObjectController treats its members. Objects move between groups through
// setController and stand in the order they joined; setters on the group reach each member, while
// mouse callbacks go to the first one. Such a callback prefers a handler in the object's own Lua
// table, then one of its class, then the native method, and comes back as a bool. The tests reach
// their objects from Lua by name and let handlers leave what they saw in globals, which truth()
// then examines.
class ObjectControllerTest : public WorldObjectsTest
{
protected:
    // Three recording objects "a", "b", "c" in one group, in that order.
    std::shared_ptr<ObjectController> groupOfThree()
    {
        a = recording("a");
        b = recording("b");
        c = recording("c");
        std::shared_ptr<ObjectController> group = std::make_shared<ObjectController>();
        for (Object* member : {static_cast<Object*>(a), static_cast<Object*>(b), static_cast<Object*>(c)})
            member->setController(group);
        return group;
    }

    // Null until groupOfThree or the test itself fills them.
    RecordingObject* a = nullptr;
    RecordingObject* b = nullptr;
    RecordingObject* c = nullptr;
};

TEST_F(ObjectControllerTest, AnObjectGetsAGroupOfItsOwnOnFirstUse)
{
    RecordingObject* lone = recording("lone");
    // peekController only looks. Calling getController here would already create the group.
    EXPECT_EQ(lone->peekController(), nullptr);
    std::shared_ptr<ObjectController> group = lone->getController();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(lone->getController(), group);
    EXPECT_EQ(group->getMembers(), std::vector<Object*>{lone});
    // Left without a group, it gets a fresh one.
    lone->setController(nullptr);
    // The test still holds the old group, so it can be seen empty, and the fresh group cannot turn
    // up at the same address in the comparison below.
    EXPECT_EQ(group->getMemberCount(), 0);
    EXPECT_NE(lone->getController(), group);
}

TEST_F(ObjectControllerTest, MovingAnObjectChangesTheOldGroupsFirstMember)
{
    std::shared_ptr<ObjectController> group = groupOfThree();
    EXPECT_EQ(group->getFirstObject(), a);
    std::shared_ptr<ObjectController> other = std::make_shared<ObjectController>();
    a->setController(other);
    EXPECT_EQ(group->getFirstObject(), b);
    EXPECT_EQ(group->getMembers(), (std::vector<Object*>{b, c}));
    EXPECT_EQ(other->getMembers(), std::vector<Object*>{a});
    // Joining the same group again keeps one place.
    b->setController(group);
    // Joining again moves b to the end: {b, c} becomes {c, b}, so c is now the first member.
    EXPECT_EQ(group->getMembers(), (std::vector<Object*>{c, b}));
}

TEST_F(ObjectControllerTest, HighlightReachesEveryMemberAndEachPlaysItsSound)
{
    std::shared_ptr<ObjectController> group = groupOfThree();
    // With an empty sound name c is highlighted like the others but records no sound.
    c->setHighlightSound("");
    group->setHighlighted(Object::HIGHLIGHT_HOVERED);
    group->setHighlighted(Object::HIGHLIGHT_PRESSED);
    for (RecordingObject* member : {a, b, c})
        EXPECT_EQ(member->getHighlight(), Object::HIGHLIGHT_PRESSED);
    group->setHighlighted(Object::HIGHLIGHT_NONE);
    for (RecordingObject* member : {a, b, c})
        EXPECT_EQ(member->getHighlight(), Object::HIGHLIGHT_NONE);
    // The highlight went from none to hovered, to pressed and back to none, yet only one sound was
    // played for these three changes.
    EXPECT_EQ(a->sounds.size(), 1u);
    EXPECT_EQ(b->sounds.size(), 1u);
    EXPECT_TRUE(c->sounds.empty());
}

TEST_F(ObjectControllerTest, FlagsAndCancelReachEveryMember)
{
    std::shared_ptr<ObjectController> group = groupOfThree();
    group->setSelected(true);
    group->setDraggable(true);
    group->setGroupDrawOutline(false);
    for (RecordingObject* member : {a, b, c})
        EXPECT_TRUE(member->isSelected() && member->isDraggable() && !member->getDrawOutline());
    // Cancelling clears the selection and leaves the members clickable.
    group->cancelSelection();
    for (RecordingObject* member : {a, b, c})
        EXPECT_TRUE(!member->isSelected() && member->isClickable());
}

TEST_F(ObjectControllerTest, TheFirstMembersHandlerAnswersForAnyMember)
{
    Object* first =
        object("first", "{class = 'Object', onClick = function(self) clickedBy = self; return true end}");
    Object* second = object("second", "{class = 'Object'}");
    ASSERT_TRUE(first && second);
    // The first object's getController creates its group with that object in it, so the second one
    // joins behind it.
    second->setController(first->getController());
    EXPECT_TRUE(second->getController()->onClick());
    // The click went in through the second object, which has no handler, and self is still the
    // first.
    EXPECT_TRUE(truth("clickedBy == first"));
}

TEST_F(ObjectControllerTest, CallbackResultsCountByLuaTruth)
{
    struct Case
    {
        const char* handler;
        // In Lua only nil and false count as false, so 1 and the string 'no' mean taken. A handler
        // that returns nothing counts as not taken, and so does one that raises an error, which
        // must not escape to the caller.
        bool taken;
    } cases[] = {
        {"function() return true end", true},
        {"function() return 1 end", true},
        {"function() return 'no' end", true},
        {"function() return false end", false},
        {"function() end", false},
        {"function() error('broken handler') end", false},
        {"nil", false},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.handler);
        const std::string handler = test.handler;
        // For the "nil" row the table constructor sets no such fields, so the object has no
        // handler of its own.
        Object* made = object("made", "{class = 'Object', onMouseDown = " + handler +
                                          ", onMouseUp = " + handler + ", onClick = " + handler + "}");
        ASSERT_NE(made, nullptr);
        std::shared_ptr<ObjectController> group = made->getController();
        EXPECT_EQ(group->onMouseDown(), test.taken);
        EXPECT_EQ(group->onMouseUp(), test.taken);
        EXPECT_EQ(group->onClick(), test.taken);
    }
}

TEST_F(ObjectControllerTest, DescriptionHandlerWinsOverClassMethodWhichWinsOverNative)
{
    run("local Bell = class('Bell', 'Object')\n"
        "function Bell:onClick() return 'class' end");
    RecordingObject* native = recording("native");
    // clickAnswer is what the native method returns and nativeClicks counts its calls, which shows
    // whether it was reached.
    native->clickAnswer = true;
    EXPECT_TRUE(native->getController()->onClick());
    EXPECT_EQ(native->nativeClicks, 1);

    RecordingObject* scripted = recording("scripted");
    run("setmetatable(scripted, getClass('Bell'))");
    // With the native answer set to false, a true result can come only from the method of Bell,
    // whose string 'class' counts as true.
    scripted->clickAnswer = false;
    EXPECT_TRUE(scripted->getController()->onClick());
    EXPECT_EQ(scripted->nativeClicks, 0);

    // rawset puts the handler into the object's own table without going through a metamethod. Its
    // false is final: neither the class method, which would answer true, nor the native one is
    // asked afterwards.
    run("rawset(scripted, 'onClick', function() return false end)");
    EXPECT_FALSE(scripted->getController()->onClick());
    EXPECT_EQ(scripted->nativeClicks, 0);
}

TEST_F(ObjectControllerTest, EnterLeaveAndDragPassTheirArguments)
{
    Object* target = object("target", "{class = 'Object',"
                                      " onMouseEnter = function(self, other) entered = {self, other} end,"
                                      " onMouseLeave = function(self, other) left = {self, other} end,"
                                      " onDragUpdate = function(self, x, y) dragged = {x, y} end}");
    Object* carried = object("carried", "{class = 'Object'}");
    ASSERT_TRUE(target && carried);
    target->getController()->onMouseEnter(carried);
    EXPECT_TRUE(truth("entered[1] == target and entered[2] == carried"));
    // A null object reaches the handler as nil.
    target->getController()->onMouseLeave(nullptr);
    EXPECT_TRUE(truth("left[1] == target and left[2] == nil"));
    // Both numbers are exact as floats, so comparing them for equality in Lua is sound.
    target->getController()->onDragUpdate(12.5f, -3.0f);
    EXPECT_TRUE(truth("dragged[1] == 12.5 and dragged[2] == -3"));
}

TEST_F(ObjectControllerTest, AnEmptyGroupAnswersNothing)
{
    // With no first member there is nobody to ask, so the answers are false and the remaining
    // calls just have to return.
    ObjectController group;
    EXPECT_EQ(group.getFirstObject(), nullptr);
    EXPECT_FALSE(group.onMouseDown());
    EXPECT_FALSE(group.onMouseUp());
    EXPECT_FALSE(group.onClick());
    group.onMouseEnter(nullptr);
    group.onMouseLeave(nullptr);
    group.onDragUpdate(1.0f, 2.0f);
    group.setHighlighted(Object::HIGHLIGHT_HOVERED);
}

TEST_F(ObjectControllerTest, AMemberThatEndsIsNeverReached)
{
    std::shared_ptr<ObjectController> group;
    {
        // Made without recording(), so this pointer holds the object and the end of the block ends
        // it.
        Tovan2::SmartPtr<Object> first(new RecordingObject("gone"));
        group = first->getController();
        b = recording("b");
        b->setController(group);
        EXPECT_EQ(group->getFirstObject(), first.get());
    }
    // The ended object has left the group by itself and b has moved up to first. Had its pointer
    // stayed in the list, this call would return a dangling one.
    EXPECT_EQ(group->getFirstObject(), b);
    group->setHighlighted(Object::HIGHLIGHT_HOVERED);
    EXPECT_EQ(b->getHighlight(), Object::HIGHLIGHT_HOVERED);
}

TEST_F(ObjectControllerTest, AHandlerThatEndsALaterMemberStopsNothing)
{
    std::shared_ptr<ObjectController> group;
    // The test must hold the only counted reference, so that clearing it inside the handler really
    // ends the object.
    Tovan2::SmartPtr<Object> victim(new RecordingObject("victim"));
    RecordingObject* killer = recording("killer");
    killer->setController(std::make_shared<ObjectController>());
    group = killer->getController();
    // The victim joins after the killer, so the killer is the first member and its handler is the
    // one that runs.
    victim->setController(group);
    publish("victim", victim.get());
    // The first member's click drops the last reference to the second one.
    run("rawset(killer, 'onClick', function() dropVictim() return true end)");
    Tovan2::SmartPtr<Object>* held = &victim;
    // The closure keeps the address of the local victim, so dropVictim may be called only while
    // this test is running.
    lua_pushlightuserdata(L, held);
    lua_pushcclosure(
        L,
        [](lua_State* state) -> int
        {
            auto* reference =
                static_cast<Tovan2::SmartPtr<Object>*>(lua_touserdata(state, lua_upvalueindex(1)));
            *reference = nullptr;
            return 0;
        },
        1);
    lua_setglobal(L, "dropVictim");
    // The second member ends in the middle of this call, and the handler's true must still come
    // back.
    EXPECT_TRUE(group->onClick());
    EXPECT_EQ(group->getMembers(), std::vector<Object*>{killer});
    // Walks the members once more: only the killer may be left to reach.
    group->setSelected(true);
    EXPECT_TRUE(killer->isSelected());
    // Clears the global that still names the ended object.
    run("victim = nil");
}

} // namespace
} // namespace gametest
