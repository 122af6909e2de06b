// Nodes built from property files and Lua descriptions, saved back to Lua, reset, and ticked
// through their Lua "onTick".
#include "tests/core/node/NodeTestSupport.h"

#include "engine/core/object/NodeFactory.h"
#include "engine/core/property/PropertyStore.h"
#include "engine/core/property/PropertyValue.h"

namespace
{

using NodeTesting::NodeTest;
using NodeTesting::TrackedNode;
using Tovan2::GameNode;
using Tovan2::LuaVar;
using Tovan2::PropertyNode;
using Tovan2::PropertyStore;
using Tovan2::SmartPtr;

// Checks the ways a game node takes on a description and gives it back: XML or a Lua chunk passes
// through the factory, or goes straight into loadFromProperties or set on an existing node. The
// tests then compare fields, child order, reference counts and log output. The fixture's helpers
// hand the made node over in a SmartPtr, which most callers store in root. Scripts and native code
// share one Lua host, so globals published or defined by one step are there for the next.
class GameNodeDescriptionTest : public NodeTest
{
protected:
    // The first node of the document, created through the object factory.
    SmartPtr<GameNode> nodeFromXml(const std::string& xml)
    {
        PropertyStore store;
        EXPECT_TRUE(store.parseText(xml)) << xml;
        // Guards the index below. A document without elements gives a null pointer, which callers
        // catch with ASSERT_TRUE.
        if (store.getChildren().size() == 0)
            return nullptr;
        SmartPtr<Tovan2::FactoryNode> created = factory->createNode(store.getChildren()[0]);
        // The cast gives null when the factory made nothing or made something that is no GameNode.
        // The new SmartPtr takes its reference before created drops its own, so the node survives
        // the return with a count of 1.
        return SmartPtr<GameNode>(dynamic_cast<GameNode*>(created.get()));
    }

    // A node of the class made from the description chunk ("return {...}").
    SmartPtr<GameNode> nodeFromLua(const std::string& chunk)
    {
        // The chunk has to return the description table, since only its result reaches the
        // factory.
        LuaVar description = host.doString(chunk);
        SmartPtr<Tovan2::FactoryNode> created = factory->createFromLua(description);
        return SmartPtr<GameNode>(dynamic_cast<GameNode*>(created.get()));
    }

