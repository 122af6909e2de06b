// The level's timeline: the trigger system made from its description and kept in the system layer,
// its triggers fired at the level's script as the level's own clock passes them (and not while the
// level is held), the event started by a trigger, and the shift's close delay after the last one.
#include "tests/support/game/LevelTest.h"

#include <algorithm>
#include <climits>
#include <string>

namespace gametest
{
namespace
{

// Three triggers due at 1000, 3000 and 4000 ms of level time.
const char* const kTimeline = "{class = 'TriggerSystem', triggers = {{trigger = 'first', delay = 500},"
                              " {trigger = 'second', delay = 2000}, {trigger = 'third'}}}";

class LevelTriggersTest : public LevelTest
{
protected:
    // A level with the standard layers whose clock runs at real speed and whose script writes each
    // trigger it hears, with the level time it heard it at, into the global "fired".
    Level*
    makeTimedLevel(const std::string& fireTrigger = "function(self, name, data)"
                                                    " fired = (fired or '') .. name .. '@'"
                                                    " .. string.format('%d', self.elapsedTime) .. ' ' end")
    {
        return makeStandardLevel("{class = 'Level', difficultySettings = {{timeSpeedMultiplier = 1}},"
                                 " fireTrigger = " +
                                 fireTrigger + "}");
    }

    TriggerSystem* addTimeline(Level& target, const std::string& description = kTimeline)
    {
        return target.triggers().createTriggerSystem(run("return " + description));
    }

