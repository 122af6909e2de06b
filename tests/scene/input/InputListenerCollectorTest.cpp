/*
 * Tests how a walk over a scene tree becomes a front-to-back list of input listeners, and how that
 * list behaves while listeners come, go and die. TreeParser builds a tree of TestNode objects from
 * text, walk() shows them to an InputListenerCollector between begin() and finish(), and the
 * resulting list is offered a press. The nodes write what they are told into one shared string, so
 * order and silence are both checked by comparing text. Other tests destroy listeners, or the list
 * itself, in the middle of a walk or an offer.
 */
#include "engine/scene/input/InputListenerCollector.h"

#include "engine/core/message/InputMessageData.h"

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace Tovan2
{
namespace
{

// A stand-in for a scene-graph node: a listener unless plain, with children in drawing order.
class TestNode : public iInputListener
{
public:
    // The log is held by reference and shared by the whole tree, so it has to outlive the nodes.
    TestNode(std::string name, std::string& log) : name(std::move(name)), m_log(log) {}

    bool onMouseLeftDown(const MouseMessageData*) override
    {
        m_log += (m_log.empty() ? "" : " ") + name;
        return consumes;
    }
    void onInputLost() override { m_log += (m_log.empty() ? "" : " ") + ("lost:" + name); }

    std::string name;
    // Read by walk() alone: a plain node is not shown to the collector, though its children are.
    bool plain = false;
    bool consumes = false;
    std::vector<std::unique_ptr<TestNode>> children;

private:
    std::string& m_log;
};

// A tree as text: a node is a name with optional flags in brackets ("m" modal, "s" own input off,
// "c" children's input off, "p" plain node, "x" consumes the press) and optional children in braces:
// "root[p]{scene{b1 b2} dialog[m]{b3}}".
class TreeParser
{
public:
    // The text is kept by reference. A literal passed here becomes a temporary string that ends
    // with the full expression, so parse() has to be called within the same one.
    TreeParser(const std::string& text, std::string& log) : m_text(text), m_log(log) {}

    std::unique_ptr<TestNode> parse() { return node(); }

private:
    void skipBlanks()
    {
        while (m_pos < m_text.size() && m_text[m_pos] == ' ')
            ++m_pos;
    }

    // Reads one name, its flags and its children, calling itself for each child. The calls share
    // m_pos, so the parent goes on right after the child's last character.
    std::unique_ptr<TestNode> node()
    {
        skipBlanks();
        std::string name;
        while (m_pos < m_text.size() && std::isalnum(static_cast<unsigned char>(m_text[m_pos])))
            name += m_text[m_pos++];
        auto result = std::make_unique<TestNode>(name, m_log);
        if (m_pos < m_text.size() && m_text[m_pos] == '[')
        {
            for (++m_pos; m_text[m_pos] != ']'; ++m_pos)
            {
                switch (m_text[m_pos])
                {
                case 'm':
                    result->setModal(true);
                    break;
                case 's':
                    result->setSelfInputActive(false);
                    break;
                case 'c':
                    result->setChildrenInputActive(false);
                    break;
                case 'p':
                    result->plain = true;
                    break;
                case 'x':
                    result->consumes = true;
                    break;
                }
            }
            ++m_pos;
        }
        if (m_pos < m_text.size() && m_text[m_pos] == '{')
        {
            ++m_pos;
            // Blanks are skipped before each look at the closing brace; otherwise "{b1 }" would
            // gain a child with an empty name.
            for (skipBlanks(); m_text[m_pos] != '}'; skipBlanks())
                result->children.push_back(node());
            ++m_pos;
        }
        return result;
    }

    const std::string& m_text;
    std::string& m_log;
    size_t m_pos = 0;
};

// The input handler's walk: parents before children, children first to last.
void walk(TestNode& node, InputListenerCollector& collector)
{
    // The answer of visit() decides about the children: false closes the subtree, so nothing below
    // is met, not even a modal node.
    if (!node.plain && !collector.visit(node))
        return;
    for (auto& child : node.children)
        walk(*child, collector);
}

// Casts each entry without a check, so the list may hold TestNode objects only.
std::string names(const InputListenerList& list)
{
    std::string text;
    for (iInputListener* listener : list.toVector())
        text += (text.empty() ? "" : " ") + static_cast<TestNode*>(listener)->name;
    return text;
}

struct RoutingCase
{
    const char* name;
    const char* tree;
    const char* order;    // front-most first
    const char* lost;     // what the walk told onInputLost
    const char* received; // who saw one left press, in order
};

void PrintTo(const RoutingCase& c, std::ostream* os)
{
    *os << c.name;
}

class InputRouting : public ::testing::TestWithParam<RoutingCase>
{
};

// The list is the reverse of the walk: scene, b1, b2, dialog, b3 comes out as "b3 dialog b2 b1
// scene". The offer follows that order until a listener consumes the press.
TEST_P(InputRouting, GathersFrontMostFirstByTheFlags)
{
    const RoutingCase& c = GetParam();
    std::string walkLog;
    std::unique_ptr<TestNode> root = TreeParser(c.tree, walkLog).parse();
    walkLog.clear(); // switching own input off while building told onInputLost
    InputListenerCollector collector;
    collector.begin();
    walk(*root, collector);
    InputListenerList& listeners = collector.finish();
    EXPECT_EQ(names(listeners), c.order);
    EXPECT_EQ(walkLog, c.lost);

    walkLog.clear();
    MouseMessageData press(PointF(1, 1), MouseMessageData::ButtonLeft, false);
    listeners.offer([&press](iInputListener& listener) { return listener.onMouseLeftDown(&press); });
    EXPECT_EQ(walkLog, c.received);
}

// With "scene{b1 b2} dialog[m]{b3}" the walk has gathered scene, b1 and b2 when it meets the modal
// dialog; they are told they lost input, in walk order, and dropped. b3 comes later and stays,
// which gives "b3 dialog". With two modals the second one also clears the first and its child,
// while scene and b1 are told only once. A modal node whose own input is off clears the list
// without joining it.
const RoutingCase kRoutingCases[] = {
    {"LaterSiblingsAndChildrenComeFirst", "root[p]{scene{b1 b2} dialog{b3}}", "b3 dialog b2 b1 scene", "",
     "b3 dialog b2 b1 scene"},
    {"ModalDialogHidesTheSceneButNotItsOwnButtons", "root[p]{scene{b1 b2} dialog[m]{b3}}", "b3 dialog",
     "lost:scene lost:b1 lost:b2", "b3 dialog"},
    {"NodesInFrontOfTheModalStillComeFirst", "root[p]{scene{b1} dialog[m]{b2} tip}", "tip b2 dialog",
     "lost:scene lost:b1", "tip b2 dialog"},
    {"UpperOfTwoModalsWins", "root[p]{scene{b1} d1[m]{b2} d2[m]{b3}}", "b3 d2",
     "lost:scene lost:b1 lost:d1 lost:b2", "b3 d2"},
    {"ChildrenInputOffSkipsTheSubtree", "root[p]{scene[c]{b1} dialog{b2}}", "b2 dialog scene", "",
     "b2 dialog scene"},
    {"OwnInputOffKeepsTheChildren", "root[p]{scene[s]{b1 b2}}", "b2 b1", "", "b2 b1"},
    {"BothOffHidesTheWholeSubtree", "root[p]{scene[sc]{b1} other}", "other", "", "other"},
    {"ModalWithoutOwnInputStillHides", "root[p]{scene{b1} veil[ms]{b2}}", "b2", "lost:scene lost:b1", "b2"},
    {"ModalInsideAClosedSubtreeIsNeverMet", "root[p]{scene{b1} d[c]{inner[m]}}", "d b1 scene", "",
     "d b1 scene"},
    {"ListenerRootTakesPartToo", "root{a b}", "b a root", "", "b a root"},
    {"ConsumedPressStopsAtTheFrontMost", "root[p]{scene{b1[x]} dialog{b2[x]}}", "b2 dialog b1 scene", "",
     "b2"},
    {"UnconsumedPressGoesOnToTheConsumer", "root[p]{scene[x]{b1} dialog{b2}}", "b2 dialog b1 scene", "",
     "b2 dialog b1 scene"},
};

INSTANTIATE_TEST_SUITE_P(Cases, InputRouting, ::testing::ValuesIn(kRoutingCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(InputListenerCollector, NewWalkForgetsTheLastOne)
{
    std::string log;
    std::unique_ptr<TestNode> first = TreeParser("root[p]{a b}", log).parse();
    std::unique_ptr<TestNode> second = TreeParser("root[p]{c}", log).parse();
    InputListenerCollector collector;
    collector.begin();
    walk(*first, collector);
    collector.finish();
    // Starting again has to empty the list; otherwise a and b of the first walk would still stand
    // next to c.
    collector.begin();
    walk(*second, collector);
    EXPECT_EQ(names(collector.finish()), "c");
}

// A listener that, when offered the press, destroys the node it holds.
class Destroyer : public iInputListener
{
public:
    bool onMouseLeftDown(const MouseMessageData*) override
    {
        victim.reset();
        return false;
    }
    std::unique_ptr<TestNode> victim;
};

// The victim is already in the list, right behind its destroyer. Its death takes it out, so the
// offer goes from the destroyer straight to "after" and the list shrinks from 3 entries to 2.
TEST(InputListenerList, ListenerDestroyedDuringAnOfferIsSkipped)
{
    std::string log;
    InputListenerList list;
    Destroyer destroyer;
    destroyer.victim = std::make_unique<TestNode>("victim", log);
    TestNode after("after", log);
    list.append(&destroyer);
    list.append(destroyer.victim.get());
    list.append(&after);
    list.offer([](iInputListener& listener) { return listener.onMouseLeftDown(nullptr); });
    EXPECT_EQ(log, "after");
    EXPECT_EQ(list.size(), 2);
    EXPECT_EQ(list.toVector(), (std::vector<iInputListener*>{&destroyer, &after}));
}

TEST(InputListenerList, ListenerDestroyedWhileLosingInputIsSkipped)
{
    // A modal listener tells the ones behind it; one of them takes another down on the way.
    std::string log;
    class DestroyOnLost : public iInputListener
    {
    public:
        void onInputLost() override { victim.reset(); }
        std::unique_ptr<TestNode> victim;
    };
    DestroyOnLost first;
    first.victim = std::make_unique<TestNode>("victim", log);
    TestNode modal("modal", log);
    modal.setModal(true);
    InputListenerCollector collector;
    collector.begin();
    // The order of the visits matters: meeting the modal listener tells "first", which destroys
    // the victim before its own turn. The log stays empty because the victim was not told.
    collector.visit(first);
    collector.visit(*first.victim);
    collector.visit(modal);
    EXPECT_EQ(log, "");
    EXPECT_EQ(names(collector.finish()), "modal");
}

// The list dies while its own offer is running. The offer has to notice this, reach no further
// listener and report the press as not consumed.
TEST(InputListenerList, ListDestroyedDuringItsOwnOfferStops)
{
    std::string log;
    auto list = std::make_unique<InputListenerList>();
    class DropList : public iInputListener
    {
    public:
        explicit DropList(std::unique_ptr<InputListenerList>& owner) : m_owner(owner) {}
        bool onMouseLeftDown(const MouseMessageData*) override
        {
            m_owner.reset();
            return false;
        }

    private:
        std::unique_ptr<InputListenerList>& m_owner;
    };
    DropList dropper(list);
    TestNode after("after", log);
    list->append(&dropper);
    list->append(&after);
    InputListenerList* raw = list.get();
    EXPECT_FALSE(raw->offer([](iInputListener& listener) { return listener.onMouseLeftDown(nullptr); }));
    EXPECT_EQ(log, "");
    EXPECT_EQ(list, nullptr);
}

// A list and a listener each have to forget the other when it dies, whichever goes first.
// Appending the same listener twice keeps one entry, hence a size of 2 and not 3.
TEST(InputListenerList, MembershipFollowsBothSides)
{
    std::string log;
    auto listener = std::make_unique<TestNode>("a", log);
    TestNode other("b", log);
    InputListenerList first;
    {
        InputListenerList second;
        second.append(listener.get());
        first.append(&other);
        first.append(listener.get());
        first.append(listener.get());
        EXPECT_EQ(first.size(), 2);
    }
    // The list that went first no longer reaches the listener, and the listener leaves the other.
    listener.reset();
    EXPECT_EQ(names(first), "b");
}

TEST(InputListenerList, OrderOperations)
{
    std::string log;
    TestNode a("a", log), b("b", log), c("c", log);
    InputListenerList list;
    struct Step
    {
        void (InputListenerList::*op)(iInputListener*);
        TestNode* node;
        const char* after;
    };
    // Each step works on the result of the one before. Moving b to the front after its removal
    // puts it back in, and appending c, which is already there, leaves its place alone.
    const Step steps[] = {
        {&InputListenerList::append, &a, "a"},          {&InputListenerList::append, &b, "a b"},
        {&InputListenerList::append, &c, "a b c"},      {&InputListenerList::moveToEnd, &a, "b c a"},
        {&InputListenerList::moveToFront, &c, "c b a"}, {&InputListenerList::remove, &b, "c a"},
        {&InputListenerList::moveToFront, &b, "b c a"}, {&InputListenerList::append, &c, "b c a"},
    };
    for (const Step& step : steps)
    {
        (list.*step.op)(step.node);
        EXPECT_EQ(names(list), step.after);
    }
    list.reverse();
    EXPECT_EQ(names(list), "a c b");
    list.clear();
    EXPECT_TRUE(list.empty());
}

} // namespace
} // namespace Tovan2
