// Scripts animating nodes through sequences and simultaneous blocks, checked frame by frame, and
// the reports of bad calls.
#include "tests/scene/modifiers/describe/DescribeTestSupport.h"

namespace DescribeTesting
{
namespace
{

// Scripts build animations on two sprites, door and lamp, and the tests then step time and read
// back where the sprites stand. A call to beginAnimation() opens a sequence in the current scene
// and makes it the tree's anchor; the add calls that follow attach their modifiers there, so they
// must come after it. Scripts go through script() when they must stay silent and through
// reportsError() when they must complain. expectFrames() advances the tree row by row and compares
// positions as well as the Lua table calls, in which scripts note that a step was reached.
class NodeAnimationLuaTest : public DescribeTest
{
protected:
    void SetUp() override
    {
        DescribeTest::SetUp();
        door = sprite("door");
        lamp = sprite("lamp");
        setGlobalObject("door", static_cast<GameNode*>(door));
        setGlobalObject("lamp", static_cast<GameNode*>(lamp));
        // note() returns a function instead of noting at once, so that call = note('x') writes x
        // when the sequence reaches that step and not while the script is building it.
        run("calls = {} function note(text) return function() calls[#calls + 1] = text end end");
    }

    std::string calls() { return run("return table.concat(calls, ' ')").toString(); }

    // Runs a script that must not report anything.
    void script(const std::string& code)
    {
        run(code);
        // An error in a script shows up as a stack traceback in the output, so its absence is what
        // counts as success.
        EXPECT_EQ(lastOutput.find("stack traceback"), std::string::npos) << code << "\n" << lastOutput;
    }

    struct Expected
    {
        // Length of this frame, not a point in time: two rows of 150 are checked at 150 and 300
        // ms.
        int ms;
        float doorX, doorY, lampX, lampY;
        // All notes so far, joined by blanks. The list is not emptied between rows, so a note
        // stays in the rows after it.
        const char* calls;
    };

    // Runs the frame first and compares afterwards, so a row describes the state at the end of its
    // own frame. The summed time goes into the trace to tell rows of equal length apart.
    void expectFrames(std::initializer_list<Expected> frames)
    {
        int time = 0;
        for (const Expected& e : frames)
        {
            frame(e.ms);
            time += e.ms;
            SCOPED_TRACE("at " + std::to_string(time) + " ms");
            EXPECT_FLOAT_EQ(door->getX(), e.doorX);
            EXPECT_FLOAT_EQ(door->getY(), e.doorY);
            EXPECT_FLOAT_EQ(lamp->getX(), e.lampX);
            EXPECT_FLOAT_EQ(lamp->getY(), e.lampY);
            EXPECT_EQ(calls(), e.calls);
        }
    }

