// The level's timeline: the due times built from the delays, the names and descriptions handed to
// the level, and the firing as the level's clock (a stand-in here) passes them.
#include "game/world/events/TriggerSystem.h"
#include "tests/support/game/GameTest.h"

#include <limits>
#include <string>
#include <vector>

namespace gametest
{
namespace
{

class TriggerSystemTest : public GameTest
{
protected:
    void registerClasses(Tovan2::ObjectFactory& objectFactory) override
    {
        GameTest::registerClasses(objectFactory);
        objectFactory.addFactory("TriggerSystem", TriggerSystem::createFactory());
    }

    // A trigger system from the description, below the root so that the frames tick it.
    TriggerSystem* timeline(const std::string& description)
    {
        // Returns null if the factory makes nothing, which is why callers assert on the result
        // before using it.
        TriggerSystem* made = create<TriggerSystem>(description);
        if (made)
            root->addChild(made);
        return made;
    }

    // Copies the due times in trigger order, so a test can compare the whole timeline at once.
    std::vector<int> dueTimes(const TriggerSystem& system)
    {
        std::vector<int> times;
        for (int i = 0; i < system.getTriggerCount(); ++i)
            times.push_back(system.getTrigger(i)->getTime());
        return times;
    }

    // One frame at the level time.
    void frameAt(float levelTime)
    {
        // The clock has to be set before the step, because the frame reads it. The 16 ms of the
        // step do not count towards the due times.
        level.elapsedTime = levelTime;
        step(16);
    }
};

TEST_F(TriggerSystemTest, IsANamedWorldSpriteOfItsOwnLuaClass)
{
    TriggerSystem* system = timeline("{class = 'TriggerSystem'}");
    ASSERT_NE(system, nullptr);
    // Without a name in the description the system carries this default.
    EXPECT_EQ(system->getName(), "TRIGGERSYSTEM");
    publish("system", system);
    EXPECT_TRUE(truth("getmetatable(system) == getClass('TriggerSystem')"));
    EXPECT_TRUE(truth("getClass('TriggerSystem').__base == getClass('SpriteExt')"));
    // The world sprite's keys are read as for every world sprite.
    TriggerSystem* placed = timeline("{class = 'TriggerSystem', name = 'timeline', x = 12}");
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->getName(), "timeline");
    EXPECT_FLOAT_EQ(placed->getX(), 12.0f);
}

TEST_F(TriggerSystemTest, DueTimesAddUpTheDelaysOfAtLeastASecond)
{
    struct Case
    {
        const char* triggers;
        std::vector<int> times;
    };
    // Each delay is cut to whole milliseconds, raised to at least 1000 and added to the previous
    // due time. The first case gives 500 as 1000, then 1000 + 2000 = 3000, then 1000 more for the
    // missing delay. In the second, 1500.9 counts as 1500 and 999.9 as 1000.
    const Case cases[] = {
        {"{{delay = 500}, {delay = 2000}, {}}", {1000, 3000, 4000}},
        {"{{delay = 1000}, {delay = 1500.9}, {delay = 999.9}}", {1000, 2500, 3500}},
        // Values that are no number count as none.
        {"{{delay = '5000'}, {delay = true}, {delay = -3000}}", {1000, 2000, 3000}},
        {"{{delay = 0/0}, {delay = -math.huge}}", {1000, 2000}},
        // A timeline longer than the clock can count stops at its last millisecond.
        {"{{delay = 2147482000}, {delay = 5000}, {delay = math.huge}}", {2147482000, 2147483647, 2147483647}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.triggers);
        TriggerSystem* system =
            timeline(std::string("{class = 'TriggerSystem', triggers = ") + c.triggers + "}");
        ASSERT_NE(system, nullptr);
        EXPECT_EQ(dueTimes(*system), c.times);
        // Despite its name this is the due time of the last trigger, counted from the start, and
        // not that trigger's own delay.
        EXPECT_EQ(system->getLastTriggerDelay(), c.times.back());
    }
}

TEST_F(TriggerSystemTest, WithoutTriggersTheSystemStaysIdle)
{
    const char* descriptions[] = {
        "{class = 'TriggerSystem'}",
        "{class = 'TriggerSystem', triggers = {}}",
        "{class = 'TriggerSystem', triggers = 'soon'}",
    };
    // The clock stands far beyond the due times used here, so a trigger wrongly made from such a
    // description would fire at once.
    level.elapsedTime = 1.0e9f;
    for (const char* description : descriptions)
    {
        SCOPED_TRACE(description);
        TriggerSystem* system = timeline(description);
        ASSERT_NE(system, nullptr);
        EXPECT_EQ(system->getTriggerCount(), 0);
        // -1 tells an empty timeline apart from one with a due time, which is at least 1000.
        EXPECT_EQ(system->getLastTriggerDelay(), -1);
        step(16);
        EXPECT_EQ(system->getNext(), 0);
    }
    EXPECT_TRUE(level.fired.empty());
}

TEST_F(TriggerSystemTest, EachTriggerHandsItsNameAndItsOwnDescription)
{
    std::vector<std::string> seen;
    // Records the name with the "tag" of the data, or with the Lua type name if the data is no
    // table, so that a mix-up between entries shows.
    level.onFire = [&](const std::string& name, const Tovan2::LuaVar& data)
    {
        seen.push_back(
            name + ":" +
            (data.isTable() ? Tovan2::LuaVar(data["tag"]).asStdString() : std::string(data.typeName())));
    };
    TriggerSystem* system =
        timeline("{class = 'TriggerSystem', triggers = {{trigger = 'startEvent', tag = 'a'},"
                 " {tag = 'b'}, {trigger = 7, tag = 'c'}, 'late'}}");
    ASSERT_NE(system, nullptr);
    ASSERT_EQ(system->getTriggerCount(), 4);
    // Without delays the four triggers are due at 1000, 2000, 3000 and 4000, so this one frame
    // reaches all of them.
    frameAt(4000.0f);
    // A missing name and one that is no text both arrive as an empty name. The plain text 'late'
    // still takes a place in the timeline and is itself handed over as the data.
    const std::vector<std::string> expected = {"startEvent:a", ":b", ":c", ":string"};
    EXPECT_EQ(seen, expected);
}

TEST_F(TriggerSystemTest, TriggersFireOnceInOrderWhenTheLevelTimeReachesThem)
{
    TriggerSystem* system = timeline("{class = 'TriggerSystem', triggers = {{trigger = 'first', delay = 500},"
                                     " {trigger = 'second', delay = 2000}, {trigger = 'third'}}}");
    ASSERT_NE(system, nullptr);
    // "fired" lists everything fired up to that frame, because the level's record keeps growing
    // through the test.
    struct Frame
    {
        float levelTime;
        std::vector<std::string> fired;
    };
    // The due times are 1000, 3000 and 4000. At 999.9 nothing is due, 1000 fires at equality, and
    // the frame at 9000 must not repeat anything.
    const Frame frames[] = {
        {999.9f, {}},
        {1000.0f, {"first"}},
        {2900.0f, {"first"}},
        // One frame passing two due times fires both, in order.
        {4100.0f, {"first", "second", "third"}},
        {9000.0f, {"first", "second", "third"}},
    };
    for (const Frame& frame : frames)
    {
        frameAt(frame.levelTime);
        EXPECT_EQ(level.fired, frame.fired) << "at " << frame.levelTime;
    }
    // The index of the next trigger ends one past the last of the three.
    EXPECT_EQ(system->getNext(), 3);
}

TEST_F(TriggerSystemTest, NothingFiresWithoutALevelOrWhileTheClockIsUnreadable)
{
    TriggerSystem* system = timeline("{class = 'TriggerSystem', triggers = {{trigger = 'first'}}}");
    ASSERT_NE(system, nullptr);
    // Neither the frame without a level nor the one with a NaN clock may use up the trigger: it
    // has to remain next in line and fire in the first ordinary frame after them.
    level.current = false;
    frameAt(5000.0f);
    level.current = true;
    frameAt(std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(level.fired.empty());
    frameAt(5000.0f);
    EXPECT_EQ(level.fired, std::vector<std::string>{"first"});
}

} // namespace
} // namespace gametest
