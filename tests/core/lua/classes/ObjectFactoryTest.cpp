// Creating objects by class name, from Lua descriptions and property nodes, including classes that
// exist only in Lua.
#include "tests/core/lua/classes/ClassBridgeSupport.h"

#include <functional>

namespace
{

using ClassBridgeTesting::ClassBridgeTest;
using ClassBridgeTesting::nodeAs;
using ClassBridgeTesting::TestButton;
using ClassBridgeTesting::TestNode;
using ClassBridgeTesting::TestSprite;
using ClassBridgeTesting::TestThing;
using Tovan2::LuaVar;
using Tovan2::PropertyNode;
using Tovan2::SmartPtr;

// Builds the smallest property node the creation tests need: a name, the class name as its type,
// and one "value" property. The value is added even when the caller leaves it at 0, so nodes meant
// only to provoke a report carry it as well.
std::shared_ptr<PropertyNode> propertyNode(const std::string& name, const std::string& type, float value = 0)
{
    auto node = std::make_shared<PropertyNode>(name, type);
    node->add(std::make_shared<Tovan2::PropertyValue>("value", value));
    return node;
}

// Records the arguments of each "init" call of the class in the global "calls".
const char* const kRecordInit = R"(
    calls = {}
    function recordInit(class)
        class.init = function(self, ...)
            table.insert(calls, {self = self, count = select('#', ...), description = ...})
        end
    end
)";

