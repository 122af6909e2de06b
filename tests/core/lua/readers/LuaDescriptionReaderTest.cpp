// The readers of description tables: alternative keys, typed reads, points, rectangles, names
// from a list, callback fields and code run as a method.
#include "engine/core/lua/LuaStackGuard.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaVar.h"
#include "tests/core/lua/LuaTestSupport.h"

#include <cstdio>

using namespace Tovan2;

namespace
{

// The tests work on small Lua values built from source text, and compare what a reader returns
// with what it leaves in its output argument.
class DescriptionReaderTest : public LuaTesting::LuaTest
{
protected:
    // Takes any Lua expression despite its name; the cases also pass 5 and nil to see how readers
    // treat something that is not a table.
    LuaVar table(const std::string& constructor) { return host.doString("return " + constructor); }
};

// Turns a value into text that a case table can hold. Numbers go through %g, so 2 prints as "2"
// and not "2.000000"; what is neither nil, number nor string gives its type name, so false shows
// as "boolean".
std::string describe(const LuaVar& value)
{
    if (value.isNil())
        return "nil";
    if (value.isNumber())
    {
        char text[32];
        std::snprintf(text, sizeof text, "%g", value.toNumber());
        return text;
    }
    return value.isString() ? value.toString() : value.typeName();
}

TEST_F(DescriptionReaderTest, FieldByAlternativeNames)
{
    struct Case
    {
        const char* table;
        const char* names;
        const char* found;
    };
    // The whole string is tried as a key first, which is why the key 'dX|dx' gives 3. After that
    // the pieces are tried from left to right and empty ones are skipped, so "|" does not find the
    // key ''. The search stops at the first value that is not nil, and false counts as one.
    // Metatables are honoured, and the name "1" does not match the integer key 1.
    const Case cases[] = {
        {"{dx = 2}", "dX|dx", "2"},
        {"{dX = 1, dx = 2}", "dX|dx", "1"},
        {"{['dX|dx'] = 3, dX = 1, dx = 2}", "dX|dx", "3"},
        {"{dx = 2}", "dX||dx", "2"},
        {"{dx = 2}", "|dx|", "2"},
        {"{[''] = 5}", "|", "nil"},
        {"{}", "dX|dx", "nil"},
        {"{dx = false}", "dX|dx", "boolean"},
        {"{width = 4}", "width", "4"},
        {"setmetatable({}, {__index = {w = 6}})", "width|w", "6"},
        {"{[1] = 'one'}", "1", "nil"},
        {"5", "dx", "nil"},
        {"nil", "dx", "nil"},
    };
    for (const Case& c : cases)
    {
        LuaVar value = table(c.table);
        EXPECT_EQ(describe(value.getFieldByNames(c.names)), c.found) << c.table << " " << c.names;
        // The overload for std::string must give the same answer as the one for a C string.
        EXPECT_EQ(describe(value.getFieldByNames(std::string(c.names))), c.found)
            << c.table << " " << c.names;
    }
    // Without an interpreter there is nothing to look in, and the result has no interpreter
    // either.
    EXPECT_EQ(LuaVar().getFieldByNames("x").getHost(), nullptr);
}

TEST_F(DescriptionReaderTest, TypedReadsTakeOnlyTheirType)
{
    // The three unnamed values take the positions 1, 2 and 3, whatever named fields stand before
    // them.
    LuaVar value = table("{i = 2.9, n = -2.9, s = 'text', digit = '3', t = true, f = false, tab = {}, "
                         "big = 1e300, 7.5, 'seven', true}");
    struct IntCase
    {
        const char* names;
        bool found;
        int value;
    };
    // Fractions are cut towards zero, 2.9 to 2 and -2.9 to -2, and 1e300 is clamped to the largest
    // int. The string '3' is refused, although Lua itself would convert it.
    const IntCase ints[] = {
        {"i", true, 2},   {"n", true, -2},        {"digit", false, 99},      {"s", false, 99},
        {"t", false, 99}, {"missing", false, 99}, {"big", true, 2147483647}, {"missing|i", true, 2},
    };
    for (const IntCase& c : ints)
    {
        // 99 appears in no field, so finding it afterwards proves that a failed read left the
        // output alone.
        int out = 99;
        EXPECT_EQ(value.readInt(c.names, out), c.found) << c.names;
        EXPECT_EQ(out, c.value) << c.names;
    }
    float number = 99;
    EXPECT_TRUE(value.readNumber("n", number));
    EXPECT_FLOAT_EQ(number, -2.9f);
    // The successful read above has overwritten the marker, so it is set again before the failing
    // ones.
    number = 99;
    EXPECT_FALSE(value.readNumber("digit", number));
    EXPECT_FALSE(value.readNumber("tab", number));
    EXPECT_EQ(number, 99);

    std::string text = "kept";
    EXPECT_FALSE(value.readString("i", text));
    EXPECT_EQ(text, "kept");
    EXPECT_TRUE(value.readString("s", text));
    EXPECT_EQ(text, "text");
    UTF8String utf8;
    // Digits in quotes are still a string: the field that readInt and readNumber refuse is
    // accepted here.
    EXPECT_TRUE(value.readString("digit", utf8));
    EXPECT_EQ(utf8.str(), "3");

    bool flag = true;
    EXPECT_TRUE(value.readBool("f", flag));
    EXPECT_FALSE(flag);
    // Back to true, so that a failing read which wrote false would be noticed.
    flag = true;
    EXPECT_FALSE(value.readBool("i", flag));
    EXPECT_FALSE(value.readBool("missing", flag));
    EXPECT_TRUE(flag);

    int element = 0;
    // Positions count from 1 as in Lua. Position 1 holds 7.5, cut to 7; position 2 is a string and
    // position 4 lies past the end, so both fail and leave the 7.
    EXPECT_TRUE(value.readIntAt(1, element));
    EXPECT_EQ(element, 7);
    EXPECT_FALSE(value.readIntAt(2, element));
    EXPECT_FALSE(value.readIntAt(4, element));
    EXPECT_EQ(element, 7);
    EXPECT_TRUE(value.readNumberAt(1, number));
    EXPECT_EQ(number, 7.5f);
    EXPECT_TRUE(value.readStringAt(2, text));
    EXPECT_EQ(text, "seven");
    EXPECT_FALSE(value.readStringAt(1, text));
    EXPECT_TRUE(value.readStringAt(2, utf8));
    EXPECT_EQ(utf8.str(), "seven");
    EXPECT_TRUE(value.readBoolAt(3, flag));
    EXPECT_TRUE(flag);
    EXPECT_FALSE(value.readBoolAt(1, flag));

    // A handle without an interpreter reads nothing.
    LuaVar none;
    EXPECT_FALSE(none.readInt("i", element));
    EXPECT_FALSE(none.readStringAt(1, text));
    EXPECT_EQ(element, 7);
}

TEST_F(DescriptionReaderTest, StringOfTheHandleItself)
{
    std::string text = "kept";
    // A number is refused rather than converted to text, in line with the field readers.
    EXPECT_FALSE(table("5").tryGetString(text));
    EXPECT_FALSE(table("{}").tryGetString(text));
    EXPECT_EQ(text, "kept");
    EXPECT_TRUE(table("'abc'").tryGetString(text));
    EXPECT_EQ(text, "abc");
    UTF8String utf8;
    EXPECT_TRUE(table("'d'").tryGetString(utf8));
    EXPECT_EQ(utf8.str(), "d");
}

TEST_F(DescriptionReaderTest, NamesFromAFixedList)
{
    // The list ends with a null pointer, and the result is the position of the name in it.
    static const char* const kModes[] = {"image", "color", "lines", nullptr};
    struct Case
    {
        const char* table;
        int index;
    };
    // The comparison is case sensitive, and a number is not taken as an index: mode = 1 gives -1,
    // not "color".
    const Case cases[] = {
        {"{mode = 'image'}", 0},
        {"{mode = 'lines'}", 2},
        {"{m = 'color'}", 1},
        {"{mode = 'Lines'}", -1},
        {"{mode = 1}", -1},
        {"{}", -1},
        {"5", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(table(c.table).readEnum("mode|m", kModes), c.index) << c.table;
    // A missing list matches nothing, even when the field holds a string.
    EXPECT_EQ(table("{mode = 'image'}").readEnum("mode", nullptr), -1);
}

TEST_F(DescriptionReaderTest, Points)
{
    struct Case
    {
        const char* table;
        float x, y;
    };
    // Each coordinate is settled by itself: first the key, then the position, else the old value
    // stays. In {x = 1, 6, 7} x comes from the key and y from position 2, so the 6 goes unused. A
    // key of the wrong type falls through to the position, as {x = '4', 5} shows.
    const Case cases[] = {
        {"{5, 6}", 5, 6},   {"{x = 1, 6, 7}", 1, 7},      {"{x = 1, y = 2, 8, 9}", 1, 2},
        {"{y = 3}", -1, 3}, {"{x = '4', 5}", 5, -2},      {"{}", -1, -2},
        {"7", -1, -2},      {"{x = true, {}, 6}", -1, 6},
    };
    for (const Case& c : cases)
    {
        Point_t<float> point(-1, -2);
        table(c.table).readPoint(point);
        EXPECT_EQ(point, Point_t<float>(c.x, c.y)) << c.table;
    }
    Point_t<int> integer(-1, -2);
    // Both are cut towards zero, so -2.7 becomes -2 and not -3.
    table("{2.7, y = -2.7}").readPointInt(integer);
    EXPECT_EQ(integer, Point_t<int>(2, -2));

    LuaVar written(&host);
    written.writePoint(Point_t<float>(1.5f, -2));
    Point_t<float> back;
    EXPECT_EQ(written.readPoint(back), Point_t<float>(1.5f, -2));
    LuaVar number(&host, 5);
    // A handle that holds something other than a table is given a new table; an existing table, as
    // in the next step, keeps its other fields.
    number.writePoint(Point_t<float>(3, 4));
    EXPECT_TRUE(number.isTable());
    LuaVar keeps = table("{name = 'kept'}");
    keeps.writePoint(Point_t<float>(3, 4));
    EXPECT_EQ(describe(keeps["name"]), "kept");

    LuaVar holder = table("{offset = {x = 3, 0, 4}, none = 1}");
    Point_t<float> field(9, 9);
    holder["offset"].readPoint(field);
    EXPECT_EQ(field, Point_t<float>(3, 4));
    // toPoint takes no start value, so coordinates that cannot be read come out as 0, as with none
    // below.
    EXPECT_EQ(holder["offset"].toPoint(), Point_t<float>(3, 4));
    EXPECT_EQ(holder["none"].toPoint(), Point_t<float>(0, 0));
}

TEST_F(DescriptionReaderTest, RectanglesWithEdgesAndNegativeSizes)
{
    struct Case
    {
        const char* table;
        Rectangle_t<float> expected;
    };
    // width wins over w. An edge key replaces x or y so that the rectangle touches that edge, with
    // the sign of the size taken into account. For w = -10 and minX = 2 the rectangle extends left
    // from x, so x becomes 2 + 10 = 12. For w = 10 and maxX = 100 x is 100 - 10 = 90, while for w
    // = -10 x is itself the right edge and becomes 100.
    const Case cases[] = {
        {"{1, 2, 3, 4}", {1, 2, 3, 4}},
        {"{x = 1, y = 2, width = 3, height = 4}", {1, 2, 3, 4}},
        {"{x = 1, y = 2, w = 3, h = 4}", {1, 2, 3, 4}},
        {"{width = 3, w = 5}", {-1, -1, 3, -1}},
        {"{}", {-1, -1, -1, -1}},
        {"{x = 0, y = 0, w = -10, h = 5, minX = 2}", {12, 0, -10, 5}},
        {"{w = 10, h = 5, minX = 2, minY = 3}", {2, 3, 10, 5}},
        {"{w = 10, h = 5, maxX = 100, maxY = 50}", {90, 45, 10, 5}},
        {"{w = -10, h = -5, maxX = 100, maxY = 50}", {100, 50, -10, -5}},
        {"{w = 10, h = -5, minY = 3}", {-1, 8, 10, -5}},
        // maxX wins over minX, maxY over minY.
        {"{w = 10, h = 5, minX = 0, maxX = 100, minY = 0, maxY = 50}", {90, 45, 10, 5}},
        {"{x = 'a', w = {}, minX = '3'}", {-1, -1, -1, -1}},
    };
    for (const Case& c : cases)
    {
        // -1 marks the members that no key has set.
        Rectangle_t<float> rect(-1, -1, -1, -1);
        table(c.table).readRectangle(rect);
        EXPECT_EQ(rect, c.expected) << c.table;
    }
}

TEST_F(DescriptionReaderTest, CallbackFields)
{
    // The strings in the cases are evaluated as Lua expressions, so 'handler' finds this global.
    host.doString("function handler() return 'handled' end");
    struct Case
    {
        const char* table;
        const char* after; // type of the field afterwards
        bool reported;
    };
    // The string is replaced when its value can be called, which includes a table with __call.
    // Otherwise it stays: missingGlobal evaluates to nil, and nil + 1 compiles but fails when run,
    // the one case that prints a traceback. Code that does not compile is passed over silently. A
    // string inherited through __index is not resolved into the table.
    const Case cases[] = {
        {"{cb = function() end}", "function", false},
        {"{cb = 'handler'}", "function", false},
        {"{cb = 'function() return 1 end'}", "function", false},
        {"{cb = 'setmetatable({}, {__call = handler})'}", "table", false},
        {"{cb = 'missingGlobal'}", "string", false},
        {"{cb = 'nil + 1'}", "string", true},
        {"{cb = 'syntax error here'}", "string", false},
        {"{cb = 5}", "number", false},
        {"{}", "nil", false},
        {"setmetatable({}, {__index = {cb = 'handler'}})", "nil", false},
    };
    for (const Case& c : cases)
    {
        LuaVar value = table(c.table);
        // Errors are reported on standard output, so it is captured around the call alone.
        testing::internal::CaptureStdout();
        value.resolveCallbackField("cb");
        std::string output = testing::internal::GetCapturedStdout();
        lua_checkstack(L, 4);
        value.push();
        lua_pushliteral(L, "cb");
        // A raw read skips __index; otherwise the inherited string in the last case would look
        // like a field of the table itself.
        lua_rawget(L, -2);
        EXPECT_STREQ(lua_typename(L, lua_type(L, -1)), c.after) << c.table;
        // Removes the field and the table pushed before it, so that the cases do not pile up on
        // the stack.
        lua_pop(L, 2);
        EXPECT_EQ(output.find("stack traceback") != std::string::npos, c.reported) << c.table;
    }
    LuaVar resolved = table("{cb = 'handler'}");
    resolved.resolveCallbackField("cb");
    // The function put in place of the string can be called directly and is the global handler.
    EXPECT_EQ(describe(resolved["cb"].value().call()), "handled");
    // Not a table: nothing happens.
    table("'text'").resolveCallbackField("cb");
    LuaVar().resolveCallbackField("cb");
}

TEST_F(DescriptionReaderTest, CodeRunAsAMethod)
{
    LuaVar object = table("{value = 4}");
    // The object is visible to the code as self, and the value the code returns becomes the
    // result.
    EXPECT_EQ(describe(object.runAsMethod("return self.value * 2")), "8");
    object.runAsMethod("self.value = 5");
    // self is the object's own table and not a copy, so the assignment shows through the handle.
    EXPECT_EQ(describe(object["value"]), "5");
    EXPECT_TRUE(host.getGlobal("_this").isNil());
    // A failing body gives nil and leaves no global behind; so does code that does not compile.
    testing::internal::CaptureStdout();
    EXPECT_TRUE(object.runAsMethod("error('inside')").isNil());
    std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("inside"), std::string::npos);
    EXPECT_TRUE(host.getGlobal("_this").isNil());
    // This body fails at compilation, before anything has run; the global must be absent on this
    // path as well.
    EXPECT_TRUE(object.runAsMethod("return (").isNil());
    EXPECT_TRUE(host.getGlobal("_this").isNil());
    EXPECT_TRUE(LuaVar().runAsMethod("return 1").getHost() == nullptr);
}

TEST_F(DescriptionReaderTest, ReadersLeaveTheStackAsFound)
{
    LuaVar value = table("{x = 1, dx = 2, {3}, cb = 'tostring', mode = 'a'}");
    static const char* const kNames[] = {"a", nullptr};
    // Something has to lie beneath the readers' work, so that one that pops too much removes the
    // 42 and shows up in the final count.
    lua_pushinteger(L, 42);
    int top = lua_gettop(L);
    int i = 0;
    float f = 0;
    std::string s;
    bool b = false;
    Point_t<float> p;
    Point_t<int> pi;
    Rectangle_t<float> r;
    value.getFieldByNames("dX|dx");
    // Some of these reads are meant to fail, such as x as a string or position 9, because the
    // early exits must balance the stack too.
    value.readInt("x", i);
    value.readNumber("missing|x", f);
    value.readString("x", s);
    value.readBool("x", b);
    value.readEnum("mode", kNames);
    value.readIntAt(1, i);
    value.readStringAt(9, s);
    value.readPoint(p);
    value.readPointInt(pi);
    value.readRectangle(r);
    value.resolveCallbackField("cb");
    value.runAsMethod("return self.x");
    value.tryGetString(s);
    EXPECT_EQ(lua_gettop(L), top);
    {
        LuaStackGuard guard(&host);
        value.push();
        // Pushes the value it finds and leaves the table in place, so the table has moved to -2
        // for the next call. With the table that makes two entries above top.
        LuaVar::pushFieldByNames(host, -1, "dX|dx");
        EXPECT_EQ(lua_tointeger(L, -1), 2);
        EXPECT_EQ(lua_gettop(L), top + 2);
        // A null name list still pushes one value, nil, so the caller can count on exactly one new
        // entry.
        LuaVar::pushFieldByNames(host, -2, nullptr);
        EXPECT_TRUE(lua_isnil(L, -1));
    }
    // Takes the 42 off again.
    lua_pop(L, 1);
}

} // namespace