    SpriteNode* door = nullptr;
    SpriteNode* lamp = nullptr;
};

TEST_F(NodeAnimationLuaTest, ASequenceRunsStepAfterStepWithTheLeftoverTime)
{
    script("door:beginAnimation('walk') "
           "door:addSequentialAnimation(1, {x = 100, duration = 200}) "
           "door:addSequentialAnimation(2, {y = 50, duration = 100}) "
           "door:addSequentialAnimation(3, {call = note('arrived')}) "
           "door:addSequentialAnimation(4, {x = 0, duration = 100, style = 'easeIn'})");
    // In the second frame 50 ms finish the first step and 100 ms the second, and the call still
    // runs with nothing left. The last step eases in from 100 to 0: half its time covers a quarter
    // of the way, hence 75.
    expectFrames({
        {150, 75, 0, 0, 0, ""},
        {150, 100, 50, 0, 0, "arrived"}, // the first step ends at 200, the second with the 100 left over
        {50, 75, 50, 0, 0, "arrived"},
        {50, 0, 50, 0, 0, "arrived"},
    });
    EXPECT_EQ(AnimTree::findAnimation("walk"), nullptr) << "the finished sequence left the tree";
}

TEST_F(NodeAnimationLuaTest, ASimultaneousBlockRunsSideBySideAndTheNextStepWaitsForItsLongest)
{
    // Steps 1 to 3 start together, so the call in the block runs in the first frame. Step 4 waits
    // for the lamp's 400 ms although the door is done at 200. Its dX counts from where the door
    // stands by then, 100 - 100 = 0.
    script("door:beginAnimation('together') "
           "door:beginSimultaneousAnimation() "
           "door:addSequentialAnimation(1, {x = 100, duration = 200}) "
           "door:addSequentialAnimation(2, {client = lamp, y = 100, duration = 400}) "
           "door:addSequentialAnimation(3, {call = note('in block')}) "
           "door:endSimultaneousAnimation() "
           "door:addSequentialAnimation(4, {dX = -100, duration = 100}) "
           "door:addSequentialAnimation(5, {call = note('after')})");
    expectFrames({
        {100, 50, 0, 0, 25, "in block"},
        {100, 100, 0, 0, 50, "in block"},
        {150, 100, 0, 0, 87.5f, "in block"},
        {100, 50, 0, 0, 100, "in block"}, // the block ended at 400, 50 ms into this frame
        {50, 0, 0, 0, 100, "in block after"},
    });
}

TEST_F(NodeAnimationLuaTest, NestedSequencesBlocksAndSoundsWithoutLength)
{
    services->soundLength = 0;
    // The first block ends at 200 ms, the sound waits 0 ms, and the second block starts at 200 as
    // well: at 300 ms the door has y = 60 * 100 / 300 = 20. Both sprite and client direct a step
    // to another node than the one the method is called on.
    script("door:beginAnimation('outer') "
           "door:beginSimultaneousAnimation() "
           "door:addSequentialAnimation(1, {x = 100, duration = 200}) "
           "door:addSequentialAnimation(2, {sprite = lamp, x = 40, duration = 100}) "
           "door:endSimultaneousAnimation() "
           "door:addSequentialAnimation(3, {playAndWait = 'knock:sfx'}) "
           "door:addSequentialAnimation(4, {call = note('knocked')}) "
           "door:beginSimultaneousAnimation() "
           "door:addSequentialAnimation(5, {y = 60, duration = 300}) "
           "door:addSequentialAnimation(6, {client = lamp, y = 30, duration = 100}) "
           "door:endSimultaneousAnimation() "
           "door:addSequentialAnimation(7, {call = note('done')}) "
           // A second sequence of its own runs beside the first from the start.
           "lamp:beginAnimation() "
           "lamp:addSequentialAnimation(1, {delay = 50, duration = 50}) "
           "lamp:addSequentialAnimation(2, {call = note('lamp')})");
    // A sequence begun without a name is found under one made from its node's name.
    ASSERT_NE(AnimTree::findAnimation("Lua animation on lamp"), nullptr);
    expectFrames({
        {100, 50, 0, 40, 0, "lamp"},
        {100, 100, 0, 40, 0, "lamp knocked"}, // the sound of no length hands its whole time on
        {100, 100, 20, 40, 30, "lamp knocked"},
        {200, 100, 60, 40, 30, "lamp knocked done"},
    });
    EXPECT_EQ(services->sounds, std::vector<std::string>{"knock|sfx|2"});
}

TEST_F(NodeAnimationLuaTest, AStepHoldingAPathOfNoLengthWaitsForItsDuration)
{
    // A path of one point, or of equal points, has no distance to cover, yet it must hold the
    // sequence for its time: 200 ms for the first, 2 loops of 50 ms for the second.
    script("door:beginAnimation('hold') "
           "door:addSequentialAnimation(1, {path = {{30, 40}}, duration = 200}) "
           "door:addSequentialAnimation(2, {call = note('held')}) "
           "door:addSequentialAnimation(3, {path = {{5, 5}, {5, 5}}, pathLoops = 2, duration = 50}) "
           "door:addSequentialAnimation(4, {call = note('again')})");
    // The frames of 99 and 1 ms sit right at the boundary: at 199 ms nothing has been called, at
    // 200 ms the step is over.
    expectFrames({
        {100, 30, 40, 0, 0, ""},
        {99, 30, 40, 0, 0, ""},
        {1, 5, 5, 0, 0, "held"}, // the next path starts in the same frame, on its vertex
        {99, 5, 5, 0, 0, "held"},
        {1, 5, 5, 0, 0, "held again"},
    });
}

TEST_F(NodeAnimationLuaTest, BeginAnimationNamesItsSequence)
{
    struct Case
    {
        const char* node;
        const char* argument;
        const char* name;
    };
    // Text, or text in first place of a table, becomes the name. Numbers do not count as names,
    // not even inside a table, and fall back to the default, which leaves out the node when that
    // has no name.
    const Case cases[] = {
        {"door", "", "Lua animation on door"},
        {"plain", "", "Lua animation"},
        {"door", "'walk'", "walk"},
        {"door", "{'run', 'ignored'}", "run"},
        {"door", "{5}", "Lua animation on door"},
        {"door", "7", "Lua animation on door"},
    };
    setGlobalObject("plain", static_cast<GameNode*>(sprite("")));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.node) + ":beginAnimation(" + c.argument + ")");
        script(std::string(c.node) + ":beginAnimation(" + c.argument + ")");
        EXPECT_EQ(tree->getAnchor()->getName(), c.name);
        EXPECT_EQ(tree->getAnchor()->getParent()->getName(), "") << "inside an unnamed group of the scene";
        // Two levels above the anchor is the scene's root, so whatever removes the root also takes
        // these sequences.
        EXPECT_EQ(tree->getAnchor()->getParent()->getParent(), services->scene.root);
    }
}

