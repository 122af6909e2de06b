// The world sprite's place: height and drawn position, the world floor, the order of the floor-
// sorted layers, level coordinates, the walk of "getNext" and linking a node in front.
#include "tests/game/world/sprite/WorldSpriteTest.h"

#include <vector>

namespace gametest
{
namespace
{

// Checks where a world sprite stands, where it is drawn and where it is sorted among its siblings.
// The drawn y is the world y less the height, while the world floor is the floor value plus the
// sprite's bottom edge in world coordinates. Sorting by that floor happens under a layer the
// current level lists as sorted, so tests call gameLayer() before adding children. They then
// change one property at a time and compare the sibling order by name.
class SpriteExtWorldTest : public WorldSpriteTest
{
protected:
    // A floor-sorted layer under the root, listed by the level as its game layer.
    SpriteExt* gameLayer()
    {
        SpriteExt* layer = sprite(std::string(), "Game layer");
        // The layer has to be listed before children are added, because adding a child already
        // places it by its floor.
        level.sortedLayers.push_back(layer);
        level.gameLayer = layer;
        return layer;
    }

    // A sprite with an empty quad in the layer whose world floor is the floor (its y is 0).
    SpriteExt* atFloor(Tovan2::GameNode* layer, float floor, const std::string& name)
    {
        SpriteExt* made = keep(new SpriteExt(name));
        // Set before addChild, so the sprite is inserted once at its final floor instead of being
        // added at 0 and moved afterwards.
        made->setFloor(floor);
        layer->addChild(made);
        return made;
    }

