// The Lua class "GameNode": scripts create, move, find, add and remove nodes through its methods
// and properties; bad calls are reported and change nothing; dead nodes read "<deleted>".
#include "tests/core/node/NodeTestSupport.h"

#include "engine/core/node/ChildList.h"
#include "engine/core/system/LogCapture.h"

namespace
{

using NodeTesting::NodeTest;
using NodeTesting::TrackedNode;
using Tovan2::ChildList;
using Tovan2::GameNode;
using Tovan2::LuaVar;
using Tovan2::SmartPtr;

class GameNodeLuaTest : public NodeTest
{
protected:
    // root > [a > [a1], b], published as globals of the same names; "loose" is in no list.
    void SetUp() override
    {
        NodeTest::SetUp();
        root = new TrackedNode("root");
        a = addNode(root.get(), "a");
        a1 = addNode(a, "a1");
        b = addNode(root.get(), "b");
        loose = new TrackedNode("loose");
        for (GameNode* node : {root.get(), static_cast<GameNode*>(a), static_cast<GameNode*>(a1),
                               static_cast<GameNode*>(b), loose.get()})
            setGlobal(node->getName(), node->getLuaTable());
    }

    void TearDown() override
    {
        loose.reset();
        NodeTest::TearDown();
    }

    TrackedNode* a = nullptr;
    TrackedNode* a1 = nullptr;
    TrackedNode* b = nullptr;
    SmartPtr<GameNode> loose;
};

TEST_F(GameNodeLuaTest, PropertiesAndTheirMethodsAgree)
{
    struct Case
    {
        const char* script;
        const char* check;
    };
    const Case cases[] = {
        {"a.x = 5", "a:getX() == 5 and a.x == 5"},
        {"a:setY(-3)", "a.y == -3"},
        {"a.location = {x = 1, y = 2}",
         "a.x == 1 and a.y == 2 and a.location.x == 1 and a:getLocation().y == 2"},
        {"a:setLocation(3, 4)", "a.x == 3 and a.y == 4"},
        {"a:setLocation{x = 6, y = 7}", "a.x == 6 and a.y == 7"},
        {"a.name = 'renamed'", "a:getName() == 'renamed' and a.name == 'renamed'"},
        {"a.tag = 2.7", "a.tag == 2"},
        {"a:setTag(-2.7)", "a:getTag() == -2"},
        {"a.visible = false", "a.visible == false and a:isVisible() == false"},
        {"a.visible = false; a:setVisible(0)", "a.visible == true"},
        {"a.suspended = true", "a.suspended == true and a:isSuspended()"},
        {"a.obsolete = true", "true"},
        {"a.parent = b; a.child = b; a.sibling = root",
         "a.parent == root and a.sibling == b and a1.parent == a"},
        {"a.tooltip = 'hint'", "a.tooltip == nil and a:getTooltip() == nil"},
        {"root.x = 10; root.y = 20; a.x = 1; a.y = 2",
         "a1.screenX == 11 and a1.screenY == 22 and a1.parentX == 11 and a1:getParentY() == 22 and "
         "a1.screenLocation.x == 11 and a:getScreenX() == 11 and root.parentX == 0"},
        {"root.x = 10; a.y = 5", "a:toGlobal(1, 1).x == 11 and a:toGlobal{x = 1, y = 1}.y == 6 and "
                                 "a:toLocal(11, 6).x == 1 and a:toLocal{x = 11, y = 6}.y == 1"},
        {"", "a:isInside(0, 0) == false and a:isInside{x = 0, y = 0} == false"},
        {"", "root:firstChild() == a and a.sibling == b and b.sibling == nil and a1:firstChild() == nil"},
    };
    for (const Case& test : cases)
    {
        for (GameNode* node : {root.get(), static_cast<GameNode*>(a), static_cast<GameNode*>(a1)})
        {
            node->setLocation(0, 0);
            node->setVisible(true);
            node->setObsolete(false);
        }
        a->setName("a");
        run(test.script);
        run(std::string("assert(") + test.check + ")");
    }
    EXPECT_TRUE(a->isObsolete() == false);
}

TEST_F(GameNodeLuaTest, MethodsCallVirtualOperations)
{
    a->doubleX = true;
    run("a.x = 4");
    EXPECT_EQ(a->getX(), 8);
    run("a:setLocation(1, 2)");
    EXPECT_EQ(a->getX(), 2);
    // "tick" runs the native tick even when the node has a Lua "onTick".
    run("a.onTick = function() ticked = true end; a:tick(16)");
    EXPECT_EQ(a->ticks, 1);
    EXPECT_EQ(a->tickedMs, 16);
    run("assert(ticked == nil)");
    run("a:set{name = 'again', x = 5}; a:reset()");
    EXPECT_EQ(a->getName(), "");
    EXPECT_EQ(a->getX(), 0);
}

// A frame time that is no number of ms from 0 to a long hitch is refused with one line naming the
// node, and the node is not ticked: cut to the 32-bit end, it would move its animations through
// days of their phases in one frame.
TEST_F(GameNodeLuaTest, TickRefusesAFrameTimeThatIsNoFrameTime)
{
    struct Case
    {
        const char* ms;
        int ticks;
    };
    const Case cases[] = {{"1e300", 0}, {"-5", 0}, {"0 / 0", 0}, {"math.huge", 0},
                          {"10001", 0}, {"0", 1},  {"16", 1},    {"10000", 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.ms);
        a->ticks = 0;
        Tovan2::LogCapture capture;
        run(std::string("a:tick(") + c.ms + ")");
        EXPECT_EQ(a->ticks, c.ticks);
        const std::vector<std::string> lines = capture.takeLines();
        if (c.ticks == 1)
        {
            EXPECT_TRUE(lines.empty()) << lines[0];
            continue;
        }
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(": GameNode: \"a\" is ticked by "), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("no frame time from 0 to 10000 ms; refused"), std::string::npos) << lines[0];
    }
}

