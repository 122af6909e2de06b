// The node's animation description keys: what each makes, in which order, with which duration
// for the tree, and how the made modifiers then move and change the node frame by frame.
#include "tests/scene/modifiers/describe/DescribeTestSupport.h"

#include "engine/scene/modifiers/kinds/ModifierLocationLine.h"
#include "engine/scene/modifiers/kinds/ModifierLocationPolygonicPath.h"
#include "engine/scene/modifiers/kinds/ModifierLuaFunction.h"
#include "engine/scene/modifiers/kinds/ModifierVisible.h"

namespace DescribeTesting
{
namespace
{

// Hands description tables straight to the node's parseAnimation(), past the sequence methods that
// scripts use, through the fixture's describe(). The modifiers go under the tree's anchor, so a
// sequence has to be open first. Tests either cast what came back and inspect its settings, or run
// frames and look at the node. Where the time told to the tree matters, the description is made
// inside a simultaneous block, whose getLongest() gives that time. Loops begin a new sequence when
// a case must not depend on what the one before left in the tree.
class NodeAnimationTest : public DescribeTest
{
protected:
    void SetUp() override
    {
        DescribeTest::SetUp();
        beginSequence();
        mover = sprite("mover");
        // A start away from zero keeps absolute and relative targets apart: x = 10 would stay at
        // 10, dX = 10 ends at 20.
        mover->setLocation(10, 20);
    }

    SpriteNode* mover = nullptr;
};

TEST_F(NodeAnimationTest, StraightLineKeys)
{
    struct Case
    {
        const char* description;
        bool moveX;
        bool moveY;
        float x;
        float y;
    };
    // With both x and dX given, dX wins: 10 + 10 = 20 and not 50. The text '5' is not taken as a
    // number, so that case moves y alone. An axis that is not described is left unmoved by the
    // line.
    const Case cases[] = {
        {"{x = 100}", true, false, 100, 20},         {"{dY = -20}", false, true, 10, 0},
        {"{dy = 5}", false, true, 10, 25},           {"{x = 50, dX = 10}", true, false, 20, 20},
        {"{dX = 10, y = 200}", true, true, 20, 200}, {"{x = 0, y = 0}", true, true, 0, 0},
        {"{x = '5', y = 7}", false, true, 10, 7},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.description);
        // A sequence whose modifiers have all ended leaves the tree; each case begins its own.
        beginSequence();
        mover->setLocation(10, 20);
        auto line = std::dynamic_pointer_cast<ModifierLocationLine>(describe(mover, c.description, 100));
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->getMoveX(), c.moveX);
        EXPECT_EQ(line->getMoveY(), c.moveY);
        EXPECT_EQ(line->getClient().get(), mover);
        // Something else moves the node meanwhile on the axis the line leaves alone.
        frame(50);
        if (!c.moveY)
            mover->setY(20);
        // Together with the first 50 ms this uses up the duration of 100, so the line stands at
        // its target.
        frame(50);
        EXPECT_FLOAT_EQ(mover->getX(), c.x);
        EXPECT_FLOAT_EQ(mover->getY(), c.y);
    }
}

TEST_F(NodeAnimationTest, StyleEasesLinesAndPaths)
{
    struct Case
    {
        const char* style;
        int type;
        float xAtHalf;
    };
    // The way goes from 10 to 110. Half the time gives 50 percent without easing, 25 percent when
    // easing in and 75 percent when easing out. The names are accepted in camel case and all lower
    // case; 'EaseIn' is neither and counts as no style.
    const Case cases[] = {{"easeInOut", 1, 60}, {"easeinout", 1, 60}, {"easeIn", 2, 35}, {"easein", 2, 35},
                          {"easeOut", 3, 85},   {"easeout", 3, 85},   {"EaseIn", 0, 60}, {"", 0, 60}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.style);
        // The position can't tell easeInOut from no easing, since both are at 60 at half time, so
        // the parsed type is checked as well.
        EXPECT_EQ(parseEaseStyle(run(std::string("return {style = '") + c.style + "'}")), c.type);
        beginSequence();
        mover->setLocation(10, 20);
        describe(mover, std::string("{x = 110, style = '") + c.style + "'}", 100);
        frame(50);
        EXPECT_FLOAT_EQ(mover->getX(), c.xAtHalf);
        // Ends the line, so that it does not go on moving the same node in the next case.
        frame(50);
    }
    // A number is no style name, even one that equals a type.
    EXPECT_EQ(parseEaseStyle(run("return {style = 2}")), 0);
}