// Both routes must end in the same kind of object, but they call "init" differently: creation from
// Lua passes the description as the single argument, creation from properties passes nothing.
TEST_F(ClassBridgeTest, NativeClassFromLuaAndFromProperties)
{
    registerAll();
    run(kRecordInit);
    // This has to come before any object is made, because recordInit replaces the class's "init"
    // and only later creations reach the recorder.
    run("recordInit(getClass('Button'))");

    LuaVar description = host.doString("return {class = 'Button', value = 3}");
    SmartPtr<Tovan2::FactoryNode> fromLua = factory->createFromLua(description);
    auto* button = nodeAs<TestButton>(fromLua);
    ASSERT_NE(button, nullptr);
    // The returned pointer is the sole owner. A count of 2 would mean that the factory, or the Lua
    // side, had kept a counted reference and the object would outlive its caller.
    EXPECT_EQ(button->refCount(), 1);
    EXPECT_EQ(button->value, 3);
    EXPECT_TRUE(button->getLuaTable().getMetatable() == host.getClass("Button"));

    SmartPtr<Tovan2::FactoryNode> fromProperties = factory->createNode(propertyNode("b1", "Button", 2.5f));
    auto* other = nodeAs<TestButton>(fromProperties);
    ASSERT_NE(other, nullptr);
    // 2.5 has an exact binary form, so the value survives the way through float and can be
    // compared with plain equality. A value such as 0.1f would not equal the double 0.1.
    EXPECT_EQ(other->value, 2.5);

    host.getGlobals()["first"] = button->getLuaTable();
    host.getGlobals()["second"] = other->getLuaTable();
    host.getGlobals()["description"] = description;
    // The recorder takes its count from select('#', ...), which tells a call without arguments (0)
    // from a call with an explicit nil (1). Comparing the descriptions checks table identity:
    // "init" receives the caller's own table and not a copy with equal contents.
    run(R"(
        assert(#calls == 2)
        assert(calls[1].self == first and calls[1].count == 1 and calls[1].description == description)
        assert(calls[2].self == second and calls[2].count == 0)
        assert(first:press() == 1 and second.value == 2.5)
    )");
}

// FancierButton derives from FancyButton, which derives from Button, and only Button has a native
// factory. The C++ object is therefore a TestButton, while its metatable must be that of the class
// asked for and not that of the base which supplied the factory.
TEST_F(ClassBridgeTest, LuaClassIsMadeByItsNearestNativeBase)
{
    registerAll();
    run(kRecordInit);
    // The two Lua levels carry different things: "fancy" sits on the middle class and the recorder
    // on the last one. With value 7, first:fancy() has to find the inherited method and read the
    // native field through self, giving 'fancy 7'.
    run(R"(
        local Fancy = class('FancyButton', 'Button')
        function Fancy:fancy() return 'fancy ' .. self.value end
        recordInit(class('FancierButton', 'FancyButton'))
    )");
    LuaVar description = host.doString("return {class = 'FancierButton', value = 7}");
    SmartPtr<Tovan2::FactoryNode> node = factory->createFromLua(description);
    auto* button = nodeAs<TestButton>(node);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->value, 7);
    EXPECT_TRUE(button->getLuaTable().getMetatable() == host.getClass("FancierButton"));

    SmartPtr<Tovan2::FactoryNode> fromProperties = factory->createNode(propertyNode("f", "FancierButton", 1));
    auto* other = nodeAs<TestButton>(fromProperties);
    ASSERT_NE(other, nullptr);
    EXPECT_TRUE(other->getLuaTable().getMetatable() == host.getClass("FancierButton"));

    host.getGlobals()["first"] = button->getLuaTable();
    host.getGlobals()["second"] = other->getLuaTable();
    host.getGlobals()["description"] = description;
    run(R"(
        assert(#calls == 2)
        assert(calls[1].self == first and calls[1].count == 1 and calls[1].description == description)
        assert(calls[2].self == second and calls[2].count == 0)
        assert(first:fancy() == 'fancy 7' and first:press() == 1)
        assert(second:fancy() == 'fancy 1')
    )");
}

TEST_F(ClassBridgeTest, DescriptionWithoutTextClassMakesASprite)
{
    registerAll();
    const char* const descriptions[] = {"{}", "{class = 5}", "{class = true}", "{class = {}}"};
    // The four cases are a missing "class", a number, a boolean and a table. The number matters
    // because Lua readily converts 5 to "5": taken as text it would be looked up as a class name
    // instead of falling back to the sprite.
    for (const char* text : descriptions)
    {
        SmartPtr<Tovan2::FactoryNode> node =
            factory->createFromLua(host.doString(std::string("return ") + text));
        EXPECT_NE(nodeAs<TestSprite>(node), nullptr) << text;
    }
}

TEST_F(ClassBridgeTest, SharedObjectsFromLuaAndFromProperties)
{
    registerAll();
    run(kRecordInit);
    // Thing and MyThing each get their own recorder. Making one object of each must give exactly
    // two calls in the end, so the recorder of Thing must not also run for the MyThing object.
    run("recordInit(getClass('Thing')) recordInit(class('MyThing', 'Thing'))");

    std::shared_ptr<Tovan2::BaseObject> fromLua =
        factory->createObjectFromLua(host.doString("return {class = 'MyThing'}"));
    auto* thing = dynamic_cast<TestThing*>(fromLua.get());
    ASSERT_NE(thing, nullptr);
    // The origin field tells which of the factory's two routes built the object, "lua" here and
    // "properties" below. The dynamic type alone could not show that.
    EXPECT_EQ(thing->origin, "lua");
    EXPECT_TRUE(thing->getLuaTable().getMetatable() == host.getClass("MyThing"));

    std::shared_ptr<Tovan2::BaseObject> fromProperties = factory->createObject(propertyNode("t", "Thing"));
    auto* other = dynamic_cast<TestThing*>(fromProperties.get());
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->origin, "properties");

    // Objects without a Lua face are made all the same.
    EXPECT_TRUE(factory->createObjectFromLua(host.doString("return {class = 'Plain'}")));
    EXPECT_TRUE(factory->createObject(propertyNode("p", "Plain")));
    // The counts follow the order of creation: MyThing came from Lua with its description, Thing
    // from properties with no argument. The two Plain objects made in between add no calls.
    run("assert(#calls == 2 and calls[1].count == 1 and calls[2].count == 0)");
}

