/*
 * Exercises the handle that native code uses to hold a Lua value: its ownership of registry
 * references, its conversions, type tests, equality, metatables and debug text. Many tests run a
 * list of cases, putting "return " before a Lua expression and comparing the handle that comes
 * back with the expected columns; the expression is printed when a check fails. Tests of ownership
 * compare the number of live registry references before and after a piece of work. The fixture
 * expects an empty Lua stack at the end, so values pushed by hand have to be taken off again. One
 * test does without the fixture, because its host must end before its handles.
 */
#include "tests/core/lua/LuaTestProxy.h"
#include "tests/core/lua/LuaTestSupport.h"

#include "engine/core/lua/LuaStackGuard.h"
#include "engine/core/lua/LuaVarDebug.h"
#include "engine/core/object/BaseObject.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace
{

using LuaTesting::LuaTest;
using Tovan2::LuaState;
using Tovan2::LuaVar;

TEST_F(LuaTest, HandleStates)
{
    // There are two empty states: NoValue, for a handle that belongs to no host, and NilValue, for
    // one that has a host and holds nil.
    LuaVar none;
    EXPECT_EQ(none.getRef(), LuaVar::NoValue);
    EXPECT_EQ(none.getHost(), nullptr);
    LuaVar nil(&host);
    EXPECT_EQ(nil.getRef(), LuaVar::NilValue);
    EXPECT_EQ(LuaVar(&host, "text").type(), LUA_TSTRING);
    EXPECT_EQ(LuaVar(&host, 5).type(), LUA_TNUMBER);
    EXPECT_EQ(LuaVar::newTable(&host).type(), LUA_TTABLE);

    // Without a host everything answers "no value" and nothing touches an interpreter.
    for (const LuaVar* handle : {&none, &nil})
    {
        EXPECT_TRUE(handle->isNil());
        EXPECT_FALSE(handle->toBool());
        EXPECT_EQ(handle->toNumber(), 0);
        EXPECT_EQ(handle->toString(), "");
        EXPECT_FALSE(handle->isTable());
        EXPECT_FALSE(handle->isCallable());
        EXPECT_EQ(handle->length(), 0);
    }
    // The type tells the two empty states apart: -1 without a host, LUA_TNIL with one.
    EXPECT_EQ(none.type(), -1);
    EXPECT_STREQ(none.typeName(), "no variable");
    EXPECT_EQ(nil.type(), LUA_TNIL);
    none.push(); // pushes nothing without an interpreter
    EXPECT_EQ(lua_gettop(L), 0);
    EXPECT_TRUE(none["x"].isNil());
    EXPECT_TRUE(none.call(1).isNil());
}

// Handles kept past their host's end: reads give nil and defaults, writes and releases do nothing
// (a use of the closed interpreter would be a use after free under the sanitizer).
TEST(LuaVarAfterTheHost, HandlesKeptPastTheHostGoInert)
{
    // Declared outside the inner block so that they outlive the host, which is destroyed at that
    // block's end.
    LuaVar table, number, nil, copyTarget;
    // The optional allows the reference to be built inside the block, once there is a table to
    // refer to, and still to outlive the host.
    std::optional<Tovan2::LuaTableRef> field;
    Tovan2::LuaTableIterator iterator;
    {
        LuaState host;
        table = host.doString("return {x = 1, y = {2}}");
        number = LuaVar(&host, 5);
        nil = LuaVar(&host);
        field.emplace(table, LuaVar(&host, "x"));
        iterator = table.begin();
        // Shows that the reference and the iterator worked while the host was alive; otherwise the
        // empty answers below would prove nothing.
        ASSERT_EQ(field->toInt(), 1);
        ASSERT_FALSE(iterator.atEnd());
    }
    for (const LuaVar* value : {&table, &number, &nil})
    {
        EXPECT_EQ(value->getHost(), nullptr);
        EXPECT_EQ(value->getInterpreter(), nullptr);
        EXPECT_TRUE(value->isNil());
        EXPECT_FALSE(value->isTable());
        // This holds for the nil handle too: with its host gone it changes from LUA_TNIL to having
        // no value at all.
        EXPECT_EQ(value->type(), -1);
        EXPECT_EQ(value->toInt(), 0);
        EXPECT_EQ(value->toString(), "");
        EXPECT_FALSE(value->toBool());
        EXPECT_EQ(value->toInterface(), nullptr);
        EXPECT_TRUE((*value)["x"].isNil());
        EXPECT_TRUE(value->call(1, "two").isNil());
        value->push(); // pushes nothing, for there is no interpreter
    }
    EXPECT_EQ(field->toInt(), 0);
    EXPECT_TRUE(field->value().isNil());
    table["x"] = 7;
    *field = 3;
    table.setMetatable(number);
    number.makeTable();
    EXPECT_FALSE(number.isTable());
    // Copying from an inert handle, by assignment here and by construction below, gives another
    // inert one.
    copyTarget = table;
    EXPECT_EQ(copyTarget.getHost(), nullptr);
    LuaVar copied(number);
    EXPECT_TRUE(copied.isNil());
    ++iterator;
    nil.setNil();
    // The handles are released here, after the host: nothing of it is touched.
}

TEST_F(LuaTest, CopiesHoldTheirOwnReferences)
{
    int before = liveRefs();
    // The table has weak values, so it shows whether the watched table is still alive without
    // keeping it alive itself.
    host.doString("watch = setmetatable({}, {__mode = 'v'})");
    {
        LuaVar original = host.doString("local t = {1} watch[1] = t return t");
        LuaVar copy1(original);
        LuaVar copy2 = copy1;
        LuaVar copy3;
        copy3 = copy2;
        // Four handles to one table hold four registry slots. A slot shared between them would be
        // released too early by the first handle to end.
        EXPECT_EQ(liveRefs(), before + 4);
        EXPECT_TRUE(copy3 == original);
        EXPECT_NE(copy1.getRef(), original.getRef());

        // Re-assignment releases the old reference; self-assignment keeps the value.
        copy3 = LuaVar(&host, 7);
        copy2 = copy2;
        // Still four: the number 7 takes a slot as a table does, in place of the one that copy3
        // released.
        EXPECT_EQ(liveRefs(), before + 4);
        EXPECT_TRUE(copy2 == original);
        copy3.setNil();
        // Nil needs no slot, so the count falls by one.
        EXPECT_EQ(liveRefs(), before + 3);
        LuaVar moved(std::move(copy1));
        // Moving hands over the slot of copy1. A copy would have raised the count to four.
        EXPECT_EQ(liveRefs(), before + 3);
        // A collection while handles still hold the table must not clear the weak entry. The same
        // collection after the block must.
        host.collectGarbage();
        EXPECT_TRUE(host.doString("return watch[1]").isTable());
    }
    EXPECT_EQ(liveRefs(), before);
    host.collectGarbage();
    EXPECT_TRUE(host.doString("return watch[1]").isNil()) << "value still referenced";
}

TEST_F(LuaTest, OperationsReleaseTheirTemporaryReferences)
{
    LuaVar table = host.doString("return {a = {b = 1}, 1, 2, 3, s = 'x', f = function(...) return ... end}");
    // Taken while the table is already held, so its own slot is part of the baseline.
    int before = liveRefs();
    // Results are dropped on purpose: what counts is that the temporary handles behind them give
    // their slots back. With three rounds, a slot lost in each would add up.
    for (int round = 0; round < 3; ++round)
    {
        table["a"]["b"].toInt();
        table.getAt(2).toInt();
        for (Tovan2::LuaTableIterator it = table.begin(); it != table.end(); ++it)
            (*it).toDebugString();
        table["f"].callSelf(1, "two", 3.5, true, table);
        table.toDebugString();
        LuaVar copy;
        copy.deepCopy(table, -1);
        table.copyInto(LuaVar::newTable(&host), true, true);
        table.toInterface();
        table.getMetatable();
        table.countElements();
    }
    EXPECT_EQ(liveRefs(), before);
}

TEST_F(LuaTest, AssignmentFromHandleWithoutInterpreter)
{
    LuaVar target(&host, "value");
    // A source without an interpreter clears the value but leaves the target bound to its host, so
    // the target can go on being used.
    target = LuaVar();
    EXPECT_EQ(target.getRef(), LuaVar::NilValue);
    EXPECT_EQ(target.getHost(), &host);

    LuaVar unbound;
    unbound = LuaVar();
    EXPECT_EQ(unbound.getRef(), LuaVar::NoValue);
    // An unbound handle takes its host from the value assigned to it.
    unbound = LuaVar(&host, 3);
    EXPECT_EQ(unbound.getHost(), &host);
    EXPECT_EQ(unbound.toInt(), 3);

    LuaVar other = LuaVar(&host, 1);
    // Unlike assigning an empty handle, resetting to no host also drops the binding.
    other.reset(nullptr);
    EXPECT_EQ(other.getHost(), nullptr);
    EXPECT_EQ(other.getRef(), LuaVar::NoValue);
}

TEST_F(LuaTest, StackTransfers)
{
    lua_pushstring(L, "bottom");
    lua_pushinteger(L, 2);
    lua_pushstring(L, "top");
    // Taking a value from the middle removes that slot, so "top" moves down from index 3 to 2.
    LuaVar middle = LuaVar::fromStack(&host, 2);
    EXPECT_EQ(middle.toInt(), 2);
    EXPECT_EQ(lua_gettop(L), 2);
    LuaVar top = LuaVar::popFromStack(&host);
    EXPECT_EQ(top.toString(), "top");
    LuaVar bottom(&host);
    // "bottom" is the last value left by now, so -1 refers to it.
    bottom.assignFromStack(-1);
    EXPECT_EQ(bottom.toString(), "bottom");
    EXPECT_EQ(lua_gettop(L), 0);
    // Nothing there: nil, and the stack is not touched.
    EXPECT_TRUE(LuaVar::fromStack(&host, 3).isNil());
    // A pseudo-index is no stack slot: the value is read and nothing is removed.
    LuaVar globals = LuaVar::fromStack(&host, LUA_GLOBALSINDEX);
    EXPECT_TRUE(globals == host.getGlobals());
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaTest, MakeAndEnsureTable)
{
    LuaVar value(&host, 4);
    // The number 4 is no table and gets replaced. The second call finds a table and keeps "k",
    // while makeTable starts afresh and loses it.
    value.ensureTable();
    EXPECT_TRUE(value.isTable());
    value["k"] = 1;
    value.ensureTable();
    EXPECT_EQ(value["k"].toInt(), 1);
    value.makeTable();
    EXPECT_TRUE(value["k"].isNil());
}

TEST_F(LuaTest, LuaStyleConversions)
{
    struct Case
    {
        const char* expression;
        double number;
        int integer;
        bool truth;
        const char* text;
    };
    // These conversions follow Lua. A string converts to a number as a whole or not at all, with
    // spaces around it and hexadecimal allowed, so "7 apples" gives 0. Just nil and false are
    // untrue, so 0 and the empty table are true. Numbers and strings have text; the other types
    // here give "". Integers are cut towards zero, -2.7 to -2, and held within the range of int,
    // so 1e300 gives 2147483647.
    const Case cases[] = {
        {"12.5", 12.5, 12, true, "12.5"},
        {"'12.5'", 12.5, 12, true, "12.5"},
        {"-2.7", -2.7, -2, true, "-2.7"},
        {"0", 0, 0, true, "0"},
        {"'0x10'", 16, 16, true, "0x10"},
        {"' 7 '", 7, 7, true, " 7 "},
        {"'7 apples'", 0, 0, true, "7 apples"},
        {"false", 0, 0, false, ""},
        {"true", 0, 0, true, ""},
        {"nil", 0, 0, false, ""},
        {"{}", 0, 0, true, ""},
        {"1e300", 1e300, 2147483647, true, "1e+300"},
        {"-1e300", -1e300, -2147483647 - 1, true, "-1e+300"},
    };
    for (const Case& c : cases)
    {
        LuaVar value = host.doString(std::string("return ") + c.expression);
        EXPECT_DOUBLE_EQ(value.toNumber(), c.number) << c.expression;
        EXPECT_EQ(value.toInt(), c.integer) << c.expression;
        EXPECT_EQ(value.toBool(), c.truth) << c.expression;
        EXPECT_EQ(value.toString(), c.text) << c.expression;
    }
    // Not a number has no integer value and gives 0.
    EXPECT_EQ(host.doString("return 0/0").toInt(), 0);
    // The escapes are the two UTF-8 bytes of one character, so three bytes make a length of 2.
    EXPECT_EQ(host.doString("return 'h\\195\\169'").toUTF8String().length(), 2);
    EXPECT_EQ(host.doString("return {s = 2}")["s"].toUTF8String().str(), "2");
    // toString converts a copy: the stored number stays a number.
    LuaVar number(&host, 3);
    EXPECT_EQ(number.toString(), "3");
    EXPECT_TRUE(number.isNumber());
}

TEST_F(LuaTest, EngineStyleConversions)
{
    struct Case
    {
        const char* expression;
        bool truth;
        double number;
        const char* text;
    };
    // The other family of conversions differs from the Lua one above. Booleans become 1 or 0 and
    // have text, and the number 0 is false. Of the strings here just the exact "true" is true, so
    // "TRUE" is not. A string gives the number it begins with, 12 for "12abc". Fractions are
    // written with six significant digits, so 1/3 becomes 0.333333.
    const Case cases[] = {
        {"true", true, 1, "true"},
        {"false", false, 0, "false"},
        {"2.5", true, 2.5, "2.5"},
        {"3", true, 3, "3"},
        {"0", false, 0, "0"},
        {"100", true, 100, "100"},
        {"-0.125", true, -0.125, "-0.125"},
        {"1/3", true, 1.0 / 3, "0.333333"},
        {"'true'", true, 0, "true"},
        {"'TRUE'", false, 0, "TRUE"},
        {"'12abc'", false, 12, "12abc"},
        {"'abc'", false, 0, "abc"},
        {"''", false, 0, ""},
        {"nil", false, 0, ""},
        {"{}", false, 0, ""},
    };
    for (const Case& c : cases)
    {
        LuaVar value = host.doString(std::string("return ") + c.expression);
        EXPECT_EQ(value.asBool(), c.truth) << c.expression;
        EXPECT_DOUBLE_EQ(value.asNumber(), c.number) << c.expression;
        EXPECT_EQ(value.asStdString(), c.text) << c.expression;
        EXPECT_EQ(value.asString().str(), c.text) << c.expression;
    }
}

TEST_F(LuaTest, ToEnum)
{
    // The null pointer ends the list. The function is given no length, so a search for a name that
    // is not there depends on it.
    const char* const names[] = {"left", "center", "right", nullptr};
    struct Case
    {
        const char* expression;
        int index;
    };
    // Names match by exact case, and a number is not taken as an index: 1 gives -1, not "center".
    const Case cases[] = {
        {"'left'", 0}, {"'right'", 2}, {"'Right'", -1}, {"'up'", -1}, {"1", -1}, {"nil", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(host.doString(std::string("return ") + c.expression).toEnum(names), c.index)
            << c.expression;
}

TEST_F(LuaTest, TypeTests)
{
    // Has to come before the cases are run, since one of them calls testProxy.
    LuaTesting::registerTestProxy(L);
    struct Case
    {
        const char* expression;
        int type;
        bool function;
        bool native;
        bool callable;
    };
    // A function is callable, and so is a table whose "__call" is callable in turn. A table that
    // is its own "__call" would lead round in circles and must be answered with no. A userdata is
    // not callable, even with a function as "__call".
    const Case cases[] = {
        {"print", LUA_TFUNCTION, true, true, true},
        {"function() end", LUA_TFUNCTION, true, false, true},
        {"setmetatable({}, {__call = function() end})", LUA_TTABLE, false, false, true},
        // A "__call" table is callable when it is callable by the same rule.
        {"setmetatable({}, {__call = setmetatable({}, {__call = print})})", LUA_TTABLE, false, false, true},
        {"setmetatable({}, {__call = {}})", LUA_TTABLE, false, false, false},
        {"setmetatable({}, {__call = 5})", LUA_TTABLE, false, false, false},
        {"(function() local t = {} setmetatable(t, {__call = t}) return t end)()", LUA_TTABLE, false, false,
         false},
        {"(function() local p = testProxy() getmetatable(p).__call = print return p end)()", LUA_TUSERDATA,
         false, false, false},
        {"{}", LUA_TTABLE, false, false, false},
        {"'print'", LUA_TSTRING, false, false, false},
        {"nil", LUA_TNIL, false, false, false},
        {"coroutine.create(function() end)", LUA_TTHREAD, false, false, false},
    };
    for (const Case& c : cases)
    {
        LuaVar value = host.doString(std::string("return ") + c.expression);
        EXPECT_EQ(value.type(), c.type) << c.expression;
        EXPECT_EQ(value.isFunction(), c.function) << c.expression;
        EXPECT_EQ(value.isCFunction(), c.native) << c.expression;
        EXPECT_EQ(value.isCallable(), c.callable) << c.expression;
        EXPECT_STREQ(value.typeName(), LuaState::typeName(c.type)) << c.expression;
    }
    // The tests look at the actual type. The Lua API's lua_isnumber and lua_isstring would accept
    // both of these values, because they allow for conversion.
    EXPECT_FALSE(host.doString("return '5'").isNumber());
    EXPECT_FALSE(host.doString("return 5").isString());
    EXPECT_TRUE(host.doString("return false").isBoolean());
}

TEST_F(LuaTest, Equality)
{
    LuaVar table = LuaVar::newTable(&host);
    LuaVar same = table;
    EXPECT_TRUE(table == same);
    // Tables are equal by identity: two empty ones are different values.
    EXPECT_FALSE(table == LuaVar::newTable(&host));
    EXPECT_TRUE(LuaVar(&host, 3) == 3);
    EXPECT_TRUE(LuaVar(&host, 3.0) == 3);
    // The stored number is not cut to an integer for the comparison, and the string "3" below is
    // not converted to a number.
    EXPECT_FALSE(LuaVar(&host, 3.5) == 3);
    EXPECT_FALSE(LuaVar(&host, "3") == 3);
    // Raw: "__eq" is not consulted.
    host.doString(
        "mt = {__eq = function() return true end} a = setmetatable({}, mt) b = setmetatable({}, mt)");
    // Lua's own comparison does call "__eq", which shows that the metamethod works and that the
    // next check really bypasses it.
    EXPECT_TRUE(host.doString("return a == b").toBool());
    EXPECT_FALSE(host.getGlobal("a") == host.getGlobal("b"));
    // Handles without a value equal nothing, not even one another.
    EXPECT_FALSE(LuaVar() == LuaVar());
}

// Owned by a shared pointer, so that the host can tell when it ends.
struct Native : Tovan2::BaseObject
{
    int value = 0;
};

// Serves as a C function for closures to be built on. The test reads their upvalues and never
// calls it.
int nativeFunction(lua_State*)
{
    return 0;
}

TEST_F(LuaTest, NativeObjectBehindValues)
{
    auto object = std::make_shared<Native>();
    // The cast to the base comes before the one to void*, because a base class may lie at another
    // address than the whole object. The addresses compared below are those of the base.
    void* address = static_cast<Tovan2::Interface*>(object.get());
    LuaVar table = LuaVar::newTable(&host);
    EXPECT_EQ(table.toInterface(), nullptr);
    table["__cpp"] = object.get();
    EXPECT_EQ(static_cast<void*>(table.toInterface()), address);
    EXPECT_TRUE(table.getCpp().isLightUserdata());

    // "__cpp" is read with ordinary indexing, so it may come through "__index".
    LuaVar derived = LuaVar::newTable(&host);
    LuaVar meta = LuaVar::newTable(&host);
    meta["__index"] = table;
    derived.setMetatable(meta);
    EXPECT_EQ(static_cast<void*>(derived.toInterface()), address);
    // The raw lookup does not follow "__index", so it finds nothing in derived itself, although
    // toInterface has just found the object.
    EXPECT_TRUE(derived.getCpp().isNil()); // raw

    // A string in place of the pointer must not be taken for an object.
    table["__cpp"] = "<deleted>";
    EXPECT_EQ(table.toInterface(), nullptr);

    // A bare light userdata stands for the object directly, without a table around it.
    lua_pushlightuserdata(L, address);
    EXPECT_EQ(static_cast<void*>(LuaVar::popFromStack(&host).toInterface()), address);
    // A full userdata is never an object: its payload is no native object of ours.
    void* payload = lua_newuserdata(L, 16);
    LuaVar userdata = LuaVar::popFromStack(&host);
    EXPECT_EQ(userdata.toInterface(), nullptr);
    // The wrapper accessor does give the address of the userdata's block, where toInterface gives
    // null.
    EXPECT_EQ(static_cast<void*>(userdata.toWrapper()), payload);
    EXPECT_EQ(LuaVar(&host).toInterface(), nullptr);
    EXPECT_EQ(LuaVar(&host, 5).toInterface(), nullptr);

    // Bound functions carry their binding object in the first upvalue.
    lua_pushlightuserdata(L, address);
    lua_pushcclosure(L, nativeFunction, 1);
    EXPECT_EQ(static_cast<void*>(LuaVar::popFromStack(&host).toWrapper()), address);
    lua_newuserdata(L, 8);
    // Read before the closure is made, because lua_pushcclosure pops the userdata off the stack.
    payload = lua_touserdata(L, -1);
    lua_pushcclosure(L, nativeFunction, 1);
    EXPECT_EQ(static_cast<void*>(LuaVar::popFromStack(&host).toWrapper()), payload);
    // A C function without upvalues has no binding object. A Lua function has none either, even
    // though the one below has an upvalue.
    lua_pushcfunction(L, nativeFunction);
    EXPECT_EQ(LuaVar::popFromStack(&host).toWrapper(), nullptr);
    EXPECT_EQ(host.doString("local x = 1 return function() return x end").toWrapper(), nullptr);
    EXPECT_EQ(table.toWrapper(), nullptr);
}

TEST_F(LuaTest, DebugText)
{
    struct Case
    {
        const char* expression;
        const char* indentation;
        const char* text;
    };
    // With no indentation the text expands the top table and the tables directly in it. Given an
    // indentation it expands one level less, so {b = 1} shrinks to {..table..} in the second of
    // the two equal expressions, and its lines start one tab deeper. A table used as a key is
    // written as {table} and not expanded.
    const Case cases[] = {
        {"true", "", "true"},
        {"2.5", "", "2.5"},
        {"1e20", "", "1e+20"},
        {"'hi'", "", "\"hi\""},
        {"nil", "", "<nil>"},
        {"print", "", "<C function>"},
        {"coroutine.create(function() end)", "", "<thread>"},
        {"null", "", "<light user data>"},
        {"{a = {b = 1}}", "", "{\n\t\"a\" = {\n\t\t\"b\" = 1\n\t}\n}"},
        {"{a = {b = 1}}", "\t", "{\n\t\t\"a\" = {..table..}\n\t}"},
        {"{[{}] = 'k'}", "", "{\n\t{table} = \"k\"\n}"},
        {"{}", "", "{\n}"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(host.doString(std::string("return ") + c.expression).toDebugString(c.indentation), c.text)
            << c.expression;
    EXPECT_EQ(LuaVar().toDebugString(), "<no variable>");

    // Lua functions name their source and first line.
    LuaVar function = host.doString("return function()\nend");
    // Searching backwards from position 0 can match there and nowhere else, so this tests how the
    // text begins.
    EXPECT_EQ(function.toDebugString().rfind("<Lua function> return function()", 0), 0u)
        << function.toDebugString();
    EXPECT_NE(function.toDebugString().find(":1"), std::string::npos);

    // A table holding itself prints one level at the top without recursing further.
    LuaVar cycle = host.doString("local t = {} t.self = t return t");
    EXPECT_EQ(cycle.toDebugString(), "{\n\t\"self\" = {\n\t\t\"self\" = {..table..}\n\t}\n}");
}

// An excerpt is the debug text's beginning, cut at a character's start, with a count of the entries
// whose line it leaves out: those of the top table and of the tables the text expands below it.
TEST_F(LuaTest, DebugExcerptKeepsTheBeginningAndCountsTheEntriesLeftOut)
{
    struct Case
    {
        const char* expression;
        size_t maxBytes;
        const char* text;
    };
    // The list takes 27 bytes: 2 for the opening line, 8 for each entry and 1 for the closing
    // brace. With 26 just the brace is lost, so no entries are counted. With 20 the third entry
    // has begun and does not count either; with 10 the second and third are left out. The note
    // itself comes on top of the limit.
    const Case cases[] = {
        {"{10, 20, 30}", 100, "{\n\t1 = 10\n\t2 = 20\n\t3 = 30\n}"},
        {"{10, 20, 30}", 27, "{\n\t1 = 10\n\t2 = 20\n\t3 = 30\n}"},
        {"{10, 20, 30}", 26, "{\n\t1 = 10\n\t2 = 20\n\t3 = 30\n [... cut]"},
        {"{10, 20, 30}", 20, "{\n\t1 = 10\n\t2 = 20\n\t3 [... cut]"},
        {"{10, 20, 30}", 10, "{\n\t1 = 10\n [... cut, 2 entries left out]"},
        // The entries of an expanded table are lines of their own; deeper ones are not.
        {"{a = {5, 6, {7, 8}}}", 2, "{\n [... cut, 4 entries left out]"},
        {"{a = {5, 6, {7, 8}}}", 19, "{\n\t\"a\" = {\n\t\t1 = 5\n [... cut, 2 entries left out]"},
        {"{a = {5, 6, {7, 8}}}", 20, "{\n\t\"a\" = {\n\t\t1 = 5\n\t [... cut, 1 entry left out]"},
        // Never half a character: "é" is two bytes.
        {"{'a\\195\\169'}", 10, "{\n\t1 = \"a [... cut]"},
        {"{'a\\195\\169'}", 11, "{\n\t1 = \"a\xC3\xA9 [... cut]"},
        {"string.rep('x', 10000000)", 4, "\"xxx [... cut]"},
        {"7", 0, " [... cut]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Tovan2::toDebugExcerpt(host.doString(std::string("return ") + c.expression), c.maxBytes),
                  c.text)
            << c.expression << " in " << c.maxBytes << " bytes";

    LuaVar huge = host.doString("local list = {} for i = 1, 200000 do list[i] = i end return {list}");
    const std::string excerpt = Tovan2::toDebugExcerpt(huge, 2048);
    const std::string whole = huge.toDebugString();
    const std::string note = " [... cut, ";
    // The position of the note is also the length of the text kept before it, which must be the
    // beginning of the full debug text.
    const size_t at = excerpt.rfind(note);
    ASSERT_NE(at, std::string::npos) << excerpt;
    EXPECT_LE(at, 2048u);
    EXPECT_EQ(excerpt.substr(0, at), whole.substr(0, at));
    // Below the lines "{" and "1 = {", the list's entries begun (whole lines and one cut short) and
    // those left out are its 200,000.
    const auto lines = static_cast<size_t>(std::count(excerpt.begin(), excerpt.begin() + at, '\n'));
    // An entry cut short counts as begun. With 5 line ends and a cut in mid-line, 5 - 2 + 1 = 4
    // entries have begun and 199,996 are left out.
    const size_t begun = lines - 2 + (excerpt[at - 1] == '\n' ? 0 : 1);
    EXPECT_EQ(excerpt.substr(at), note + std::to_string(200000 - begun) + " entries left out]");
}

TEST_F(LuaTest, MetatablesAndClassTables)
{
    LuaVar table = LuaVar::newTable(&host);
    EXPECT_TRUE(table.getMetatable().isNil());
    LuaVar meta = LuaVar::newTable(&host);
    table.setMetatable(meta);
    EXPECT_TRUE(table.getMetatable() == meta);
    // A nil handle removes the metatable, whereas a value that is neither nil nor a table is
    // ignored further down.
    table.setMetatable(LuaVar(&host));
    EXPECT_TRUE(table.getMetatable().isNil());

    // Values of other types keep the shared metatable of their type untouched.
    LuaVar number(&host, 1);
    number.setMetatable(meta);
    EXPECT_TRUE(number.getMetatable().isNil());
    EXPECT_TRUE(LuaVar(&host, "s").getMetatable().isTable()); // the string library's
    table.setMetatable(LuaVar(&host, 5));                     // not a table: ignored
    EXPECT_TRUE(table.getMetatable().isNil());

    // Getters and setters tables are created raw, past "__newindex".
    LuaVar classTable =
        host.doString("return setmetatable({}, {__newindex = function() error('no writes') end})");
    // An ordinary write would run the "__newindex" above and fail with "no writes", so getting a
    // table here shows that it was bypassed.
    LuaVar getters = classTable.getGettersTable();
    EXPECT_TRUE(getters.isTable());
    // The table is created on first use and found again afterwards. Getters and setters have
    // separate ones, and a value that is no table gets nil.
    EXPECT_TRUE(classTable.getGettersTable() == getters);
    EXPECT_FALSE(classTable.getSettersTable() == getters);
    EXPECT_TRUE(LuaVar(&host, 5).getGettersTable().isNil());
}

TEST_F(LuaTest, LengthAndCount)
{
    struct Case
    {
        const char* expression;
        int length;
        int count;
    };
    // The length of a number is that of its text, so 12.5 gives 4. For the mixed table the length
    // covers the list part, 3, while the count takes in "x" as well, 4. Values that are not tables
    // have no elements to count.
    const Case cases[] = {
        {"'hello'", 5, 0}, {"12.5", 4, 0}, {"{1, 2, 3, x = 1}", 3, 4},
        {"{}", 0, 0},      {"nil", 0, 0},  {"true", 0, 0},
    };
    for (const Case& c : cases)
    {
        LuaVar value = host.doString(std::string("return ") + c.expression);
        EXPECT_EQ(value.length(), c.length) << c.expression;
        EXPECT_EQ(value.countElements(), c.count) << c.expression;
    }
    // The length of a full userdata is the size of its block in bytes.
    lua_newuserdata(L, 24);
    EXPECT_EQ(LuaVar::popFromStack(&host).length(), 24);
}

TEST_F(LuaTest, StackGuardRestoresTheTop)
{
    lua_pushinteger(L, 1);
    {
        Tovan2::LuaStackGuard guard(&host);
        EXPECT_EQ(guard.savedTop(), 1);
        for (int i = 0; i < 10; ++i)
            lua_pushinteger(L, i);
    }
    EXPECT_EQ(lua_gettop(L), 1);
    {
        Tovan2::LuaStackGuard guard(&host);
        // Takes away a value that was there before the guard. The guard can restore the height of
        // the stack but not what was lost, so nil fills the place.
        lua_pop(L, 1);
    }
    EXPECT_EQ(lua_gettop(L), 1); // refilled with nil
    EXPECT_TRUE(lua_isnil(L, 1));
    lua_pop(L, 1);
    // A guard without a host is allowed and has no stack to restore.
    Tovan2::LuaStackGuard nothing(nullptr);
}

} // namespace
