// The script class system of "engine/core.lua" against the contract the native side relies on.
#include "tests/core/lua/LuaTestProxy.h"
#include "tests/core/lua/classes/ClassBridgeSupport.h"

namespace
{

using ClassBridgeTesting::ClassBridgeTest;
using Tovan2::LuaVar;

// The test's own reach into functions, which scripts do not have (their debug library keeps only
// the traceback): isNativeFunction(f), setFunctionEnvironment(f, table), setFunctionUpvalue(f, n, v).
void registerFunctionProbes(lua_State* state)
{
    // True for a function written in C and false for a Lua function, so a test can tell which kind
    // of reader sits in a class's "__index".
    lua_pushcfunction(state,
                      [](lua_State* L) -> int
                      {
                          lua_pushboolean(L, lua_iscfunction(L, 1));
                          return 1;
                      });
    lua_setglobal(state, "isNativeFunction");
    lua_pushcfunction(state,
                      [](lua_State* L) -> int
                      {
                          // Cutting the stack to two slots puts the new environment on top, where
                          // lua_setfenv takes it from; extra arguments would otherwise be taken in
                          // its place.
                          lua_settop(L, 2);
                          // lua_setfenv pops the table and returns 0 for a value that can have no
                          // environment, which the script sees as false.
                          lua_pushboolean(L, lua_setfenv(L, 1));
                          return 1;
                      });
    lua_setglobal(state, "setFunctionEnvironment");
    lua_pushcfunction(state,
                      [](lua_State* L) -> int
                      {
                          // As above, the value to store must be the top slot, since
                          // lua_setupvalue takes it from there.
                          lua_settop(L, 3);
                          // lua_setupvalue gives the upvalue's name, or null when the function has
                          // fewer than n upvalues; in that case nothing is changed and the script
                          // gets false.
                          lua_pushboolean(L, lua_setupvalue(L, 1, static_cast<int>(lua_tointeger(L, 2))) !=
                                                 nullptr);
                          return 1;
                      });
    lua_setglobal(state, "setFunctionUpvalue");
}

// Checks the class tables that native registration leaves behind: the links between them, the
// tables for properties, and the fields seen through the links.
TEST_F(ClassBridgeTest, NativeRegistrationBuildsTheBaseChainFirst)
{
    // Button is the one class registered here, so the tables for Node and LuaObject checked below
    // must come from walking up Button's own bases.
    factory->addFactory(
        "Button", std::make_shared<ClassBridgeTesting::NodeFactory<ClassBridgeTesting::TestButton>>(&host));

    LuaVar luaObject = host.getClass("LuaObject");
    LuaVar node = host.getClass("Node");
    LuaVar button = host.getClass("Button");
    ASSERT_TRUE(luaObject.isTable());
    ASSERT_TRUE(node.isTable());
    ASSERT_TRUE(button.isTable());
    EXPECT_TRUE(Tovan2::hasLuaClass(host, "Node"));
    // Building a chain covers the bases of the registered class and nothing beside them, so a
    // sibling such as Sprite must stay unknown.
    EXPECT_FALSE(Tovan2::hasLuaClass(host, "Sprite"));
    EXPECT_TRUE(button["__getters"].isTable());
    EXPECT_TRUE(button["__setters"].isTable());
    EXPECT_EQ(button["classname"].toString(), "Button");
    // A class refers to itself under "class". Objects find that field by looking through their
    // class, which is how object.class yields the class table.
    EXPECT_TRUE(button["class"].value() == button);
    EXPECT_TRUE(button["__base"].value() == node);
    EXPECT_TRUE(node["__base"].value() == luaObject);
    // The root has no base; the missing "__base" is what ends a walk up the chain.
    EXPECT_TRUE(luaObject["__base"].isNil());
    // Class tables reach their bases' fields too.
    EXPECT_TRUE(button["getValue"].value().isFunction());
}

TEST_F(ClassBridgeTest, TopMostNativeClassOfScriptClasses)
{
    registerAll();
    run("class('FancyButton', 'Button') class('FancierButton', 'FancyButton') class('Loose')");
    struct Case
    {
        const char* name;
        // The expected native class, or the empty string when the chain holds none.
        const char* native;
    };
    // FancierButton passes two script classes before it meets Button, while a native class is its
    // own answer. Loose exists without a base and Unknown does not exist at all; both give an
    // empty name.
    const Case cases[] = {
        {"FancierButton", "Button"},
        {"FancyButton", "Button"},
        {"Button", "Button"},
        {"Node", "Node"},
        {"Loose", ""},
        {"Unknown", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(callGlobal("getTopMostCppClassName", c.name).toString(), c.native) << c.name;
    // An argument that is not a string gets the empty name as well, not a Lua error.
    EXPECT_EQ(callGlobal("getTopMostCppClassName", 5).toString(), "");
    EXPECT_TRUE(callGlobal("getClass", "Unknown").isNil());
}

TEST_F(ClassBridgeTest, MethodsAndPropertiesResolveUpTheChain)
{
    registerAll();
    // The script property "half" stores nothing of its own: its getter and setter both go through
    // self.value, and so through the native property. This makes a script accessor call a native
    // one in either direction.
    run(R"(
        local Fancy = class('FancyButton', 'Button')
        function Fancy:twice() return 2 * self:getValue() end
        Fancy.__getters.half = function(self) return self.value / 2 end
        Fancy.__setters.half = function(self, v) self.value = v * 2 end
        local Fancier = class('FancierButton', 'FancyButton')
        function Fancier:thrice() return 3 * self.value end
    )");
    LuaVar description = host.doString("return {class = 'FancierButton', value = 4}");
    Tovan2::SmartPtr<Tovan2::FactoryNode> node = factory->createFromLua(description);
    auto* button = ClassBridgeTesting::nodeAs<ClassBridgeTesting::TestButton>(node);
    // Stops the test here when no node was made or it has another class, since the lines below use
    // the pointer.
    ASSERT_NE(button, nullptr);

    LuaVar table = button->getLuaTable();
    host.getGlobals()["object"] = table;
    // With value 4, thrice gives 3 * 4 = 12 and twice gives 2 * 4 = 8. Setting value to 6 makes
    // half 6 / 2 = 3, and setting half to 5 writes 5 * 2 = 10 into value. The order matters, as
    // each step reads what the one before it left.
    run(R"(
        assert(object:thrice() == 12)            -- script class
        assert(object:twice() == 8)              -- its script base
        assert(object:press() == 1)              -- native class
        assert(object.value == 4)                -- native getter of the native base
        object.value = 6                         -- native setter
        assert(object:getValue() == 6)
        assert(object.half == 3)                 -- script getter
        object.half = 5                          -- script setter
        assert(object.value == 10)
        object.note = 'kept'                     -- not a property: stored in the object
        assert(rawget(object, 'note') == 'kept')
        assert(object.class == getClass('FancierButton') and object.classname == 'FancierButton')
        assert(object.missing == nil)
    )");
    // The native object must agree with what the script saw: 10 was written through the script
    // setter, and press was called once.
    EXPECT_EQ(button->value, 10);
    EXPECT_EQ(button->presses, 1);
}

// Objects remember what each key of their class turned out to be; every way scripts change
// classes afterwards must show in the next read or assignment.
TEST_F(ClassBridgeTest, AccessFollowsChangesToClassesAfterUse)
{
    registerAll();
    run(R"(
        local Fancy = class('FancyButton', 'Button')
        Fancy.__getters.size = function(self) return 1 end
    )");
    auto node = factory->createFromLua(host.doString("return {class = 'FancyButton', value = 4}"));
    auto* button = ClassBridgeTesting::nodeAs<ClassBridgeTesting::TestButton>(node);
    ASSERT_NE(button, nullptr);
    host.getGlobals()["object"] = button->getLuaTable();
    // The first chunk's Fancy was local to it, so the classes are fetched again as globals for the
    // chunks that follow. The loop then reads a getter, an absent key, a native property and a
    // method often enough for all four to be learnt before anything changes.
    run(R"(
        Fancy, Node = getClass('FancyButton'), getClass('Node')
        for i = 1, 3 do
            assert(object.size == 1 and object.extra == nil and object.value == 4 and object.press)
        end
    )");
    // Each step changes the classes, then reads (twice: once to learn, once from what was learnt).
    struct Case
    {
        const char* change;
        // An expression placed after "return ". A check that has to assign first therefore wraps
        // its statements in a function that it calls at once.
        const char* check;
    };
    // The cases build on each other and cannot be reordered. A class field beats a getter even
    // from further up: Node.size wins over the getter in Fancy, and removing it brings back the
    // getter's 2. Fields of the "common" table show only until a class on the chain has the same
    // key. With Sprite as the new base, Button's press is gone but value stays. In the last case
    // size has no setter left, so 8 lands in the object itself.
    const Case cases[] = {
        {"Fancy.__getters.size = function() return 2 end", "object.size == 2"},
        {"Fancy.size = 'field'", "object.size == 'field'"},
        {"Fancy.size = nil", "object.size == 2"},
        {"Node.size = 'base'", "object.size == 'base'"},
        {"Node.size = nil", "object.size == 2"},
        {"Node.__getters.extra = function() return 'new' end", "object.extra == 'new'"},
        {"Node.__getters.extra = nil", "object.extra == nil"},
        {"Fancy.__getters.size = nil", "object.size == nil"},
        {"rawget(_G, '__classes').common.shared = 'common'", "object.shared == 'common'"},
        {"Node.shared = 'node'", "object.shared == 'node'"},
        {"class('FancyButton', 'Sprite')", "object.press == nil and object.value == 4"},
        {"Node.__setters.size = function(self, v) rawset(self, 'sized', v) end",
         "(function() object.size = 7 return rawget(object, 'sized') == 7 end)()"},
        {"Node.__setters.size = nil",
         "(function() object.size = 8 return rawget(object, 'size') == 8 end)()"},
    };
    for (const Case& c : cases)
    {
        run(c.change);
        for (int i = 0; i < 2; ++i)
            EXPECT_TRUE(host.doString(std::string("return ") + c.check).toBool()) << c.change;
    }
}

// Assigning a class's "__getters" field replaces an existing key, which no metatable hears of: the
// next read must still go to the new table, for keys read before as well as for keys found absent.
TEST_F(ClassBridgeTest, AReplacedGettersTableServesTheNextRead)
{
    // Needed for isNativeFunction, which the chunk calls before anything else.
    registerFunctionProbes(host.getInterpreter());
    // The first assertion makes sure the native reader is the one under test. The object is a bare
    // table with the class as its metatable, as these getters need no native object. The three
    // keys cover each outcome of the swap: size changes from 1 to 2, colour disappears, and
    // weight, learnt as absent, appears as 5.
    run(R"(
        local Plain = class('PlainScripted')
        assert(isNativeFunction(Plain.__index), 'the native reader serves the class')
        Plain.__getters.size = function() return 1 end
        Plain.__getters.colour = function() return 'red' end
        local object = setmetatable({}, Plain)
        for i = 1, 2 do
            assert(object.size == 1 and object.colour == 'red' and object.weight == nil)
        end
        Plain.__getters = { size = function() return 2 end, weight = function() return 5 end }
        for i = 1, 2 do
            assert(object.size == 2, 'a key read before takes the new getter')
            assert(object.colour == nil, 'a getter the new table lacks is gone')
            assert(object.weight == 5, 'a key found absent before takes the new getter')
        end
    )");
}

// A key found nowhere is remembered as absent only while every table its lookup passed through
// reports new keys; a table linked in by hand, or a getters table put in place by hand, does not.
TEST_F(ClassBridgeTest, AbsentKeysAreNotRememberedThroughTablesThatReportNoNewKeys)
{
    struct Case
    {
        const char* name;
        // Runs before the first read, so the untracked table is already in the path when "late" is
        // looked up.
        const char* link;
        // Runs after "late" has been read twice as nil, adding the key to the plain table behind
        // the class's back.
        const char* late;
    };
    // Where the plain table stands in for getters, the late value is a function that is called for
    // its result; where it stands behind the class itself, the value is read as a field.
    const Case cases[] = {
        {"getters inheriting from a plain table", "setmetatable(Class.__getters, {__index = plain})",
         "plain.late = function() return 'late' end"},
        {"a class inheriting from a plain table", "setmetatable(Class, {__index = plain})",
         "plain.late = 'late'"},
        {"getters replaced by a plain table", "Class.__getters = plain",
         "plain.late = function() return 'late' end"},
    };
    // Gives each case a class name of its own. Declaring a known name again works on the existing
    // class, so a shared name would carry one case's link into the next.
    int index = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Two reads give a reader that wrongly remembers absent keys the chance to do so; the
        // second chunk would then still see nil.
        run("Class = class('Unwatched" + std::to_string(++index) + "') plain = {} " + c.link + R"(
            object = setmetatable({}, Class)
            for i = 1, 2 do assert(object.late == nil) end
        )");
        run(std::string(c.late) + R"(
            for i = 1, 2 do assert(object.late == 'late', 'the key added later is found') end
        )");
    }
}

// Scripts can call the accessors themselves with anything; and with anything put into a class
// reader's upvalues and environment (which scripts cannot reach, but native code could) the calls
// fail or answer wrongly, but never touch memory that is not a table.
TEST_F(ClassBridgeTest, TamperedClassAccessFailsSafely)
{
    registerAll();
    // Supplies testProxy, whose result is handed to the "__newindex" functions where a table is
    // expected.
    LuaTesting::registerTestProxy(host.getInterpreter());
    registerFunctionProbes(host.getInterpreter());
    auto node = factory->createFromLua(host.doString("return {class = 'Button', value = 4}"));
    auto* button = ClassBridgeTesting::nodeAs<ClassBridgeTesting::TestButton>(node);
    ASSERT_NE(button, nullptr);
    host.getGlobals()["object"] = button->getLuaTable();
    // Normal reads come first, so the reader has already learnt these keys when its state is
    // replaced. The new environment offers a number, both booleans and a class table under the
    // keys that are read next, and "new" is missing from it. Upvalues 1 to 3 become the number 5.
    // The results of the reads are ignored on purpose: the test passes if they return or raise an
    // error without bringing the process down.
    run(R"(
        assert(object.value == 4 and object.missing == nil and object.press)
        local proxy = testProxy()
        assert(not pcall(getClass('Button').__newindex, proxy, 'x', 1))
        assert(not pcall(getmetatable(getClass('Node')).__newindex, proxy, 'x', 1))
        local index = getClass('Button').__index
        setFunctionEnvironment(index, {value = 7, press = true, missing = false, other = getClass('Node')})
        for n = 1, 3 do setFunctionUpvalue(index, n, 5) end
        for _, key in ipairs({'value', 'press', 'missing', 'other', 'new'}) do
            pcall(function() return object[key] end)
        end
    )");
}

TEST_F(ClassBridgeTest, ScriptClassDeclarationErrors)
{
    // Button must already be native here, or the first case would be an ordinary script
    // declaration.
    registerAll();
    struct Case
    {
        const char* code;
        const char* message;
    };
    // In the second case class('A', 'B') is accepted although B is not declared yet; it is
    // class('B', 'A') that would close the circle and is refused. Names and bases of the wrong
    // type are refused too, and so is an empty name.
    const Case cases[] = {
        {"class('Button', 'Node')", "is a native class"},
        {"class('A', 'B') class('B', 'A')", "cannot derive from itself"},
        {"class('Self', 'Self')", "cannot derive from itself"},
        {"class(5)", "a class name is expected"},
        {"class('')", "a class name is expected"},
        {"class('C', 7)", "the base must be given by its name"},
    };
    for (const Case& c : cases)
    {
        // The error text of a failed chunk is printed to stdout, so it is captured here both to
        // search it and to keep it out of the test output.
        testing::internal::CaptureStdout();
        // The added "return true" separates the outcomes: a chunk that runs through gives true,
        // and one that raises an error gives nil.
        LuaVar result = host.doString(std::string(c.code) + "\nreturn true");
        std::string output = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(result.isNil()) << c.code;
        EXPECT_NE(output.find(c.message), std::string::npos) << c.code << "\n" << output;
    }
    // A refused base leaves the class as it was.
    run("assert(getClass('B').__base == nil)");
}

// A base is linked by name, so it may be missing when the derived class is declared. This holds
// for native bases and for script bases.
TEST_F(ClassBridgeTest, BaseMayBeDeclaredAfterItsDerivedClass)
{
    // Script classes over native classes that are registered later, and over script classes
    // declared later.
    run(R"(
        class('EarlyButton', 'Button')
        local Late = class('Late', 'LaterBase')
        assert(getClass('LaterBase') == nil)     -- named only, not a class yet
    )");
    // Button becomes a native class only now, after EarlyButton has named it as its base.
    registerAll();
    // Declaring LaterBase completes the chain from Late through LaterBase to Thing, so the native
    // class of Late can be found without declaring Late again. The getter calls self:hello(),
    // which must be found through the same late link.
    run(R"(
        local Base = class('LaterBase', 'Thing')
        function Base:hello() return 'hello' end
        Base.__getters.greeting = function(self) return self:hello() .. ' there' end
        assert(getTopMostCppClassName('Late') == 'Thing')
        assert(getTopMostCppClassName('EarlyButton') == 'Button')
    )");
    LuaVar description = host.doString("return {class = 'Late'}");
    // Late ends in Thing, which is created as a plain object and not as a node, hence the other
    // factory call and the cast from BaseObject.
    std::shared_ptr<Tovan2::BaseObject> object = factory->createObjectFromLua(description);
    auto* thing = dynamic_cast<ClassBridgeTesting::TestThing*>(object.get());
    ASSERT_NE(thing, nullptr);
    host.getGlobals()["object"] = thing->getLuaTable();
    // The object's metatable must be the script class named in the description, not the native
    // class it was built from.
    run("assert(object.greeting == 'hello there' and getmetatable(object) == getClass('Late'))");

    Tovan2::SmartPtr<Tovan2::FactoryNode> node =
        factory->createFromLua(host.doString("return {class = 'EarlyButton'}"));
    auto* button = ClassBridgeTesting::nodeAs<ClassBridgeTesting::TestButton>(node);
    ASSERT_NE(button, nullptr);
    host.getGlobals()["button"] = button->getLuaTable();
    run("button.value = 4 assert(button.value == 4 and button:press() == 1)");
    EXPECT_EQ(button->value, 4);
}

TEST_F(ClassBridgeTest, RunningTheScriptAgainKeepsEveryClass)
{
    registerAll();
    run("local Fancy = class('FancyButton', 'Button') function Fancy:kind() return 'fancy' end");
    // Kept to compare identity: the second run must leave the same table in place, since a new one
    // would cut off the handles and classes that refer to the old.
    LuaVar before = host.getClass("Button");
    host.doFile(corePath, 1);
    EXPECT_TRUE(host.getClass("Button") == before);
    EXPECT_EQ(callGlobal("getTopMostCppClassName", "FancyButton").toString(), "Button");

    // Creating an object after the second run shows that the factory, the script method and the
    // native property still work together. The last assertion below checks that tostring on a
    // plain table does not give the text for deleted objects.
    LuaVar description = host.doString("return {class = 'FancyButton', value = 2}");
    auto node = factory->createFromLua(description);
    ASSERT_TRUE(node);
    host.getGlobals()["object"] =
        ClassBridgeTesting::nodeAs<ClassBridgeTesting::TestNode>(node)->getLuaTable();
    run("assert(object:kind() == 'fancy' and object.value == 2 and tostring({}) ~= '<deleted>')");
}

TEST_F(ClassBridgeTest, ScriptClassesInheritTheNativeText)
{
    registerAll();
    run("class('FancyButton', 'Button') class('Loose')");
    LuaVar description = host.doString("return {class = 'FancyButton'}");
    auto node = factory->createFromLua(description);
    auto* button = ClassBridgeTesting::nodeAs<ClassBridgeTesting::TestButton>(node);
    ASSERT_NE(button, nullptr);
    host.getGlobals()["object"] = button->getLuaTable();
    LuaVar text = host.doString("return tostring(object)");
    // The class is a script class, yet tostring must give exactly what the native toString
    // returns.
    EXPECT_EQ(text.toString(), button->toString());
    // A class without any native text prints as a plain table.
    LuaVar loose = host.doString("return tostring(setmetatable({}, getClass('Loose')))");
    // rfind with position 0 can match only at the start, so this tests for a prefix; the address
    // after it differs from run to run.
    EXPECT_EQ(loose.toString().rfind("table: ", 0), 0u) << loose.toString();
}

TEST_F(ClassBridgeTest, CopySetupTableCopiesNestedSetupsFirstAndSkipsReservedFields)
{
    registerAll();
    // Scripts may extend a native class with properties of their own.
    run(R"(
        getClass('Button').__setters.label = function(self, text) rawset(self, 'shown', '[' .. text .. ']') end
    )");
    // The tables are copied from the innermost outwards and later values win: a is set once and
    // stays 'inner', c is overwritten by 'middle', and b is overwritten twice and ends as 'outer'.
    // The label goes through the setter above, so 'Play' is stored as '[Play]' under "shown". The
    // string under "__cpp" must not replace the object's own link.
    LuaVar description = host.doString(R"(
        inner = {a = 'inner', b = 'inner', c = 'inner'}
        return {class = 'Button', value = 3, label = 'Play', b = 'outer',
                setup = {setup = inner, b = 'middle', c = 'middle'}, __cpp = 'forged'}
    )");
    auto node = factory->createFromLua(description);
    auto* button = ClassBridgeTesting::nodeAs<ClassBridgeTesting::TestButton>(node);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->value, 3);
    host.getGlobals()["object"] = button->getLuaTable();
    run(R"(
        assert(object.a == 'inner' and object.b == 'outer' and object.c == 'middle')
        assert(rawget(object, 'shown') == '[Play]' and rawget(object, 'label') == nil)
        assert(type(rawget(object, '__cpp')) == 'userdata')
        assert(rawget(object, 'class') == nil and rawget(object, 'setup') == nil)
    )");
    // Going from the Lua table back to the native side must reach the same button, which would
    // fail if the description's "__cpp" had been copied.
    EXPECT_EQ(dynamic_cast<ClassBridgeTesting::TestButton*>(button->getLuaTable().toInterface()), button);
}

TEST_F(ClassBridgeTest, CyclicSetupChainsEnd)
{
    registerAll();
    // The setup leads to a second table whose own setup is the first one again. The copy has to
    // stop there and still take x from the first table and init from the second.
    LuaVar description = host.doString(R"(
        local loop = {x = 1}
        loop.setup = {setup = loop, init = function() end}
        return {class = 'Node', setup = loop}
    )");
    auto node = factory->createFromLua(description);
    ASSERT_TRUE(node);
    host.getGlobals()["object"] =
        ClassBridgeTesting::nodeAs<ClassBridgeTesting::TestNode>(node)->getLuaTable();
    run("assert(object.x == 1 and type(rawget(object, 'init')) == 'function')");
}

// A chain that repeats or grows too long is logged, but the object is still created and its label
// is set exactly once.
TEST_F(ClassBridgeTest, SetupChainsThatComeBackOrRunTooDeepAreReported)
{
    registerAll();
    // Counts how often the copy of the fields sets "label".
    run("getClass('Button').__setters.label = function(self) labels = (labels or 0) + 1 end");
    struct Case
    {
        const char* chunk;
        const char* logged;
    };
    // The first chain returns to a nested table. In the second the description is its own setup,
    // and its log line names the class as well. In the third the description and s1 to s31 make 32
    // tables, so s32 is the first one beyond the limit.
    const Case cases[] = {
        {"local loop = {name = 'loop', label = 'x'}; loop.setup = {setup = loop}; "
         "return {class = 'Button', setup = loop}",
         "Lua setup 'loop' contains itself"},
        {"local loop = {class = 'Button', name = 'self', label = 'x'}; loop.setup = loop; return loop",
         "Lua setup 'self' of class Button contains itself"},
        {"local top = {name = 's1'}; local d = top; for i = 2, 10000 do local s = {name = 's' .. i}; "
         "d.setup = s; d = s end; d.init = function() end; return {class = 'Button', label = 'x', setup = "
         "top}",
         "Lua setup 's32' lies more than 32 levels deep"},
    };
    for (const Case& c : cases)
    {
        // The counter is a Lua global that outlives a case, so it starts again from zero for each
        // one.
        run("labels = 0");
        LuaVar description = host.doString(c.chunk);
        testing::internal::CaptureStderr();
        auto node = factory->createFromLua(description);
        const std::string log = testing::internal::GetCapturedStderr();
        // The problem is reported without refusing the object: a node must come back in spite of
        // the log line.
        EXPECT_TRUE(node) << c.chunk;
        EXPECT_NE(log.find(c.logged), std::string::npos) << c.chunk << "\n" << log;
        // Zero would mean that the fields were dropped along with the bad chain, and two that a
        // repeated table was copied again.
        EXPECT_EQ(host.doString("return labels").toInt(), 1) << c.chunk;
    }
}

} // namespace
