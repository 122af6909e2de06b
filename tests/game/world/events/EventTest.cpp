// The level's scripted event: its description in its table, the pointer calls of the level, the
// triggers and the start that waits for preconditions and for a start animation.
#include "engine/scene/modifiers/kinds/ModifierDelay.h"
#include "tests/support/game/WorldObjectsTest.h"

namespace gametest
{
namespace
{

// Builds events from Lua descriptions through the object factory and drives them from C++ and from
// script. The fixture owns one event at a time and publishes its table as the global "event", so a
// test can reach the same object from both sides. Handlers in the descriptions leave their results
// in Lua globals, which the tests read back with truth, number and text. Those globals outlive the
// event that wrote them, so tests that loop over cases reset the ones they count on before
// building the next event.
class EventTest : public WorldObjectsTest
{
protected:
    // The global and the owning pointer go before the base fixture is torn down, so that neither
    // still holds the event at that point.
    void TearDown() override
    {
        run("event = nil");
        made.reset();
        WorldObjectsTest::TearDown();
    }

    // An event from the description, published as the global "event".
    Event& event(const std::string& description)
    {
        // The cast gives null both when the factory makes nothing and when it makes an object of
        // another class.
        made = std::dynamic_pointer_cast<Event>(factory->createObjectFromLua(run("return " + description)));
        EXPECT_NE(made, nullptr);
        // A gtest ASSERT needs a void function, so a failed creation is only recorded above. A
        // bare event then takes its place to keep the dereferences below valid.
        if (!made)
            made = std::make_shared<Event>();
        made->getLuaTable().push();
        lua_setglobal(L, "event");
        return *made;
    }

