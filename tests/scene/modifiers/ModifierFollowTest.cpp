// The follow modifier: screen positions between a drifting start and a moving target.
#include "tests/scene/modifiers/ModifierTestSupport.h"

#include "engine/scene/modifiers/Easing.h"
#include "engine/scene/modifiers/ModifierFollow.h"

namespace ModifierTesting
{
namespace
{

using Point = Point_t<float>;

class ModifierFollowTest : public ModifierTest
{
protected:
    void SetUp() override
    {
        ModifierTest::SetUp();
        // The fixture holds a counted reference to root alone. parent, client and target are plain
        // pointers into the node tree below it and mustn't be used once root is released.
        root = SmartPtr<GameNode>(new GameNode("root"));
        parent = new GameNode("parent");
        // The client sits under parent and the target directly under root, so moving parent shifts
        // the client's space without touching the target.
        root->addChild(parent);
        client = new GameNode("client");
        parent->addChild(client);
        target = new GameNode("target");
        root->addChild(target);
    }

    void TearDown() override
    {
        root.reset();
        ModifierTest::TearDown();
    }

    std::shared_ptr<ModifierFollow> follow(int durationMs, const Point& start, const Point& drift,
                                           const Point& offset, const Point& approach)
    {
        auto modifier = std::make_shared<ModifierFollow>(durationMs, target, start, drift, offset, approach,
                                                         linearEasing());
        // The client is set before the modifier joins the tree, so it is in place for the first
        // tick.
        modifier->setClient(client);
        tree->atEnd(modifier);
        return modifier;
    }

