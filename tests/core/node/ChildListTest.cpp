// Child lists: linking, moving and unlinking nodes, the references the lists hold, the obsolete
// mark that every link clears, the purge, and the links that would break the tree.
#include "tests/core/node/NodeTestSupport.h"

#include "engine/core/node/ChildList.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace
{

using NodeTesting::NodeTest;
using NodeTesting::TrackedNode;
using Tovan2::ChildList;
using Tovan2::GameNode;
using Tovan2::SmartPtr;

class ChildListTest : public NodeTest
{
protected:
    void SetUp() override
    {
        NodeTest::SetUp();
        root = new TrackedNode("root");
        a = addNode(root.get(), "a");
        b = addNode(root.get(), "b");
        c = addNode(root.get(), "c");
    }

public:
    GameNode* byName(const std::string& name)
    {
        return name == "root" ? root.get() : name == "a" ? a : name == "b" ? b : name == "c" ? c : d;
    }

protected:
    TrackedNode* a = nullptr;
    TrackedNode* b = nullptr;
    TrackedNode* c = nullptr;
    TrackedNode* d = nullptr;
};

using LinkOperation = void (*)(GameNode*, GameNode*);

// operation(node named node, node named other); the resulting order of root's children.
struct MoveCase
{
    const char* what;
    LinkOperation operation;
    const char* node;
    const char* other;
    const char* order;
};

TEST_F(ChildListTest, MovesKeepOneReferenceAndClearTheMark)
{
    const MoveCase cases[] = {
        {"append first", &ChildList::append, "a", "root", "b c a"},
        {"append last again", &ChildList::append, "c", "root", "a b c"},
        {"prepend last", &ChildList::prepend, "c", "root", "c a b"},
        {"prepend first", &ChildList::prepend, "a", "root", "a b c"},
        {"c before a", &ChildList::insertBefore, "c", "a", "c a b"},
        {"a before c", &ChildList::insertBefore, "a", "c", "b a c"},
        {"a after c", &ChildList::insertAfter, "a", "c", "b c a"},
        {"c after a", &ChildList::insertAfter, "c", "a", "a c b"},
    };
    for (const MoveCase& test : cases)
    {
        // Back to a b c, all marked obsolete.
        ChildList::append(a, root.get());
        ChildList::append(b, root.get());
        ChildList::append(c, root.get());
        for (GameNode* node :
             {static_cast<GameNode*>(a), static_cast<GameNode*>(b), static_cast<GameNode*>(c)})
            node->setObsolete(true);
        test.operation(byName(test.node), byName(test.other));
        EXPECT_EQ(childNames(root.get()), test.order) << test.what;
        for (GameNode* node :
             {static_cast<GameNode*>(a), static_cast<GameNode*>(b), static_cast<GameNode*>(c)})
        {
            EXPECT_EQ(node->refCount(), 1) << test.what << ": " << node->getName();
            EXPECT_EQ(node->getParent(), root.get()) << test.what;
        }
    }
}

TEST_F(ChildListTest, InsertingWhereTheNodeAlreadyStandsKeepsTheMark)
{
    a->setObsolete(true);
    ChildList::insertBefore(a, b);
    EXPECT_TRUE(a->isObsolete());
    c->setObsolete(true);
    ChildList::insertAfter(c, b);
    EXPECT_TRUE(c->isObsolete());
    EXPECT_EQ(childNames(root.get()), "a b c");

    // Appending the node that is already last still re-links it and clears its mark.
    ChildList::append(c, root.get());
    EXPECT_FALSE(c->isObsolete());
    EXPECT_EQ(childNames(root.get()), "a b c");
}

TEST_F(ChildListTest, MovingBetweenParentsKeepsTheCount)
{
    d = addNode(a, "d");
    SmartPtr<GameNode> holder(d);
    EXPECT_EQ(d->refCount(), 2);
    ChildList::append(d, c);
    EXPECT_EQ(d->refCount(), 2);
    EXPECT_EQ(d->getParent(), c);
    EXPECT_EQ(a->firstChild(), nullptr);

    // A node in no list gains the reference its new list will hold: a fresh node that is appended
    // is held by its creator and by the list.
    SmartPtr<GameNode> fresh(new TrackedNode("fresh"));
    ChildList::append(fresh.get(), a);
    EXPECT_EQ(fresh->refCount(), 2);
    GameNode* appended = fresh.get();
    fresh.reset();
    EXPECT_EQ(appended->refCount(), 1);
    EXPECT_EQ(a->firstChild(), appended);
}

TEST_F(ChildListTest, LinksThatWouldBreakTheTreeAreRefused)
{
    d = addNode(a, "d");
    auto* loose = new TrackedNode("loose");
    SmartPtr<GameNode> holdLoose(loose);
    const MoveCase cases[] = {
        {"append under itself", &ChildList::append, "a", "a", ""},
        {"append under its child", &ChildList::append, "a", "d", ""},
        {"root under a grandchild", &ChildList::append, "root", "d", ""},
        {"prepend under its child", &ChildList::prepend, "a", "d", ""},
        {"before itself", &ChildList::insertBefore, "b", "b", ""},
        {"after itself", &ChildList::insertAfter, "b", "b", ""},
        {"beside its child", &ChildList::insertAfter, "a", "d", ""},
        {"reparent under its child", &ChildList::reparentKeepingPosition, "a", "d", ""},
    };
    a->setX(7);
    for (const MoveCase& test : cases)
    {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        test.operation(byName(test.node), byName(test.other));
        std::string output = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
        EXPECT_NE(output.find("refused"), std::string::npos) << test.what << ": no debug line";
        EXPECT_EQ(childNames(root.get()), "a b c") << test.what;
        EXPECT_EQ(childNames(a), "d") << test.what;
        EXPECT_EQ(root->getParent(), nullptr) << test.what;
        EXPECT_EQ(a->refCount(), 1) << test.what;
        EXPECT_EQ(a->getX(), 7) << test.what;
    }

    // Beside a node that is in no list: no list would hold the node.
    testing::internal::CaptureStderr();
    ChildList::insertBefore(b, loose);
    ChildList::insertAfter(b, loose);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(childNames(root.get()), "a b c");
    EXPECT_EQ(b->refCount(), 1);
}

TEST_F(ChildListTest, RemoveAllReleasesLastToFirst)
{
    ChildList::removeAll(c); // no children: nothing happens
    d = addNode(b, "b1");
    addNode(b, "b2");
    c->setObsolete(true);
    SmartPtr<GameNode> keepC(c);
    ChildList::removeAll(root.get());
    EXPECT_EQ(root->firstChild(), nullptr);
    // A node is recorded when its own children are gone.
    EXPECT_EQ(joined(NodeTesting::destroyedNames()), "b2 b1 b a");
    // The survivor keeps its mark and has no links left.
    EXPECT_TRUE(c->isObsolete());
    EXPECT_EQ(c->getParent(), nullptr);
    EXPECT_EQ(c->getSibling(), nullptr);
    EXPECT_EQ(c->refCount(), 1);
}

TEST_F(ChildListTest, DestroyingAParentReleasesItsChildrenLastToFirst)
{
    addNode(b, "b1");
    addNode(b, "b2");
    addNode(b, "b3");
    root.reset();
    EXPECT_EQ(joined(NodeTesting::destroyedNames()), "c b3 b2 b1 b a root");
}

TEST_F(ChildListTest, PurgeReleasesObsoleteNodesChildrenFirst)
{
    d = addNode(b, "b1");
    addNode(b, "b2");
    b->setObsolete(true);
    d->setObsolete(true);
    ChildList::purgeObsolete(root.get());
    // b1 goes on its own before b; b2 goes with b.
    EXPECT_EQ(joined(NodeTesting::destroyedNames()), "b1 b2 b");
    EXPECT_EQ(childNames(root.get()), "a c");
}

TEST_F(ChildListTest, RelinkedBeforeThePurgeSurvives)
{
    const MoveCase cases[] = {
        {"appended elsewhere", &ChildList::append, "b", "a", "a c"},
        {"appended to its parent", &ChildList::append, "b", "root", "a c b"},
        {"added by the parent", [](GameNode* node, GameNode* parent) { parent->addChild(node); }, "b", "root",
         "a c b"},
        {"moved behind a sibling", &ChildList::insertBefore, "b", "a", "b a c"},
        {"moved in front", &ChildList::insertAfter, "b", "c", "a c b"},
        {"sent to the back", &ChildList::prepend, "b", "root", "b a c"},
    };
    for (const MoveCase& test : cases)
    {
        ChildList::append(a, root.get());
        ChildList::append(b, root.get());
        ChildList::append(c, root.get());
        b->setObsolete(true);
        test.operation(byName(test.node), byName(test.other));
        ChildList::purgeObsolete(root.get());
        EXPECT_TRUE(NodeTesting::destroyedNames().empty()) << test.what;
        EXPECT_EQ(childNames(root.get()), test.order) << test.what;
        EXPECT_EQ(b->refCount(), 1) << test.what;
    }
}

TEST_F(ChildListTest, PurgeLeavesAnUnlistedObsoleteRootAlive)
{
    root->setObsolete(true);
    ChildList::purgeObsolete(root.get());
    EXPECT_EQ(root->refCount(), 1);
    EXPECT_FALSE(root->isObsolete());
    EXPECT_TRUE(NodeTesting::destroyedNames().empty());
}

} // namespace

