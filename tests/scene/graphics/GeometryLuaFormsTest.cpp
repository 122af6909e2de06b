/*
 * Checks how colours, anchor points and rectangles are read from Lua values, and that written
 * colours and anchor points read back. A case hands a Lua expression as text to value(), which
 * evaluates it in the fixture's own LuaState, and the reader then overlays the result on a known
 * start value. What a table leaves out must keep that start value, so the expected results mix
 * given and kept numbers. After each test the Lua stack has to be empty again.
 */
#include "engine/scene/graphics/GeometryLuaForms.h"

#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/lua/LuaVar.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <ostream>
#include <string>

namespace
{

using Tovan2::AnchorPoint;
using Tovan2::Color;
using Tovan2::LuaVar;
using Tovan2::Rectangle_t;
namespace GeometryLua = Tovan2::GeometryLua;

class GeometryLuaForms : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_NE(host.getInterpreter(), nullptr); }
    void TearDown() override { EXPECT_EQ(lua_gettop(host.getInterpreter()), 0) << "Lua stack not restored"; }

    // The added "return" turns a bare expression into a chunk with a result, so "{r = 0}" runs as
    // "return {r = 0}".
    LuaVar value(const std::string& expression) { return host.doString("return " + expression); }

    Tovan2::LuaState host;
};

struct ColorCase
{
    const char* name;
    const char* value;
    bool read;
    Color expected; // read over a colour of channels (0.1, 0.2, 0.3, 0.4)
};

// GoogleTest finds this function through the argument's namespace and shows the case name in its
// messages instead of the raw bytes of the struct.
void PrintTo(const ColorCase& c, std::ostream* os)
{
    *os << c.name;
}

// The arguments go red, green, blue, alpha, while a table's elements go alpha first. The four
// differ, so a channel stored in the wrong place shows.
const Color start(0.2f, 0.3f, 0.4f, 0.1f);

// In "keys before elements" the elements give alpha 0.9 and red 0.8, the key sets blue to 0, and
// green keeps 0.3. Numbers are taken as packed colours: 255.9 is cut to 0xFF, and 0x1FF000000
// keeps its low 32 bits, 0xFF000000. Names match by case, so 'grey' is read and 'Grey' is not.
const ColorCase colorCases[] = {
    {"long keys", "{alpha = 1, red = 0, green = 0.5, blue = 1}", true, Color(0, 0.5f, 1, 1)},
    {"short keys", "{a = 0, r = 1}", true, Color(1, 0.3f, 0.4f, 0)},
    {"long key before short", "{red = 0.5, r = 1}", true, Color(0.5f, 0.3f, 0.4f, 0.1f)},
    {"elements in alpha-first order", "{1, 0, 0.5}", true, Color(0, 0.5f, 0.4f, 1)},
    {"keys before elements", "{0.9, 0.8, b = 0}", true, Color(0.8f, 0.3f, 0, 0.9f)},
    {"channels that are not numbers", "{r = '1', g = true}", true, start},
    {"packed number", "0x80FF8000", true, Color::fromColor32(0x80FF8000u)},
    {"fraction truncated", "255.9", true, Color::fromColor32(0x000000FFu)},
    {"beyond 32 bits wraps", "0x1FF000000", true, Color::fromColor32(0xFF000000u)},
    {"negative wraps", "-1", true, Color::fromColor32(0xFFFFFFFFu)},
    {"not a number", "0/0", false, start},
    {"infinite", "1/0", false, start},
    {"name", "'grey'", true, Color::GREY},
    {"unknown name", "'Grey'", false, start},
    {"boolean", "true", false, start},
    {"nil", "nil", false, start},
};

class GeometryLuaColor : public GeometryLuaForms, public ::testing::WithParamInterface<ColorCase>
{
};

TEST_P(GeometryLuaColor, ReadsTheThreeForms)
{
    const ColorCase& c = GetParam();
    Color color = start;
    EXPECT_EQ(GeometryLua::readColor(value(c.value), color), c.read);
    EXPECT_EQ(color, c.expected);
    // Only a table read leaves the packed value behind.
    const bool table = std::string(c.value).find('{') != std::string::npos;
    EXPECT_EQ(color.packed, table ? start.packed : c.expected.packed);
}