TEST_F(NodeAnimationTest, PathPointsAreReadByNameOrPositionAndSkippedWhenIncomplete)
{
    // Two of the five entries drop out: {5} has no y and the text is no point. In the last one the
    // named x = 3 beats the 7 in first place, while y has no name and comes from second place.
    // smooth = 0 keeps the vertices as written, so they can be counted.
    auto path = std::dynamic_pointer_cast<ModifierLocationPolygonicPath>(describe(
        mover, "{path = {{0, 0}, {x = 10, y = 0}, {5}, 'nonsense', {7, 4, x = 3}}, smooth = 0}", 100));
    ASSERT_NE(path, nullptr);
    const Polygon& polygon = *path->getPath();
    ASSERT_EQ(polygon.getVertexCount(), 3);
    EXPECT_FALSE(polygon.isClosed());
    EXPECT_EQ(polygon.getVertex(1).x, 10.0f);
    EXPECT_EQ(polygon.getVertex(2).x, 3.0f);
    EXPECT_EQ(polygon.getVertex(2).y, 4.0f);
    // The points name no color, and the vertex must still come out opaque.
    EXPECT_EQ(polygon.getVertex(2).color.alpha, 1.0f);
}

TEST_F(NodeAnimationTest, PathsAreSmoothedOverTheirRange)
{
    struct Case
    {
        const char* description;
        int vertices;
        bool closed;
    };
    // A count is segments * steps + 1: 2 * 4 + 1 = 9 for the whole path and 1 * 4 + 1 = 5 when
    // pathStart or pathEnd narrows it to one segment. Without smooth the 21 comes from 10 steps.
    // Zero and negative values insert nothing and leave the 3 points.
    const Case cases[] = {
        // Two segments, three points inserted into each by default steps of 4.
        {"{path = {{0, 0}, {100, 0}, {100, 100}}, smooth = 4}", 9, false},
        {"{path = {{0, 0}, {100, 0}, {100, 100}}, smooth = 4, sharp = true}", 9, false},
        {"{path = {{0, 0}, {100, 0}, {100, 100}}, smooth = 4, pathEnd = 1}", 5, false},
        {"{path = {{0, 0}, {100, 0}, {100, 100}}, smooth = 4, pathStart = 1}", 5, false},
        {"{path = {{0, 0}, {100, 0}, {100, 100}}}", 21, false},
        {"{path = {{0, 0}, {100, 0}, {100, 100}}, smooth = -1}", 3, false},
        {"{path = {{0, 0}, {100, 0}, {100, 100}}, closed = true, smooth = 0}", 3, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.description);
        auto path =
            std::dynamic_pointer_cast<ModifierLocationPolygonicPath>(describe(mover, c.description, 100));
        ASSERT_NE(path, nullptr);
        const Polygon& polygon = *path->getPath();
        EXPECT_EQ(polygon.getVertexCount(), c.vertices);
        EXPECT_EQ(polygon.isClosed(), c.closed);
    }
}

TEST_F(NodeAnimationTest, ASmoothedPathIsWalkedThroughItsPointsToItsEnd)
{
    describe(mover, "{path = {{0, 0}, {100, 0}, {100, 100}}, smooth = 8, sharp = true}", 400);
    // One of 400 ms is far less than the tolerance of 2 along this path, so the node must already
    // have jumped from (10, 20) to the path's start.
    frame(1);
    EXPECT_NEAR(mover->getX(), 0.0f, 2.0f);
    EXPECT_NEAR(mover->getY(), 0.0f, 2.0f);
    // Now 200 of 400 ms are over, half of a path whose two halves mirror each other. The tolerance
    // of 6 allows for the bend around the middle point.
    frame(199);
    // The curve passes through its middle point.
    EXPECT_NEAR(mover->getX(), 100.0f, 6.0f);
    EXPECT_NEAR(mover->getY(), 0.0f, 6.0f);
    frame(200);
    EXPECT_FLOAT_EQ(mover->getX(), 100.0f);
    EXPECT_FLOAT_EQ(mover->getY(), 100.0f);
}