    std::string className(GameNode* node)
    {
        LuaVar table = node->getLuaTable();
        return LuaVar(table["classname"]).toString();
    }
};

TEST_F(GameNodeDescriptionTest, TreeFromAPropertyFile)
{
    // The outer root element only wraps the document; the node that is built is its first child,
    // "scene".
    root = nodeFromXml(R"(<root>
        <TrackedNode id="scene" name="scene" x="10" y="-2.5" tag="#10" visible="false" suspended="yes">
            <Vector id="children">
                <GameNode name="back"/>
                <Integer>5</Integer>
                <TrackedNode name="front" tag="0x1F">
                    <Vector id="children"><TrackedNode name="leaf" visible="false_"/></Vector>
                </TrackedNode>
            </Vector>
        </TrackedNode></root>)");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->getName(), "scene");
    EXPECT_EQ(root->getLocation(), Tovan2::Point_t<float>(10, -2.5f));
    // A leading # marks a hexadecimal number: "#10" is 1 * 16 + 0 = 16.
    EXPECT_EQ(root->getTag(), 16);
    EXPECT_FALSE(root->isVisible());
    EXPECT_TRUE(root->isSuspended());
    EXPECT_EQ(root->refCount(), 1);
    // The number in the vector describes no node and is passed over.
    EXPECT_EQ(childNames(root.get()), "back front");
    GameNode* front = root->findChild("front", false);
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(front->getTag(), 31);
    // Only the parent's child list holds the node; the temporary references taken while it was
    // built are gone.
    EXPECT_EQ(front->refCount(), 1);
    EXPECT_EQ(className(root->firstChild()), "GameNode");
    // The element was a TrackedNode, yet Lua sees the class GameNode: the native type and the Lua
    // class name need not agree.
    EXPECT_EQ(className(front), "GameNode");
    // The leaf is a grandchild of root, so the search has to go below the direct children, which
    // the second argument asks for.
    GameNode* leaf = root->findChild("leaf", true);
    ASSERT_NE(leaf, nullptr);
    EXPECT_TRUE(leaf->isVisible()) << "only a text of exactly \"false\" is false";
}

TEST_F(GameNodeDescriptionTest, TagTextGoesThroughTheEngineIntegerReader)
{
    struct Case
    {
        const char* text;
        int tag;
    };
    // Each text is read as far as it makes a number: "12abc" stops at 12, "2.9" at 2, and "abc"
    // gives 0. A leading zero does not mean octal, so "010" is 10. Values beyond the signed range
    // wrap in 32 bits, so 0xFFFFFFFF and 4294967295 both become -1.
    const Case cases[] = {
        {"12", 12},  {"#10", 16}, {"0x10", 16}, {"0XfF", 255},      {"12abc", 12},      {"  -7", -7},
        {"010", 10}, {"", 0},     {"abc", 0},   {"0xFFFFFFFF", -1}, {"4294967295", -1}, {"2.9", 2},
    };
    for (const Case& test : cases)
    {
        auto node = std::make_shared<PropertyNode>("n", "TrackedNode");
        node->add(std::make_shared<Tovan2::PropertyValue>("tag", "String", test.text));
        SmartPtr<GameNode> made(new TrackedNode());
        // Starts from a tag that no case expects, so the cases that end at 0 prove that the tag
        // was written and not just left at its default.
        made->setTag(99);
        made->loadFromProperties(node.get());
        EXPECT_EQ(made->getTag(), test.tag) << '"' << test.text << '"';
    }
}

TEST_F(GameNodeDescriptionTest, PropertyChildrenReplaceAndLuaChildrenAdd)
{
    root = new TrackedNode("root");
    addNode(root.get(), "old");
    PropertyStore store;
    ASSERT_TRUE(store.parseText(R"(<root><Node id="n"><Vector id="children">
        <TrackedNode name="p1"/><TrackedNode name="p2"/></Vector></Node></root>)"));
    root->loadFromProperties(store.getNode("n").get());
    EXPECT_EQ(childNames(root.get()), "p1 p2");
    // Loading a children vector first lets go of the existing children. "old" was held by the list
    // alone, so it is destroyed.
    EXPECT_EQ(joined(NodeTesting::destroyedNames()), "old");

    // Unlike the property file, set appends behind p1 and p2. The string 'skip' describes no node
    // and is passed over, while the first entry shows that a child needs no class key.
    root->set(
        host.doString("return {children = {{name = 'l1'}, 'skip', {class = 'GameNode', name = 'l2'}}}"));
    EXPECT_EQ(childNames(root.get()), "p1 p2 l1 l2");
    // A missing property node changes nothing.
    root->loadFromProperties(nullptr);
    EXPECT_EQ(childNames(root.get()), "p1 p2 l1 l2");
}

TEST_F(GameNodeDescriptionTest, ChildDescriptionThatContainsItsParentIsLeftOut)
{
    testing::internal::CaptureStderr();
    // The table refers to itself twice, directly among its children and again under "last". Both
    // references are dropped and the siblings around them are kept; following either would never
    // end.
    root = nodeFromLua(
        "local loop = {class = 'GameNode', name = 'loop'}; "
        "loop.children = {{name = 'first'}, loop, {name = 'last', children = {loop}}}; return loop");
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(root);
    EXPECT_EQ(childNames(root.get()), "first last");
    EXPECT_EQ(root->findChild("last", false)->firstChild(), nullptr);
    EXPECT_NE(log.find("Error: the Lua description 'loop' of class GameNode contains itself"),
              std::string::npos)
        << log;
}

TEST_F(GameNodeDescriptionTest, DescriptionKeysOfTheWrongTypeAreSkipped)
{
    struct Case
    {
        const char* description;
        const char* name;
        float x, y;
        int tag;
        bool visible, suspended;
    };
    // The first values repeat what the loop sets beforehand, so a skipped key shows up as an
    // unchanged field. Types are not converted: the string '5' is no number here and 0 is no
    // boolean. Fractions are cut towards zero, so -2.7 gives -2, not -3.
    const Case cases[] = {
        {"{}", "start", 1, 2, 3, true, false},
        {"{name = 'n', x = 5, y = -6, tag = 7, visible = false, suspended = true}", "n", 5, -6, 7, false,
         true},
        {"{x = '5', y = true, tag = '7', visible = 0, suspended = 'yes', name = 4}", "start", 1, 2, 3, true,
         false},
        {"{tag = 2.7}", "start", 1, 2, 2, true, false},
        {"{tag = -2.7}", "start", 1, 2, -2, true, false},
    };
    for (const Case& test : cases)
    {
        SmartPtr<TrackedNode> node(new TrackedNode("start"));
        node->setLocation(1, 2);
        node->setTag(3);
        node->set(host.doString(std::string("return ") + test.description));
        EXPECT_EQ(node->getName(), test.name) << test.description;
        EXPECT_EQ(node->getLocation(), Tovan2::Point_t<float>(test.x, test.y)) << test.description;
        EXPECT_EQ(node->getTag(), test.tag) << test.description;
        EXPECT_EQ(node->isVisible(), test.visible) << test.description;
        EXPECT_EQ(node->isSuspended(), test.suspended) << test.description;
    }
}

TEST_F(GameNodeDescriptionTest, SettersRunVirtually)
{
    SmartPtr<TrackedNode> node(new TrackedNode());
    // With this switch the overridden setter doubles x, so 4 becomes 8 and 1.5 becomes 3. A loader
    // that wrote the field without calling the setter would leave 4 and 1.5.
    node->doubleX = true;
    node->set(host.doString("return {x = 4}"));
    EXPECT_EQ(node->getX(), 8);
    auto properties = std::make_shared<PropertyNode>("n", "TrackedNode");
    properties->add(std::make_shared<Tovan2::PropertyValue>("x", 1.5f));
    node->loadFromProperties(properties.get());
    EXPECT_EQ(node->getX(), 3);
}

TEST_F(GameNodeDescriptionTest, SaveWritesOnlyWhatDiffers)
{
    root = nodeFromLua("return {class = 'GameNode'}");
    LuaVar saved;
    // Ties the variable to the host without giving it a value. saveToLua then has to create the
    // table itself, which the isTable check confirms.
    saved.reset(&host);
    root->saveToLua(saved);
    ASSERT_TRUE(saved.isTable());
    EXPECT_EQ(saved.countElements(), 1);
    EXPECT_EQ(LuaVar(saved["class"]).toString(), "GameNode");

    root->set(host.doString("return {name = 'n', x = 3, tag = -1, visible = false, suspended = true}"));
    LuaVar again = host.newTable();
    // A key that is already in the table must survive, since saveToLua adds to a table it is
    // given. y was never set, so it stays out of the result.
    again["keep"] = 1;
    root->saveToLua(again);
    setGlobal("saved", again);
    run(R"(
        assert(saved.keep == 1 and saved.class == 'GameNode' and saved.name == 'n')
        assert(saved.x == 3 and saved.y == nil and saved.tag == -1)
        assert(saved.visible == false and saved.suspended == true)
    )");

    // What is saved builds the same node again.
    SmartPtr<Tovan2::FactoryNode> copy = factory->createFromLua(again);
    auto* node = dynamic_cast<GameNode*>(copy.get());
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getName(), "n");
    EXPECT_EQ(node->getTag(), -1);
    EXPECT_FALSE(node->isVisible());
}

TEST_F(GameNodeDescriptionTest, ResetEmptiesTheNodeAndItsOnTick)
{
    SmartPtr<TrackedNode> node(new TrackedNode());
    node->set(host.doString("return {name = 'n', x = 1, y = 2, tag = 3, visible = false, suspended = true, "
                            "onTick = function() end}"));
    node->setObsolete(true);
    node->callOnTick(0);
    // An empty value removes the callback and turns the lookup off, so the check after reset
    // proves that reset turned it on again.
    node->setOnTick(LuaVar(&host));
    EXPECT_FALSE(node->isOnTickEnabled());
    node->reset();
    EXPECT_EQ(node->getName(), "");
    EXPECT_EQ(node->getLocation(), Tovan2::Point_t<float>(0, 0));
    EXPECT_EQ(node->getTag(), 0);
    EXPECT_TRUE(node->isVisible());
    EXPECT_FALSE(node->isSuspended());
    EXPECT_FALSE(node->isObsolete());
    EXPECT_TRUE(node->isOnTickEnabled());
    setGlobal("node", node->getLuaTable());
    run("assert(rawget(node, 'onTick') == nil)");
}

TEST_F(GameNodeDescriptionTest, OnTickCallsLuaOrTheNativeTick)
{
    SmartPtr<TrackedNode> node(new TrackedNode("ticker"));
    setGlobal("node", node->getLuaTable());
    run("calls = {}");

    // No Lua callback: the native tick runs and the lookup is switched off.
    node->callOnTick(16);
    EXPECT_EQ(node->ticks, 1);
    EXPECT_FALSE(node->isOnTickEnabled());
    // A function assigned raw is not looked up again until something enables the lookup.
    run("rawset(node, 'onTick', function(self, ms) table.insert(calls, {self, ms}) end)");
    node->callOnTick(16);
    EXPECT_EQ(node->ticks, 2);

    // Assigning through the property enables it: the script runs instead of the native tick.
    run("rawset(node, 'onTick', nil); node.onTick = function(self, ms) table.insert(calls, {self, ms}) end");
    // The raw field had to be cleared first: Lua consults __newindex only for a key that is
    // absent. Otherwise the assignment would go past the property and leave the lookup off.
    EXPECT_TRUE(node->isOnTickEnabled());
    node->callOnTick(20);
    EXPECT_EQ(node->ticks, 2);
    run("assert(#calls == 1 and calls[1][1] == node and calls[1][2] == 20)");

    // A failing callback is reported and the caller goes on.
    run("node.onTick = function() error('boom') end");
    testing::internal::CaptureStdout();
    node->callOnTick(5);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("boom"), std::string::npos);
    // A callback that fails still counts as the tick; the native one does not run in its place.
    EXPECT_EQ(node->ticks, 2);