    std::string fired() { return text("fired or ''"); }
};

TEST_F(LevelTriggersTest, TriggersFireAsTheLevelClockPassesThem)
{
    Level* made = makeTimedLevel();
    ASSERT_NE(made, nullptr);
    ASSERT_NE(addTimeline(*made), nullptr);
    struct Frame
    {
        int ms;
        const char* fired;
    };
    const Frame frames[] = {
        {999, ""},
        // Due when the time is not below the trigger's.
        {1, "first@1000 "},
        {1900, "first@1000 "},
        // One frame from 2900 to 4100 passes two due times: both fire in it, in order.
        {1200, "first@1000 second@4100 third@4100 "},
        {5000, "first@1000 second@4100 third@4100 "},
    };
    for (const Frame& frame : frames)
    {
        step(frame.ms);
        EXPECT_EQ(fired(), frame.fired) << "at " << made->clock().getElapsedTime();
    }
    EXPECT_EQ(made->triggers().getTriggerSystem()->getNext(), 3);
}

TEST_F(LevelTriggersTest, AHeldLevelFiresNothing)
{
    struct Case
    {
        const char* hold;
        void (*start)(Level&);
        void (*end)(Level&);
    };
    const Case cases[] = {
        {"pause", [](Level& l) { l.incPaused(); }, [](Level& l) { l.decPaused(); }},
        {"story", [](Level& l) { l.startStory(); }, [](Level& l) { l.endStory(); }},
        {"timer off", [](Level& l) { l.clock().setTimerActive(false); },
         [](Level& l) { l.clock().setTimerActive(true); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.hold);
        run("fired = nil");
        Level* made = makeTimedLevel();
        ASSERT_NE(made, nullptr);
        ASSERT_NE(addTimeline(*made), nullptr);
        step(900);
        c.start(*made);
        step(5000);
        EXPECT_EQ(fired(), "");
        c.end(*made);
        step(100);
        EXPECT_EQ(fired(), "first@1000 ");
    }
}

TEST_F(LevelTriggersTest, AFailingScriptStillCountsTheTriggerFired)
{
    Level* made =
        makeTimedLevel("function(self, name) calls = (calls or 0) + 1; error('broken ' .. name) end");
    ASSERT_NE(made, nullptr);
    ASSERT_NE(addTimeline(*made), nullptr);
    testing::internal::CaptureStdout();
    step(1000);
    step(1000);
    const std::string reported = testing::internal::GetCapturedStdout();
    EXPECT_NE(reported.find("broken first"), std::string::npos) << reported;
    EXPECT_EQ(number("calls"), 1);
    testing::internal::CaptureStdout();
    step(3000);
    step(3000);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(number("calls"), 3);
}

TEST_F(LevelTriggersTest, AScriptWithoutFireTriggerLetsTheTimelineRunOn)
{
    Level* made = makeTimedLevel("nil");
    ASSERT_NE(made, nullptr);
    ASSERT_NE(addTimeline(*made), nullptr);
    testing::internal::CaptureStdout();
    step(5000);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(made->triggers().getTriggerSystem()->getNext(), 3);
}

TEST_F(LevelTriggersTest, TheTriggerSystemLivesInTheSystemLayer)
{
    // Made before the layers: the system layer takes it when it comes.
    Level* early = makeLevel();
    ASSERT_NE(early, nullptr);
    TriggerSystem* waiting = addTimeline(*early);
    ASSERT_NE(waiting, nullptr);
    EXPECT_EQ(early->triggers().getTriggerSystem(), waiting);
    EXPECT_EQ(waiting->getParent(), nullptr);
    early->createStandardLayers();
    EXPECT_EQ(waiting->getParent(), early->layers().getSystemLayer());

    Level* made = makeStandardLevel();
    ASSERT_NE(made, nullptr);
    TriggerSystem* first = addTimeline(*made);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getParent(), made->layers().getSystemLayer());
    // A new timeline replaces the old one, which leaves the tree.
    Tovan2::SmartPtr<TriggerSystem> old(first);
    TriggerSystem* second = addTimeline(*made, "{class = 'TriggerSystem'}");
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_TRUE(old->isObsolete());
    EXPECT_EQ(made->triggers().getTriggerSystem(), second);
    EXPECT_EQ(second->getParent(), made->layers().getSystemLayer());
    // A description that makes no trigger system leaves the level without one.
    const char* others[] = {"{class = 'SpriteExt'}", "{class = 'Unknown'}", "nil", "'triggers'"};
    for (const char* other : others)
    {
        SCOPED_TRACE(other);
        addTimeline(*made, kTimeline);
        EXPECT_EQ(addTimeline(*made, other), nullptr);
        EXPECT_EQ(made->triggers().getTriggerSystem(), nullptr);
    }
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LevelTriggersTest, TheCloseDelayFollowsTheLastTrigger)
{
    struct Case
    {
        const char* timeline;
        const char* values;
        int expected;
    };
    const Case cases[] = {
        {nullptr, "{closeDelay = 60000}", 60000},
        {nullptr, "{}", 1},
        {kTimeline, "{closeDelay = 60000}", 64000},
        {kTimeline, "{}", 4000},
        {kTimeline, "{closeDelay = -10000}", 1},
        // An empty timeline adds nothing.
        {"{class = 'TriggerSystem'}", "{closeDelay = 60000}", 60000},
        {"{class = 'TriggerSystem'}", "{}", 1},
        // A timeline beyond the longest shift ends with it.
        {"{class = 'TriggerSystem', triggers = {{delay = math.huge}}}", "{closeDelay = 60000}",
         Level::LONGEST_SHIFT_MS},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.timeline ? c.timeline : "no timeline") + " " + c.values);
        Level* made = makeStandardLevel(std::string("{class = 'Level', values = ") + c.values + "}");
        ASSERT_NE(made, nullptr);
        if (c.timeline)
        {
            ASSERT_NE(addTimeline(*made, c.timeline), nullptr);
        }
        made->updateCloseDelay();
        EXPECT_EQ(made->clock().getLevelDuration(), c.expected);
    }
}

TEST_F(LevelTriggersTest, ATriggerStartsTheEventOnceItsPreconditionsHold)
{
    Level* made = makeTimedLevel("function(self, name, data) self.event:handleTrigger(name, data) end");
    ASSERT_NE(made, nullptr);
    made->presentation().createEvent(
        run("return {class = 'Event', checkPreconditions = function() checks = (checks or 0) + 1;"
            " return checks > 3 end, onStart = function(self) starts = (starts or 0) + 1 end}"));
    ASSERT_NE(made->presentation().getEvent(), nullptr);
    ASSERT_NE(addTimeline(*made, "{class = 'TriggerSystem', triggers = {{trigger = 'startEvent'}}}"),
              nullptr);
    step(999);
    EXPECT_TRUE(truth("checks == nil"));
    // The trigger's frame is the first try, each later frame of the level tries again.
    const int startsAfterFrame[] = {0, 0, 0, 1, 1, 1};
    int frame = 0;
    for (int expected : startsAfterFrame)
    {
        ++frame;
        step(frame == 1 ? 1 : 16);
        EXPECT_EQ(number("checks"), std::min(frame, 4)) << "frame " << frame;
        EXPECT_EQ(number("starts or 0"), expected) << "frame " << frame;
    }
    EXPECT_FALSE(made->presentation().getEvent()->isStartPending());
}

} // namespace
} // namespace gametest
