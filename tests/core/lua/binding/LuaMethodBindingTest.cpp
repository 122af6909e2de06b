// Methods, getters and setters bound to a native class, and the error codes of bad calls.
#include "tests/core/lua/binding/BindingTestSupport.h"

#include <stdexcept>

using namespace Tovan2;
using BindingTesting::describe;
using BindingTesting::Node;
using BindingTesting::Other;

namespace
{

class MethodBindingTest : public BindingTesting::BindingTest
{
protected:
    void SetUp() override
    {
        BindingTest::SetUp();
        nodeClass = host.newTable();
        bindSetter(nodeClass, "setX", "x", &Node::setX);
        bindGetter(nodeClass, "getX", "x", &Node::getX);
        bindSetter(nodeClass, "setName", "label", &Node::setName);
        bindGetter(nodeClass, "getName", "label", &Node::getName);
        bindMethod(nodeClass, "setLocation", &Node::setLocation)
            ->addParameter("")
            .addParameter("x")
            .addParameter("y");
        bindInvalidSetter(nodeClass, "setParent", "parent");
        setGlobal("Node", nodeClass);
        // Method lookup and properties through the class tables, as the script's class system does.
        host.doString("Node.__index = function(t, k) local get = Node.__getters[k] "
                      "if get then return get(t) end return Node[k] end\n"
                      "Node.__newindex = function(t, k, v) local set = Node.__setters[k] "
                      "if set then set(t, v) else rawset(t, k, v) end end");
        LuaVar table = objectTable(&node, "node");
        table.setMetatable(nodeClass);
        setGlobal("node", table);
        setGlobal("other", objectTable(&other, "other"));
    }

