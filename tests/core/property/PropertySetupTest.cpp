/*
 * Checks how "setup" entries in a property tree are resolved: such an entry names a shared node
 * whose children are merged into the node that holds it. The fixture keeps setups in a map, and
 * apply wraps a lookup into that map in a SetupResolver, which applySetup carries through the tree
 * while changing it in place. A test therefore defines its setups and its tree first, applies, and
 * then compares child names and values. The cases cover precedence, missing names, chains, loops
 * and a resolver without a lookup.
 */
#include "engine/core/property/PropertyNode.h"
#include "engine/core/property/PropertyValue.h"
#include "engine/core/property/PropertyVector.h"
#include "engine/core/property/SetupResolver.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace Tovan2
{
namespace
{

// A collection of setups by name, as the data manager keeps them.
class SetupFixture : public testing::Test
{
protected:
    // Registers an empty setup and returns it for filling. A second call with the same name
    // replaces the map entry, so lookups no longer find the earlier node.
    PropertyNodePtr defineSetup(const std::string& name)
    {
        auto setup = std::make_shared<PropertyNode>(name, "Setup");
        m_setups[name] = setup;
        return setup;
    }

    void apply(AbstractProperty& root)
    {
        // An unknown name yields a null pointer, which is how the resolver learns that a setup is
        // missing. The lambda captures this, so the resolver must not outlive the fixture; here it
        // ends with the call.
        SetupResolver resolver(
            [this](const std::string& name)
            {
                auto found = m_setups.find(name);
                return found == m_setups.end() ? PropertyNodePtr() : found->second;
            });
        root.applySetup(resolver);
    }

    // Keeps the stored child order, so comparisons check the order as well as which children are
    // present.
    static std::vector<std::string> childNames(const PropertyNode& node)
    {
        std::vector<std::string> names;
        for (const PropertyPtr& child : node.getChildren())
            names.push_back(child->getName());
        return names;
    }

    // Shares ownership with the tests, so a setup can stand in this map and inside the tree at the
    // same time.
    std::map<std::string, PropertyNodePtr> m_setups;
};

TEST_F(SetupFixture, OwnChildrenWinAndTheSetupEntryGoes)
{
    auto a = defineSetup("A");
    a->add(new PropertyValue("x", 1));
    a->add(new PropertyValue("y", 2));

    PropertyNode node("n", "Sprite");
    // Both sides have x: the node's 10 stays and the setup's 1 is ignored, while y is taken over
    // from the setup.
    node.add(new PropertyValue("x", 10));
    node.add(new PropertyValue("setup", std::string("A")));
    apply(node);

    EXPECT_EQ(childNames(node), (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(node.getString("x"), "10");
    EXPECT_EQ(node.getString("y"), "2");
    // Inherited entries are shared with the setup, not copied.
    EXPECT_EQ(node.getProperty("y"), a->getProperty("y"));
}

TEST_F(SetupFixture, MissingSetupStopsAtTheNode)
{
    PropertyNode node("n", "Sprite");
    node.add(new PropertyValue("x", 1));
    node.add(new PropertyValue("setup", std::string("Nowhere")));
    auto child = node.addNode("child", "Sprite");
    // A does exist, so if z stays absent it is because the walk never got past node, whose own
    // setup is missing.
    child->add(new PropertyValue("setup", std::string("A")));
    defineSetup("A")->add(new PropertyValue("z", 1));

    apply(node);

    EXPECT_EQ(childNames(node), (std::vector<std::string>{"x", "child"}));
    // The walk stopped: the child still names its setup.
    EXPECT_TRUE(child->hasProperty("setup"));
    EXPECT_FALSE(child->hasProperty("z"));
}

TEST_F(SetupFixture, EmptySetupNameGoesOnToTheChildren)
{
    defineSetup("A")->add(new PropertyValue("z", 1));
    PropertyNode node;
    // Unlike a missing setup, this entry is simply dropped and the walk goes on to the child,
    // which then gains z from A.
    node.add(new PropertyValue("setup", std::string("")));
    auto child = node.addNode("child", "Sprite");
    child->add(new PropertyValue("setup", std::string("A")));
    apply(node);
    EXPECT_FALSE(node.hasProperty("setup"));
    EXPECT_TRUE(child->hasProperty("z"));
}

TEST_F(SetupFixture, ReachesNodesInsideVectorsAndDescendants)
{
    defineSetup("A")->add(new PropertyValue("z", 1));
    PropertyNode root("", "root");
    auto list = root.addVector("list");
    auto inVector = list->addNode("", "Sprite");
    inVector->add(new PropertyValue("setup", std::string("A")));
    // Neither the vector, the root nor outer names a setup, so the walk has to pass through them
    // to reach the two users.
    auto deep = root.addNode("outer", "Node")->addNode("inner", "Sprite");
    deep->add(new PropertyValue("setup", std::string("A")));

    apply(root);

    EXPECT_EQ(inVector->getString("z"), "1");
    EXPECT_EQ(deep->getString("z"), "1");
    EXPECT_FALSE(deep->hasProperty("setup"));
}

// A setup that names another setup is resolved before it is used, whichever order the walk meets them.
TEST_F(SetupFixture, ChainsResolveInnermostFirst)
{
    // A holds x=2 and names B, which holds x=1 and z=3. Resolved, A has x=2 and z=3, and user
    // inherits both. With the setups first, the walk meets A before user; in the other order,
    // user's lookup reaches A while it still names B.
    for (bool setupsFirst : {true, false})
    {
        // Resolving edits the setup nodes themselves, A losing its setup entry, so the second
        // round needs fresh ones.
        m_setups.clear();
        auto b = defineSetup("B");
        b->add(new PropertyValue("x", 1));
        b->add(new PropertyValue("z", 3));
        auto a = defineSetup("A");
        a->add(new PropertyValue("setup", std::string("B")));
        a->add(new PropertyValue("x", 2));

        PropertyNode root("", "root");
        auto setups = std::make_shared<PropertyNode>("setups", "Node");
        setups->add(a);
        setups->add(b);
        auto user = std::make_shared<PropertyNode>("user", "Sprite");
        user->add(new PropertyValue("setup", std::string("A")));
        if (setupsFirst)
        {
            root.add(setups);
            root.add(user);
        }
        else
        {
            root.add(user);
            root.add(setups);
        }
        apply(root);

        EXPECT_FALSE(user->hasProperty("setup")) << setupsFirst;
        EXPECT_EQ(user->getString("x"), "2") << setupsFirst;
        EXPECT_EQ(user->getString("z"), "3") << setupsFirst;
        EXPECT_FALSE(a->hasProperty("setup")) << setupsFirst;
        EXPECT_EQ(a->getString("z"), "3") << setupsFirst;
    }
}

TEST_F(SetupFixture, ASetupThatIncludesItselfIsLeftOut)
{
    // A and B form a loop of two and C a loop of one. Resolving has to end in spite of them, and
    // the users still lose their setup entry.
    defineSetup("A")->add(new PropertyValue("setup", std::string("B")));
    defineSetup("B")->add(new PropertyValue("setup", std::string("A")));
    defineSetup("C")->add(new PropertyValue("setup", std::string("C")));
    PropertyNode root;
    auto first = root.addNode("first", "Sprite");
    first->add(new PropertyValue("setup", std::string("A")));
    auto second = root.addNode("second", "Sprite");
    second->add(new PropertyValue("setup", std::string("C")));

    testing::internal::CaptureStderr();
    apply(root);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("includes itself"), std::string::npos);
    EXPECT_FALSE(first->hasProperty("setup"));
    EXPECT_FALSE(second->hasProperty("setup"));
}

// A setup holding a node that names the same setup must not end up inside itself.
TEST_F(SetupFixture, ASetupNeverBecomesItsOwnChild)
{
    auto s = defineSetup("S");
    s->add(new PropertyValue("x", 1));
    auto inner = s->addNode("inner", "Sprite");
    // S's children include inner, so merging them all into inner would make it own itself through
    // shared pointers. It takes over x and leaves itself out.
    inner->add(new PropertyValue("setup", std::string("S")));
    PropertyNode root;
    root.addNode("setups", "Node")->add(s);

    testing::internal::CaptureStderr();
    apply(root);
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(inner->hasProperty("setup"));
    EXPECT_EQ(inner->getString("x"), "1");
    EXPECT_FALSE(inner->hasProperty("inner"));
}

TEST_F(SetupFixture, NoLookupMeansNoSetups)
{
    PropertyNode node;
    node.add(new PropertyValue("setup", std::string("A")));
    node.add(new PropertyValue("x", 1));
    // A null lookup is accepted: the setup entry is still removed, nothing is merged, and x stays.
    SetupResolver resolver(nullptr);
    node.applySetup(resolver);
    EXPECT_EQ(childNames(node), (std::vector<std::string>{"x"}));
}

} // namespace
} // namespace Tovan2