TEST_F(ClassBridgeTest, UnknownTypesAreReported)
{
    registerAll();
    // One Lua class for each situation: Loose has no native base at all, LooseButton leads to a
    // node class and LooseThing to a shared object class. The last two do have a native base, so
    // they fail only when asked for as the other kind.
    run("class('Loose') class('LooseButton', 'Button') class('LooseThing', 'Thing')");
    struct Case
    {
        // Reducing the result to bool lets one table hold creators that return a SmartPtr and
        // creators that return a shared_ptr.
        std::function<bool()> create; // true when an object came back
        const char* report;           // expected in the message box text; empty: no message box
    };
    // The expected texts are searched for inside the output, so an entry may stop early: "Type not
    // found: Loose in Lua " leaves out the printed description that follows. The first entry
    // spells such a description out in full, with its tab and line breaks.
    const Case cases[] = {
        {[&] { return bool(factory->createFromLua(host.doString("return {class = 'Nope'}"))); },
         "Type not found: Nope in Lua {\n\t\"class\" = \"Nope\"\n}\n"},
        {[&] { return bool(factory->createNode(propertyNode("n1", "Nope"))); }, "Type not found: Nope\n"},
        {[&] { return bool(factory->createObject(propertyNode("n1", "Nope"))); },
         "Type not found: Nope in n1 (Check: Nope)"},
        {[&] { return bool(factory->createObjectFromLua(host.doString("return {class = 'Loose'}"))); },
         "Type not found: Loose in Lua "},
        // A native class, or a class derived from one, asked for as the other kind.
        {[&] { return bool(factory->createObjectFromLua(host.doString("return {class = 'Button'}"))); },
         "Type not found: Button in Lua "},
        {[&] { return bool(factory->createObjectFromLua(host.doString("return {class = 'LooseButton'}"))); },
         "Type not found: LooseButton in Lua "},
        {[&] { return bool(factory->createNode(propertyNode("t", "LooseThing"))); },
         "Type not found: LooseThing\n"},
        // Not a class name at all: nothing to report.
        {[&] { return bool(factory->createObjectFromLua(host.doString("return {class = 5}"))); }, ""},
        {[&] { return bool(factory->createObjectFromLua(host.doString("return {}"))); }, ""},
        {[&] { return bool(factory->createObjectFromLua(LuaVar())); }, ""},
        {[&] { return bool(factory->createNode(nullptr)); }, ""},
        {[&] { return bool(factory->createObject(nullptr)); }, ""},
    };
    for (const Case& c : cases)
    {
        testing::internal::CaptureStderr();
        bool created = c.create();
        std::string shown = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(created) << c.report;
        // An expected report must appear with "[] " directly before it. For an empty one the whole
        // of stderr has to be empty, so a message with any other wording fails the case too.
        if (*c.report)
            EXPECT_NE(shown.find(std::string("[] ") + c.report), std::string::npos) << shown;
        else
            EXPECT_EQ(shown, "");
    }
}

// A description with a huge list shows only its beginning and how much it leaves out, for nodes
// and for shared objects alike.
TEST_F(ClassBridgeTest, UnknownTypeShowsTheBeginningOfAHugeDescription)
{
    registerAll();
    // The list becomes element 1 of the description, next to "class". Printed in full, the digits
    // of its 200000 values alone would take more than a million characters.
    LuaVar description =
        host.doString("local list = {} for i = 1, 200000 do list[i] = i end return {class = 'Nope', list}");
    const std::function<bool()> creations[] = {
        [&] { return bool(factory->createFromLua(description)); },
        [&] { return bool(factory->createObjectFromLua(description)); },
    };
    for (const auto& create : creations)
    {
        testing::internal::CaptureStderr();
        EXPECT_FALSE(create());
        const std::string shown = testing::internal::GetCapturedStderr();
        // Calling rfind with position 0 can only match at the very start, which makes it a prefix
        // test that does not search the rest of the text.
        EXPECT_EQ(shown.rfind("[] Type not found: Nope in Lua {\n", 0), 0u) << shown.substr(0, 200);
        // The whole output, report line and note about left out entries included, must fit into
        // 2148 characters.
        EXPECT_LE(shown.size(), 2048u + 100u);
        EXPECT_NE(shown.find(" entries left out]\n"), std::string::npos) << shown.substr(0, 200);
    }
}

