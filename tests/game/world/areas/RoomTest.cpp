// Rooms: the overlays computed from the floor, their sprites and the dimming, the points and desk
// names read from the description, and the Lua class.
#include "game/world/areas/Room.h"
#include "engine/scene/modifiers/ModifierVisibility.h"
#include "engine/scene/sprite/Sprite.h"
#include "game/world/grid/Grid.h"
#include "tests/support/game/WorldObjectsTest.h"

#include <sstream>
#include <vector>

namespace gametest
{
namespace
{

using Rect = Tovan2::Rectangle_t<float>;

// Lists the rectangles as (x, y, width, height), so that a failed comparison shows the whole
// result and not just the number that differs.
std::string describe(const Tovan2::ROVodiru<Rect>& list)
{
    std::ostringstream out;
    for (const Rect& r : list)
        out << "(" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << ") ";
    return out.str();
}

// Rooms take the margins of their overlays from the cell size of the level's grid, so the fixture
// provides a grid before a room is made.
class RoomTest : public WorldObjectsTest
{
protected:
    void registerClasses(Tovan2::ObjectFactory& objectFactory) override
    {
        WorldObjectsTest::registerClasses(objectFactory);
        objectFactory.addFactory("Room", Room::createFactory());
    }

    void SetUp() override
    {
        WorldObjectsTest::SetUp();
        // Cells of 32 by 16: margins of 16 across and 8 down.
        grid = keep(new Grid());
        grid->create(20, 20, 32, 16);
        // The level gets a plain pointer, which TearDown clears before the base class takes the
        // scene down.
        level.grid = grid;
    }

    void TearDown() override
    {
        level.grid = nullptr;
        WorldObjectsTest::TearDown();
    }

    // A room made from the keys, published as "room".
    Room* room(const std::string& keys)
    {
        // The keys follow a comma, and Lua accepts a trailing one, so an empty string is a valid
        // argument too.
        Room* made = create<Room>("{class = 'Room', name = 'ward', " + keys + "}");
        if (made)
            publish("room", made);
        return made;
    }

