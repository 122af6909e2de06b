// Work targets: made from every kind of script value, turned into level positions, grid nodes and
// areas, and handed back to scripts as one value.
#include "tests/support/game/TargetTest.h"

#include "game/world/timer/Timer.h"

#include <algorithm>
#include <memory>

namespace gametest
{
namespace
{

// Checks what a work target makes of a script value and what it answers in return. SetUp builds
// one scene: an object, a sprite, an area and a queue, published as Lua globals and entered in the
// level under their names or ids. The tests evaluate Lua expressions into targets, then compare
// kind, position, grid node and area with fixed numbers, or push the target back as the global
// "pushed" and check it in Lua. Grid cells are 32 units wide, which the expected columns and rows
// rest on.
class WorkTargetTest : public TargetTest
{
protected:
    void SetUp() override
    {
        TargetTest::SetUp();
        // The work position (40, 70) lies far from (500, 500), so a test can tell which of the two
        // a target answers with.
        desk = object("desk", "{class = 'Object', name = 'desk', x = 500, y = 500, workPos = {40, 70}}");
        plant = keep(new SpriteExt("plant"));
        publish("plant", plant);
        // The rectangle starts at (64, 0) and is 64 by 64, so its centre is (96, 32) and it covers
        // columns 2 and 3 of rows 0 and 1.
        ward = create<Area>("{class = 'Area', id = 4, areas = {{64, 0, 64, 64}}}");
        // The level gives an area its id; here the test does.
        ward->setId(4);
        publish("ward", ward);
        // Quoted names such as 'desk' are looked up here, not among the Lua globals, so the
        // level's sprites need the entries as well as the publishing above.
        level.sprites = {{"desk", desk}, {"plant", plant}};
        level.areas = {{4, ward}};
        queue = std::make_shared<Queue>();
        publish("queueTable", queue);
        // One line with two positions: index 0 is the bare point (100, 200), index 1 stands at the
        // desk. Tests pick them by index.
        queue->set(run("return {positions = {{{100, 200}, 'desk'}}}"));
        queue->loadPositions();
    }

    // Declaring this overload hides the inherited ones of the same name, so the using declaration
    // below brings them back for the nodes SetUp publishes. lua_setglobal pops the table that push
    // left, which keeps the Lua stack level.
    void publish(const std::string& name, const std::shared_ptr<Queue>& made)
    {
        made->getLuaTable().push();
        lua_setglobal(L, name.c_str());
    }
    using TargetTest::publish;

    void setGlobal(const std::string& name, const Tovan2::LuaVar& value)
    {
        value.push();
        lua_setglobal(L, name.c_str());
    }

    // The queue's position at the index of its one line, as the global "position".
    QueuePosition* publishPosition(int index)
    {
        // There is no range check: with the queue from SetUp the index must be 0 or 1. A second
        // call replaces the global, so an expression reading "position" sees the latest one.
        QueuePosition* position = queue->getLines()[0][static_cast<size_t>(index)].get();
        position->getLuaTable().push();
        lua_setglobal(L, "position");
        return position;
    }