// The three steps break the script side further and further, and the replaced globals stay
// replaced, so their order matters. FancyButton is declared first, while the class system still
// works.
TEST_F(ClassBridgeTest, ScriptErrorsYieldNilWhileCreationGoesOn)
{
    registerAll();
    run("class('FancyButton', 'Button') getClass('Button').init = function() error('init failed') end");

    // Lua errors show up on stdout and the "Type not found" message on stderr. Googletest allows
    // one active capture per stream, so each capture is fetched before the next one on that stream
    // begins.
    testing::internal::CaptureStdout();
    SmartPtr<Tovan2::FactoryNode> node = factory->createFromLua(host.doString("return {class = 'Button'}"));
    std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(nodeAs<TestButton>(node), nullptr);
    EXPECT_NE(output.find("init failed"), std::string::npos) << output;

    // A failing getClass: the object is made without a class.
    run("getClass = function() error('no classes today') end");
    testing::internal::CaptureStdout();
    SmartPtr<Tovan2::FactoryNode> bare =
        factory->createFromLua(host.doString("return {class = 'FancyButton'}"));
    output = testing::internal::GetCapturedStdout();
    // This is an ASSERT because the next line dereferences the pointer. The native base of
    // FancyButton is still found at this point, so a TestButton is made although its class cannot
    // be fetched.
    ASSERT_NE(nodeAs<TestButton>(bare), nullptr);
    EXPECT_TRUE(nodeAs<TestButton>(bare)->getLuaTable().getMetatable().isNil());
    EXPECT_NE(output.find("no classes today"), std::string::npos);

    // A failing getTopMostCppClassName: a class without a factory is not found.
    run("getTopMostCppClassName = function() error('lookup failed') end");
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    SmartPtr<Tovan2::FactoryNode> none =
        factory->createFromLua(host.doString("return {class = 'FancyButton'}"));
    std::string shown = testing::internal::GetCapturedStderr();
    output = testing::internal::GetCapturedStdout();
    // FancyButton has no factory of its own, so without the lookup of its native base nothing can
    // make it. The failure shows twice: as the Lua error and as the usual report of an unknown
    // type.
    EXPECT_FALSE(none);
    EXPECT_NE(output.find("lookup failed"), std::string::npos);
    EXPECT_NE(shown.find("Type not found: FancyButton"), std::string::npos);
}

TEST_F(ClassBridgeTest, InitMayOutliveItsObjectsOtherReferences)
{
    registerAll();
    // The init keeps the table; the object stays alive for the whole call and after it as returned.
    run("kept = nil getClass('Node').init = function(self) kept = self end");
    SmartPtr<Tovan2::FactoryNode> node = factory->createFromLua(host.doString("return {class = 'Node'}"));
    ASSERT_TRUE(node);
    // The global "kept" holds the object's Lua table, and that does not count as a reference to
    // the native object. The returned pointer is the only owner.
    EXPECT_EQ(nodeAs<TestNode>(node)->refCount(), 1);
    TestNode* raw = nodeAs<TestNode>(node);
    EXPECT_TRUE(host.getGlobal("kept") == raw->getLuaTable());
    // Dropping the last reference destroys the object, so raw dangles from here on. The table
    // lives on in "kept" and must now read as deleted.
    node.reset();
    run("assert(kept.__cpp == '<deleted>')");
}

TEST_F(ClassBridgeTest, ClassNamesOfBothKinds)
{
    registerAll();
    LuaVar names = factory->getCppClassNames();
    int count = 0;
    for (auto entry = names.begin(); entry != names.end(); ++entry, ++count)
        EXPECT_TRUE(entry.value().isBoolean() && entry.value().toBool()) << entry.key().toString();
    // Together with the loop over the five names below, the exact count shows that no other name
    // is listed.
    EXPECT_EQ(count, 5);
    for (const char* name : {"Node", "Button", "Sprite", "Thing", "Plain"})
        EXPECT_TRUE(names[name].toBool()) << name;

    run(R"(
        local names = tovan.getCppClassNames()
        assert(names.Button == true and names.Thing == true and names.LuaObject == nil)
        assert(names ~= tovan.getCppClassNames())   -- a new table each time
    )");

    // The published function outlives the factory without reaching it.
    factory.reset();
    run("assert(tovan.getCppClassNames() == nil)");
}