    LuaVar nodeClass;
    Node& node = owned<Node>();
    Other& other = owned<Other>();
};

TEST_F(MethodBindingTest, MethodsGettersAndSettersReachTheObject)
{
    host.doString("node:setX(5)");
    EXPECT_EQ(node.x, 5);
    host.doString("node.x = 7");
    EXPECT_EQ(node.x, 7);
    EXPECT_EQ(describe(host.doString("return node.x")), "7");
    EXPECT_EQ(describe(host.doString("return node:getX()")), "7");
    host.doString("node:setLocation{x = 1, y = 2}");
    EXPECT_EQ(node.x, 1);
    EXPECT_EQ(node.y, 2);
    host.doString("node:setLocation(3, 4)");
    EXPECT_EQ(node.x, 3);
    EXPECT_EQ(node.y, 4);
    // Element [1] is the object when the whole call is one table, so {1, 2} gives x = 2, y = nil (0).
    host.doString("node:setLocation{1, 2}");
    EXPECT_EQ(node.x, 2);
    EXPECT_EQ(node.y, 0);
    host.doString("node.label = 'renamed'");
    EXPECT_EQ(node.name, "renamed");
    EXPECT_EQ(describe(host.doString("return node.label")), "renamed");
    // The getter and the method are one closure.
    EXPECT_TRUE(host.doString("return Node.getX == Node.__getters.x").toBool());
    EXPECT_TRUE(host.doString("return Node.setParent == Node.__setters.parent").toBool());
}

TEST_F(MethodBindingTest, BadCallsReportTheirCodeAndReturnNothing)
{
    LuaVar globals = host.getGlobals();
    int lastCode = 0;
    bindFunction(globals, "checked",
                 [&lastCode](LuaVar value) -> int
                 {
                     if (!value.isNumber())
                     {
                         lastCode = 1;
                         LuaWrapperBase::argumentError(1);
                     }
                     return 42;
                 });
    bindFunction(globals, "throwing",
                 [](int value) -> int
                 {
                     if (value == 1)
                         throw std::runtime_error("native failure");
                     if (value == 2)
                         throw 7;
                     return value;
                 });
    struct Case
    {
        const char* code;
        bool reported;
        const char* result; // describe() of {number of results, results...}
    };
    const Case cases[] = {
        {"return pack(node:setX(1))", false, "{0}"},
        {"return pack(node:getX())", false, "{1,1}"},
        // Called with "." instead of ":": no object.
        {"return pack(node.setX(5))", true, "{0}"},
        {"return pack(Node.getX())", true, "{0}"},
        // An object of another class.
        {"return pack(Node.getX(other))", true, "{0}"},
        {"return pack(Node.setLocation(other, 1, 2))", true, "{0}"},
        // A table whose object is gone.
        {"return pack(Node.getX({__cpp = '<deleted>'}))", true, "{0}"},
        // A library's userdata is no object.
        {"return pack(Node.getX(io.stdout))", true, "{0}"},
        {"return pack(Node.setParent(node, 1))", true, "{0}"},
        {"return pack(checked(3))", false, "{1,42}"},
        {"return pack(checked('x'))", true, "{0}"},
        {"return pack(throwing(5))", false, "{1,5}"},
        {"return pack(throwing(1))", true, "{0}"},
        {"return pack(throwing(2))", true, "{0}"},
    };
    for (const Case& c : cases)
    {
        LuaVar result;
        bool reported = runReportsError(
            std::string("local function pack(...) return {select('#', ...), ...} end ") + c.code, &result);
        EXPECT_EQ(reported, c.reported) << c.code;
        EXPECT_EQ(describe(result), c.result) << c.code;
    }
    EXPECT_EQ(lastCode, 1);
    EXPECT_EQ(node.x, 1);
    // The script goes on after a bad call: no Lua error is raised.
    LuaVar after;
    EXPECT_TRUE(runReportsError("node.setX(5) return 'went on'", &after));
    EXPECT_EQ(describe(after), "went on");
}

TEST_F(MethodBindingTest, ReportGoesToTheHostOfTheCallInProgress)
{
    // Outside of any bound call there is no host to report to.
    testing::internal::CaptureStdout();
    LuaWrapperBase::argumentError(LuaWrapperBase::MissingObject);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    // A call of another host made inside a call of this one reports through its own host; after it
    // returns, reports go to this host again.
    LuaState other;
    other.doString("debug.traceback = function() return 'other host' end");
    host.doString("debug.traceback = function() return 'this host' end");
    bindFunction(other.getGlobals(), "fails", []() { LuaWrapperBase::argumentError(1); });
    LuaVar fails = other.getGlobal("fails");
    bindFunction(host.getGlobals(), "outer",
                 [&fails]()
                 {
                     fails.call();
                     LuaWrapperBase::argumentError(2);
                 });
    testing::internal::CaptureStdout();
    host.doString("outer()");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "other host\nthis host\n");
    testing::internal::CaptureStdout();
    LuaWrapperBase::argumentError(LuaWrapperBase::MissingObject);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(MethodBindingTest, StackHeightRestoredAfterEveryKindOfCall)
{
    bindFunction(host.getGlobals(), "fails", [](int) { throw std::runtime_error("x"); });
    struct Case
    {
        const char* function;
        int arguments; // pushed: node table, then 1, 2, ...
        int results;
    };
    const Case cases[] = {
        {"Node.setX", 2, 0},        {"Node.getX", 1, 1}, {"Node.getX", 0, 0}, {"Node.setLocation", 3, 0},
        {"Node.setLocation", 5, 0}, {"Node.setX", 0, 0}, {"fails", 1, 0},     {"Node.setParent", 2, 0},
        {"Node.getName", 1, 1},     {"Node.getX", 4, 1},
    };
    for (const Case& c : cases)
    {
        LuaVar function = host.doString(std::string("return ") + c.function);
        ASSERT_TRUE(function.isFunction()) << c.function;
        lua_pushinteger(L, 99); // something below the call that must stay
        int base = lua_gettop(L);
        function.push();
        if (c.arguments > 0)
            host.getGlobal("node").push();
        for (int i = 1; i < c.arguments; ++i)
            lua_pushinteger(L, i);
        testing::internal::CaptureStdout();
        int status = lua_pcall(L, c.arguments, LUA_MULTRET, 0);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(status, 0) << c.function;
        EXPECT_EQ(lua_gettop(L), base + c.results) << c.function << " with " << c.arguments;
        lua_settop(L, base);
        EXPECT_EQ(lua_tointeger(L, -1), 99);
        lua_settop(L, 0);
    }
}

TEST_F(MethodBindingTest, NestedCallsThroughCallMetamethods)
{
    // A callable table whose "__call" calls another callable table, ending in a bound method.
    host.doString("inner = setmetatable({}, {__call = function(self, target, v) Node.setX(target, v) end})\n"
                  "outer = setmetatable({}, {__call = function(self, target, v) inner(target, v) end})");
    host.doString("outer(node, 9)");
    EXPECT_EQ(node.x, 9);
    // A bound function that calls back into Lua, which calls another bound function that fails:
    // the inner failure ends only the inner call.
    bindFunction(host.getGlobals(), "callBack",
                 [this](LuaVar callback) -> int
                 {
                     callback.call(LuaVar(host.getGlobal("node")));
                     return 5;
                 });
    LuaVar result;
    EXPECT_TRUE(runReportsError("return callBack(function(n) n.setX(3) end)", &result));
    EXPECT_EQ(describe(result), "5");
    EXPECT_FALSE(runReportsError(
        "return callBack(setmetatable({}, {__call = function(self, n) outer(n, 4) end}))", &result));
    EXPECT_EQ(node.x, 4);
    EXPECT_EQ(describe(result), "5");
}

} // namespace