    Object* desk = nullptr;
    SpriteExt* plant = nullptr;
    Area* ward = nullptr;
    std::shared_ptr<Queue> queue;
};

TEST_F(WorkTargetTest, MadeFromEveryKindOfScriptValue)
{
    Grid* grid = levelGrid(4, 4);
    ASSERT_NE(grid, nullptr);
    GridNode* node = grid->getNode(1, 2);
    setGlobal("node", node->getLuaName(*host));
    publishPosition(0);
    Object* walker = object("walker", "{class = 'Object', name = 'walker'}");
    // The local shared pointer keeps the spot alive while the rows below compare against its raw
    // pointer.
    std::shared_ptr<QueueSpot> spot = QueueSpot::take(walker, queue->getLines()[0][1]);
    ASSERT_NE(spot, nullptr);
    setGlobal("spot", spot->getLuaTable());
    auto timer = std::make_shared<Timer>(10, 0);
    setGlobal("timer", timer->getLuaTable());
    // A table marked as belonging to a deleted native object is read like a plain table, so its x
    // and y still give the point (3, 4).
    run("gone = {__cpp = '<deleted>', x = 3, y = 4}");

    struct Case
    {
        // A Lua expression, evaluated afresh for its row; quoted text is a name to look up, a bare
        // word is a global.
        const char* value;
        int32_t type;
        // Null for points and for values that give no target, and also for the sprite kind that
        // holds no sprite.
        Tovan2::BaseObject* aimed;
        // The raw stored point, not the position: it stays (0, 0) for targets that aim at an
        // object.
        float x, y;
    } cases[] = {
        {"{x = 10, y = 20}", Target::POINT, nullptr, 10.0f, 20.0f},
        {"{10, 20}", Target::POINT, nullptr, 10.0f, 20.0f},
        {"{y = 5}", Target::POINT, nullptr, 0.0f, 5.0f},
        {"gone", Target::POINT, nullptr, 3.0f, 4.0f},
        {"7", Target::NONE, nullptr, 0.0f, 0.0f},
        {"nil", Target::NONE, nullptr, 0.0f, 0.0f},
        {"true", Target::NONE, nullptr, 0.0f, 0.0f},
        {"'desk'", Target::OBJECT, desk, 0.0f, 0.0f},
        {"'plant'", Target::SPRITE, plant, 0.0f, 0.0f},
        {"'nobody'", Target::NONE, nullptr, 0.0f, 0.0f},
        {"desk", Target::OBJECT, desk, 0.0f, 0.0f},
        {"plant", Target::SPRITE, plant, 0.0f, 0.0f},
        {"ward", Target::AREA, ward, 0.0f, 0.0f},
        {"node", Target::GRID_NODE, node, 0.0f, 0.0f},
        {"spot", Target::QUEUE_SPOT, spot.get(), 0.0f, 0.0f},
        // A position stands for its own place: a point stays a point.
        {"position", Target::POINT, nullptr, 100.0f, 200.0f},
        // Another native object leaves the reader's start: a sprite target without a sprite.
        {"timer", Target::SPRITE, nullptr, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        const Target target = targetOf(c.value);
        EXPECT_EQ(target.getKind(), c.type);
        EXPECT_EQ(target.getAimed(), c.aimed);
        EXPECT_FLOAT_EQ(target.getPoint().x, c.x);
        EXPECT_FLOAT_EQ(target.getPoint().y, c.y);
    }
    // A queue position at an object stands for the object.
    publishPosition(1);
    // The same global now holds the position at index 1, so the kind changes from point to object.
    EXPECT_EQ(targetOf("position").getKind(), Target::OBJECT);
    EXPECT_EQ(targetOf("position").asObject(), desk);
    // Native objects overwrite a point the target held; a foreign one keeps it.
    Target held = Target::atPoint(1.0f, 2.0f);
    // Reading into a target that already holds something differs from reading into a new one,
    // which is why these checks reuse one.
    held.fromLua(run("return desk"));
    EXPECT_FLOAT_EQ(held.getPoint().x, 0.0f);
    held = Target::atPoint(1.0f, 2.0f);
    held.fromLua(run("return timer"));
    EXPECT_EQ(held.getKind(), Target::POINT);
    EXPECT_FLOAT_EQ(held.getPoint().x, 1.0f);
}

TEST_F(WorkTargetTest, NamesNeedACurrentLevel)
{
    level.current = false;
    EXPECT_EQ(targetOf("'desk'").getKind(), Target::NONE);
    // With a grid present, the missing node for (10, 10), which would be cell (0, 0), is down to
    // the level not being current.
    levelGrid(4, 4);
    EXPECT_EQ(Target::atPoint(10.0f, 10.0f).getGridNode(), nullptr);
    EXPECT_EQ(Target::atPoint(70.0f, 10.0f).getArea(), nullptr);
}

TEST_F(WorkTargetTest, Validity)
{
    // The kind alone does not make a target valid: a sprite target with a null sprite fails, while
    // a point at (0, 0) passes because zero is an ordinary coordinate.
    const Target spriteWithout = Target::ofSprite(nullptr);
    EXPECT_FALSE(Target().isValid());
    EXPECT_FALSE(spriteWithout.isValid());
    EXPECT_TRUE(Target::atPoint(0.0f, 0.0f).isValid());
    EXPECT_TRUE(targetOf("desk").isValid());
    EXPECT_FALSE(targetOf("'nobody'").isValid());
}

TEST_F(WorkTargetTest, PositionsGridNodesAndAreasByKind)
{
    Grid* grid = levelGrid(8, 8);
    ASSERT_NE(grid, nullptr);
    // Writes the ward's id into the cells it covers. Areas are found through the cell's id, so
    // this has to come before the loop asks for them.
    ward->markGrid(*grid);
    plant->setWorldPosition(100.0f, 40.0f, 0.0f);
    const Target node = Target::ofGridNode(grid->getNode(3, 1));
    Object* walker = object("walker", "{class = 'Object', name = 'walker'}");
    std::shared_ptr<QueueSpot> spot = QueueSpot::take(walker, queue->getLines()[0][1]);
    setGlobal("spot", spot->getLuaTable());

    struct Case
    {
        const char* name;
        Target target;
        float x, y;
        // Cells follow from the position divided by 32: the sprite at (100, 40) is in column 3,
        // row 1, and the desk's work position (40, 70) in column 1, row 2. A value of -1 means no
        // node is expected.
        int column, row;
        Area* area;
    } cases[] = {
        {"sprite", targetOf("plant"), 100.0f, 40.0f, 3, 1, ward},
        // The object's work position, not where it stands.
        {"object", targetOf("desk"), 40.0f, 70.0f, 1, 2, nullptr},
        // A grid node's top-left corner, not its middle.
        {"grid node", node, 96.0f, 32.0f, 3, 1, ward},
        {"point", Target::atPoint(65.0f, 5.0f), 65.0f, 5.0f, 2, 0, ward},
        {"area", targetOf("ward"), 96.0f, 32.0f, 3, 1, ward},
        // A spot stands for its position, here the desk's place.
        {"queue spot", targetOf("spot"), 40.0f, 70.0f, 1, 2, nullptr},
        {"none", Target(), 0.0f, 0.0f, -1, -1, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(c.target.getPosition().x, c.x);
        EXPECT_FLOAT_EQ(c.target.getPosition().y, c.y);
        const GridNode* found = c.target.getGridNode();
        EXPECT_EQ(found ? found->getColumn() : -1, c.column);
        EXPECT_EQ(found ? found->getRow() : -1, c.row);
        EXPECT_EQ(c.target.getArea(), c.area);
    }
    // A none target answers the area under the level's origin.
    grid->getNode(0, 0)->setAreaId(4);
    // The cell is marked only after the loop, because the "none" row expects no area while cell
    // (0, 0) carries no id. The empty target has no node but still finds an area through its
    // position (0, 0).
    EXPECT_EQ(Target().getArea(), ward);
    // Outside the grid: no node, no area.
    EXPECT_EQ(Target::atPoint(-40.0f, 10.0f).getGridNode(), nullptr);
    // Eight columns of 32 end at 256, so 1000 lies beyond the right edge.
    EXPECT_EQ(Target::atPoint(1000.0f, 10.0f).getArea(), nullptr);
}

TEST_F(WorkTargetTest, AnAreaPositionMovesWithTheGridOffsetItsNodeDoesNot)
{
    // The last two arguments shift the grid by one column and two rows.
    Grid* grid = levelGrid(8, 8, 1, 2);
    ASSERT_NE(grid, nullptr);
    const Target area = targetOf("ward");
    // The offset is taken off in units: the centre (96, 32) becomes (64, -32).
    EXPECT_FLOAT_EQ(area.getPosition().x, 96.0f - 32.0f);
    EXPECT_FLOAT_EQ(area.getPosition().y, 32.0f - 64.0f);
    // The cell under the unshifted centre (96, 32): column 96 / 32 + 1, row 32 / 32 + 2.
    ASSERT_NE(area.getGridNode(), nullptr);
    // Looking up the shifted position (64, -32) would give column 2 + 1 = 3 and row -1 + 2 = 1, so
    // these numbers tell the two ways apart.
    EXPECT_EQ(area.getGridNode()->getColumn(), 4);
    EXPECT_EQ(area.getGridNode()->getRow(), 3);
}

TEST_F(WorkTargetTest, ASpotWithoutAPlaceAndAGoneObjectAnswerLikeTheEmptyTarget)
{
    levelGrid(8, 8);
    Object* walker = object("walker", "{class = 'Object', name = 'walker'}");
    std::shared_ptr<QueueSpot> spot = QueueSpot::take(walker, queue->getLines()[0][0]);
    // Made before the reload, so the target still refers to a spot, but one whose place is gone;
    // position, node and script value must then all come out empty.
    const Target target = Target::ofQueueSpot(spot.get());
    // Loading again drops the places the spot held.
    queue->loadPositions();
    EXPECT_FLOAT_EQ(target.getPosition().x, 0.0f);
    EXPECT_EQ(target.getGridNode(), nullptr);
    pushAsGlobal(target);
    EXPECT_TRUE(truth("pushed == nil"));

    Object* stool = object("stool", "{class = 'Object', name = 'stool', workPos = {1, 2}}");
    level.sprites["stool"] = stool;
    queue->set(run("return {positions = {{'stool'}}}"));
    queue->loadPositions();
    // Holding the place keeps it alive, so what changes below is the object it stands at, not the
    // place itself.
    std::shared_ptr<QueuePosition> place = queue->getLines()[0][0];
    EXPECT_EQ(place->getTarget().asObject(), stool);
    level.sprites.erase("stool");
    run("stool = nil");
    // The stool has three holders: the level's sprites, the Lua global and this list. All three
    // must let go before the object disappears and the place answers with no target.
    nodes.erase(std::remove_if(nodes.begin(), nodes.end(),
                               [stool](const Tovan2::SmartPtr<Tovan2::GameNode>& kept)
                               { return kept.get() == stool; }),
                nodes.end());
    EXPECT_EQ(place->getTarget().getKind(), Target::NONE);
}

TEST_F(WorkTargetTest, HandedToScriptsAsOneValue)
{
    Grid* grid = levelGrid(8, 8, 1, 1);
    ASSERT_NE(grid, nullptr);
    Object* walker = object("walker", "{class = 'Object', name = 'walker'}");
    // Both spots stay in local shared pointers because the targets below are built from raw ones.
    std::shared_ptr<QueueSpot> atPoint = QueueSpot::take(walker, queue->getLines()[0][0]);
    std::shared_ptr<QueueSpot> atDesk = QueueSpot::take(walker, queue->getLines()[0][1]);
    const Target node = Target::ofGridNode(grid->getNode(2, 3));
    const Target spotAtPoint = Target::ofQueueSpot(atPoint.get());
    const Target spotAtDesk = Target::ofQueueSpot(atDesk.get());

    struct Case
    {
        const char* name;
        Target target;
        // A Lua condition on the global "pushed", which is set anew for each row before the check
        // runs.
        const char* check;
    } cases[] = {
        {"sprite", targetOf("plant"), "pushed == plant"},
        {"object", targetOf("desk"), "pushed == desk"},
        {"spot at a point", spotAtPoint, "pushed.x == 100 and pushed.y == 200"},
        {"spot at an object", spotAtDesk, "pushed == desk"},
        {"grid node", node, "type(pushed) == 'table' and pushed.__cpp ~= nil"},
        {"point", Target::atPoint(3.0f, 4.0f), "pushed.x == 3 and pushed.y == 4"},
        // The unshifted centre, whatever the grid's offset.
        {"area", targetOf("ward"), "pushed.x == 96 and pushed.y == 32"},
        {"none", Target(), "pushed == nil"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        pushAsGlobal(c.target);
        EXPECT_TRUE(truth(c.check));
    }
    // A node handed over comes back as the same node.
    pushAsGlobal(node);
    // The loop ended with the empty target, which left "pushed" nil, so the node is pushed again
    // before it is read back.
    EXPECT_EQ(targetOf("pushed").asGridNode(), grid->getNode(2, 3));
}

} // namespace
} // namespace gametest