    // nil removes it (the field now exists, so Lua assigns it directly); the next frame finds
    // nothing and switches the lookup off again.
    run("node.onTick = nil");
    node->callOnTick(5);
    EXPECT_EQ(node->ticks, 3);
    EXPECT_FALSE(node->isOnTickEnabled());

    // A function of the class counts as well, once the lookup is enabled again.
    run("getClass('GameNode').onTick = function(self, ms) table.insert(calls, {self, ms}) end");
    node->set(host.doString("return {onTick = 5}"));
    EXPECT_FALSE(node->isOnTickEnabled()) << "a value that cannot be called is ignored";
    // The lookup has been off since the frame that found nothing, so the function on the class
    // would go unnoticed. reset switches it on again.
    node->reset();
    node->callOnTick(7);
    EXPECT_EQ(node->ticks, 3);
    run("assert(#calls == 2 and calls[2][2] == 7); getClass('GameNode').onTick = nil");
}

TEST_F(GameNodeDescriptionTest, SetupAndInitOfADescription)
{
    run(R"(
        Door = class('Door', 'GameNode')
        function Door:init(description) self.opened = description.open end
    )");
    root = nodeFromLua("return {class = 'Door', name = 'door', open = 'yes'}");
    ASSERT_TRUE(root);
    // The node has no property "open", so only Door:init can have carried it over, as "opened".
    // The name shows that the ordinary keys are applied as well.
    setGlobal("door", root->getLuaTable());
    run("assert(door.opened == 'yes' and door.name == 'door' and door.classname == 'Door')");

    // An "init" of a setup table stands in for the class's own.
    SmartPtr<GameNode> other = nodeFromLua(
        "return {class = 'Door', open = 'no', setup = {init = function(self) self.fromSetup = true end}}");
    ASSERT_TRUE(other);
    setGlobal("other", other->getLuaTable());
    // opened stays nil because the setup's init ran instead of Door:init, not in addition to it.
    run("assert(other.fromSetup == true and other.opened == nil)");
}

} // namespace