// This test leaves out registerAll, so the factories added here are the only ones for "Node" and
// the registration counts start from nothing.
TEST_F(ClassBridgeTest, FactoriesAreReplacedAndRegisteredWithTheHost)
{
    auto first = std::make_shared<ClassBridgeTesting::NodeFactory<TestNode>>(&host);
    auto second = std::make_shared<ClassBridgeTesting::NodeFactory<TestButton>>(&host);
    factory->addFactory("Node", first);
    factory->addFactory("Node", second);
    EXPECT_EQ(first->registrations, 1);
    // Replacing a factory registers the new one with the host as well, even though the name was
    // already taken. The first one is not registered again.
    EXPECT_EQ(second->registrations, 1);
    SmartPtr<Tovan2::FactoryNode> node = factory->createFromLua(host.doString("return {class = 'Node'}"));
    EXPECT_NE(nodeAs<TestButton>(node), nullptr);

    // An empty factory takes the name away.
    factory->addFactory("Node", nullptr);
    EXPECT_FALSE(factory->getCppClassNames()["Node"].toBool());

    // Without a host nothing is registered, and nothing can be made in Lua.
    Tovan2::ObjectFactory hostless(nullptr);
    auto third = std::make_shared<ClassBridgeTesting::NodeFactory<TestNode>>(nullptr);
    hostless.addFactory("Node", third);
    EXPECT_EQ(third->registrations, 0);
    EXPECT_TRUE(hostless.getCppClassNames().isNil());
    // Creation from properties needs no Lua state, so a factory without a host still makes the
    // node and applies its value of 4.
    SmartPtr<Tovan2::FactoryNode> plain = hostless.createNode(propertyNode("n", "Node", 4));
    ASSERT_NE(nodeAs<TestNode>(plain), nullptr);
    EXPECT_EQ(nodeAs<TestNode>(plain)->value, 4);
}

} // namespace

namespace
{

// Without the script class system registration and creation still work, the objects only lack
// their classes; every missing global is reported as a Lua error, none reaches native code.
TEST(ObjectFactoryWithoutClassSystem, RegistersAndCreatesWithoutClasses)
{
    // This is a plain TEST without the fixture, so it sets the variable itself. The last argument
    // overwrites a value that is already there.
    setenv("LARKSPUR_HEADLESS", "1", 1);
    Tovan2::LuaState host;
    lua_State* L = host.getInterpreter();
    // The capture begins before the factory exists because registering a class can already print
    // Lua errors, not only creating the object.
    testing::internal::CaptureStdout();
    {
        // The inner block ends the node first, then the factory, both while the host is still
        // open. The checks after it therefore cover their destruction as well.
        Tovan2::ObjectFactory factory(&host);
        factory.addFactory("Node", std::make_shared<ClassBridgeTesting::NodeFactory<TestNode>>(&host));
        SmartPtr<Tovan2::FactoryNode> node = factory.createFromLua(host.doString("return {class = 'Node'}"));
        ASSERT_NE(nodeAs<TestNode>(node), nullptr);
        EXPECT_TRUE(nodeAs<TestNode>(node)->getLuaTable().getMetatable().isNil());
        EXPECT_TRUE(nodeAs<TestNode>(node)->getLuaTable().getCpp().isLightUserdata());
        EXPECT_FALSE(Tovan2::hasLuaClass(host, "Node"));
    }
    std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("stack traceback"), std::string::npos);
    // The test pushes nothing itself, so the stack must be empty: neither the failed calls nor the
    // destruction may leave a value or an error message behind.
    EXPECT_EQ(lua_gettop(L), 0);
}

} // namespace