TEST_F(GameNodeLuaTest, GetChildSearches)
{
    run("a1.name = 'target'; b.name = 'target2'");
    struct Case
    {
        const char* call;
        const char* expected; // the name of the node found, or "nil"
    };
    const Case cases[] = {
        {"root:getChild('target')", "target"},          {"root:getChild{'target', false}", "nil"},
        {"root:getChild{'target'}", "target"},          {"root:getChild{'target', true}", "target"},
        {"root:getChild{'target', nil}", "target"},     {"root:child('target2')", "target2"},
        {"root:getChild{'target2', false}", "target2"}, {"root:getChild('missing')", "nil"},
    };
    for (const Case& test : cases)
    {
        run(std::string("local found = ") + test.call + "\nresult = found and found.name or 'nil'");
        EXPECT_EQ(LuaVar(host.getGlobal("result")).toString(), test.expected) << test.call;
    }
    a->setObsolete(true);
    run("assert(root:getChild('target') == nil and root:getChild('target2') == b)");
}

TEST_F(GameNodeLuaTest, BadCallsAreReportedAndChangeNothing)
{
    const char* const reported[] = {
        "a.setX(5)",                        // self missing
        "a.setX(b.x, 5)",                   // self not a node
        "local t = {}; a.getX(t)",          // a table without a native object
        "loose:bringToFront()",             // no parent
        "loose:sendToBack()",               //
        "a:becomeChildOf(nil)",             // parent missing
        "a:becomeChildOf({})",              //
        "a:moveBehind(nil)",                // sibling missing
        "a:moveInFrontOf('b')",             //
        "result = a:newChild(5)",           // no description table
        "result = a:getChild(true)",        // neither a name nor {name}
        "result = a:getChild{5}",           //
        "result = a:getChild()",            //
        "a.parent = b",                     // links cannot be assigned
        "a:setChild(b)",                    //
        "a:setSibling(b)",                  //
        "a:setTooltip('x')",                //
        "result = root.getChild(nil, 'a')", //
    };
    for (const char* code : reported)
    {
        run("result = 'untouched'");
        EXPECT_TRUE(reportsError(code)) << code;
        LuaVar result = host.getGlobal("result");
        EXPECT_TRUE(result.isNil() || result.toString() == "untouched") << code;
        EXPECT_EQ(childNames(root.get()), "a b") << code;
        EXPECT_EQ(childNames(a), "a1") << code;
        EXPECT_EQ(a->getX(), 0) << code;
        EXPECT_EQ(loose->getParent(), nullptr) << code;
    }
    // Adding nothing is silent.
    EXPECT_FALSE(reportsError("a:addChild(nil); a:addChild()"));
    EXPECT_EQ(childNames(a), "a1");
}