namespace
{

// A node whose set takes a reference to it and drops it again, as a level does when it becomes
// current and another level takes its place.
class SelfReferencingNode : public GameNode
{
public:
    void set(const LuaVar& description) override
    {
        // A new node starts with a count of 0. If its creator held no reference yet, this one
        // would take the count to 1 and back to 0, destroying the node inside its own set. With a
        // holder it goes 1, 2, 1.
        SmartPtr<GameNode> self(this);
        GameNode::set(description);
    }
};

// How often the text occurs in the output.
int occurrences(const std::string& output, const std::string& text)
{
    int count = 0;
    // Searching goes on behind each match, so overlapping matches are not counted: "aa" occurs
    // twice in "aaaa". The text must not be empty, or the position would never advance.
    for (size_t at = output.find(text); at != std::string::npos; at = output.find(text, at + text.size()))
        ++count;
    return count;
}

TEST_F(GameNodeDescriptionTest, ANodeThatLetsGoOfItselfWhileItIsSetIsHandedOnAlive)
{
    factory->addFactory("SelfReferencingNode", std::make_shared<Tovan2::NodeFactory<SelfReferencingNode>>());
    root = nodeFromLua("return {class = 'SelfReferencingNode', name = 'held', x = 3}");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->getName(), "held");
    EXPECT_EQ(root->getX(), 3.0f);
    EXPECT_EQ(root->refCount(), 1);
}