    static std::vector<std::string> order(Tovan2::GameNode* layer)
    {
        std::vector<std::string> names;
        for (Tovan2::GameNode* child = layer->firstChild(); child; child = child->getSibling())
            names.push_back(child->getName());
        return names;
    }
};

using Names = std::vector<std::string>;

TEST_F(SpriteExtWorldTest, HeightLiftsTheDrawingNotTheWorldPosition)
{
    SpriteExt* cart = sprite();
    cart->setY(100.0f);
    const float floor = cart->getWorldFloor();
    // World y 100 less height 30 is drawn at 70. The later setY(50) sets the drawn y, so the world
    // y becomes 50 + 30 = 80.
    cart->setWorldZ(30.0f);
    EXPECT_FLOAT_EQ(cart->getY(), 70.0f);
    EXPECT_FLOAT_EQ(cart->getOwnWorldY(), 100.0f);
    EXPECT_FLOAT_EQ(cart->getWorldFloor(), floor);
    cart->setY(50.0f);
    EXPECT_FLOAT_EQ(cart->getOwnWorldY(), 80.0f);
    EXPECT_FLOAT_EQ(cart->getY(), 50.0f);

    SpriteExt* ball = sprite();
    // The height was 0 when y was taken, so world y is 40; the new height of 10 then lifts the
    // drawing to 30.
    ball->setWorldPosition(12.0f, 40.0f, 10.0f);
    EXPECT_FLOAT_EQ(ball->getOwnWorldY(), 40.0f) << "y is taken with the height before the call";
    EXPECT_FLOAT_EQ(ball->getY(), 30.0f);
    EXPECT_FLOAT_EQ(ball->getX(), 12.0f);
}

TEST_F(SpriteExtWorldTest, TheWorldFloorIsTheFloorPlusTheBottomEdge)
{
    image("CHAIR", 1, 10, 40);
    SpriteExt* chair = sprite("CHAIR");
    chair->setY(100.0f);
    // The image is 40 high and hangs down from y 100, giving 140. Anchored at the bottom its lower
    // edge is y itself, 100, and a floor of -5 makes that 95.
    EXPECT_FLOAT_EQ(chair->getWorldFloor(), 140.0f);
    chair->setAnchor(Tovan2::AnchorPoint::Bottom);
    EXPECT_FLOAT_EQ(chair->getWorldFloor(), 100.0f);
    chair->setFloor(-5.0f);
    EXPECT_FLOAT_EQ(chair->getWorldFloor(), 95.0f);
    global("chair", chair);
    EXPECT_FLOAT_EQ(static_cast<float>(number("chair.worldFloor")), 95.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(number("chair.floor")), -5.0f);
    EXPECT_EQ(chair->toString().rfind("95.0 ", 0), 0u) << chair->toString();
}

TEST_F(SpriteExtWorldTest, ARisingFloorPassesLowerAndEqualSiblings)
{
    Tovan2::GameNode* layer = gameLayer();
    SpriteExt* mover = atFloor(layer, 5.0f, "mover");
    atFloor(layer, 10.0f, "10");
    atFloor(layer, 20.0f, "20a");
    atFloor(layer, 20.0f, "20b");
    atFloor(layer, 30.0f, "30");
    ASSERT_EQ(order(layer), (Names{"mover", "10", "20a", "20b", "30"}));
    // Going from 5 to 25 passes 10 and both 20s and stops before 30; the step to 15 goes back over
    // the two 20s only.
    mover->setFloor(25.0f);
    EXPECT_EQ(order(layer), (Names{"10", "20a", "20b", "mover", "30"}));
    mover->setFloor(15.0f);
    EXPECT_EQ(order(layer), (Names{"10", "mover", "20a", "20b", "30"}));
    // Falling to an equal floor stops before the first sibling of that floor.
    mover->setFloor(40.0f);
    EXPECT_EQ(order(layer), (Names{"10", "20a", "20b", "30", "mover"}));
    mover->setFloor(20.0f);
    EXPECT_EQ(order(layer), (Names{"10", "mover", "20a", "20b", "30"}));
    // A newcomer goes in front of those of its floor.
    atFloor(layer, 20.0f, "new");
    // The order among equal floors depends on how a sprite got there: the mover fell to 20 and
    // stands before its equals, while the new one was inserted behind them.
    EXPECT_EQ(order(layer), (Names{"10", "mover", "20a", "20b", "new", "30"}));
}

TEST_F(SpriteExtWorldTest, MovingDownTheScreenResortsByTheDrawnY)
{
    Tovan2::GameNode* layer = gameLayer();
    SpriteExt* walker = atFloor(layer, 0.0f, "walker");
    SpriteExt* bed = atFloor(layer, 0.0f, "bed");
    bed->setY(50.0f);
    ASSERT_EQ(order(layer), (Names{"walker", "bed"}));
    walker->setY(60.0f);
    EXPECT_EQ(order(layer), (Names{"bed", "walker"}));
    // Neither x nor the height re-sorts.
    walker->setX(500.0f);
    walker->setWorldZ(40.0f);
    EXPECT_EQ(order(layer), (Names{"bed", "walker"}));
    // With height 40, a drawn y of 10 means world y 50, the same floor as the bed. The walker
    // comes down from 60, so it stops before its equal.
    walker->setY(10.0f);
    EXPECT_EQ(order(layer), (Names{"walker", "bed"}))
        << "setY asks for a drawn y: world y 50 ties and goes first";
}

TEST_F(SpriteExtWorldTest, OtherParentsAppendWithoutSorting)
{
    Tovan2::GameNode* layer = gameLayer();
    SpriteExt* plain = sprite(std::string(), "plain");
    atFloor(plain, 30.0f, "30");
    SpriteExt* low = atFloor(plain, 10.0f, "10");
    EXPECT_EQ(order(plain), (Names{"30", "10"}));
    // A floor of 50 would move this sprite in any case under a sorted layer; here it was already
    // last, so the check is that the pair stays as added.
    low->setFloor(50.0f);
    EXPECT_EQ(order(plain), (Names{"30", "10"}));
    // Nor does a layer of a level that is no longer current.
    atFloor(layer, 30.0f, "a");
    // The layer is still listed, but without a current level the sprite of floor 10 is appended
    // behind the one of floor 30.
    level.current = false;
    atFloor(layer, 10.0f, "b");
    EXPECT_EQ(order(layer), (Names{"a", "b"}));
}

TEST_F(SpriteExtWorldTest, AnAnchorChangeResortsAndTheShadowFollowsIt)
{
    image("LAMP", 1, 10, 40);
    image("LAMP_SHADOW", 1, 10, 6);
    Tovan2::GameNode* layer = gameLayer();
    SpriteExt* lamp = keep(new SpriteExt("lamp"));
    layer->addChild(lamp);
    // The shadow is found by the base name with _SHADOW added, so both images are registered
    // first. It becomes a sibling in the layer, not a child of the lamp.
    lamp->setBaseAnimation("LAMP");
    SpriteExt* rug = atFloor(layer, 30.0f, "rug");
    (void)rug;
    ASSERT_EQ(order(layer), (Names{"lamp - Shadow", "rug", "lamp"}))
        << "the lamp's floor 40 is past the rug's 30";
    // With y still 0, the bottom anchor brings the lamp's floor from 40 down to 0, so it moves
    // before the rug at 30.
    lamp->setAnchor(Tovan2::AnchorPoint::Bottom);
    EXPECT_EQ(order(layer), (Names{"lamp - Shadow", "lamp", "rug"}));
    ASSERT_NE(lamp->getShadow(), nullptr);
    EXPECT_EQ(lamp->getShadow()->getAnchor().type, Tovan2::AnchorPoint::Bottom);
}

TEST_F(SpriteExtWorldTest, LevelCoordinatesAddUpToTheGameLayer)
{
    SpriteExt* layer = gameLayer();
    layer->setLocation(1000.0f, 1000.0f);
    SpriteExt* bed = keep(new SpriteExt("bed"));
    layer->addChild(bed);
    bed->setLocation(100.0f, 200.0f);
    SpriteExt* pillow = keep(new SpriteExt("pillow"));
    bed->addChild(pillow);
    pillow->setLocation(5.0f, 6.0f);
    pillow->setWorldZ(2.0f);
    bed->setWorldZ(3.0f);
    // The sum stops below the game layer, whose own 1000 is left out: 100 + 5 = 105 for x, 200 + 6
    // = 206 for y and 3 + 2 = 5 for the height.
    EXPECT_FLOAT_EQ(pillow->getWorldX(), 105.0f);
    EXPECT_FLOAT_EQ(pillow->getWorldY(), 206.0f) << "heights do not add to y";
    EXPECT_FLOAT_EQ(pillow->getWorldZ(), 5.0f);
    global("pillow", pillow);
    EXPECT_FLOAT_EQ(static_cast<float>(number("pillow.worldX")), 105.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(number("pillow.worldZ")), 5.0f);
    // Under a plain node the own coordinates count.
    Tovan2::GameNode* plain = keep(new Tovan2::GameNode("plain"));
    plain->addChild(pillow);
    EXPECT_FLOAT_EQ(pillow->getWorldX(), 5.0f);
}

TEST_F(SpriteExtWorldTest, GetNextWalksDepthFirstWithinTheRoot)
{
    SpriteExt* a = sprite(std::string(), "a");
    SpriteExt* b = keep(new SpriteExt("b"));
    SpriteExt* c = keep(new SpriteExt("c"));
    SpriteExt* d = keep(new SpriteExt("d"));
    SpriteExt* e = sprite(std::string(), "e");
    // The tree is a with children b and d, c under b, and e beside a, so the walk runs a, b, c, d,
    // e.
    a->addChild(b);
    b->addChild(c);
    a->addChild(d);
    global("a", a);
    global("c", c);
    global("d", d);
    global("e", e);
    EXPECT_EQ(text("a.next:getName()"), "b");
    EXPECT_EQ(text("c.next:getName()"), "d");
    EXPECT_EQ(text("d.next:getName()"), "e") << "without a root the walk climbs to the top";
    // With a as the root, the walk ends after its last descendant instead of going on to e.
    EXPECT_TRUE(truth("d:getNext(a) == nil"));
    EXPECT_TRUE(truth("e.next == nil"));
}

TEST_F(SpriteExtWorldTest, LinkNodeUnderAtFrontDrawsItFirst)
{
    SpriteExt* bed = sprite(std::string(), "bed");
    SpriteExt* blanket = keep(new SpriteExt("blanket"));
    bed->addChild(blanket);
    SpriteExt* stain = sprite(std::string(), "stain");
    // Marked obsolete beforehand so that the last check can show that linking takes the mark away
    // again.
    stain->setObsolete(true);
    global("bed", bed);
    global("stain", stain);
    run("bed:linkNodeUnderAtFront(stain)");
    EXPECT_EQ(bed->firstChild(), stain);
    EXPECT_EQ(stain->getSibling(), blanket);
    EXPECT_FALSE(stain->isObsolete());
}

} // namespace
} // namespace gametest