INSTANTIATE_TEST_SUITE_P(Cases, GeometryLuaColor, ::testing::ValuesIn(colorCases));

TEST_F(GeometryLuaForms, ATableReadLeavesThePackedValue)
{
    Color color = Color::WHITE;
    GeometryLua::readColor(value("{r = 0}"), color);
    EXPECT_EQ(color.red, 0.0f);
    EXPECT_EQ(color.packed, 0xFFFFFFFFu);
}

// A channel of 1 is left out, so white becomes an empty table, and red 0.5, green 1, blue 0, alpha
// 0.25 writes r, b and a but no g.
TEST_F(GeometryLuaForms, SavedColoursListTheChannelsThatAreNotOne)
{
    LuaVar out(&host);
    GeometryLua::saveColor(Color::WHITE, out);
    ASSERT_TRUE(out.isTable());
    EXPECT_EQ(out.countElements(), 0);

    GeometryLua::saveColor(Color(0.5f, 1, 0, 0.25f), out);
    EXPECT_EQ(out.countElements(), 3);
    EXPECT_EQ(LuaVar(out["a"]).toNumber(), 0.25);
    EXPECT_EQ(LuaVar(out["r"]).toNumber(), 0.5);
    EXPECT_EQ(LuaVar(out["b"]).toNumber(), 0.0);

    // This must start as white: the missing green keeps what the colour had, which is right only
    // when that is 1.
    Color back = Color::WHITE;
    EXPECT_TRUE(GeometryLua::readColor(out, back));
    EXPECT_EQ(back, Color(0.5f, 1, 0, 0.25f));
}

struct AnchorCase
{
    const char* name;
    const char* value;
    bool read;
    int type;
    float x, y;
    bool roundDown;
};

void PrintTo(const AnchorCase& c, std::ostream* os)
{
    *os << c.name;
}

// Read over the default point.
const AnchorCase anchorCases[] = {
    {"name", "'bottomright'", true, AnchorPoint::BottomRight, 0, 0, true},
    {"unknown name", "'centre'", false, 0, 0, 0, true},
    {"type by name", "{type = 'top', x = 5, y = 6}", true, AnchorPoint::Top, 0, 0, true},
    {"unknown type name", "{type = 'upper', roundDown = false}", true, 0, 0, 0, false},
    {"coordinates", "{x = 1.5, y = -2}", true, AnchorPoint::Absolute, 1.5f, -2, true},
    {"elements", "{7, 8}", true, AnchorPoint::Absolute, 7, 8, true},
    {"keys before elements", "{7, 8, y = 9}", true, AnchorPoint::Absolute, 7, 9, true},
    {"x alone", "{x = 3}", true, 0, 0, 0, true},
    {"type that is no name", "{type = 9, x = 3, y = 4}", true, AnchorPoint::Absolute, 3, 4, true},
    {"roundDown only a boolean", "{roundDown = 0}", true, 0, 0, 0, true},
    {"number", "4", false, 0, 0, 0, true},
};

class GeometryLuaAnchor : public GeometryLuaForms, public ::testing::WithParamInterface<AnchorCase>
{
};

// Coordinates count only as a pair and only without a type name: x = 3 alone changes nothing, and
// type 'top' with x = 5 leaves x at 0. A table with an unknown type name still counts as read, and
// its roundDown is taken.
TEST_P(GeometryLuaAnchor, ReadsNamesAndTables)
{
    const AnchorCase& c = GetParam();
    AnchorPoint point;
    EXPECT_EQ(GeometryLua::readAnchorPoint(value(c.value), point), c.read);
    EXPECT_EQ(point.type, c.type);
    EXPECT_EQ(point.x, c.x);
    EXPECT_EQ(point.y, c.y);
    EXPECT_EQ(point.roundDown, c.roundDown);
}

INSTANTIATE_TEST_SUITE_P(Cases, GeometryLuaAnchor, ::testing::ValuesIn(anchorCases));