TEST_F(GameNodeDescriptionTest, SettingANodeAgainWhileItsSetRunsIsRefusedOnceAndEndsTheRead)
{
    root = new GameNode("target");
    setGlobal("target", root->getLuaTable());
    // Only x is a plain field, so the first other key that set asks for runs __index, which calls
    // set on the same node while the outer call is still reading.
    run(R"(
        lookups = 0
        looping = setmetatable({x = 5}, {__index = function(t, key)
            lookups = lookups + 1
            target:set(t)
        end})
    )");
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    host.doString("target:set(looping)");
    const std::string output =
        testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    EXPECT_EQ(occurrences(output, "is set again while its set runs"), 1) << output;
    EXPECT_EQ(occurrences(output, "stack traceback"), 0) << output;
    // One lookup means the outer read stopped at the refusal; going on would have run __index
    // again for every further missing key.
    run("assert(lookups == 1, 'lookups: ' .. lookups)");
    // Once the read has ended, the description's plain fields are not taken either.
    EXPECT_EQ(root->getX(), 0.0f);
    // The node takes descriptions again afterwards.
    run("target:set({x = 7})");
    EXPECT_EQ(root->getX(), 7.0f);
}

TEST_F(GameNodeDescriptionTest, ADescriptionWhoseReadFailsIsReadNoFurther)
{
    // class and name are plain fields and are read without the metamethod, so the node can be
    // made. The first missing key then raises the error.
    run(R"(
        lookups = 0
        broken = setmetatable({class = 'GameNode', name = 'broken'}, {__index = function()
            lookups = lookups + 1
            error('no such field')
        end})
    )");
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    root = nodeFromLua("return broken");
    const std::string output =
        testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    ASSERT_TRUE(root) << "the node is still made";
    EXPECT_EQ(occurrences(output, "no such field"), 1) << output;
    EXPECT_EQ(occurrences(output, "the rest of that description is not read"), 1) << output;
    run("assert(lookups == 1, 'lookups: ' .. lookups)");
    // A later read of the same table, outside that set, runs its metamethod again.
    testing::internal::CaptureStdout();
    // pcall keeps the expected error inside the script. "other" is missing too, so the count rises
    // from 1 to 2, showing that the table is blocked only during the failed set.
    host.doString("pcall(function() return broken.other end)");
    testing::internal::GetCapturedStdout();
    run("assert(lookups == 2, 'lookups: ' .. lookups)");
}

} // namespace
