// Floor areas: the rectangles and centre from the description, the point test and the Lua class.
#include "tests/support/game/WorldObjectsTest.h"

namespace gametest
{
namespace
{

// Areas are built from Lua descriptions and examined both natively and through the Lua global
// "area".
class AreaTest : public WorldObjectsTest
{
protected:
    // Publishing replaces the global "area", so scripts in a test address the area made last. A
    // failed creation is returned as null for the test to assert on.
    Area* area(const std::string& description)
    {
        Area* made = create<Area>(description);
        if (made)
            publish("area", made);
        return made;
    }
};

TEST_F(AreaTest, MadeByClassNameInvisibleAndOnTheSpriteClass)
{
    Area* ward = area("{class = 'Area', name = 'ward', id = 3, areas = {{0, 0, 10, 10}}}");
    ASSERT_NE(ward, nullptr);
    EXPECT_TRUE(truth("getmetatable(area) == getClass('Area')"));
    EXPECT_TRUE(truth("getClass('Area').__base == getClass('Sprite')"));
    EXPECT_EQ(ward->getRectangles().size(), 1);
    // An area never draws.
    ward->setImage(addImage("objects", "FLOOR", 4, 4));
    // The image gives a sprite something to draw, and clearing the record leaves just this frame's
    // calls to look through.
    drawing.renderer.clearRecord();
    Tovan2::Graphics& graphics = drawing.main();
    ASSERT_TRUE(graphics.beginFrame());
    ward->draw(graphics);
    graphics.endFrame();
    for (const Tovan2::RecordedCall& call : drawing.renderer.getCalls())
        EXPECT_NE(call.type, Tovan2::RecordedCall::TYPE_DRAW);
}

// The first rectangle runs from 10 to 10 + 30 = 40 across and from 20 to 20 + 40 = 60 down. Points
// at 40 or 60 are outside, so rectangles that share an edge do not both claim it.
TEST_F(AreaTest, PointsOnTheLeftAndTopEdgesBelongRightAndBottomDoNot)
{
    Area* room =
        area("{class = 'Area', areas = {{x = 10, y = 20, width = 30, height = 40}, {100, 100, 0, 5}}}");
    ASSERT_NE(room, nullptr);
    struct Case
    {
        float x, y;
        bool inside;
    } cases[] = {
        {10.0f, 20.0f, true},
        {39.99f, 59.99f, true},
        {40.0f, 20.0f, false},
        {10.0f, 60.0f, false},
        {9.99f, 30.0f, false},
        {25.0f, 19.99f, false},
        {25.0f, 30.0f, true},
        // A rectangle without width contains nothing.
        {100.0f, 101.0f, false},
    };
    for (const Case& c : cases)
    {
        // Both overloads, coordinates and point, have to agree.
        EXPECT_EQ(room->containsPoint(c.x, c.y), c.inside) << c.x << ", " << c.y;
        EXPECT_EQ(room->containsPoint(Tovan2::Point_t<float>(c.x, c.y)), c.inside) << c.x << ", " << c.y;
    }
}

TEST_F(AreaTest, CentreGivenOrFromTheRectanglesBounds)
{
    // Without a usable centre, the middle of the box around all rectangles is taken: {0, 0, 10,
    // 20} and {30, 40, 10, 10} span 0 to 40 and 0 to 50, giving 20, 25. A centre table lacking y
    // leaves that coordinate at -1, while a centre that is no table, such as 12, is passed over.
    // The negative sizes span 0 to 10 and -10 to 10, giving 5, 0.
    struct Case
    {
        const char* keys;
        float x, y;
    } cases[] = {
        {"", 0.0f, 0.0f},
        {"center = {5, 6}", 5.0f, 6.0f},
        {"center = {x = 5}", 5.0f, -1.0f},
        {"areas = {{0, 0, 10, 20}, {30, 40, 10, 10}}", 20.0f, 25.0f},
        {"areas = {{0, 0, 10, 20}}, center = 12", 5.0f, 10.0f},
        // Negative sizes reach left and up of the corner.
        {"areas = {{10, 10, -10, -20}}", 5.0f, 0.0f},
        {"areas = {{minX = 4, minY = 2, w = 2, h = 2}}", 5.0f, 3.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.keys);
        Area* made = area(std::string("{class = 'Area', ") + c.keys + "}");
        ASSERT_NE(made, nullptr);
        EXPECT_FLOAT_EQ(made->getCenter().x, c.x);
        EXPECT_FLOAT_EQ(made->getCenter().y, c.y);
    }
}

TEST_F(AreaTest, WithoutSetTheCentreStaysUnset)
{
    // Built without a description, the centre keeps its initial -1, -1, whereas a description
    // without areas sets it to 0, 0.
    Area* bare = keep(new Area());
    EXPECT_FLOAT_EQ(bare->getCenter().x, -1.0f);
    EXPECT_FLOAT_EQ(bare->getCenter().y, -1.0f);
    EXPECT_FALSE(bare->containsPoint(0.0f, 0.0f));
}

TEST_F(AreaTest, ASecondSetAddsRectanglesAndKeepsTheCentre)
{
    Area* room = area("{class = 'Area', areas = {{0, 0, 10, 10}, {10, 0, 10, 10}}}");
    ASSERT_NE(room, nullptr);
    // Rectangles are appended without looking for duplicates, so 2 + 2 = 4. The box still spans 0
    // to 20 and 0 to 10, with its middle at 10, 5.
    run("area:set({areas = {{0, 0, 10, 10}, {10, 0, 10, 10}}})");
    EXPECT_EQ(room->getRectangles().size(), 4);
    EXPECT_FLOAT_EQ(room->getCenter().x, 10.0f);
    EXPECT_FLOAT_EQ(room->getCenter().y, 5.0f);
}

TEST_F(AreaTest, EntriesThatAreNoRectangleAreSkipped)
{
    Area* room = area("{class = 'Area', areas = {{0, 0, 4, 4}, 'wall', 7}}");
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->getRectangles().size(), 1);
    EXPECT_FLOAT_EQ(room->getCenter().x, 2.0f);
    // A value of areas that is no table does not stop the area from being made.
    EXPECT_NE(area("{class = 'Area', areas = 'everywhere'}"), nullptr);
}

TEST_F(AreaTest, LuaProperties)
{
    Area* room = area("{class = 'Area', name = 'lab', areas = {{0, 0, 8, 4}}}");
    ASSERT_NE(room, nullptr);
    // Fractions are cut off, not rounded: 7.9 becomes 7.
    run("area.id = 7.9");
    EXPECT_EQ(room->getId(), 7);
    EXPECT_EQ(number("area.id"), 7.0);
    // Numbers no id can hold stop at the int range; NaN is no id.
    run("area.id = 1e20");
    EXPECT_EQ(room->getId(), 2147483647);
    run("area.id = 0/0");
    EXPECT_EQ(room->getId(), -1);
    run("area.id = 7");
    run("area.name = 'theatre'");
    EXPECT_EQ(room->getName(), "theatre");
    EXPECT_EQ(text("area.name"), "theatre");
    EXPECT_TRUE(truth("area.center.x == 4 and area.center.y == 2"));
    // The centre is read only.
    run("area.center = {x = 100, y = 100}");
    // The assignment raises no error and has no effect: x stays at 8 / 2 = 4.
    EXPECT_FLOAT_EQ(room->getCenter().x, 4.0f);
}

} // namespace
} // namespace gametest
