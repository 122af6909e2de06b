// Conversions of Lua values to argument types and of results to Lua values; the lifetime of the
// binding objects.
#include "tests/core/lua/LuaTestProxy.h"
#include "tests/core/lua/binding/BindingTestSupport.h"

#include "engine/core/text/UTF8String.h"

#include <cstdint>

using namespace Tovan2;
using BindingTesting::describe;
using BindingTesting::Node;
using BindingTesting::Other;

namespace
{

// Checks conversions in both directions by binding small lambdas and calling them from Lua, and
// follows the lifetime of the binding objects by counting copies of a captured value or calls that
// still arrive.
class ConversionTest : public BindingTesting::BindingTest
{
protected:
    // Binds the target as "f", calls f(argument) and gives what the target saw.
    template <class F> std::string argumentSeen(F target, const std::string& argument)
    {
        // Each call binds "f" anew in place of the previous target, so targets with different
        // parameter types can share one name.
        bindFunction(host.getGlobals(), "f", target);
        seen = "(not called)";
        // The argument is pasted in as Lua source, so a string must bring its own quotes, as in
        // "'3.5'".
        host.doString("f(" + argument + ")");
        return seen;
    }

    std::string seen;
};

// std::to_string writes a float with six decimals and an integer with none, so 2.5 is expected as
// "2.500000" but a truncated 2.9 as "2".
template <class T> std::string text(T value)
{
    return std::to_string(value);
}

TEST_F(ConversionTest, ArgumentsConvertWithoutFailing)
{
    // The parameter type of each lambda selects the conversion under test; the bodies only turn
    // the result into text.
    auto number = [this](float v) { seen = text(v); };
    auto integer = [this](int v) { seen = text(v); };
    auto unsignedInt = [this](uint32_t v) { seen = text(v); };
    auto boolean = [this](bool v) { seen = v ? "true" : "false"; };
    auto string = [this](const std::string& v) { seen = "[" + v + "]"; };
    auto utf8 = [this](UTF8String v) { seen = "[" + v.str() + "]" + text(v.length()); };
    auto value = [this](const LuaVar& v) { seen = std::string(v.typeName()) + ":" + describe(v); };
    auto point = [this](Point_t<float> p) { seen = text(p.x) + "," + text(p.y); };
    auto pointInt = [this](Point_t<int> p) { seen = text(p.x) + "," + text(p.y); };
    auto rectangle = [this](Rectangle_t<float> r) { seen = text(r.x) + "," + text(r.width); };
    struct Row
    {
        std::string got;
        std::string expected;
        const char* what;
    };
    // The initializers run in order, and each row stores its own copy of seen before the next call
    // overwrites it. The colour 4278190335 is above the int limit of 2147483647, so it must not
    // pass through the clamped int path. For the rectangle, the expected x of 12 is minX minus w,
    // 2 - (-10), and not the given x of 0. The accented text has five bytes but a length of 3.
    const Row rows[] = {
        {argumentSeen(number, "2.5"), "2.500000", "float"},
        {argumentSeen(number, "'3.5'"), "3.500000", "float from a numeric string"},
        {argumentSeen(number, "'x'"), "0.000000", "float from text"},
        {argumentSeen(number, "nil"), "0.000000", "float from nil"},
        {argumentSeen(integer, "2.9"), "2", "int truncated"},
        {argumentSeen(integer, "-2.9"), "-2", "int truncated toward zero"},
        {argumentSeen(integer, "1e300"), "2147483647", "int clamped"},
        {argumentSeen(integer, "{}"), "0", "int from a table"},
        {argumentSeen(unsignedInt, "0xFF0000FF"), "4278190335", "packed colour whole"},
        {argumentSeen(boolean, "0"), "true", "Lua truth of 0"},
        {argumentSeen(boolean, "nil"), "false", "nil is false"},
        {argumentSeen(boolean, "false"), "false", "false"},
        {argumentSeen(string, "'abc'"), "[abc]", "text"},
        {argumentSeen(string, "12"), "[12]", "number as text"},
        {argumentSeen(string, "true"), "[]", "boolean gives empty text"},
        {argumentSeen(string, "'a\\0b'"), std::string("[a\0b]", 5), "embedded zero"},
        {argumentSeen(utf8, "'\\195\\169t\\195\\169'"), "[\xC3\xA9t\xC3\xA9]3", "UTF-8 text"},
        {argumentSeen(value, "{1, 2}"), "table:{1,2}", "the value itself"},
        {argumentSeen(value, "nil"), "nil:nil", "nil value"},
        {argumentSeen(point, "{5, 6}"), "5.000000,6.000000", "point from elements"},
        {argumentSeen(point, "{x = 1, 6, 7}"), "1.000000,7.000000", "point from x and [2]"},
        {argumentSeen(point, "5"), "0.000000,0.000000", "point from a number"},
        {argumentSeen(pointInt, "{2.7, -2.7}"), "2,-2", "integer point"},
        {argumentSeen(rectangle, "{x = 0, w = -10, minX = 2}"), "12.000000,-10.000000", "rectangle"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.got, row.expected) << row.what;
}

TEST_F(ConversionTest, NativeObjectsByClass)
{
    Node& node = owned<Node>();
    Other& other = owned<Other>();
    setGlobal("node", objectTable(&node, "node"));
    setGlobal("other", objectTable(&other, "other"));
    // Light userdata is a bare void pointer without a type, so the address stored is explicitly
    // that of the Interface base, which may differ from the address of the Node.
    lua_pushlightuserdata(L, static_cast<Interface*>(&node));
    lua_setglobal(L, "rawNode");
    std::string got;
    // These lambdas refer to the local got, so their bindings may be called only while this test
    // body runs.
    auto asNode = [&got](Node* n) { got = n ? n->name : "null"; };
    auto asInterface = [&got](Interface* object) { got = object ? "object" : "null"; };
    bindFunction(host.getGlobals(), "asNode", asNode);
    bindFunction(host.getGlobals(), "asInterface", asInterface);
    struct Case
    {
        const char* call;
        const char* got;
    };
    // A wrong class or a value without an object arrives as a null pointer, and the target is
    // still called. The table with an __index shows that "__cpp" is also found by inheritance, and
    // io.stdout is a userdata that belongs to the Lua library.
    const Case cases[] = {
        {"asNode(node)", "node"},
        {"asNode(rawNode)", "node"},
        {"asNode(other)", "null"},
        {"asNode({})", "null"},
        {"asNode(5)", "null"},
        {"asNode(null)", "null"},
        {"asNode({__cpp = '<deleted>'})", "null"},
        {"asNode(setmetatable({}, {__index = node}))", "node"},
        {"asInterface(other)", "object"},
        {"asInterface(io.stdout)", "null"},
    };
    for (const Case& c : cases)
    {
        got = "(not called)";
        host.doString(c.call);
        EXPECT_EQ(got, c.got) << c.call;
    }
}

TEST_F(ConversionTest, ResultsConvertToLuaValues)
{
    LuaVar globals = host.getGlobals();
    LuaVar table = host.newTable();
    table["k"] = 8;
    // Static because rRef returns a reference, which has to stay valid after the lambda returns.
    static const std::string kName = "by reference";
    bindFunction(globals, "rFloat", []() { return 1.5f; });
    bindFunction(globals, "rInt", []() { return -3; });
    bindFunction(globals, "rBool", []() { return true; });
    bindFunction(globals, "rString", []() { return std::string("text"); });
    bindFunction(globals, "rRef", []() -> const std::string& { return kName; });
    bindFunction(globals, "rUtf8", []() { return UTF8String("utf"); });
    bindFunction(globals, "rChars", []() { return "chars"; });
    bindFunction(globals, "rNullChars", []() -> const char* { return nullptr; });
    bindFunction(globals, "rVar", [table]() { return table; });
    // Returns a reference to a table field; the script must receive the 8 stored there.
    bindFunction(globals, "rField", [table]() { return LuaTableRef(table, LuaVar(table.getHost(), "k")); });
    bindFunction(globals, "rPoint", []() { return Point_t<float>(1, 2); });
    bindFunction(globals, "rNoValue", []() { return LuaVar(); });
    struct Case
    {
        const char* code;
        const char* result;
    };
    // select('#', ...) counts results, which tells one nil from no result at all. The point (1, 2)
    // gives 1 + 10 * 2 = 21, so swapped or missing coordinates would show.
    const Case cases[] = {
        {"return rFloat()", "1.5"},
        {"return rInt()", "-3"},
        {"return rBool()", "true"},
        {"return rString()", "text"},
        {"return rRef()", "by reference"},
        {"return rUtf8()", "utf"},
        {"return rChars()", "chars"},
        {"return select('#', rNullChars()) == 1 and rNullChars() == nil", "true"},
        {"return rVar().k", "8"},
        {"return rField()", "8"},
        {"local p = rPoint() return p.x + 10 * p.y", "21"},
        {"return select('#', rNoValue())", "1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(describe(host.doString(c.code)), c.result) << c.code;
}

// Counts its live copies, so that a test can see when the binding object destroyed its target.
struct Tracker
{
    static int live;
    Tracker() { ++live; }
    Tracker(const Tracker&) { ++live; }
    // A moved-from object is still destroyed later, so a move has to count as well or live would
    // fall below the true number.
    Tracker(Tracker&&) noexcept { ++live; }
    ~Tracker() { --live; }
};
int Tracker::live = 0;

TEST_F(ConversionTest, BindingObjectFreedWithItsClosure)
{
    // The counter is static and shared by several tests, so each starts it from zero.
    Tracker::live = 0;
    {
        Tracker tracker;
        bindFunction(host.getGlobals(), "tracked", [tracker](int v) { return v; });
    }
    // The local tracker and the temporary lambda are gone by now, which leaves the one copy inside
    // the binding object.
    EXPECT_EQ(Tracker::live, 1);
    EXPECT_EQ(describe(host.doString("return tracked(4)")), "4");
    host.doString("tracked = nil");
    host.collectGarbage();
    EXPECT_EQ(Tracker::live, 0);
}

TEST_F(ConversionTest, BindingObjectsFreedWhenTheHostCloses)
{
    Tracker::live = 0;
    {
        LuaState other;
        Tracker tracker;
        bindFunction(other.getGlobals(), "tracked", [tracker]() {});
        pushLuaWrapper(other, [tracker]() {}); // left on the stack
        // One local tracker plus one copy in each of the two binding objects makes 3.
        EXPECT_EQ(Tracker::live, 3);
    }
    // The closure on the stack was never stored under a name, so closing the interpreter has to
    // free it as well as the global one.
    EXPECT_EQ(Tracker::live, 0);
}

TEST_F(ConversionTest, FinalizerCalledByHandDestroysOnce)
{
    Tracker::live = 0;
    {
        Tracker tracker;
        bindFunction(host.getGlobals(), "tracked", [tracker](int v) { return v; });
    }
    // Scripts cannot reach a native closure's upvalue; native code that hands the userdata or some
    // other userdata to the finalizer must not destroy anything twice.
    lua_getglobal(L, "tracked");
    // Pushes the closure's first upvalue, the userdata with the binding object. The metatable and
    // its "__gc" go on top of it, which is why the userdata lies two places below the finalizer.
    lua_getupvalue(L, -1, 1);
    lua_getmetatable(L, -1);
    lua_getfield(L, -1, "__gc");
    int finalizer = lua_gettop(L);
    int userdata = finalizer - 2;
    // The first call destroys the target; the second must notice that and leave the count alone.
    for (int i = 0; i < 2; ++i)
    {
        lua_pushvalue(L, finalizer);
        lua_pushvalue(L, userdata);
        lua_call(L, 1, 0);
    }
    lua_pushvalue(L, finalizer);
    // A plain block of 64 bytes without a metatable, which the finalizer has to recognize as not
    // its own.
    lua_newuserdata(L, 64);
    lua_call(L, 1, 0);
    // Clears the stack, whose references would otherwise keep the closure and its userdata alive
    // through the collection below.
    lua_settop(L, 0);
    EXPECT_EQ(Tracker::live, 0);
    // The closure outlives its destroyed target, and calling it then gives no results instead of
    // 4.
    EXPECT_EQ(describe(host.doString("return select('#', tracked(4))")), "0");
    host.doString("tracked = nil");
    host.collectGarbage();
    // The collection runs the finalizer on the userdata once more; a repeated destruction would
    // make the count negative.
    EXPECT_EQ(Tracker::live, 0);
}

// A finalizer of a script's userdata may call a bound function whose binding object the same
// collection, or the closing of the interpreter, has already destroyed.
TEST_F(ConversionTest, FinalizersCallingDestroyedBindingsDoNoHarm)
{
    // Declared outside the block because bound may still be called while the inner interpreter
    // closes at the brace.
    int calls = 0;
    const char* const proxy = "local p = testProxy() getmetatable(p).__gc = function() bound() end return p";
    {
        LuaState other;
        LuaTesting::registerTestProxy(other.getInterpreter());
        // One proxy is made before the binding and one after it, so whether objects are finalized
        // in order of creation or in reverse, one proxy comes after the binding object.
        LuaVar before = other.doString(proxy);
        bindFunction(other.getGlobals(), "bound", [&calls]() { ++calls; });
        LuaVar after = other.doString(proxy);
        other.getGlobals()["keep"] = LuaVar(other.doString("return {...}"));
        other.getGlobals()["first"] = before;
        other.getGlobals()["second"] = after;
    }
    // Each of the two proxies calls bound at most once. How many calls get through depends on the
    // order of finalization, so only the upper limit is checked.
    EXPECT_LE(calls, 2);
    calls = 0;
    bindFunction(host.getGlobals(), "bound", [&calls]() { ++calls; });
    host.doString(std::string("local function make() ") + proxy +
                  " end\n"
                  "garbage = {make(), bound, make()} bound = nil garbage = nil");
    // Lua frees a userdata with a finalizer in two steps: one collection runs the finalizer, and a
    // later one releases the memory.
    host.collectGarbage();
    host.collectGarbage();
    EXPECT_LE(calls, 2);
}

TEST_F(ConversionTest, UpvalueThatIsNoBindingObjectGivesNoResult)
{
    bindFunction(host.getGlobals(), "replaced", [](int v) { return v; });
    struct Case
    {
        const char* what;
        // Must leave exactly one value on the stack for lua_setupvalue to take; the file handle
        // row therefore removes the io table from below its field.
        void (*push)(lua_State*);
    };
    const Case cases[] = {
        {"number", [](lua_State* state) { lua_pushinteger(state, 5); }},
        {"null light userdata", [](lua_State* state) { lua_pushlightuserdata(state, nullptr); }},
        {"foreign userdata", [](lua_State* state) { lua_newuserdata(state, 64); }},
        {"file handle",
         [](lua_State* state)
         {
             lua_getglobal(state, "io");
             lua_getfield(state, -1, "stdout");
             lua_remove(state, -2);
         }},
    };
    for (const Case& c : cases)
    {
        LuaVar function = host.doString("return function(...) return select('#', replaced(...)) end");
        lua_getglobal(L, "replaced");
        c.push(L);
        // Pops the pushed value and puts it in place of the binding object in the closure just
        // below. All rows change the same closure, so from the second row on a foreign value
        // replaces another.
        lua_setupvalue(L, -2, 1);
        lua_pop(L, 1);
        // An intact binding would return its argument and give a count of 1.
        EXPECT_EQ(describe(function.call(1)), "0") << c.what;
    }
}

TEST_F(ConversionTest, BindingObjectFoundThroughTheStoredFunction)
{
    // The pointer is borrowed: the binding object belongs to the closure in Lua and lasts only as
    // long as that does, here through the global f.
    LuaWrapperBase* bound =
        bindFunction(host.getGlobals(), "f", [](LuaVar a, LuaVar b) { (void)a, (void)b; });
    ASSERT_NE(bound, nullptr);
    LuaVar function = host.getGlobal("f");
    EXPECT_EQ(function.toWrapper(), bound);
    using Kind = LuaWrapper2<LuaVar, LuaVar>;
    // The wrapper class follows from the parameter types of the lambda, so two LuaVar parameters
    // give LuaWrapper2.
    EXPECT_NE(dynamic_cast<Kind*>(function.toWrapper()), nullptr);
    // Parameters added through the pointer found in Lua must show up through bound, since both are
    // the same object.
    function.toWrapper()->addParameter("").addParameter("value");
    EXPECT_EQ(bound->getParameters().size(), 2u);
    EXPECT_EQ(bound->getParameters().at(1).names, "value");
    EXPECT_EQ(bound->getHost(), &host);
}

TEST_F(ConversionTest, NothingBoundWithoutAnInterpreter)
{
    LuaVar noValue;
    // Null is the answer when there is no interpreter to bind in, so chaining addParameter onto
    // the result needs a table that has one.
    EXPECT_EQ(bindFunction(noValue, "f", []() {}), nullptr);
    bindInvalidCall(noValue, "f");
}

} // namespace
