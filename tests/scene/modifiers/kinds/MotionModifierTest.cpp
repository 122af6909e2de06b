// The motion modifiers frame by frame: straight lines (absolute, relative, one axis, by speed),
// waves, and polygon paths (vertices crossed in one tick, closed paths, repeats, smoothing, paths
// without length taking their time).
#include "tests/scene/modifiers/kinds/KindTestSupport.h"

#include "engine/scene/modifiers/kinds/ModifierLocationLine.h"
#include "engine/scene/modifiers/kinds/ModifierLocationPolygonicPath.h"
#include "engine/scene/modifiers/kinds/ModifierLocationWave.h"

#include <cmath>

namespace KindTesting
{
namespace
{

using Position = Point_t<float>;

// Steps motion modifiers through frames of chosen length and compares the node's position with
// points worked out by hand. Most tests need only the node's position after a frame; where the
// points passed within a single tick matter, record puts a setter in between that notes them in
// placed. The square helper supplies a path with sides of 100, so distances and times can be read
// off directly. A modifier reads its start and turns a speed into a duration when its first frame
// runs, so a test must set these up between attaching and that frame.
class MotionModifierTest : public KindTest
{
protected:
    // Every position handed to the setter, in order.
    void record(ModifierLocation& modifier)
    {
        // The replacement setter passes the values on to the default one. Without that the node
        // would stay put and checks of its position would fail.
        modifier.setPositionSetter(
            [this](GameNode* node, float x, float y, bool moveX, bool moveY)
            {
                placed.push_back(Position(x, y));
                ModifierLocation::defaultSetter(node, x, y, moveX, moveY);
            });
    }

    // The open square is 300 long and ends at (0, 100). Closing it adds the edge back to (0, 0)
    // and makes it 400.
    static std::shared_ptr<Polygon> square(bool closed)
    {
        auto path = std::make_shared<Polygon>();
        path->setClosed(closed);
        path->addPoint(0, 0);
        path->addPoint(100, 0);
        path->addPoint(100, 100);
        path->addPoint(0, 100);
        return path;
    }