TEST_F(NodeAnimationLuaTest, NamedSequencesCanBeCompletedPausedAndCancelled)
{
    // Each beginAnimation() starts a sequence of its own, so all three run side by side: after 50
    // ms the door is at x = 25 and the lamp at (5, 5).
    script("door:beginAnimation('walk') "
           "door:addSequentialAnimation(1, {x = 100, duration = 200}) "
           "door:addSequentialAnimation(2, {y = 50, duration = 100}) "
           "lamp:beginAnimation('glow') "
           "lamp:addSequentialAnimation(1, {x = 10, duration = 100}) "
           "lamp:beginAnimation('blink') "
           "lamp:addSequentialAnimation(1, {y = 40, duration = 400})");
    frame(50);
    script(
        "tovan.pauseAnimation('glow', true) tovan.cancelAnimation('blink') tovan.completeAnimation('walk')");
    // Completing takes effect inside the call: both steps of the walk are at their ends before
    // another frame has run.
    EXPECT_FLOAT_EQ(door->getX(), 100);
    EXPECT_FLOAT_EQ(door->getY(), 50);
    frame(50);
    EXPECT_FLOAT_EQ(lamp->getX(), 5) << "paused";
    // A cancelled group still runs its contents until the purge at the end of the frame.
    EXPECT_FLOAT_EQ(lamp->getY(), 10);
    script("tovan.pauseAnimation('glow', false)");
    // The pause cost glow nothing: its missing 50 ms now bring x from 5 to 10.
    frame(50);
    EXPECT_FLOAT_EQ(lamp->getX(), 10);
    EXPECT_FLOAT_EQ(lamp->getY(), 10) << "cancelled";
}

TEST_F(NodeAnimationLuaTest, CancelAnimationsRemovesEveryModifierOfTheNodeOnly)
{
    script("door:beginAnimation('walk') "
           "door:beginSimultaneousAnimation() "
           "door:addSequentialAnimation(1, {x = 100, duration = 200}) "
           "door:addSequentialAnimation(2, {client = lamp, x = 100, duration = 200}) "
           "door:endSimultaneousAnimation()");
    frame(100);
    // At this point both sprites are at 50. The bad keyword is reported, and the door's further
    // way to 75 shows that its modifier is still at work.
    EXPECT_TRUE(reportsError("door:cancelAnimations('everything')"));
    frame(50);
    EXPECT_FLOAT_EQ(door->getX(), 75) << "a bad keyword cancels nothing";
    for (const char* call : {"door:cancelAnimations()", "door:cancelAnimations('node')"})
    {
        SCOPED_TRACE(call);
        script(call);
    }
    frame(50);
    // Cancelling goes by client, not by sequence: the door stops at 75 while the lamp, in the same
    // block, goes on to 100.
    EXPECT_FLOAT_EQ(door->getX(), 75);
    EXPECT_FLOAT_EQ(lamp->getX(), 100);
    // Called with a dot there is no self, so no node whose modifiers could be cancelled.
    EXPECT_TRUE(reportsError("door.cancelAnimations()"));
}

TEST_F(NodeAnimationLuaTest, BadCallsAreReportedAndChangeNothing)
{
    script("door:beginAnimation('walk')");
    // The anchor moves when a description attaches something, so comparing it with this one shows
    // whether a call had an effect.
    const std::shared_ptr<Modifier> anchor = tree->getAnchor();
    EXPECT_TRUE(reportsError("door:addSequentialAnimation(1, 5)"));
    EXPECT_TRUE(reportsError("door:addSequentialAnimation(1)"));
    // Here the description is a proper table, but neither self nor a client names a node to
    // animate.
    EXPECT_TRUE(reportsError("door.addSequentialAnimation(nil, 1, {x = 5})"));
    EXPECT_EQ(tree->getAnchor(), anchor);
    // An empty description makes nothing and reports nothing; the anchor stays.
    script("door:addSequentialAnimation(1, {duration = 100})");
    EXPECT_EQ(tree->getAnchor(), anchor);
    // Without self, a client in the description is enough.
    script("door.addSequentialAnimation(nil, 1, {client = door, x = 5, duration = 100})");
    EXPECT_NE(tree->getAnchor(), anchor);
    frame(100);
    EXPECT_FLOAT_EQ(door->getX(), 5);
}

TEST_F(NodeAnimationLuaTest, WithoutSceneOrTreeTheMethodsDoNothing)
{
    // Without a current scene there is nothing to hang the sequence's group on, so no anchor is
    // set.
    services->withScene = false;
    script("door:beginAnimation('nowhere')");
    EXPECT_EQ(tree->getAnchor(), nullptr);
    EXPECT_EQ(AnimTree::findAnimation("nowhere"), nullptr);

    services->withScene = true;
    script("door:beginAnimation('walk')");
    // Keeps the tree alive while the context lets go of it, and allows putting it back for the
    // checks below.
    std::shared_ptr<AnimTree> held = tree;
    context->animTree = nullptr;
    // The 5 and 'bogus' are errors when there is a tree. script() demands silence here, so a
    // missing tree must be noticed before the arguments are judged.
    script("door:addSequentialAnimation(1, 5) door:beginSimultaneousAnimation() "
           "door:addSequentialAnimation(1, {x = 5}) door:endSimultaneousAnimation() "
           "door:cancelAnimations('bogus') door:beginAnimation('again')");
    context->animTree = held;
    // The held tree was out of reach: no block was opened on it, and its anchor is still walk and
    // not again.
    EXPECT_FALSE(held->isSimultaneous());
    EXPECT_EQ(held->getAnchor()->getName(), "walk");
}

} // namespace
} // namespace DescribeTesting