TEST_F(GameNodeLuaTest, ScriptsBuildAndRearrangeTheTree)
{
    run(R"(
        local c = root:newChild{class = 'GameNode', name = 'c', x = 30}
        assert(c and c.name == 'c' and c.parent == root and c.classname == 'GameNode')
        local d = root:newChild{name = 'd', children = {{name = 'd1'}, {name = 'd2'}}}
        assert(d:getChild('d2').parent == d)
        assert(root:newChild{class = 'NoSuchClass'} == nil)
        b:sendToBack()
        c:bringToFront()
        d:moveBehind(a)
        a:moveInFrontOf(c)
        loose.name = 'moved'
        root:addChild(loose)
    )");
    EXPECT_EQ(childNames(root.get()), "b d c a moved");
    EXPECT_EQ(childNames(root->findChild("d", false)), "d1 d2");
    EXPECT_EQ(loose->refCount(), 2);

    // becomeChildOf keeps the node where it is on screen.
    run(R"(
        root.x = 300; root.y = 200
        b.x = 0; b.y = 0
        local target = root:getChild('c')
        target.x = -200; target.y = -150
        b:becomeChildOf(target)
        assert(b.parent == target and b.x == 200 and b.y == 150 and b.screenX == 300 and b.screenY == 200)
    )");
    EXPECT_EQ(childNames(root.get()), "d c a moved");
}

TEST_F(GameNodeLuaTest, RemovedNodesLeaveAtThePurgeUnlessRelinked)
{
    run(R"(
        a:removeFromParent()
        b:removeFromParent()
        root:addChild(b)
    )");
    EXPECT_TRUE(a->isObsolete());
    EXPECT_FALSE(b->isObsolete());
    ChildList::purgeObsolete(root.get());
    EXPECT_EQ(childNames(root.get()), "b");
    EXPECT_EQ(joined(NodeTesting::destroyedNames()), "a1 a");
    run(R"(
        assert(tostring(a) == '<deleted>' and tostring(a1) == '<deleted>')
        assert(rawget(a, '__cpp') == '<deleted>')
        assert(a.x == nil and a.name == nil)
        assert(tostring(b):find('^NodeTesting::TrackedNode 0x%x+ "b" $'))
    )");
    // The class's methods refuse the dead table: the missing object is reported, nothing returned.
    run("getX = getClass('GameNode').getX");
    EXPECT_TRUE(reportsError("result = getX(a)"));
    EXPECT_TRUE(host.getGlobal("result").isNil());
    EXPECT_TRUE(reportsError("getClass('GameNode').addChild(a, b)"));
    EXPECT_EQ(b->getParent(), root.get());
}

// Values that only look like nodes: a script's userdata (one with a metatable: a file), and a table
// naming a node that has died
// (its "__cpp" kept by the script). Wherever a node is expected they are no node: as self the call
// reports the missing object, as an argument the method sees none; nothing crashes.
TEST_F(GameNodeLuaTest, ForeignUserdataAndDeadNamesAreNoNodes)
{
    run(R"(
        saved = rawget(a1, '__cpp')
        proxy, proxyWithMeta = newproxy(), io.stdout
        GameNode = getClass('GameNode')
    )");
    a1->setObsolete(true);
    ChildList::purgeObsolete(root.get());
    ASSERT_EQ(joined(NodeTesting::destroyedNames()), "a1");
    run("ghost = {__cpp = saved}; inherited = setmetatable({}, {__index = ghost})");

    struct Case
    {
        const char* code;
        bool reported;
    };
    const Case cases[] = {
        // As self.
        {"result = GameNode.getX(proxy)", true},
        {"result = GameNode.getX(proxyWithMeta)", true},
        {"result = GameNode.getX(ghost)", true},
        {"result = GameNode.getX(inherited)", true},
        {"result = GameNode.getX(saved)", true},
        {"result = GameNode.setLocation(ghost, 1, 2)", true},
        {"result = GameNode.setLocation{ghost, x = 1, y = 2}", true},
        {"result = GameNode.getChild(proxy, 'a')", true},
        // As arguments.
        {"result = a:moveBehind(proxy)", true},
        {"result = a:moveInFrontOf(ghost)", true},
        {"result = b:becomeChildOf(saved)", true},
        {"result = a:addChild(ghost)", false},
        {"result = a:addChild(proxy)", false},
    };
    for (const Case& test : cases)
    {
        run("result = 'untouched'");
        EXPECT_EQ(reportsError(test.code), test.reported) << test.code;
        EXPECT_TRUE(host.getGlobal("result").isNil()) << test.code;
    }
    EXPECT_EQ(childNames(root.get()), "a b");
    EXPECT_EQ(a->firstChild(), nullptr);
    for (const char* name : {"proxy", "proxyWithMeta", "ghost", "inherited", "saved"})
        EXPECT_EQ(host.getGlobal(name).toInterface(), nullptr) << name;
    // A living node's kept name still finds it.
    run("kept = {__cpp = rawget(b, '__cpp')}");
    EXPECT_EQ(host.getGlobal("kept").toInterface(),
              static_cast<Tovan2::Interface*>(static_cast<Tovan2::LuaObject*>(b)));
    EXPECT_FALSE(reportsError("GameNode.setX(kept, 4)"));
    EXPECT_EQ(b->getX(), 4);
}