    Grid* grid = nullptr;
};

TEST_F(RoomTest, BlackoutsComputedFromTheFloor)
{
    // For the first case, x is 0 - 16, y is 0 - 80 - 8 = -88, the width 100 + 32 and the height 50
    // + 80 + 16. The wall height is added at the top only, and counts as 0 where it is not given.
    // Side by side, the grown rectangles span -16 to 116 and 84 to 216, which join to a width of
    // 232.
    struct Case
    {
        const char* keys;
        // The order counts as well. In the L, the second grown rectangle, from -16, 42 to 66, 108,
        // stays whole and comes last. The first, from -16, -8 to 116, 58, is cut around it into
        // the strip above y = 42 and the piece right of x = 66.
        std::vector<Rect> expected;
    } cases[] = {
        // Grown by the wall height and half a cell on every side.
        {"areas = {{0, 0, 100, 50}}, roomHeight = 80", {{-16, -88, 132, 146}}},
        // Side by side: the first is cut back, the piece the second covers dropped, then joined.
        {"areas = {{0, 0, 100, 50}, {100, 0, 100, 50}}", {{-16, -8, 232, 66}}},
        // Stacked: the same across the other axis.
        {"areas = {{0, 0, 100, 50}, {0, 50, 100, 50}}", {{-16, -8, 132, 116}}},
        // The second is inside the first.
        {"areas = {{0, 0, 100, 50}, {0, 0, 100, 50}}", {{-16, -8, 132, 66}}},
        // An L: the corner pieces are cut so that nothing is covered twice.
        {"areas = {{0, 0, 100, 50}, {0, 50, 50, 50}}",
         {{-16, -8, 132, 50}, {66, 42, 50, 16}, {-16, 42, 82, 66}}},
        // Without floor there is nothing to cover.
        {"", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.keys);
        Room* made = room(c.keys);
        ASSERT_NE(made, nullptr);
        const Tovan2::ROVodiru<Rect>& blackouts = made->getBlackouts();
        // Fatal, because the loop below indexes both lists by the same number.
        ASSERT_EQ(blackouts.size(), static_cast<int32_t>(c.expected.size())) << describe(blackouts);
        for (int32_t i = 0; i < blackouts.size(); ++i)
        {
            EXPECT_FLOAT_EQ(blackouts[i].x, c.expected[i].x) << describe(blackouts);
            EXPECT_FLOAT_EQ(blackouts[i].y, c.expected[i].y) << describe(blackouts);
            EXPECT_FLOAT_EQ(blackouts[i].width, c.expected[i].width) << describe(blackouts);
            EXPECT_FLOAT_EQ(blackouts[i].height, c.expected[i].height) << describe(blackouts);
        }
    }
}

// Whatever the floor, every point of the grown floor is darkened exactly once and no other point is.
TEST_F(RoomTest, ComputedBlackoutsCoverTheGrownFloorOnce)
{
    // Between them the floors have partial overlaps, crossing bars, a rectangle listed twice and
    // one lying wholly inside another.
    const std::vector<std::vector<Rect>> floors = {
        {{0, 0, 100, 50}, {50, 20, 100, 80}},
        {{0, 0, 64, 64}, {32, 32, 64, 64}, {16, -32, 16, 160}},
        {{0, 0, 200, 20}, {90, -50, 20, 120}, {0, 0, 200, 20}},
        {{0, 0, 100, 100}, {20, 20, 10, 10}, {-40, 40, 300, 10}},
    };
    for (size_t f = 0; f < floors.size(); ++f)
    {
        SCOPED_TRACE(f);
        Tovan2::ROVodiru<Rect> floor;
        for (const Rect& r : floors[f])
            floor.pushBack(r);
        const float height = 24.0f;
        // The computation is static and takes the cell size as arguments, so neither a room nor a
        // grid is involved; cells of 32 by 16 give the margins of 16 and 8 used below.
        const Tovan2::ROVodiru<Rect> blackouts = Room::computeBlackouts(floor, height, 32.0f, 16.0f);
        // Left and top edges count as inside, right and bottom ones do not, so a point on the seam
        // of two pieces belongs to one of them.
        auto inside = [](const Rect& r, float x, float y)
        { return x >= r.x && y >= r.y && x < r.x + r.width && y < r.y + r.height; };
        // Sample between the whole-unit edges, so that no sample sits on an edge.
        for (float y = -120.5f; y < 200.0f; y += 3.0f)
        {
            // The grown floors stay within -56 to 276 across and -82 to 136 down, so the samples
            // also reach well past them and would find darkness outside.
            for (float x = -80.5f; x < 320.0f; x += 3.0f)
            {
                // The expected answer is worked out independently: a point is grown floor if it
                // lies in at least one rectangle enlarged by the margins, plus the wall height at
                // the top.
                bool grown = false;
                for (const Rect& r : floor)
                    grown =
                        grown ||
                        inside(Rect(r.x - 16, r.y - height - 8, r.width + 32, r.height + height + 16), x, y);
                // Counting instead of asking yes or no reveals overlaps. They would be visible as
                // darker patches, since two layers of alpha 0.8 blended over each other hide 0.96
                // of what is below.
                int covered = 0;
                for (const Rect& b : blackouts)
                    covered += inside(b, x, y) ? 1 : 0;
                // The fatal form stops at the first wrong sample instead of reporting thousands.
                ASSERT_EQ(covered, grown ? 1 : 0) << x << ", " << y << ": " << describe(blackouts);
            }
        }
    }
}

TEST_F(RoomTest, GivenBlackoutsAreTakenAsTheyAre)
{
    // Blackouts in the description replace the computed ones: the floor given here would otherwise
    // yield a single rectangle starting at -16, -8.
    Room* made = room("areas = {{0, 0, 100, 50}}, blackouts = {{1, 2, 3, 4}, 'bad', {5, 6, 0, 0}}");
    ASSERT_NE(made, nullptr);
    // A zero-size rectangle stays; an entry that is no rectangle is skipped.
    ASSERT_EQ(made->getBlackouts().size(), 2) << describe(made->getBlackouts());
    EXPECT_FLOAT_EQ(made->getBlackouts()[0].width, 3.0f);
    EXPECT_FLOAT_EQ(made->getBlackouts()[1].x, 5.0f);
    EXPECT_FLOAT_EQ(made->getBlackouts()[1].width, 0.0f);
}

TEST_F(RoomTest, ReadTwiceAppendsThePointsAndRebuildsComputedBlackouts)
{
    Room* made =
        room("areas = {{0, 0, 100, 50}}, exits = {{10, 20}, {x = 30, y = 40}}, entrances = {{y = 5}}, "
             "droolResidentSpot = {7, 8}, queueIn = 'inDesk', queueOut = 'outDesk', roomHeight = 80");
    ASSERT_NE(made, nullptr);
    // The second description adds one point to each list. Its queueIn is a number and so is not
    // taken as a desk name.
    made->set(
        run("return {exits = {{50, 60}}, entrances = {{1, 2}}, droolResidentSpot = {x = 3}, queueIn = 4}"));
    ASSERT_EQ(made->getExits().size(), 3);
    EXPECT_FLOAT_EQ(made->getExits()[1].y, 40.0f);
    EXPECT_FLOAT_EQ(made->getExits()[2].x, 50.0f);
    ASSERT_EQ(made->getEntrances().size(), 2);
    // A missing coordinate reads 0.
    EXPECT_FLOAT_EQ(made->getEntrances()[0].x, 0.0f);
    EXPECT_FLOAT_EQ(made->getEntrances()[0].y, 5.0f);
    ASSERT_EQ(made->getResidentSpots().size(), 2);
    EXPECT_FLOAT_EQ(made->getResidentSpots()[1].x, 3.0f);
    EXPECT_FLOAT_EQ(made->getResidentSpots()[1].y, 0.0f);
    // The first of each list answers.
    EXPECT_FLOAT_EQ(made->getExit().x, 10.0f);
    EXPECT_FLOAT_EQ(made->getEntrance().y, 5.0f);
    EXPECT_FLOAT_EQ(made->getResidentSpot().x, 7.0f);
    // Desk names change only to texts; the wall height stays when absent.
    EXPECT_EQ(made->getQueueIn(), "inDesk");
    EXPECT_EQ(made->getQueueOut(), "outDesk");
    EXPECT_FLOAT_EQ(made->getRoomHeight(), 80.0f);
    // Computed blackouts are rebuilt, not appended, so there is still one. Its top at 0 - 80 - 8 =
    // -88 shows that the earlier wall height was used again.
    ASSERT_EQ(made->getBlackouts().size(), 1) << describe(made->getBlackouts());
    EXPECT_FLOAT_EQ(made->getBlackouts()[0].y, -88.0f);
}

// Points are kept as read, also those with a coordinate of 0 or below.
TEST_F(RoomTest, PointsAreKeptAsReadWithNoneGivingTheOrigin)
{
    // An entry that is no table is skipped, so {'x', {1, 2}} has 1, 2 as its first exit. The short
    // entry {4} reads as 4, 0. An empty droolResidentSpot and one that is no table both give 0, 0.
    struct Case
    {
        const char* keys;
        float exitX, exitY, entranceX, entranceY, spotX, spotY;
    } cases[] = {
        {"", 0, 0, 0, 0, 0, 0},
        {"exits = {}, entrances = {}, droolResidentSpot = 5", 0, 0, 0, 0, 0, 0},
        {"exits = {{-10, 20}, {30, 40}}", -10, 20, 0, 0, 0, 0},
        {"exits = {{0, 50}}, entrances = {{-1, -2}}, droolResidentSpot = {0, -3}", 0, 50, -1, -2, 0, -3},
        {"exits = {'x', {1, 2}}, entrances = {{4}}, droolResidentSpot = {}", 1, 2, 4, 0, 0, 0},
        // List order, whatever order the keys were written in.
        {"exits = {[3] = {7, 7}, [2] = {5, 5}, [1] = {3, 3}}", 3, 3, 0, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.keys);
        Room* made = room(c.keys);
        ASSERT_NE(made, nullptr);
        EXPECT_FLOAT_EQ(made->getExit().x, c.exitX);
        EXPECT_FLOAT_EQ(made->getExit().y, c.exitY);
        EXPECT_FLOAT_EQ(made->getEntrance().x, c.entranceX);
        EXPECT_FLOAT_EQ(made->getEntrance().y, c.entranceY);
        EXPECT_FLOAT_EQ(made->getResidentSpot().x, c.spotX);
        EXPECT_FLOAT_EQ(made->getResidentSpot().y, c.spotY);
        // The Lua properties must give the same points as the native getters.
        EXPECT_FLOAT_EQ(number("room.exit.x"), c.exitX);
        EXPECT_FLOAT_EQ(number("room.exit.y"), c.exitY);
        EXPECT_FLOAT_EQ(number("room.entrance.x"), c.entranceX);
        EXPECT_FLOAT_EQ(number("room.entrance.y"), c.entranceY);
        EXPECT_FLOAT_EQ(number("room.residentSpot.x"), c.spotX);
        EXPECT_FLOAT_EQ(number("room.residentSpot.y"), c.spotY);
    }
}

TEST_F(RoomTest, OverlaySpritesAreBlackNamedAndOpaqueUntilTheVisibilityIsSet)
{
    Room* made = room("areas = {{0, 0, 100, 50}, {0, 50, 50, 50}}");
    ASSERT_NE(made, nullptr);
    Tovan2::GameNode* layer = keep(new Tovan2::GameNode("Area layer"));
    // One sprite is made for each blackout rectangle, in the same order, which is why both lists
    // can share an index below.
    made->createBlackouts(layer);
    const auto& sprites = made->getBlackoutSprites();
    ASSERT_EQ(sprites.size(), 3);
    for (int32_t i = 0; i < sprites.size(); ++i)
    {
        Tovan2::Sprite* sprite = sprites[i].get();
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->getParent(), layer);
        EXPECT_EQ(sprite->getName(), "BLACKOUT_ward");
        EXPECT_EQ(sprite->getDrawMode(), Tovan2::GraphicsSettings::DrawColor);
        // The full top byte is the alpha and the three colour bytes are zero: opaque black.
        EXPECT_EQ(sprite->getColor().packed, 0xFF000000u);
        EXPECT_TRUE(sprite->isVisible());
        const Rect& rect = made->getBlackouts()[i];
        EXPECT_FLOAT_EQ(sprite->getX(), rect.x);
        EXPECT_FLOAT_EQ(sprite->getY(), rect.y);
        EXPECT_FLOAT_EQ(sprite->getRect().width, rect.width);
        EXPECT_FLOAT_EQ(sprite->getRect().height, rect.height);
    }
    // Made again: the old overlays leave the layer.
    Tovan2::SmartPtr<Tovan2::Sprite> old = sprites[0];
    made->createBlackouts(layer);
    EXPECT_TRUE(old->isObsolete());
    EXPECT_EQ(made->getBlackoutSprites().size(), 3);
    int children = 0;
    // Obsolete overlays may still be linked into the layer until the scene is stepped, so just the
    // others are counted.
    for (Tovan2::GameNode* child = layer->firstChild(); child; child = child->getSibling())
        children += child->isObsolete() ? 0 : 1;
    EXPECT_EQ(children, 3);
}

TEST_F(RoomTest, VisibilityDimsEveryOverlay)
{
    Room* made = room("areas = {{0, 0, 100, 50}, {0, 50, 50, 50}}");
    ASSERT_NE(made, nullptr);
    made->createBlackouts(keep(new Tovan2::GameNode("Area layer")));
    // The overlay's alpha is 1 minus the visibility, so 0.2 gives 0.8. At full visibility the
    // sprites are hidden altogether instead of being drawn with alpha 0, whereas 0.999 still shows
    // them.
    struct Case
    {
        float visibility;
        bool shown;
        float alpha;
    } cases[] = {
        {1.0f, false, 0.0f},
        {0.2f, true, 0.8f},
        {0.0f, true, 1.0f},
        {0.999f, true, 0.001f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.visibility);
        made->setVisibility(c.visibility);
        EXPECT_FLOAT_EQ(made->getVisibility(), c.visibility);
        EXPECT_FLOAT_EQ(static_cast<float>(number("room.visibility")), c.visibility);
        for (const auto& sprite : made->getBlackoutSprites())
        {
            EXPECT_EQ(sprite->isVisible(), c.shown);
            EXPECT_NEAR(sprite->getAlpha(), c.alpha, 1e-6);
            // Still black.
            EXPECT_FLOAT_EQ(sprite->getColor().red, 0.0f);
        }
    }
    // Without any step in between, the room is at its dimmed level of 0.2, or at full visibility
    // for true.
    made->fadeVisibility(false);
    EXPECT_FLOAT_EQ(made->getVisibility(), 0.2f);
    EXPECT_NEAR(made->getBlackoutSprites()[0]->getAlpha(), 0.8f, 1e-6);
    EXPECT_TRUE(made->getBlackoutSprites()[0]->isVisible());
    made->fadeVisibility(true);
    EXPECT_FLOAT_EQ(made->getVisibility(), 1.0f);
    EXPECT_FALSE(made->getBlackoutSprites()[0]->isVisible());
}

TEST_F(RoomTest, VisibilityModifierFadesTheOverlays)
{
    Room* made = room("areas = {{0, 0, 100, 50}}");
    ASSERT_NE(made, nullptr);
    made->createBlackouts(keep(new Tovan2::GameNode("Area layer")));
    // Sets the starting point of 1 from which the modifier fades down to 0.2.
    made->fadeVisibility(true);
    auto fade = std::make_shared<ModifierVisibility>(100, made, 0.2f);
    ASSERT_TRUE(fade->hasRoom());
    tree->atEnd(fade);
    step(50);
    // Half of the 100 has passed: 1 - 0.8 * 50 / 100 = 0.6, and the overlay's alpha is the
    // remaining 0.4.
    EXPECT_NEAR(made->getVisibility(), 0.6f, 1e-5);
    EXPECT_NEAR(made->getBlackoutSprites()[0]->getAlpha(), 0.4f, 1e-5);
    EXPECT_TRUE(made->getBlackoutSprites()[0]->isVisible());
    step(60);
    // The steps add up to 110, beyond the duration of 100. The fade stops at its target; carried
    // on in a straight line it would have reached 0.12.
    EXPECT_FLOAT_EQ(made->getVisibility(), 0.2f);
    EXPECT_NEAR(made->getBlackoutSprites()[0]->getAlpha(), 0.8f, 1e-5);
}

TEST_F(RoomTest, DestroyedRoomTakesItsOverlaysOutOfTheLayer)
{
    // Made directly and not through the helper, which would publish the room to Lua. This smart
    // pointer is meant to be the one holder, so that clearing it destroys the room.
    Tovan2::SmartPtr<Room> made(new Room());
    made->set(run("return {name = 'gone', areas = {{0, 0, 100, 50}}}"));
    root->addChild(keep(new Tovan2::GameNode("Area layer")));
    Tovan2::GameNode* layer = root->findChild("Area layer", false);
    made->createBlackouts(layer);
    // Holding the overlay lets the test look at it once the room is gone.
    Tovan2::SmartPtr<Tovan2::Sprite> overlay = made->getBlackoutSprites()[0];
    made = nullptr;
    EXPECT_TRUE(overlay->isObsolete());
    // The reference is dropped and the scene stepped by no time at all, which is enough for the
    // layer to lose its obsolete child.
    overlay = nullptr;
    step(0);
    EXPECT_EQ(layer->firstChild(), nullptr);
}

TEST_F(RoomTest, LuaClassOnAreaWithTheRaisedCentre)
{
    Room* made = room("areas = {{0, 0, 100, 50}}, center = {50, 100}, roomHeight = 80");
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(truth("getmetatable(room) == getClass('Room')"));
    EXPECT_TRUE(truth("getClass('Room').__base == getClass('Area')"));
    EXPECT_FLOAT_EQ(number("room.center.x"), 50.0f);
    // The centre is raised by half the wall height, 100 - 80 / 2 = 60, also when the description
    // gives it. The native getter agrees with Lua.
    EXPECT_FLOAT_EQ(number("room.center.y"), 60.0f);
    EXPECT_FLOAT_EQ(made->getCenter().y, 60.0f);
    EXPECT_FLOAT_EQ(number("room.visibility"), 1.0f);
    // No desks of those names: nil.
    EXPECT_TRUE(truth("room.queueIn == nil and room.queueOut == nil and room:queue('nowhere') == nil"));
}

} // namespace
} // namespace gametest
