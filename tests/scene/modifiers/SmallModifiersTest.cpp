// The function and visibility modifiers.
#include "tests/scene/modifiers/ModifierTestSupport.h"

#include "engine/scene/modifiers/ModifierFunction.h"
#include "engine/scene/modifiers/ModifierVisibility.h"

namespace ModifierTesting
{
namespace
{

// Exercises the modifier that calls a function and the one that fades a room's visibility. The
// function modifier uses no time: it makes its call as it finishes and passes the frame's time on.
// The fade takes its start from the room and writes each value back through iRoomVisibility. Both
// have to cope with being completed early, removed, or left without something to act on.
class SmallModifiersTest : public ModifierTest
{
};

TEST_F(SmallModifiersTest, FunctionAfterAFadeRunsInTheFrameTheFadeEndsAndPassesTheLeftoverOn)
{
    int calls = 0;
    auto fade = std::make_shared<ModifierFraction>(300, 1, linearEasing());
    tree->atEnd(fade);
    auto function = fade->atEnd(createModifierFunction([&] { ++calls; }, nullptr));
    function->atEnd(probe("after", -1));
    // The fade has 50 ms to go after this frame. The next one brings 100, so the call happens in
    // it and the follower gets the other 50.
    frame(250);
    EXPECT_EQ(calls, 0);
    frame(100);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(takeLog(), "after:start after:50");
}

// The call is tied to the first finish, whether that comes from finish(), a tick or completeAll().
// Later ones must not repeat it, so the frame after completeAll() leaves the count at 2.
TEST_F(SmallModifiersTest, FunctionRunsOnceHoweverItEnds)
{
    int calls = 0;
    auto function = createModifierFunction([&] { ++calls; }, nullptr);
    function->finish();
    function->finish();
    EXPECT_EQ(function->tick(10), 10);
    EXPECT_EQ(calls, 1);

    auto completed = createModifierFunction([&] { ++calls; }, nullptr);
    tree->atEnd(completed);
    tree->completeAll();
    EXPECT_EQ(calls, 2);
    frame(10);
    EXPECT_EQ(calls, 2);
}

TEST_F(SmallModifiersTest, CancelledFunctionNeverRuns)
{
    int calls = 0;
    auto function = createModifierFunction([&] { ++calls; }, nullptr);
    tree->atEnd(function);
    function->setRemoved(true);
    frame(10);
    EXPECT_EQ(calls, 0);
}

TEST_F(SmallModifiersTest, FunctionTakesTheGivenClientAndEmptyCallablesDoNothing)
{
    GameNode* target = node("n");
    auto function = createModifierFunction(nullptr, target);
    EXPECT_EQ(function->getClient().get(), target);
    function->finish();
    EXPECT_TRUE(function->isDoneBitSet());
}

TEST_F(SmallModifiersTest, FunctionThatReleasesItsOwnModifierFinishesSafely)
{
    std::shared_ptr<ModifierFunction> function;
    int calls = 0;
    function = createModifierFunction(
        [&]
        {
            // The callback drops the only owning pointer while finish() is still running, so
            // finish() has to keep what it needs alive until it returns. The raw pointer must not
            // be used after that.
            ++calls;
            function.reset();
        },
        nullptr);
    ModifierFunction* raw = function.get();
    raw->finish();
    EXPECT_EQ(calls, 1);
}

// A room stand-in that records the values it is shown.
class Room : public GameNode, public iRoomVisibility
{
public:
    float getVisibility() const override { return visibility; }
    void setVisibility(float value) override
    {
        visibility = value;
        ++changes;
    }
    // The start value in tests that set none of their own.
    float visibility = 0.5f;
    int changes = 0;
};

TEST_F(SmallModifiersTest, VisibilityFadesFromTheRoomsValueToTheEnd)
{
    SmartPtr<Room> room(new Room());
    auto fade = std::make_shared<ModifierVisibility>(1000, room.get(), 0.0f);
    tree->atEnd(fade);
    frame(500);
    EXPECT_FLOAT_EQ(room->visibility, 0.25f);
    // Brings the total to 1100 of 1000 ms; the value has to stop at the end and not run past it.
    frame(600);
    EXPECT_FLOAT_EQ(room->visibility, 0.0f);
    EXPECT_TRUE(fade->isDoneBitSet());
}

TEST_F(SmallModifiersTest, VisibilityDescriptionsChooseTheirStart)
{
    struct Case
    {
        const char* description;
        float atStart;
        float atHalf;
    };
    // "visibility" and "endVisibility" both set the end. The last case keeps the constructor's end
    // of 0.3 and starts at the room's 0.5, so halfway it shows 0.4.
    const Case cases[] = {
        {"{duration = 100, visibility = 0}", 0.5f, 0.25f},
        {"{duration = 100, visibility = 0, startVisibility = 1}", 1.0f, 0.5f},
        {"{duration = 100, endVisibility = 1}", 0.5f, 0.75f},
        // Without an end value the start is not read: the constructor's values stand.
        {"{duration = 100, startVisibility = 0}", 0.5f, 0.4f},
    };
    for (const Case& c : cases)
    {
        SmartPtr<Room> room(new Room());
        auto fade = std::make_shared<ModifierVisibility>(1000, room.get(), 0.3f);
        fade->loadFromLua(run(std::string("return ") + c.description));
        tree->atEnd(fade);
        // A frame of no length starts the fade and writes its first value without moving it on.
        frame(0);
        EXPECT_FLOAT_EQ(room->visibility, c.atStart) << c.description;
        frame(50);
        EXPECT_FLOAT_EQ(room->visibility, c.atHalf) << c.description;
        // Takes the fade out of the tree before its room is destroyed at the end of the loop body.
        fade->setRemoved(true);
        frame(0);
    }
}

TEST_F(SmallModifiersTest, RelativeVisibilityEndsAtStartPlusEnd)
{
    SmartPtr<Room> room(new Room());
    room->visibility = 0.2f;
    auto fade = std::make_shared<ModifierVisibility>(100, room.get(), 0.5f);
    fade->addKindFlags(Modifier::KindRelative);
    tree->atEnd(fade);
    // Starts the fade, which fixes the start at 0.2; the end is then 0.2 + 0.5 = 0.7.
    frame(10);
    tree->completeAll();
    EXPECT_FLOAT_EQ(room->visibility, 0.7f);
    EXPECT_NE(fade->toString().find("[0.20 -> 0.70] "), std::string::npos) << fade->toString();
}

TEST_F(SmallModifiersTest, VisibilityWithoutARoomOrAfterItsRoomDiedDoesNothing)
{
    // A plain node does not implement iRoomVisibility, so the fade has a client but no room.
    auto roomless = std::make_shared<ModifierVisibility>(100, node("plain"), 0.0f);
    EXPECT_FALSE(roomless->hasRoom());
    roomless->tick(50);
    roomless->finish();

    SmartPtr<Room> room(new Room());
    auto fade = std::make_shared<ModifierVisibility>(100, room.get(), 0.0f);
    tree->atEnd(fade);
    frame(10);
    // The fade is already removed when its room dies, and even then it must notice the loss, or
    // finish() would write to a destroyed room.
    fade->setRemoved(true);
    room.reset();
    EXPECT_FALSE(fade->hasRoom());
    fade->finish();
}

} // namespace
} // namespace ModifierTesting