// The per-frame callback makes no registry reference of its own, even when it ends its node.
TEST_F(GameNodeLuaTest, OnTickCallsLeaveNoReferencesBehind)
{
    run(R"(
        seen = 0
        a.onTick = function(self, ms) seen = seen + ms end
        b.onTick = function(self, ms) self:removeFromParent() end
    )");
    a->callOnTick(1);
    b->callOnTick(1);
    int before = liveRefs();
    for (int frame = 0; frame < 5; ++frame)
    {
        a->callOnTick(16);
        b->callOnTick(16);
    }
    EXPECT_EQ(liveRefs(), before);
    EXPECT_EQ(host.getGlobal("seen").toInt(), 81);
    EXPECT_TRUE(b->isObsolete());
    // A callback that takes its own node out of the tree.
    run("a.onTick = function(self) self:removeFromParent() end");
    a->callOnTick(16);
    ChildList::purgeObsolete(root.get());
    EXPECT_EQ(childNames(root.get()), "");
}

// Properties and methods work the same from a coroutine, where bound functions cannot run in place.
TEST_F(GameNodeLuaTest, PropertiesFromACoroutine)
{
    run(R"(
        local co = coroutine.create(function()
            a.x = 12
            coroutine.yield(a.x)
            a:setY(a.x + 1)
            return a.y, a.name
        end)
        local ok, x = coroutine.resume(co)
        assert(ok and x == 12)
        local ok2, y, name = coroutine.resume(co)
        assert(ok2 and y == 13 and name == 'a')
    )");
    EXPECT_EQ(a->getY(), 13);
}

TEST_F(GameNodeLuaTest, ANodeCannotGoUnderItselfOrItsDescendants)
{
    const char* const refused[] = {
        "a:addChild(a)",          "a:addChild(root)",   "a1:addChild(a)",
        "root:becomeChildOf(a1)", "a:becomeChildOf(a)", "a:moveBehind(a)",
        "a:moveInFrontOf(a)",     "a:moveBehind(a1)",   "root:moveInFrontOf(a1)",
    };
    for (const char* code : refused)
    {
        testing::internal::CaptureStderr();
        EXPECT_FALSE(reportsError(code)) << code;
        std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("refused"), std::string::npos) << code;
        EXPECT_EQ(childNames(root.get()), "a b") << code;
        EXPECT_EQ(childNames(a), "a1") << code;
        EXPECT_EQ(root->getParent(), nullptr) << code;
        EXPECT_EQ(a->refCount(), 1) << code;
    }
}

TEST_F(GameNodeLuaTest, BoundCallsRestoreTheStack)
{
    // Straight from native code, as the engine's callbacks do.
    const char* const calls[] = {"getX",         "getLocation", "getChild",
                                 "bringToFront", "setLocation", "isInside"};
    LuaVar nodeClass = host.getClass("GameNode");
    for (const char* name : calls)
    {
        LuaVar method = nodeClass[name];
        ASSERT_TRUE(method.isFunction()) << name;
        testing::internal::CaptureStdout();
        method.call(a->getLuaTable(), 1, 2);
        method.call();
        method.call(5, "x");
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(lua_gettop(L), 0) << name;
    }
    EXPECT_EQ(a->getParent(), root.get());
}

} // namespace