TEST_F(NodeAnimationTest, PathLoopsRunThePathThatManyTimesInTheTimeTheTreeIsTold)
{
    // The open block collects the longest time it is told, which is the way to see that 3 runs of
    // 1000 ms are announced as 3000.
    tree->beginSimultaneousAnimation();
    auto remove =
        describe(mover, "{path = {{0, 0}, {100, 0}}, smooth = 0, pathLoops = 3, remove = true}", 1000);
    EXPECT_EQ(tree->getLongest(), 3000);
    auto group = std::dynamic_pointer_cast<ModifierGroup>(tree->getAnchor());
    ASSERT_NE(group, nullptr);
    // The path is made before the remove, so it is the first content, whereas describe() returned
    // the last one.
    auto path = std::dynamic_pointer_cast<ModifierLocationPolygonicPath>(group->getContent(0));
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->getDuration(), 1000) << "one run";
    EXPECT_EQ(path->getRepeatCount(), 3);
    tree->endSimultaneousAnimation(mover);
    frame(500);
    EXPECT_FLOAT_EQ(mover->getX(), 50.0f);
    EXPECT_TRUE(mover->isObsolete()) << "the remove runs beside the path, at once";
    frame(1000);
    EXPECT_FLOAT_EQ(mover->getX(), 50.0f) << "half way through the second run";
    // 500 + 1000 + 1400 = 2900 ms, which is 900 ms into the third run. Runs start over at the
    // first point and do not go back and forth.
    frame(1400);
    EXPECT_FLOAT_EQ(mover->getX(), 90.0f);
    frame(100);
    EXPECT_FLOAT_EQ(mover->getX(), 100.0f);
    // The node was marked obsolete in the first frame, yet the path ran its full 3000 ms: the mark
    // alone does not end modifiers.
    EXPECT_TRUE(path->isDoneBitSet());
    ASSERT_NE(remove, nullptr);
}

TEST_F(NodeAnimationTest, PathLoopsSetTheRunsAndMultiplyTheTimeOfThePathAndTheEntriesAfterIt)
{
    struct Case
    {
        int loops;
        int told;
        int repeatCount;
    };
    // No positive count leaves the time alone and runs the path for ever.
    const Case cases[] = {{3, 3000, 3}, {1, 1000, 1}, {0, 1000, 0}, {-2, 1000, -2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.loops);
        // Gives the case an empty group, so that the three contents below are its own.
        beginSequence();
        tree->beginSimultaneousAnimation();
        describe(mover,
                 "{x = 5, path = {{0, 0}, {100, 0}}, smooth = 0, visible = true, pathLoops = " +
                     std::to_string(c.loops) + "}",
                 1000);
        EXPECT_EQ(tree->getLongest(), c.told);
        auto group = std::dynamic_pointer_cast<ModifierGroup>(tree->getAnchor());
        ASSERT_NE(group, nullptr);
        ASSERT_EQ(group->getContents().size(), 3);
        auto line = std::dynamic_pointer_cast<ModifierLocationLine>(group->getContent(0));
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->getDuration(), 1000) << "the line comes before the path";
        auto path = std::dynamic_pointer_cast<ModifierLocationPolygonicPath>(group->getContent(1));
        ASSERT_NE(path, nullptr);
        EXPECT_EQ(path->getDuration(), 1000) << "each run takes the described time";
        EXPECT_EQ(path->getRepeatCount(), c.repeatCount);
        tree->endSimultaneousAnimation(mover);
    }
}

TEST_F(NodeAnimationTest, RemoveMarksTheNodeObsoleteWhateverItsValue)
{
    // The presence of the key counts, so false and 0 mark the node too. A key set to nil does not
    // exist in a Lua table, which is why the last check gets nothing.
    for (const char* description : {"{remove = true}", "{remove = false}", "{remove = 0}"})
    {
        SCOPED_TRACE(description);
        beginSequence();
        // The mark stays on a node, so reusing one would let later cases pass without their
        // modifier doing anything.
        SpriteNode* doomed = sprite("doomed");
        ASSERT_NE(describe(doomed, description, 100), nullptr);
        frame(10);
        EXPECT_TRUE(doomed->isObsolete());
    }
    EXPECT_EQ(describe(mover, "{remove = nil}", 100), nullptr);
}

