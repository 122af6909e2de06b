// The readers of object and text fields in description tables.
#include "tests/core/node/NodeTestSupport.h"

#include "engine/core/node/NodeFieldReaders.h"

namespace
{

using NodeTesting::NodeTest;
using NodeTesting::TrackedNode;
using Tovan2::GameNode;
using Tovan2::LuaVar;

// Names separated by '|' are alternatives tried from left to right, and the first field present
// decides the result.
TEST_F(NodeTest, ObjectAndTextFieldsOfDescriptions)
{
    root = new TrackedNode("target");
    setGlobal("target", root->getLuaTable());
    // A table whose __cpp holds text instead of an object, so it looks like a node but must be
    // refused.
    run("notNode = {__cpp = 'text'}");
    LuaVar description = host.doString(
        "return {target = target, dead = notNode, raw = rawget(target, '__cpp'), label = 'hi', number = 5}");

    struct Case
    {
        const char* names;
        bool found;
        bool isTarget;
    };
    // "missing|target" moves on to target because the first field is absent. "number|target"
    // fails, because number is present with the wrong type and ends the search.
    const Case cases[] = {
        {"target", true, true},          {"missing|target", true, true}, {"raw", true, true},
        {"dead", false, false},          {"label", false, false},        {"missing", false, false},
        {"number|target", false, false},
    };
    for (const Case& test : cases)
    {
        // Cleared for each row, so a node found by an earlier row cannot pass for this one's
        // result.
        GameNode* node = nullptr;
        EXPECT_EQ(Tovan2::getNodeField(description, test.names, node), test.found) << test.names;
        EXPECT_EQ(node == root.get(), test.isTarget) << test.names;
    }

    Tovan2::UTF8String text("unchanged");
    // The number 5 is not converted to text, and a failed read leaves the output as it was.
    EXPECT_FALSE(Tovan2::getStringField(description, "number", text));
    EXPECT_EQ(text.str(), "unchanged");
    EXPECT_TRUE(Tovan2::getStringField(description, "missing|label", text));
    EXPECT_EQ(text.str(), "hi");

    // The setter is called only when the field holds text, so the name stays "hi" after the failed
    // call below.
    EXPECT_TRUE(Tovan2::applyStringField("label", description, root.get(), &GameNode::setName));
    EXPECT_EQ(root->getName(), "hi");
    EXPECT_FALSE(Tovan2::applyStringField("number", description, root.get(), &GameNode::setName));
    EXPECT_EQ(root->getName(), "hi");

    // A raw assignment: the "onTick" setter of the class does not run.
    Tovan2::setLuaOnTick(root->getLuaTable(), LuaVar(&host, 7));
    // Even 7, which is no function, turns the callback on.
    EXPECT_TRUE(root->isOnTickEnabled());
    run("assert(rawget(target, 'onTick') == 7)");
    // Without a table the call has to do nothing; the test passes if it simply returns.
    Tovan2::setLuaOnTick(LuaVar(&host, "not a table"), LuaVar(&host, 7));
}

} // namespace