// A named point that rounds down is written as a bare string, the others as a table, where
// roundDown appears only when it is false.
TEST_F(GeometryLuaForms, AnchorPointsWriteTheirShortestFormAndReadBack)
{
    AnchorPoint aligned;
    aligned.type = AnchorPoint::Left;
    aligned.x = 0;
    aligned.y = 12;
    AnchorPoint unrounded = aligned;
    unrounded.roundDown = false;
    AnchorPoint absolute;
    absolute.type = AnchorPoint::Absolute;
    absolute.x = -3.5f;
    absolute.y = 4;
    AnchorPoint absoluteUnrounded = absolute;
    absoluteUnrounded.roundDown = false;

    for (const AnchorPoint& point : {aligned, unrounded, absolute, absoluteUnrounded})
    {
        LuaVar out(&host);
        GeometryLua::writeAnchorPoint(point, out);
        EXPECT_EQ(out.isString(), point.type != AnchorPoint::Absolute && point.roundDown);
        EXPECT_EQ(LuaVar(out["roundDown"]).isBoolean(), !point.roundDown && out.isTable());
        AnchorPoint back;
        ASSERT_TRUE(GeometryLua::readAnchorPoint(out, back));
        EXPECT_EQ(back.type, point.type);
        EXPECT_EQ(back.roundDown, point.roundDown);
        // Coordinates are compared for absolute points alone. The aligned point's y of 12 comes
        // back as the default 0, since reading a type name does not set them.
        if (point.type == AnchorPoint::Absolute)
        {
            EXPECT_EQ(back.x, point.x);
            EXPECT_EQ(back.y, point.y);
        }
    }
}

struct RectangleCase
{
    const char* name;
    const char* value;
    Rectangle_t<float> expected; // read over (1, 2, 3, 4)
};

void PrintTo(const RectangleCase& c, std::ostream* os)
{
    *os << c.name;
}

// The min and max keys name edges, from which the position is worked out with the final size. With
// width 3, maxX = 10 gives x = 7 and beats minX. With width -10 the lower edge is x + width, so
// minX = 2 gives x = 12. With height -4 the upper edge is y itself, so maxY = 8 gives y = 8.
const RectangleCase rectangleCases[] = {
    {"elements", "{5, 6, 7, 8}", {5, 6, 7, 8}},
    {"keys and short keys", "{x = 0, w = 10, height = 20}", {0, 2, 10, 20}},
    {"long key before short", "{width = 5, w = 6}", {1, 2, 5, 4}},
    {"nothing", "{}", {1, 2, 3, 4}},
    {"min edges", "{minX = 10, minY = 20}", {10, 20, 3, 4}},
    {"max edges win", "{minX = 10, maxX = 10, maxY = 0}", {7, -4, 3, 4}},
    {"negative width from the other side", "{x = 0, y = 0, w = -10, h = 5, minX = 2}", {12, 0, -10, 5}},
    {"negative height with maxY", "{h = -4, maxY = 8}", {1, 8, 3, -4}},
    {"text is not a number", "{x = '9'}", {1, 2, 3, 4}},
};

class GeometryLuaRectangle : public GeometryLuaForms, public ::testing::WithParamInterface<RectangleCase>
{
};

// A table counts as read even when it is empty or its x is text; the rectangle then simply keeps
// its numbers.
TEST_P(GeometryLuaRectangle, OverlaysWhatIsGiven)
{
    const RectangleCase& c = GetParam();
    Rectangle_t<float> rect(1, 2, 3, 4);
    EXPECT_TRUE(GeometryLua::readRectangle(value(c.value), rect));
    EXPECT_EQ(rect, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, GeometryLuaRectangle, ::testing::ValuesIn(rectangleCases));

TEST_F(GeometryLuaForms, ARectangleFromWhatIsNotATableIsRefused)
{
    Rectangle_t<float> rect(1, 2, 3, 4);
    EXPECT_FALSE(GeometryLua::readRectangle(value("5"), rect));
    EXPECT_EQ(rect, Rectangle_t<float>(1, 2, 3, 4));
}

} // namespace