    // Owns the current event. The next call of event() replaces it, so a reference from an earlier
    // call must not be used afterwards.
    std::shared_ptr<Event> made;
};

TEST_F(EventTest, TheDescriptionLandsInTheEventsTable)
{
    // The "setup" table is merged into the event, and a key of the description itself wins over
    // the same key there: "tag" ends as 'outer', while "level" is found only in "setup" and
    // arrives as 1.
    event("{class = 'Event', setup = {tag = 'inner', level = 1}, tag = 'outer',"
          " onTick = function() end, init = function(self) initialised = true end}");
    EXPECT_TRUE(truth("getmetatable(event) == getClass('Event')"));
    EXPECT_TRUE(truth("getClass('Event').__base == getClass('LuaObject')"));
    EXPECT_EQ(text("event.tag"), "outer");
    EXPECT_EQ(number("event.level"), 1.0);
    // rawget passes over the metatable, so this holds only if the function lies in the event's own
    // table and not in its class.
    EXPECT_TRUE(truth("type(rawget(event, 'onTick')) == 'function'"));
    EXPECT_TRUE(truth("initialised"));
    // The "class" key picks the factory and is not carried over into the event.
    EXPECT_TRUE(truth("rawget(event, 'class') == nil"));
}

TEST_F(EventTest, ClassDefaults)
{
    event("{class = 'Event'}");
    EXPECT_TRUE(truth("event:onClick(nil) == false"));
    // The event sets none of these, so the calls reach the versions of the class.
    run("event:onShiftStart(); event:onShiftFinish(); event:onShiftPendingFinish(); event:onStep()");
    EXPECT_TRUE(truth("event:handleTrigger('step') == true"));
    EXPECT_TRUE(truth("event:handleTrigger('step', nil) == true"));
    EXPECT_TRUE(truth("event:handleTrigger('unknown') == false"));
    EXPECT_TRUE(truth("event:handleTrigger('unknown', {1}) == false"));
}

TEST_F(EventTest, PointerCallsAnswerByLuaTruthOnlyWhenSet)
{
    // The same handler text serves all three pointer calls. A truthy value such as 'yes' counts as
    // taken; a handler that raises an error counts as not taken, and so does one that is false or
    // nil.
    struct Case
    {
        const char* handler;
        bool taken;
    } cases[] = {
        {"function(self, x, y) return self == event and x == 3 and y == 4 end", true},
        {"function() return 'yes' end", true},
        {"function() return false end", false},
        {"function() error('broken') end", false},
        {"false", false},
        {"nil", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.handler);
        const std::string handler = c.handler;
        Event& e = event("{class = 'Event', onMouseDown = " + handler + ", onMouseUp = " + handler +
                         ", onMouseMoved = " + handler + "}");
        EXPECT_EQ(e.onMouseDown(3.0f, 4.0f), c.taken);
        EXPECT_EQ(e.onMouseUp(3.0f, 4.0f), c.taken);
        EXPECT_EQ(e.onMouseMoved(3.0f, 4.0f, true), c.taken);
    }
}

TEST_F(EventTest, MovesAndClicksCarryTheirArguments)
{
    Object* bed = object("bed", "{class = 'Object'}");
    ASSERT_NE(bed, nullptr);
    Event& e = event("{class = 'Event', onMouseMoved = function(self, x, y, down) moved = {x, y, down} end,"
                     " onClick = function(self, object) return object == bed end}");
    // The handler runs but returns nothing, and no result counts as not taken. The next check
    // proves that it was called.
    EXPECT_FALSE(e.onMouseMoved(1.0f, 2.0f, true));
    EXPECT_TRUE(truth("moved[1] == 1 and moved[2] == 2 and moved[3] == true"));
    EXPECT_TRUE(e.onClick(bed));
    // A null object does not compare equal to the bed, so the handler itself answers false here.
    EXPECT_FALSE(e.onClick(nullptr));
    // Without its own, the class default declines.
    EXPECT_FALSE(event("{class = 'Event'}").onClick(bed));
}

TEST_F(EventTest, TickCallsOnTickOnlyWhenSet)
{
    // The handler sums the milliseconds it is given, so ticks of 16 and 20 must leave 36.
    Event& e = event("{class = 'Event', onTick = function(self, ms) ticks = (ticks or 0) + ms end}");
    e.onTick(16);
    e.onTick(20);
    EXPECT_EQ(number("ticks"), 36.0);
    // Setting the field to false on the live event has to take effect at the next tick, so the
    // handler cannot be remembered from creation.
    run("ticks = nil; event.onTick = false");
    e.onTick(16);
    EXPECT_TRUE(truth("ticks == nil"));
}

TEST_F(EventTest, StartWaitsForPreconditionsAndRetriesEachTick)
{
    // The preconditions hold from the fourth check on. The trigger makes the first check and each
    // tick one more, so checks two and three fail and the third tick starts the event.
    Event& e = event("{class = 'Event', checkPreconditions = function() checks = (checks or 0) + 1;"
                     " return checks >= 4 end, onStartAnimation = function() end,"
                     " onStart = function(self) starts = (starts or 0) + 1 end}");
    // False here means that the event has not started yet; the request stays pending and is not
    // dropped.
    EXPECT_FALSE(e.handleTrigger("startEvent", Tovan2::LuaVar()));
    EXPECT_TRUE(e.isStartPending());
    e.onTick(16);
    e.onTick(16);
    EXPECT_TRUE(truth("starts == nil"));
    e.onTick(16);
    EXPECT_EQ(number("starts"), 1.0);
    EXPECT_EQ(number("checks"), 4.0);
    EXPECT_FALSE(e.isStartPending());
    // A further tick must neither check again nor start a second time once the pending start is
    // done.
    e.onTick(16);
    EXPECT_EQ(number("checks"), 4.0);
    EXPECT_EQ(number("starts"), 1.0);
}

TEST_F(EventTest, StartsAtOnceWithoutPreconditionsOrStartAnimation)
{
    // Each entry leaves nothing to wait for: a start animation whose result, 42, cannot be waited
    // on, preconditions that are no function, and neither of the two.
    struct Case
    {
        const char* extra;
    } cases[] = {{"onStartAnimation = function() return 42 end"}, {"checkPreconditions = 7"}, {""}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.extra);
        run("starts = nil");
        Event& e = event(std::string("{class = 'Event', onStart = function(self) starts = self end, ") +
                         c.extra + "}");
        EXPECT_TRUE(e.handleTrigger("startEvent", Tovan2::LuaVar()));
        // onStart stores its self, so this also proves that the event is passed to its own
        // handler.
        EXPECT_TRUE(truth("starts == event"));
        EXPECT_FALSE(e.isStartPending());
    }
}

TEST_F(EventTest, OnlyACallableStartAnimationIsCalled)
{
    // "reported" is text expected in the output, where an empty string demands no output at all;
    // "animated" tells whether the handler ran to its end with the event as self.
    struct Case
    {
        const char* startAnimation;
        const char* reported;
        bool animated;
    } cases[] = {
        {"", "", false},
        {"onStartAnimation = false,", "", false},
        {"onStartAnimation = 7,", "", false},
        {"onStartAnimation = function(self) animated = self == event end,", "", true},
        // A failing one is reported; the event starts without waiting.
        {"onStartAnimation = function() error('no animation') end,", "no animation", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.startAnimation);
        run("starts = nil; animated = nil");
        Event& e = event(std::string("{class = 'Event', ") + c.startAnimation +
                         " onStart = function(self) starts = (starts or 0) + 1 end}");
        // Both streams are captured, since the check is about the report and not about which
        // stream carries it.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const bool started = e.handleTrigger("startEvent", Tovan2::LuaVar());
        const std::string output =
            testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
        EXPECT_TRUE(started);
        EXPECT_EQ(number("starts"), 1);
        // Tests the first character, so an empty string takes the other branch: a value that
        // cannot be called is passed over silently.
        if (*c.reported)
            EXPECT_NE(output.find(c.reported), std::string::npos) << output;
        else
            EXPECT_EQ(output, "");
        EXPECT_EQ(truth("animated"), c.animated);
    }
}

TEST_F(EventTest, StartWithoutOnStartStillEnds)
{
    // A text in place of onStart cannot be called, yet the start must still complete and clear the
    // pending state.
    Event& e = event("{class = 'Event', onStart = 'not callable', onStartAnimation = function() end}");
    EXPECT_TRUE(e.handleTrigger("startEvent", Tovan2::LuaVar()));
    EXPECT_FALSE(e.isStartPending());
}

TEST_F(EventTest, OnStartRunsOnlyAfterTheStartAnimation)
{
    // The delay lasts 100 ms and hangs below the scene root so that the frames advance it. After
    // 60 ms it still runs; after 120 ms it has ended and onStart may follow.
    auto wait = std::make_shared<Tovan2::ModifierDelay>(100);
    sceneRoot->atEnd(wait);
    wait->getLuaTable().push();
    lua_setglobal(L, "wait");
    Event& e = event("{class = 'Event', onStartAnimation = function() return wait end,"
                     " onStart = function(self) started = true end}");
    // The trigger is already answered with true while onStart is still outstanding, so the result
    // does not say that onStart has run.
    EXPECT_TRUE(e.handleTrigger("startEvent", Tovan2::LuaVar()));
    EXPECT_FALSE(truth("started"));
    step(60);
    EXPECT_FALSE(truth("started"));
    step(60);
    EXPECT_TRUE(truth("started"));
    // Drops the script's reference to the delay before teardown.
    run("wait = nil");
}

TEST_F(EventTest, TriggersByName)
{
    // "handled" is the answer of handleTrigger and "stepped" whether onStep ran. An unknown name
    // and an empty one are both declined without touching the event.
    struct Case
    {
        const char* name;
        bool handled;
        bool stepped;
    } cases[] = {
        {"step", true, true}, {"startEvent", true, false}, {"stop", false, false}, {"", false, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        run("stepped = false");
        Event& e = event("{class = 'Event', onStartAnimation = function() end,"
                         " onStep = function(self) stepped = true end}");
        EXPECT_EQ(e.handleTrigger(c.name, Tovan2::LuaVar()), c.handled);
        EXPECT_EQ(truth("stepped"), c.stepped);
    }
    // The level's script passes triggers on through the Lua method.
    event("{class = 'Event', onStep = function() stepped = 'lua' end}");
    // The handler stores 'lua' instead of true, so a value left over from the loop cannot satisfy
    // this check.
    EXPECT_TRUE(truth("event:handleTrigger('step', {}) == true and stepped == 'lua'"));
}

} // namespace
} // namespace gametest