    SmartPtr<GameNode> root;
    GameNode* parent = nullptr;
    GameNode* client = nullptr;
    GameNode* target = nullptr;
};

TEST_F(ModifierFollowTest, ApproachShrinksOnTheWayToAStillTarget)
{
    target->setLocation(100, 0);
    follow(1000, Point(0, 0), Point(0, 0), Point(0, 0), Point(0, -50));
    frame(500);
    EXPECT_FLOAT_EQ(client->getX(), 50.0f);
    // Halfway, the approach has shrunk to half, (0, -25), and the target side counts for half of
    // the position: 0.5 * -25 = -12.5. At the end both the approach and the start side have
    // dropped out.
    EXPECT_FLOAT_EQ(client->getY(), -12.5f);
    frame(500);
    EXPECT_FLOAT_EQ(client->getX(), 100.0f);
    EXPECT_FLOAT_EQ(client->getY(), 0.0f);
}

TEST_F(ModifierFollowTest, DriftMovesTheStartSide)
{
    target->setLocation(100, 100);
    follow(1000, Point(0, 0), Point(40, 0), Point(0, 0), Point(0, 0));
    frame(500);
    // start side (20, 0), target side (100, 100), halfway between.
    EXPECT_FLOAT_EQ(client->getX(), 60.0f);
    EXPECT_FLOAT_EQ(client->getY(), 50.0f);
}

TEST_F(ModifierFollowTest, MovingTargetIsReachedAtItsLastPositionPlusTheOffset)
{
    target->setLocation(100, 0);
    // The three frames of 100 ms fill the duration exactly, so the last one reads the target at
    // (300, 80) with the fraction at 1 and adds the offset (5, -5).
    follow(300, Point(0, 0), Point(0, 0), Point(5, -5), Point(0, 0));
    frame(100);
    target->setLocation(200, 50);
    frame(100);
    target->setLocation(300, 80);
    frame(100);
    EXPECT_FLOAT_EQ(client->getX(), 305.0f);
    EXPECT_FLOAT_EQ(client->getY(), 75.0f);
}

TEST_F(ModifierFollowTest, PositionsAreTurnedIntoTheParentsSpace)
{
    parent->setLocation(10, 20);
    target->setLocation(100, 0);
    follow(100, Point(10, 20), Point(0, 0), Point(0, 0), Point(0, 0));
    tree->completeAll();
    // The end position on screen is (100, 0). Less the parent's location (10, 20), that is (90,
    // -20) in the client's own coordinates.
    EXPECT_FLOAT_EQ(client->getX(), 90.0f);
    EXPECT_FLOAT_EQ(client->getY(), -20.0f);
}

TEST_F(ModifierFollowTest, SpeedSetsTheDurationFromTheDistanceOnce)
{
    target->setLocation(100, 0);
    auto modifier = follow(0, Point(0, 0), Point(0, 0), Point(0, 0), Point(0, 0));
    // Speed is distance per millisecond: 100 / 0.2 = 500 ms replaces the duration of 0 given
    // above.
    modifier->setSpeed(0.2f);
    frame(16);
    EXPECT_EQ(modifier->getDuration(), 500);
    // The speed turns negative once it has been used, so later ticks keep the duration instead of
    // working it out again from a changed distance.
    EXPECT_LT(modifier->getSpeed(), 0.0f);
}

TEST_F(ModifierFollowTest, FollowFromWhereTheClientStandsOnScreen)
{
    parent->setLocation(10, 0);
    client->setLocation(20, 0);
    target->setLocation(130, 0);
    // This constructor takes no start point. The modifier reads it from the client when it begins.
    auto modifier = std::make_shared<ModifierFollow>(target, Point(0, 0), Point(0, 0), Point(0, 0), 100, true,
                                                     linearEasing());
    EXPECT_TRUE(modifier->hasKindFlag(Modifier::KindFromCurrent));
    EXPECT_TRUE(modifier->hasKindFlag(Modifier::KindRelative));
    modifier->setClient(client);
    tree->atEnd(modifier);
    frame(0);
    // The start is kept in screen coordinates: parent 10 plus client 20. Turned back into the
    // parent's space it gives 20 again, so the first frame moves nothing.
    EXPECT_FLOAT_EQ(modifier->getStartX(), 30.0f);
    EXPECT_FLOAT_EQ(client->getX(), 20.0f) << "no jump at the start";
    frame(50);
    // Halfway between 30 and 130 is 80 on screen, which is 70 inside the parent.
    EXPECT_FLOAT_EQ(client->getX(), 70.0f);
}

TEST_F(ModifierFollowTest, GoneTargetCountsAsTheScreenOrigin)
{
    SmartPtr<GameNode> held(new GameNode("short-lived"));
    auto modifier = std::make_shared<ModifierFollow>(100, held.get(), Point(50, 50), Point(0, 0), Point(7, 8),
                                                     Point(0, 0), linearEasing());
    modifier->setClient(client);
    tree->atEnd(modifier);
    // Releases the node while the modifier still refers to it, so the modifier has to notice that
    // the target is gone. It then ends at the origin plus the offset, (7, 8).
    held.reset();
    tree->completeAll();
    EXPECT_FLOAT_EQ(client->getX(), 7.0f);
    EXPECT_FLOAT_EQ(client->getY(), 8.0f);
}

TEST_F(ModifierFollowTest, ClientWithoutAParentOrNoClientIsNotMoved)
{
    SmartPtr<GameNode> orphan(new GameNode("orphan"));
    orphan->setLocation(3, 4);
    target->setLocation(100, 0);
    auto modifier = std::make_shared<ModifierFollow>(100, target, Point(0, 0), Point(0, 0), Point(0, 0),
                                                     Point(0, 0), linearEasing());
    modifier->setClient(orphan.get());
    // Ticked directly, outside the tree. With no parent there is no space to turn the position
    // into, so the client keeps its location.
    modifier->tick(50);
    modifier->finish();
    EXPECT_FLOAT_EQ(orphan->getX(), 3.0f);
    auto clientless = std::make_shared<ModifierFollow>(100, target, Point(0, 0), Point(0, 0), Point(0, 0),
                                                       Point(0, 0), linearEasing());
    // Nothing can be compared without a client; the calls only have to return normally.
    clientless->tick(50);
    clientless->finish();
}

} // namespace
} // namespace ModifierTesting