namespace
{

// The nodes below the root in depth-first pre-order, the root first.
void walkInOrder(GameNode* node, std::vector<GameNode*>& out)
{
    out.push_back(node);
    for (GameNode* child = node->firstChild(); child; child = child->getSibling())
        walkInOrder(child, out);
}

// Every ordered pair of the walk answers isBeforeInTree as the walk orders it.
void expectOrderOfWalk(GameNode* root, const std::string& what)
{
    std::vector<GameNode*> walk;
    walkInOrder(root, walk);
    for (size_t i = 0; i < walk.size(); ++i)
        for (size_t j = 0; j < walk.size(); ++j)
            ASSERT_EQ(Tovan2::isBeforeInTree(walk[i], walk[j]), i < j)
                << what << ": " << walk[i]->getName() << " and " << walk[j]->getName();
}

TEST_F(ChildListTest, TreeOrderFollowsEveryMove)
{
    GameNode* deep = addNode(b, "deep");
    addNode(deep, "deeper");
    addNode(c, "c1");
    // Each step moves a node; the order is checked against a walk after each.
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"as built", [] {}},
        {"a appended", [&] { ChildList::append(a, root.get()); }},
        {"c prepended", [&] { ChildList::prepend(c, root.get()); }},
        {"a before b", [&] { ChildList::insertBefore(a, b); }},
        {"c after b", [&] { ChildList::insertAfter(c, b); }},
        {"deep under c", [&] { ChildList::append(deep, c); }},
        {"deep back under b, first", [&] { ChildList::prepend(deep, b); }},
        {"b under a's new child", [&] { ChildList::append(b, addNode(a, "a1")); }},
        {"a1 before a", [&] { ChildList::insertBefore(a->firstChild(), a); }},
    };
    for (const auto& step : steps)
    {
        step.second();
        expectOrderOfWalk(root.get(), step.first);
    }
}

TEST_F(ChildListTest, TreeOrderHoldsThroughManyInsertionsAtOnePlace)
{
    // Each node goes right behind the last one put there: the room between two keys runs out many
    // times over, and the list is keyed afresh each time.
    GameNode* behind = b;
    for (int i = 0; i < 200; ++i)
    {
        GameNode* node = addNode(root.get(), "n" + std::to_string(i));
        ChildList::insertBefore(node, behind);
        behind = node;
    }
    // And in front of the first one, and at the back, alternately.
    for (int i = 0; i < 100; ++i)
    {
        GameNode* node = addNode(root.get(), "m" + std::to_string(i));
        if (i % 2)
            ChildList::insertAfter(node, a);
        else
            ChildList::prepend(node, root.get());
    }
    expectOrderOfWalk(root.get(), "after 300 insertions");
    EXPECT_FALSE(Tovan2::isBeforeInTree(a, a));
    SmartPtr<GameNode> elsewhere(new TrackedNode("elsewhere"));
    EXPECT_FALSE(Tovan2::isBeforeInTree(a, elsewhere.get()));
    EXPECT_FALSE(Tovan2::isBeforeInTree(elsewhere.get(), a));
}

} // namespace