    std::vector<Position> placed;
};

void expectAt(GameNode* node, float x, float y)
{
    EXPECT_NEAR(node->getX(), x, 1e-3f);
    EXPECT_NEAR(node->getY(), y, 1e-3f);
}

TEST_F(MotionModifierTest, LinesFrameByFrame)
{
    struct Case
    {
        const char* name;
        int easingType;
        Position from;
        Position target;
        bool relative;
        Position atHalf;
        Position atEnd;
    };
    // At half time, easing type 2 has covered a quarter of the way (100 + 0.25 * 200 = 150), type
    // 3 three quarters (250) and type 1 half. In the relative case the target is an offset: y ends
    // at 20 - 50 = -30 and passes -5 half way.
    const Case cases[] = {
        {"linear", 0, {100, 100}, {300, 100}, false, {200, 100}, {300, 100}},
        {"ease in", 2, {100, 100}, {300, 100}, false, {150, 100}, {300, 100}},
        {"ease out", 3, {100, 100}, {300, 100}, false, {250, 100}, {300, 100}},
        {"ease in and out", 1, {0, 0}, {0, 80}, false, {0, 40}, {0, 80}},
        {"relative", 0, {10, 20}, {0, -50}, true, {10, -5}, {10, -30}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameNode* mover = node("mover");
        mover->setLocation(c.from.x, c.from.y);
        attach(ModifierLocationLine::create(mover, c.target.x, c.target.y, 1000, c.relative, c.easingType));
        frame(500);
        expectAt(mover, c.atHalf.x, c.atHalf.y);
        frame(500);
        expectAt(mover, c.atEnd.x, c.atEnd.y);
    }
}

TEST_F(MotionModifierTest, ALineReadsItsStartWhenItStartsAndHandsOnTheLeftover)
{
    GameNode* mover = node("mover");
    auto line = attach(ModifierLocationLine::create(mover, 100, 0, 200, false, 0));
    line->atEnd(probe("next", 1000));
    mover->setX(50); // moved after the line was made, before it starts
    // The start is read here, as 50 and not as the x at creation, so half way to 100 is 75.
    frame(100);
    expectAt(mover, 75, 0);
    // 100 of these 130 ms complete the 200 ms line; the other 30 go to the probe.
    frame(130);
    expectAt(mover, 100, 0);
    EXPECT_EQ(takeLog(), "next:start next:30");
}

TEST_F(MotionModifierTest, ALineOnOneAxisLeavesTheOtherToAnotherModifier)
{
    GameNode* mover = node("mover");
    // 999 is a target on the axis that gets switched off. If either line still wrote its disabled
    // axis, the position would be far from the expected one.
    auto alongX = attach(ModifierLocationLine::create(mover, 100, 999, 100, false, 0));
    alongX->setMoveY(false);
    auto alongY = ModifierLocationLine::create(mover, 999, 50, 100, false, 0);
    alongY->setMoveX(false);
    alongX->also(alongY);
    frame(50);
    expectAt(mover, 50, 25);
    frame(50);
    expectAt(mover, 100, 50);
}

TEST_F(MotionModifierTest, ASpeedTurnsTheLengthIntoTheDuration)
{
    GameNode* mover = node("mover");
    mover->setLocation(0, 0);
    auto line = attach(ModifierLocationLine::create(mover, 60, 80, 99999, false, 0));
    // Speed is distance per millisecond: the way from (0, 0) to (60, 80) is 100 long, and 100 /
    // 0.2 gives 500 ms in place of the 99999 passed in.
    line->setSpeed(0.2f);
    frame(250);
    EXPECT_EQ(line->getDuration(), 500);
    EXPECT_LT(line->getSpeed(), 0.0f) << "the rule applies once";
    expectAt(mover, 30, 40);
    frame(250);
    expectAt(mover, 60, 80);

    // Only the moved axes count.
    auto alongX = attach(ModifierLocationLine::create(mover, 160, 500, 99999, false, 0));
    // The node stands at (60, 80), so x alone has 100 to go and 100 / 0.5 gives 200 ms. With the y
    // distance of 420 counted in, the duration would be more than four times that.
    alongX->setMoveY(false);
    alongX->setSpeed(0.5f);
    // A frame of 0 ms starts the modifier, which settles the duration, without moving the node
    // along.
    frame(0);
    EXPECT_EQ(alongX->getDuration(), 200);
    // A speed of 0 leaves the duration as it stands.
    auto stay = attach(ModifierLocationLine::create(mover, 0, 0, 300, false, 0));
    stay->setSpeed(0.0f);
    frame(0);
    EXPECT_EQ(stay->getDuration(), 300);
}

TEST_F(MotionModifierTest, AMotionMovesOnlyItsOwnClientNeverTheGroups)
{
    GameNode* mover = node("mover");
    auto group = tree->addGroup("moves");
    group->setClient(mover);
    // This line is given no client of its own. It must run its 100 ms and finish without borrowing
    // the mover from the group.
    auto line = std::make_shared<ModifierLocationLine>(100, 40, 40, false, linearEasing());
    group->add(line);
    frame(100);
    expectAt(mover, 0, 0);
    EXPECT_TRUE(line->isDoneBitSet());
}

TEST_F(MotionModifierTest, AWaveDrawsASpiralThenACircleAndStartsOver)
{
    GameNode* mover = node("mover");
    // Centre (200, 100), radius growing from 0 to 100 in 1000 ms, angle turning from 0 to a full
    // circle in 2000 ms. After 500 ms the radius is 50 and the angle a quarter turn, which gives
    // (200, 150).
    auto wave =
        attach(std::make_shared<ModifierLocationWave>(200, 100, 0, 100, 0, 2 * 3.14159265f, 1000, 2000));
    wave->setClient(mover);
    const float pi = 3.14159265f;
    struct Step
    {
        float x;
        float y;
    };
    const Step expected[] = {
        {200 + 50 * std::cos(pi / 2), 100 + 50 * std::sin(pi / 2)}, // 500: spiral
        {200 - 100, 100},                                           // 1000: circle radius reached
        {200, 100 - 100},                                           // 1500
        {200, 100},                                                 // 2000: a new cycle, radius 0
        {200 + 50 * std::cos(pi / 2), 100 + 50},                    // 2500
    };
    for (const Step& step : expected)
    {
        frame(500);
        expectAt(mover, step.x, step.y);
    }
    // Finishing jumps to the end of the cycle, radius 100 at a full turn, so x is 200 + 100. It
    // does not stop at the point reached at 2500 ms.
    wave->finish();
    expectAt(mover, 300, 100);
}

TEST_F(MotionModifierTest, AWaveMadeForNodesMovesOnlyX)
{
    GameNode* mover = node("mover");
    mover->setY(7);
    // Radius 10 at a fixed quarter turn would put y at 10. It stays 7 because only x is written.
    attach(ModifierLocationWave::create(mover, 0, 0, 10, 10, 3.14159265f / 2, 3.14159265f / 2, 100, 100));
    frame(50);
    expectAt(mover, 0, 7);
}

TEST_F(MotionModifierTest, AClosedSquareIsAtTheOppositeCornerHalfWayAndEndsWhereItBegan)
{
    GameNode* mover = node("mover");
    auto path = attach(std::make_shared<ModifierLocationPolygonicPath>(400, 1, square(true), linearEasing()));
    path->setClient(mover);
    // 400 units in 400 ms make one unit per millisecond, so the elapsed time is also the distance
    // walked. At 350 the node is 50 down the closing edge, at (0, 50).
    EXPECT_EQ(path->pathLength(), 400.0);
    frame(50);
    expectAt(mover, 50, 0);
    frame(150);
    expectAt(mover, 100, 100);
    frame(150);
    expectAt(mover, 0, 50);
    frame(50);
    expectAt(mover, 0, 0);
    EXPECT_TRUE(path->isDoneBitSet());
}

TEST_F(MotionModifierTest, ATickThatCrossesVerticesPutsTheClientOnEachInTurn)
{
    GameNode* mover = node("mover");
    auto path =
        attach(std::make_shared<ModifierLocationPolygonicPath>(300, 1, square(false), linearEasing()));
    path->setClient(mover);
    record(*path);
    frame(50);
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0], Position(50, 0));
    placed.clear();
    // This tick takes the distance from 50 to 250 and passes the vertices at 100 and 200. The
    // setter must be called for both before the final (50, 100), or anything that follows the node
    // would see it cut the corners.
    frame(200);
    const std::vector<Position> expected = {{100, 0}, {100, 100}, {50, 100}};
    ASSERT_EQ(placed.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_NEAR(placed[i].x, expected[i].x, 1e-3f) << i;
        EXPECT_NEAR(placed[i].y, expected[i].y, 1e-3f) << i;
    }
    frame(50);
    // An open path ends on its last vertex.
    expectAt(mover, 0, 100);
}

TEST_F(MotionModifierTest, ARepeatingPathStartsOverAtItsFirstVertex)
{
    GameNode* mover = node("mover");
    // The 200 ms are the time of one run, so two runs take 400. Each covers 300 units, 1.5 per
    // millisecond, which puts the node 150 along, at (100, 50), after 100 ms.
    auto path =
        attach(std::make_shared<ModifierLocationPolygonicPath>(200, 2, square(false), linearEasing()));
    path->setClient(mover);
    frame(100);
    expectAt(mover, 100, 50);
    frame(150);
    // 50 ms into the second run: a quarter of the way.
    expectAt(mover, 75, 0);
    frame(150);
    expectAt(mover, 0, 100);
    EXPECT_TRUE(path->isDoneBitSet());
}

TEST_F(MotionModifierTest, APathWithoutLengthTakesItsTimeHoldingTheClientOnItsVertex)
{
    struct Case
    {
        const char* name;
        std::vector<Position> points;
        int repeatCount;
        int runMs;
    };
    const Case cases[] = {
        {"empty", {}, 1, 1000},
        {"one point", {{5, 6}}, 1, 1000},
        {"one point three times, run twice", {{5, 6}, {5, 6}, {5, 6}}, 2, 2000},
        {"two points closer than the tolerance", {{5, 6}, {5.0002f, 6}}, 1, 1000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameNode* mover = node("mover");
        mover->setLocation(-1, -2);
        auto polygon = std::make_shared<Polygon>();
        for (const Position& point : c.points)
            polygon->addPoint(point.x, point.y);
        auto path = attach(
            std::make_shared<ModifierLocationPolygonicPath>(1000, c.repeatCount, polygon, linearEasing()));
        path->setClient(mover);
        path->atEnd(probe("after", 20));
        // An empty polygon has no vertex to hold the client on, so the node stays wherever it was
        // put last.
        const float holdX = c.points.empty() ? -1.0f : 5.0f;
        const float holdY = c.points.empty() ? -2.0f : 6.0f;
        frame(30);
        EXPECT_FALSE(path->isDoneBitSet());
        expectAt(mover, holdX, holdY);
        // Something else moves the client meanwhile: the path puts it back on its vertex.
        mover->setLocation(40, 50);
        // Brings the total to 10 ms before the end of all runs, so neither the path's end nor the
        // follower may show yet.
        frame(c.runMs - 40);
        EXPECT_FALSE(path->isDoneBitSet());
        expectAt(mover, c.points.empty() ? 40.0f : holdX, c.points.empty() ? 50.0f : holdY);
        EXPECT_EQ(takeLog(), "");
        // 10 ms complete the path and 20 remain, exactly the follower's length, so it starts and
        // finishes within this frame.
        frame(30);
        EXPECT_TRUE(path->isDoneBitSet());
        EXPECT_EQ(takeLog(), "after:start after:20 after:finish") << "the follower starts with the time left";
        // Lets go of this case's node before the next case makes its own.
        nodes.clear();
    }
}

TEST_F(MotionModifierTest, AnOvershootingEaseNeverWalksWithoutEnd)
{
    GameNode* mover = node("mover");
    auto path =
        attach(std::make_shared<ModifierLocationPolygonicPath>(1000, 1, square(false), linearEasing()));
    path->setClient(mover);
    // A scripted fraction far beyond 1 asks for thousands of laps in one tick.
    setGlobalObject("path", path.get());
    run("path:setCalcFraction(function(self, x) return 1e9 end)");
    // The tick has to return although the fraction asks for a huge distance. The path is still not
    // done, because its end depends on the 1000 ms and not on the fraction.
    frame(100);
    EXPECT_FALSE(path->isDoneBitSet());
    // Completes the 1000 ms. The end places the node on the last vertex, whatever the script
    // returned.
    frame(900);
    expectAt(mover, 0, 100);
}

} // namespace
} // namespace KindTesting