TEST_F(NodeAnimationTest, VisibleShowsHidesOrFlips)
{
    struct Case
    {
        const char* description;
        int mode;
    };
    // The modes are 0 for hidden, 1 for shown and 2 for flipped. Here 'flip' and 'invert' are the
    // texts with a meaning of their own; 'hide' is judged by Lua truth like other values, and so
    // is 0, which is true in Lua. Both therefore give 1.
    const Case cases[] = {{"{visible = 'flip'}", 2}, {"{visible = 'invert'}", 2}, {"{visible = 'hide'}", 1},
                          {"{visible = 0}", 1},      {"{visible = true}", 1},     {"{visible = false}", 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.description);
        auto visible = std::dynamic_pointer_cast<ModifierVisible>(describe(mover, c.description, 0));
        ASSERT_NE(visible, nullptr);
        EXPECT_EQ(visible->getMode(), c.mode);
    }
    SpriteNode* shown = sprite("shown");
    describe(shown, "{visible = 'flip'}", 0);
    frame(10);
    EXPECT_FALSE(shown->isVisible());
}

TEST_F(NodeAnimationTest, SoundTextsNameASoundAndItsSection)
{
    struct Case
    {
        const char* description;
        const char* sound;
        bool waits;
    };
    // The text is cut at its first colon, so 'bell:world:extra' keeps the second colon in the
    // section, and without a colon the section is empty. In the flags loop adds 1 and waiting adds
    // 2, which makes 3 for both. A number is not a sound and makes no modifier.
    const Case cases[] = {
        {"{play = 'click:ui'}", "click|ui|0", false},
        {"{sound = 'bell:world:extra', loop = true}", "bell|world:extra|1", false},
        {"{play = 'alone'}", "alone||0", false},
        {"{playAndWait = 'door:sfx'}", "door|sfx|2", true},
        {"{playandwait = 'hum:sfx', loop = true}", "hum|sfx|3", true},
        {"{play = 5}", nullptr, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.description);
        // The services append to these lists, so without clearing them the counts would include
        // earlier cases.
        services->sounds.clear();
        services->lengthsAsked.clear();
        std::shared_ptr<Modifier> out = describe(mover, c.description, 100);
        if (!c.sound)
        {
            EXPECT_EQ(out, nullptr);
            EXPECT_TRUE(services->sounds.empty());
            continue;
        }
        ASSERT_EQ(services->sounds.size(), 1u);
        EXPECT_EQ(services->sounds[0], c.sound);
        // The length is looked up just for sounds that are waited for; a plain play has no use for
        // it.
        EXPECT_EQ(services->lengthsAsked.size(), c.waits ? 1u : 0u);
        EXPECT_EQ(out->getClient().get(), mover);
    }
}

TEST_F(NodeAnimationTest, WaitingForASoundHandsTheTreeItsLength)
{
    struct Case
    {
        int length;
        const char* description;
        int longest;
    };
    // Waiting replaces the described 250 ms with the sound's length, even when that is 0. A plain
    // play keeps the 250 although the sound lasts 700.
    const Case cases[] = {
        {0, "{playAndWait = 'door:sfx'}", 0},
        {700, "{playAndWait = 'door:sfx'}", 700},
        {700, "{play = 'door:sfx'}", 250},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.description);
        services->soundLength = c.length;
        // A new block starts counting afresh: the last case expects 250 right after one that
        // reached 700.
        tree->beginSimultaneousAnimation();
        describe(mover, c.description, 250);
        EXPECT_EQ(tree->getLongest(), c.longest);
        tree->endSimultaneousAnimation(mover);
    }
}

TEST_F(NodeAnimationTest, WithoutSoundServicesASoundEndsAtOnceWithLengthZero)
{
    services->withSound = false;
    tree->beginSimultaneousAnimation();
    std::shared_ptr<Modifier> sound = describe(mover, "{playAndWait = 'door:sfx'}", 250);
    ASSERT_NE(sound, nullptr);
    // The default length is 0 and still replaces the described 250, as a known length would.
    EXPECT_EQ(tree->getLongest(), 0);
    tree->endSimultaneousAnimation(mover);
    // The follower shows where the time goes: it gets all 40 ms, so the silent sound used none of
    // them.
    tree->getAnchor()->atEnd(probe("after", 1000));
    frame(40);
    EXPECT_TRUE(sound->isDoneBitSet());
    EXPECT_EQ(takeLog(), "after:start after:40");
}

