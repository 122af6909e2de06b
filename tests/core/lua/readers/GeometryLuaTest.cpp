// The Lua forms of colours, quads and anchor points.
#include "engine/core/geometry/AnchorPoint.h"
#include "engine/core/geometry/Color.h"
#include "engine/core/geometry/Quad.h"
#include "engine/core/lua/LuaState.h"
#include "tests/core/lua/LuaTestSupport.h"

using namespace Tovan2;

namespace
{

// Every test here gets its Lua values by running a short constructor in the fixture's interpreter,
// so the tables below show exactly what a script would write.
class GeometryLuaTest : public LuaTesting::LuaTest
{
protected:
    // The text is evaluated as a Lua expression, so a Lua string needs its own quotes inside the
    // C++ literal: "'red'" is a string, "red" would be a global variable.
    LuaVar value(const std::string& constructor) { return host.doString("return " + constructor); }
};

TEST_F(GeometryLuaTest, ColourFromTableNumberOrName)
{
    struct Case
    {
        const char* value;
        Color expected;
    };
    // A quarter in every channel differs from 0, 0.5 and 1, the values that the tables set, so an
    // untouched channel can be told from one that was read.
    const Color start(0.25f, 0.25f, 0.25f, 0.25f);
    // Array entries are alpha, red, green, blue, while the Color constructor takes alpha last. A
    // named channel wins over its position: in {r = 1, 0, 0, 0.5} alpha is 0, red is the named 1
    // rather than the second 0, green is 0.5, and blue, having no fourth entry, stays 0.25. A
    // string is not converted to a number, and an unknown name or another type changes nothing.
    const Case cases[] = {
        {"{alpha = 0.5, r = 1, green = 0, b = 0}", Color(1, 0, 0, 0.5f)},
        {"{a = 0.5}", Color(0.25f, 0.25f, 0.25f, 0.5f)},
        {"{1, 0, 0.5, 0}", Color(0, 0.5f, 0, 1)},
        {"{r = 1, 0, 0, 0.5}", Color(1, 0.5f, 0.25f, 0)},
        {"{a = '1'}", start},
        {"'red'", Color::RED},
        {"'grey'", Color::GREY},
        {"'gray'", Color::GREY},
        {"'purple'", start},
        {"true", start},
        {"nil", start},
    };
    for (const Case& c : cases)
    {
        Color color = start;
        color.readProperties(value(c.value));
        EXPECT_EQ(color, c.expected) << c.value;
    }
    // A number is packed ARGB: 128, 255, 0, 0 from the highest byte.
    Color packed = start;
    packed.readProperties(value("0x80FF0000"));
    EXPECT_FLOAT_EQ(packed.alpha, 128.0f / 255.0f);
    EXPECT_EQ(packed.red, 1.0f);
    EXPECT_EQ(packed.green, 0.0f);
    EXPECT_EQ(packed.packed, 0x80FF0000u);
    // A negative number wraps to its 32-bit pattern, so -1 sets every bit.
    packed.readProperties(value("-1"));
    EXPECT_EQ(packed.packed, 0xFFFFFFFFu);
    // 0/0 is NaN, which has no integer value; the reader has to turn it into 0.
    packed.readProperties(value("0/0"));
    EXPECT_EQ(packed.packed, 0u);
    // A named colour brings its packed form along; a table leaves the packed form alone.
    Color named;
    named.readProperties(value("'blue'"));
    EXPECT_EQ(named.packed, Color::BLUE.packed);
    named.readProperties(value("{r = 1}"));
    EXPECT_EQ(named.packed, Color::BLUE.packed);
}

TEST_F(GeometryLuaTest, ColourSavedOnlyWhereItDiffersFromOpaqueWhite)
{
    LuaVar saved(&host);
    // Nothing differs from opaque white, yet the target still becomes a table, an empty one.
    Color().saveProperties(saved);
    EXPECT_TRUE(saved.isTable());
    EXPECT_EQ(saved.countElements(), 0);
    // An empty table names no channel, so the half grey survives the read. A saved colour
    // therefore comes back in full only when it is read into a default Color, as with back below.
    Color reread(0.5f, 0.5f, 0.5f, 0.5f);
    reread.readProperties(saved);
    EXPECT_EQ(reread, Color(0.5f, 0.5f, 0.5f, 0.5f));

    // The handle starts out holding the number 3, which saving has to replace by a table. Green
    // and alpha differ from 1, hence two elements.
    LuaVar number(&host, 3);
    Color(1, 0.5f, 1, 0.25f).saveProperties(number);
    EXPECT_EQ(number.countElements(), 2);
    Color back;
    back.readProperties(number);
    EXPECT_EQ(back, Color(1, 0.5f, 1, 0.25f));
}

TEST_F(GeometryLuaTest, QuadFromRectangleAndCorners)
{
    Quad fromRect;
    // Position, then size. The negative width runs left from x: 10 - 4 = 6, so the corners are
    // reordered and vertex 0 is the top left at (6, 10), with vertex 2 opposite it at (10, 16).
    fromRect.readProperties(value("{10, 10, -4, 6}"));
    EXPECT_EQ(fromRect.getVertex(0).x, 6);
    EXPECT_EQ(fromRect.getVertex(0).y, 10);
    EXPECT_EQ(fromRect.getVertex(2).x, 10);
    EXPECT_EQ(fromRect.getVertex(2).y, 16);
    EXPECT_EQ(fromRect.getVertex(1).u, 1);

    Quad corners;
    // Positional corner entries are x, y, u, v and packed colour; keys can stand in for them.
    corners.readProperties(
        value("{{0, 0}, {x = 10, y = 1, u = 0.5, color = 'red'}, {10, 10, 0.25, 0.75, 0xFF00FF00}, "
              "{0, 10, color = {r = 0}}}"));
    EXPECT_EQ(corners.getVertex(1).x, 10);
    EXPECT_EQ(corners.getVertex(1).y, 1);
    EXPECT_EQ(corners.getVertex(1).u, 0.5f);
    // A colour name is neither a number nor a table.
    EXPECT_EQ(corners.getVertex(1).color, Color::WHITE);
    EXPECT_EQ(corners.getVertex(2).u, 0.25f);
    EXPECT_EQ(corners.getVertex(2).v, 0.75f);
    EXPECT_EQ(corners.getVertex(2).color.packed, 0xFF00FF00u);
    // The colour table is applied over the white of a fresh vertex, so r = 0 leaves green and blue
    // at 1. Unlike a plain Color read from a table, the vertex also ends up with a matching packed
    // form.
    EXPECT_EQ(corners.getVertex(3).color, Color(0, 1, 1));
    EXPECT_EQ(corners.getVertex(3).color.packed, Color::CYAN.packed);
    // The caches are recomputed from the corners.
    EXPECT_EQ(corners.getBounds(), Rectangle_t<float>(0, 0, 10, 10));
    // Corner 1 lies at y = 1 instead of 0, which tilts two edges although the bounds still run
    // from 0 to 10.
    EXPECT_FALSE(corners.isAxisAligned());
    EXPECT_TRUE(corners.contains(5, 5));
}

TEST_F(GeometryLuaTest, AnchorRead)
{
    struct Case
    {
        const char* value;
        int type;
        float x, y;
        bool roundDown;
    };
    // Without a usable type, both coordinates together make an absolute anchor, by key or by
    // position; x alone is not enough. A type that is a string but unknown gives TopLeft and drops
    // the coordinates, whereas the numeric type = 1 is passed over and 3, 4 still count. A
    // roundDown that is not a boolean keeps the default true.
    const Case cases[] = {
        {"'center'", AnchorPoint::Center, 0, 0, true},
        {"'middle'", AnchorPoint::TopLeft, 0, 0, true},
        {"{type = 'bottomright', roundDown = false}", AnchorPoint::BottomRight, 0, 0, false},
        {"{type = 'nowhere', x = 3, y = 4}", AnchorPoint::TopLeft, 0, 0, true},
        {"{x = 3, y = 4}", AnchorPoint::Absolute, 3, 4, true},
        {"{3, 4}", AnchorPoint::Absolute, 3, 4, true},
        {"{x = 3}", AnchorPoint::TopLeft, 0, 0, true},
        {"{type = 1, 3, 4}", AnchorPoint::Absolute, 3, 4, true},
        {"{roundDown = 'no'}", AnchorPoint::TopLeft, 0, 0, true},
        {"5", AnchorPoint::TopLeft, 0, 0, true},
    };
    for (const Case& c : cases)
    {
        AnchorPoint anchor = AnchorPoint::read(value(c.value));
        EXPECT_EQ(anchor.type, c.type) << c.value;
        EXPECT_EQ(anchor.x, c.x) << c.value;
        EXPECT_EQ(anchor.y, c.y) << c.value;
        EXPECT_EQ(anchor.roundDown, c.roundDown) << c.value;
    }
}

TEST_F(GeometryLuaTest, AnchorWritten)
{
    // Formats the result inside Lua, which is why it goes through a global. An absent field prints
    // as nil, and a result that is not a table prints bare, so the short string form and the table
    // form are easy to tell apart.
    auto written = [this](const AnchorPoint& anchor, bool full)
    {
        LuaVar target(&host);
        if (full)
            anchor.write(target);
        else
            anchor.writeLua(target);
        host.getGlobals()["written"] = target;
        return host
            .doString("if type(written) ~= 'table' then return tostring(written) end "
                      "return string.format('{roundDown=%s type=%s x=%s y=%s}', tostring(written.roundDown), "
                      "tostring(written.type), tostring(written.x), tostring(written.y))")
            .toString();
    };
    AnchorPoint center;
    center.type = AnchorPoint::Center;
    center.x = 2;
    center.y = 1;
    AnchorPoint loose = center;
    loose.roundDown = false;
    AnchorPoint absolute;
    absolute.type = AnchorPoint::Absolute;
    absolute.x = 3.5f;
    absolute.y = -1;
    // With roundDown at its default an aligned anchor shrinks to its name, and its 2 and 1 are
    // dropped. Turning roundDown off forces the table form.
    EXPECT_EQ(written(center, false), "center");
    EXPECT_EQ(written(loose, false), "{roundDown=false type=center x=nil y=nil}");
    EXPECT_EQ(written(absolute, false), "{roundDown=nil type=nil x=3.5 y=-1}");
    // The full form keeps the coordinates of an aligned anchor too. An absolute anchor has no type
    // in either form; its x and y identify it on reading.
    EXPECT_EQ(written(center, true), "{roundDown=true type=center x=2 y=1}");
    EXPECT_EQ(written(absolute, true), "{roundDown=true type=nil x=3.5 y=-1}");
    // What writeLua writes reads back as the same anchor (aligned points are placed by update).
    for (const AnchorPoint& anchor : {center, loose, absolute})
    {
        LuaVar target(&host);
        anchor.writeLua(target);
        AnchorPoint back = AnchorPoint::read(target);
        EXPECT_EQ(back.type, anchor.type);
        EXPECT_EQ(back.roundDown, anchor.roundDown);
    }
}

} // namespace
