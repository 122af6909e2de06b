/*
 * Pins down the property classes in memory: values that store text and convert it on reading,
 * nodes with named and ordered children, and vectors reached by index. Tables of inputs drive the
 * conversion tests, while the container tests check that child order and name lookup still agree
 * after adding, removing, cloning and assigning. Misuse, such as reading an absent child, is
 * expected to be reported on stderr and still return a harmless fallback, so those tests check
 * both the report and the result.
 */
#include "engine/core/property/PropertyNode.h"
#include "engine/core/property/PropertyValue.h"
#include "engine/core/property/PropertyVector.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace Tovan2
{
namespace
{

// Runs the call headless and tells whether it went to the assertion handler.
template <class Call> bool reportsAssertion(Call&& call)
{
    // The last argument makes setenv overwrite an existing value. The variable stays set for the
    // rest of the process, so later tests run headless too.
    setenv("LARKSPUR_HEADLESS", "1", 1);
    // Google Test allows one stderr capture at a time, so the call must not start its own. What it
    // prints is swallowed here rather than shown.
    testing::internal::CaptureStderr();
    call();
    return testing::internal::GetCapturedStderr().find("Assertion Failed") != std::string::npos;
}

// Gives the names in stored order, which is what the ordering tests compare. Values need their own
// checks.
std::vector<std::string> childNames(const PropertyNode& node)
{
    std::vector<std::string> names;
    for (const PropertyPtr& child : node.getChildren())
        names.push_back(child->getName());
    return names;
}

// Integer and string constructors set a type unless the trailing flag is true, which leaves it
// empty; the float constructor sets none. Three strings are name, type and text, so the Color text
// is kept as given.
TEST(PropertyValueTest, ConstructorsGiveTypeAndText)
{
    struct Case
    {
        PropertyValue value;
        const char* type;
        const char* text;
    };
    // Floats are written in their shortest plain form: 3.0f becomes 3 and 0.1f becomes 0.1.
    // Dropping the fraction must not eat zeros of the whole part, which is why 10 and 100 are
    // listed.
    const Case cases[] = {
        {PropertyValue("n", 5), "Integer", "5"},
        {PropertyValue("n", -3, true), "", "-3"},
        {PropertyValue("n", std::string("abc")), "String", "abc"},
        {PropertyValue("n", std::string("abc"), true), "", "abc"},
        {PropertyValue("n", std::string("abc"), false), "String", "abc"},
        {PropertyValue("n", "Color", "0xFF00FF"), "Color", "0xFF00FF"},
        {PropertyValue("n", 2.5f), "", "2.5"},
        {PropertyValue("n", 3.0f), "", "3"},
        {PropertyValue("n", 0.5f), "", "0.5"},
        {PropertyValue("n", 10.0f), "", "10"},
        {PropertyValue("n", 100.0f), "", "100"},
        {PropertyValue("n", -0.25f), "", "-0.25"},
        {PropertyValue("n", 0.1f), "", "0.1"},
        {PropertyValue("n", 0.0f), "", "0"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.value.getKind(), PropertyKindValue);
        EXPECT_EQ(c.value.getName(), "n");
        EXPECT_EQ(c.value.getType(), c.type) << c.text;
        EXPECT_EQ(c.value.getText(), c.text);
        EXPECT_EQ(c.value.toString(), c.text);
    }
}

TEST(PropertyValueTest, CommentCarriesItsTextAsName)
{
    // A single string selects the comment constructor, which stores it as both name and text with
    // the outer spaces kept. The clone must stay a comment and not turn into a plain value.
    PropertyValue comment(std::string(" a note "));
    EXPECT_EQ(comment.getKind(), PropertyKindComment);
    EXPECT_EQ(comment.getName(), " a note ");
    EXPECT_EQ(comment.getText(), " a note ");
    EXPECT_EQ(comment.clone()->getKind(), PropertyKindComment);
}

TEST(PropertyValueTest, IntegerReads)
{
    // A leading # or 0x means hexadecimal, so #FF is 255 and 0x1F is 31, but a leading zero does
    // not mean octal: 08 is 8. Reading stops at the first character that does not fit, so 12abc
    // gives 12 and abc gives 0. #FF00FF00 is too large for a positive int32_t and comes back as
    // the negative number with the same bits.
    const std::pair<const char*, int32_t> cases[] = {
        {"", 0},  {"42", 42},   {"-7", -7},   {"12abc", 12}, {"abc", 0}, {"#FF", 255},
        {"#", 0}, {"0x1F", 31}, {"0X1f", 31}, {"08", 8},     {"05", 5},  {"#FF00FF00", int32_t(0xFF00FF00)},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(PropertyValue("n", "Integer", text).toInt(), expected) << '"' << text << '"';
}

TEST(PropertyValueTest, FloatAndDoubleReads)
{
    // Exponents are understood, so 1e3 is 1000. As with integers, trailing characters end the
    // number (1.5x gives 1.5), and text that starts with no number gives 0.
    const std::pair<const char*, double> cases[] = {
        {"", 0.0}, {"2.5", 2.5}, {"-0.125", -0.125}, {"3", 3.0}, {"1e3", 1000.0}, {"abc", 0.0}, {"1.5x", 1.5},
    };
    for (const auto& [text, expected] : cases)
    {
        PropertyValue value("n", "Double", text);
        EXPECT_DOUBLE_EQ(value.toDouble(), expected) << text;
        EXPECT_FLOAT_EQ(value.toFloat(), static_cast<float>(expected)) << text;
    }
}

TEST(PropertyValueTest, AssignCopiesTextAndRefusesOtherKinds)
{
    auto target = std::make_shared<PropertyValue>("a", "Integer", "1");
    // Takes over name, type and text together, so the target is no longer called a afterwards.
    target->assign(std::make_shared<PropertyValue>("b", "String", "two"));
    EXPECT_EQ(target->getName(), "b");
    EXPECT_EQ(target->getType(), "String");
    EXPECT_EQ(target->getText(), "two");

    // A node cannot be assigned to a value. The attempt is reported and the target keeps what the
    // earlier assign gave it.
    EXPECT_TRUE(reportsAssertion([&] { target->assign(std::make_shared<PropertyNode>("c", "Sprite")); }));
    EXPECT_EQ(target->getName(), "b");
    EXPECT_EQ(target->getKind(), PropertyKindValue);
}

TEST(PropertyNodeTest, BooleansAreTrueUnlessEmptyOrExactlyFalse)
{
    // The comparison is exact, with no trimming and no case folding, so FALSE, 0, no and false
    // after a space all count as true.
    const std::pair<const char*, bool> cases[] = {
        {"", false},  {"false", false}, {"FALSE", true}, {"False", true},  {"0", true},
        {"no", true}, {"true", true},   {"1", true},     {" false", true},
    };
    PropertyNode node("n", "Node");
    for (const auto& [text, expected] : cases)
    {
        // Adding under the same name replaces the previous flag, so one node serves the whole
        // table.
        node.add(std::make_shared<PropertyValue>("flag", "Boolean", text));
        EXPECT_EQ(node.getFlag("flag"), expected) << '"' << text << '"';
        EXPECT_EQ(propertyIsTrue(std::string(text)), expected) << '"' << text << '"';
    }
    EXPECT_FALSE(node.getFlag("absent"));
}

TEST(PropertyNodeTest, AddBoolWritesTrueOrFalse)
{
    PropertyNode node;
    EXPECT_EQ(node.addBool("a", true)->getText(), "true");
    EXPECT_EQ(node.getValue("a")->getType(), "Boolean");
    // The third argument drops the type but not the text, and reading the flag works without a
    // type.
    EXPECT_EQ(node.addBool("b", false, true)->getText(), "false");
    EXPECT_EQ(node.getValue("b")->getType(), "");
    EXPECT_FALSE(node.getFlag("b"));

    PropertyVector vector;
    vector.addBool(true);
    EXPECT_EQ(vector.getProperty(0)->toString(), "true");
    EXPECT_EQ(vector.getProperty(0)->getType(), "Boolean");
}

TEST(PropertyNodeTest, GetFlagOnANonValueIsReportedAndFalse)
{
    PropertyNode node;
    node.addNode("child", "Sprite");
    // The inner check covers the returned value and the outer one the report, so a failure of
    // either shows up.
    EXPECT_TRUE(reportsAssertion([&] { EXPECT_FALSE(node.getFlag("child")); }));
}

TEST(PropertyNodeTest, EnumMatchesExactly)
{
    // The result is the position of the matching text. kinds is closed by nullptr while three has
    // no end mark, and both forms must give the same index. Right with a capital matches nothing
    // and gives the fallback -1.
    static const char* const kinds[] = {"left", "center", "right", nullptr};
    const std::string three[3] = {"left", "center", "right"};
    const std::pair<const char*, int32_t> cases[] = {
        {"left", 0}, {"center", 1}, {"right", 2}, {"Right", -1}, {"", -1}, {"middle", -1},
    };
    PropertyNode node;
    for (const auto& [text, expected] : cases)
    {
        node.add(std::make_shared<PropertyValue>("align", "String", text));
        EXPECT_EQ(node.getEnum("align", kinds, -1), expected) << text;
        EXPECT_EQ(node.getEnum("align", three, -1), expected) << text;
    }
    // The fallback 7 is neither an index of the list nor the -1 used above, so it can only have
    // come from the caller.
    EXPECT_EQ(node.getEnum("absent", kinds, 7), 7);
    EXPECT_EQ(node.getEnum("absent", three, 7), 7);
}

TEST(PropertyNodeTest, ReAddedNameReplacesAndMovesToTheEnd)
{
    PropertyNode node;
    node.add(new PropertyValue("a", 1));
    node.add(new PropertyValue("b", 2));
    node.add(new PropertyValue("c", 3));
    // The new entry does not take the old position: a, b, c becomes b, c, a, still with three
    // children.
    auto replacement = node.add(new PropertyValue("a", 9));

    EXPECT_EQ(childNames(node), (std::vector<std::string>{"b", "c", "a"}));
    EXPECT_EQ(node.size(), 3);
    EXPECT_EQ(node.getProperty("a"), replacement);
    EXPECT_EQ(node.getString("a"), "9");
}

TEST(PropertyNodeTest, ReAddingTheSameEntryKeepsItOnce)
{
    PropertyNode node;
    auto entry = node.add(new PropertyValue("a", 1));
    node.add(new PropertyValue("b", 2));
    // Old and new entry are the same object here, so replacing must not lose it. A reference left
    // behind in either container would push the count above three.
    node.add(entry);
    EXPECT_EQ(childNames(node), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(entry.use_count(), 3); // ours, the name map and the order list
}

TEST(PropertyNodeTest, RemoveAndClearKeepBothContainersInStep)
{
    PropertyNode node;
    node.add(new PropertyValue("a", 1));
    node.add(new PropertyValue("b", 2));
    node.add(new PropertyValue("c", 3));
    node.remove("b");
    // Removing a name that is not there changes nothing.
    node.remove("absent");
    // The child list and the name lookup are checked separately, since a removal that missed one
    // of them would leave a child that is listed but not found, or the reverse.
    EXPECT_EQ(childNames(node), (std::vector<std::string>{"a", "c"}));
    EXPECT_FALSE(node.hasProperty("b"));
    EXPECT_TRUE(node.hasProperty("c"));
    node.clear();
    EXPECT_EQ(node.size(), 0);
    EXPECT_FALSE(node.hasProperty("a"));
}

TEST(PropertyNodeTest, LookupsOfTheWrongClassOrAbsentNamesAreEmpty)
{
    PropertyNode node;
    node.add(new PropertyValue("v", 1));
    node.addVector("list");
    node.addNode("child", "Sprite");

    EXPECT_EQ(node.getProperty("absent"), nullptr);
    // Compares addresses, because a miss returns a reference to one shared empty pointer and not
    // just something that equals null.
    EXPECT_EQ(&node.getProperty("absent"), &AbstractProperty::emptyProperty());
    // The typed getters also give null when the child exists but is of another class, so null
    // alone does not tell a caller that the name is free.
    EXPECT_EQ(node.getValue("list"), nullptr);
    EXPECT_EQ(node.getNode("v"), nullptr);
    EXPECT_EQ(node.getVector("child"), nullptr);
    EXPECT_NE(node.getValue("v"), nullptr);
    EXPECT_NE(node.getVector("list"), nullptr);
    EXPECT_EQ(node.getNode("child")->getType(), "Sprite");
}

TEST(PropertyNodeTest, ReadingAnAbsentChildIsReportedAndEmpty)
{
    PropertyNode node;
    node.addNode("child", "Sprite");
    // child exists but is a node without text of its own, so getString treats it like the absent
    // name: a report and an empty result.
    for (const char* name : {"absent", "child"})
    {
        EXPECT_TRUE(reportsAssertion([&] { EXPECT_EQ(node.getString(name), ""); })) << name;
    }
    EXPECT_TRUE(reportsAssertion([&] { EXPECT_EQ(node.requireProperty("absent"), nullptr); }));
}

TEST(PropertyVectorTest, KeepsOrderAndGuardsIndices)
{
    PropertyVector vector("list");
    vector.add(new PropertyValue("", 1));
    vector.addNode("n", "Sprite");
    vector.addVector("inner");
    // A null entry is dropped, so the size stays at three and the loops over elements never meet a
    // null.
    vector.add(PropertyPtr());

    ASSERT_EQ(vector.size(), 3);
    EXPECT_EQ(vector.getType(), "Vector");
    EXPECT_EQ(vector.getKind(), PropertyKindVector);
    EXPECT_EQ(vector.getProperty(0)->toString(), "1");
    EXPECT_NE(vector.getNode(1), nullptr);
    EXPECT_EQ(vector.getNode(2), nullptr);
    EXPECT_NE(vector.getVector(2), nullptr);
    // Covers one below the range, the size itself as the first index past the end, and one far
    // beyond.
    for (int32_t index : {-1, 3, 100})
        EXPECT_EQ(&vector.getProperty(index), &AbstractProperty::emptyProperty()) << index;
    vector.clear();
    EXPECT_EQ(vector.size(), 0);
}

TEST(PropertyVectorTest, CloneIsDeepAndAssignShares)
{
    auto source = std::make_shared<PropertyVector>("list");
    source->addNode("a", "Sprite")->add(new PropertyValue("x", 1));
    source->addNode("b", "Sprite");

    // clone returns the base type. The cast holds because a clone has the class of its source.
    auto copy = std::static_pointer_cast<PropertyVector>(source->clone());
    ASSERT_EQ(copy->size(), 2);
    EXPECT_NE(copy->getNode(0), source->getNode(0));
    EXPECT_EQ(copy->getNode(0)->getString("x"), "1");
    // Changes the copy and then reads the source, which proves that the nested node was copied and
    // not just the list.
    copy->getNode(0)->add(new PropertyValue("x", 2));
    EXPECT_EQ(source->getNode(0)->getString("x"), "1");

    PropertyVector shared;
    // assign takes over the name and the element pointers without copying the elements, so a
    // change to a node made through one vector shows in the other.
    shared.assign(source);
    EXPECT_EQ(shared.getName(), "list");
    ASSERT_EQ(shared.size(), 2);
    EXPECT_EQ(shared.getNode(0), source->getNode(0));
    EXPECT_EQ(shared.getNode(1), source->getNode(1));
}

TEST(PropertyNodeTest, CloneIsDeepAndAssignShares)
{
    auto source = std::make_shared<PropertyNode>("dlg", "Dialog");
    source->add(new PropertyValue("b", 1));
    source->addNode("a", "Sprite")->add(new PropertyValue("x", 1));

    auto copy = std::static_pointer_cast<PropertyNode>(source->clone());
    EXPECT_EQ(copy->getName(), "dlg");
    EXPECT_EQ(copy->getType(), "Dialog");
    // b was added before a, so this order shows that cloning keeps insertion order and does not
    // sort by name.
    EXPECT_EQ(childNames(*copy), (std::vector<std::string>{"b", "a"}));
    EXPECT_NE(copy->getNode("a"), source->getNode("a"));
    copy->getNode("a")->add(new PropertyValue("x", 2));
    EXPECT_EQ(source->getNode("a")->getString("x"), "1");

    PropertyNode shared;
    shared.assign(source);
    EXPECT_EQ(shared.getType(), "Dialog");
    EXPECT_EQ(childNames(shared), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(shared.getNode("a"), source->getNode("a"));
    // The children are shared but the containers are not: removing b here leaves the source's own
    // list alone.
    shared.remove("b");
    EXPECT_TRUE(source->hasProperty("b"));
}

TEST(PropertyTreeTest, DebugTextNamesTheClass)
{
    PropertyNode node("n", "Sprite");
    EXPECT_EQ(node.getClassName(), "PropertyNode");
    // With position 0, rfind can match only at the start, so this is a prefix test. The address
    // after it differs from run to run and is not compared.
    EXPECT_EQ(node.toString().rfind("PropertyNode 0x", 0), 0u);
    EXPECT_EQ(node.toString().back(), ' ');
    EXPECT_EQ(node.toDebugString() + " ", node.toString());
}

} // namespace
} // namespace Tovan2