TEST_F(NodeAnimationTest, DelaysWaitTruncatedMillisecondsOrForAFunction)
{
    // Fractions are cut off, not rounded, so 2.9 waits 2 ms.
    auto delay = std::dynamic_pointer_cast<ModifierDelay>(describe(mover, "{delay = 2.9}", 500));
    ASSERT_NE(delay, nullptr);
    EXPECT_EQ(delay->getRemaining(), 2);
    EXPECT_NE(
        std::dynamic_pointer_cast<ModifierLuaFunctionDelay>(describe(mover, "{delay = function() end}", 0)),
        nullptr);
    // A value too large for an int is held at the largest one instead of overflowing.
    EXPECT_EQ(std::dynamic_pointer_cast<ModifierDelay>(describe(mover, "{delay = 1e12}", 0))->getRemaining(),
              2147483647);
    // Text is neither a number nor a function, so no delay is made.
    EXPECT_EQ(describe(mover, "{delay = 'soon'}", 0), nullptr);

    tree->beginSimultaneousAnimation();
    describe(mover, "{delay = 50}", 400);
    EXPECT_EQ(tree->getLongest(), 400) << "the tree is handed the duration, not the delay";
    tree->endSimultaneousAnimation(mover);
}

TEST_F(NodeAnimationTest, EntriesAreMadeInTheFixedOrderAndOutIsTheLastOne)
{
    run("function f() end");
    // The keys are written nearly in reverse, and a Lua table keeps no order for them anyway. The
    // order of the contents therefore comes from the parser: the line first, the delay last, and
    // out is that delay.
    std::shared_ptr<Modifier> out = describe(
        mover, "{delay = 10, call = f, command = 'go', newChild = {}, visible = true, remove = 1, x = 5}",
        100);
    EXPECT_EQ(anchorContents(), "ModifierLocationLine ModifierFunction ModifierVisible ModifierLuaNewChild "
                                "ModifierLuaFunction ModifierSendCommand ModifierDelay");
    EXPECT_NE(std::dynamic_pointer_cast<ModifierDelay>(out), nullptr);

    // A new anchor group, so that its contents show this description alone.
    beginSequence("second");
    out = describe(mover, "{call = f, x = 5}", 100);
    EXPECT_EQ(anchorContents(), "ModifierLocationLine ModifierLuaFunction");
    EXPECT_NE(std::dynamic_pointer_cast<ModifierLuaFunction>(out), nullptr);
}

TEST_F(NodeAnimationTest, EntriesOfTheWrongTypeAreSkippedOneByOne)
{
    // Five entries have a value of the wrong type. They must not stop the parser, because y is
    // still made into a line.
    std::shared_ptr<Modifier> out =
        describe(mover, "{path = 5, newChild = 'x', call = 'f', command = 4, delay = {}, y = 30}", 100);
    EXPECT_EQ(anchorContents(), "ModifierLocationLine");
    EXPECT_EQ(describe(mover, "{}", 100), nullptr);
    std::shared_ptr<Modifier> none;
    // The description itself may be something other than a table, and the tree may be null. In
    // both cases out is left as it was.
    mover->parseAnimation(none, tree.get(), LuaVar(host, 5), 100);
    EXPECT_EQ(none, nullptr);
    mover->parseAnimation(none, nullptr, run("return {x = 1}"), 100);
    EXPECT_EQ(none, nullptr);
}

TEST_F(NodeAnimationTest, CallsCommandsAndChildren)
{
    run("called = nil function f(node) called = node:getName() end");
    SpriteNode* bell = sprite("bell");
    setGlobalObject("bell", static_cast<GameNode*>(bell));
    // The target receives the command while mover stays its sender; the call and the new child
    // still belong to mover.
    describe(mover, "{call = f, command = 'ring', target = bell, newChild = {name = 'kid'}}", 100);
    EXPECT_EQ(tree->getAnchor()->getClassName(), "ModifierGroup");
    frame(10);
    EXPECT_EQ(run("return called").toString(), "mover") << "the function is called with the node";
    ASSERT_EQ(bell->commands.size(), 1u);
    EXPECT_EQ(bell->commands[0], "ring from mover");
    EXPECT_NE(mover->findChild("kid", false), nullptr);

    beginSequence();
    // A target that is text and not a node is passed over, and the command goes to the described
    // node itself.
    describe(mover, "{command = 'self', target = 'nobody'}", 100);
    frame(10);
    ASSERT_EQ(mover->commands.size(), 1u);
    EXPECT_EQ(mover->commands[0], "self from mover");
}

} // namespace
} // namespace DescribeTesting
