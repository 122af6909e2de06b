// The node itself: transforms between its space and the screen, bounds, the two searches, its
// debug texts, copies and its Lua face over its lifetime.
#include "tests/core/node/NodeTestSupport.h"

#include "engine/core/geometry/Matrix3x3.h"

#include <cfloat>
#include <cstdio>

namespace
{

using NodeTesting::NodeTest;
using NodeTesting::TrackedNode;
using Tovan2::BoundingBox;
using Tovan2::ChildList;
using Tovan2::GameNode;
using Tovan2::LuaVar;
using Tovan2::Matrix3x3;
using Tovan2::Point_t;
using Tovan2::SmartPtr;

// Fixture for the chain shared by several tests. Tests that build another tree skip buildChain()
// and leave a, b and c null.
class GameNodeTest : public NodeTest
{
protected:
    // root at (10, 20) > a at (100, 50) > b at (5, 5); c at (0.0005, -0.0005) under a.
    void buildChain()
    {
        root = new TrackedNode("root");
        root->setLocation(10, 20);
        a = addNode(root.get(), "a");
        a->setLocation(100, 50);
        b = addNode(a, "b");
        b->setLocation(5, 5);
        c = addNode(a, "c");
        // Deliberately tiny and non-zero, so NearZeroTranslationIsNoTransform can tell an ignored
        // offset from an absent one.
        c->setLocation(0.0005f, -0.0005f);
    }

    // Borrowed pointers: each parent holds its children and root holds the tree, so these dangle
    // once root is reset.
    TrackedNode* a = nullptr;
    TrackedNode* b = nullptr;
    TrackedNode* c = nullptr;
};

TEST_F(GameNodeTest, ScreenPositionsFollowTheParentChain)
{
    buildChain();
    // The offsets add up along the chain: 10 + 100 + 5 = 115 and 20 + 50 + 5 = 75.
    EXPECT_EQ(b->getScreenPoint(), Point_t<float>(115, 75));
    // The parent position leaves out b's own (5, 5), giving 10 + 100 = 110. A node without a
    // parent reports 0, not its own 10.
    EXPECT_FLOAT_EQ(b->getParentX(), 110);
    EXPECT_FLOAT_EQ(b->getParentY(), 70);
    EXPECT_FLOAT_EQ(root->getParentX(), 0);

    EXPECT_EQ(b->localToGlobal(1, 2), Point_t<float>(116, 77));
    EXPECT_EQ(b->globalToLocal(116, 77), Point_t<float>(1, 2));

    Matrix3x3 toA;
    // The last argument decides whether b's own translation counts. With false the walk starts at
    // b's parent, which is already a, so no transform is left and the call returns false.
    EXPECT_TRUE(b->getTransformTo(toA, a, true));
    EXPECT_EQ(toA.transformPoint(0, 0), Point_t<float>(5, 5));
    Matrix3x3 parentOnly;
    EXPECT_FALSE(b->getTransformTo(parentOnly, a, false));
    Matrix3x3 fromA;
    EXPECT_TRUE(b->getInverseTransformTo(fromA, a, true));
    EXPECT_EQ(fromA.transformPoint(5, 5), Point_t<float>(0, 0));
}

TEST_F(GameNodeTest, NearZeroTranslationIsNoTransform)
{
    buildChain();
    Matrix3x3 matrix;
    // Offsets of 0.0005 count as zero: both calls return false, and m2 is still 0 afterwards.
    EXPECT_FALSE(c->getLocalMatrix(matrix));
    EXPECT_FALSE(c->getInverseLocalMatrix(matrix));
    EXPECT_EQ(matrix.m2, 0);
    EXPECT_FLOAT_EQ(c->getScreenX(), a->getScreenX());
    EXPECT_FLOAT_EQ(c->getScreenY(), a->getScreenY());

    auto* under = addNode(c, "under");
    under->setLocation(1, 1);
    // c adds nothing to its descendants either: 10 + 100 + 1 = 111 and 20 + 50 + 1 = 71.
    EXPECT_EQ(under->getScreenPoint(), Point_t<float>(111, 71));

    // Without any translation on the way, points come back untouched.
    SmartPtr<GameNode> alone(new TrackedNode("alone"));
    EXPECT_EQ(alone->localToGlobal(3, 4), Point_t<float>(3, 4));
    EXPECT_EQ(alone->globalToLocal(3, 4), Point_t<float>(3, 4));
}

TEST_F(GameNodeTest, SubtreeBoundsMergeEveryDescendant)
{
    buildChain();
    // TrackedNode gives an empty box while its width or height is 0, so this must run before the
    // sizes are set below.
    EXPECT_TRUE(a->getSubtreeBounds(true, Matrix3x3()).isEmpty());
    b->width = 10;
    b->height = 20;
    c->width = 2;
    c->height = 2;

    // Bounds in an ancestor's space.
    BoundingBox inA = GameNode::getSubtreeBoundsIn(a, b, true);
    // b sits at (5, 5) in a's space and measures 10 by 20, so its far corner is (15, 25).
    EXPECT_FLOAT_EQ(inA.minX, 5);
    EXPECT_FLOAT_EQ(inA.minY, 5);
    EXPECT_FLOAT_EQ(inA.maxX, 15);
    EXPECT_FLOAT_EQ(inA.maxY, 25);

    // On screen: b spans (115, 75)-(125, 95), c (110, 70)-(112, 72).
    BoundingBox onScreen = GameNode::getSubtreeBoundsIn(nullptr, root.get(), true);
    // The minimum comes from c and the maximum from b, so neither box alone would satisfy these
    // four checks.
    EXPECT_FLOAT_EQ(onScreen.minX, 110);
    EXPECT_FLOAT_EQ(onScreen.minY, 70);
    EXPECT_FLOAT_EQ(onScreen.maxX, 125);
    EXPECT_FLOAT_EQ(onScreen.maxY, 95);

    // Under an explicit matrix the node's own translation applies to its children.
    BoundingBox underA = a->getSubtreeBounds(false, Matrix3x3());
    // a has no size, so 100 is the left edge of c at a's origin, and 75 is the bottom of b: 50 + 5
    // + 20.
    EXPECT_FLOAT_EQ(underA.minX, 100);
    EXPECT_FLOAT_EQ(underA.maxY, 75);

    // A node with nothing of its own and no children gives the empty box.
    BoundingBox empty = GameNode::getSubtreeBoundsIn(nullptr, b, false);
    // b still measures 10 by 20, but false leaves its own box out. The empty box has its limits
    // inverted, with the minimum above the maximum.
    EXPECT_EQ(empty.minX, FLT_MAX);
    EXPECT_EQ(empty.maxY, -FLT_MAX);
}

TEST_F(GameNodeTest, FindChildIsPreOrderAndSkipsObsoleteSubtrees)
{
    // root: x(obsolete) > [t], y > [z > [t], t], t
    root = new TrackedNode("root");
    auto* x = addNode(root.get(), "x");
    auto* hidden = addNode(x, "t");
    auto* y = addNode(root.get(), "y");
    auto* z = addNode(y, "z");
    auto* deep = addNode(z, "t");
    auto* middle = addNode(y, "t");
    auto* direct = addNode(root.get(), "t");
    // The flag alone does not unlink x. It stays the first child of root, so the search itself has
    // to pass over it.
    x->setObsolete(true);

    struct Case
    {
        const char* name;
        bool recursive;
        GameNode* expected;
    };
    // The recursive "t" is deep, because z's children are visited before y's next child, middle.
    // Without recursion only root's own children count, so "t" is direct and the grandchild z is
    // not found.
    const Case cases[] = {
        {"t", true, deep},    {"t", false, direct}, {"z", true, z},      {"z", false, nullptr},
        {"x", true, nullptr}, {"y", false, y},      {"", true, nullptr},
    };
    for (const Case& test : cases)
        EXPECT_EQ(root->findChild(test.name, test.recursive), test.expected)
            << test.name << " " << test.recursive;
    EXPECT_EQ(hidden->getParent(), x);
    EXPECT_EQ(middle->getParent(), y);
    // The search never climbs above the node it started from.
    EXPECT_EQ(z->findChild("t", true), deep);
    // deep is itself named "t", so this also shows that the starting node is not a candidate.
    EXPECT_EQ(deep->findChild("t", true), nullptr);
    x->setObsolete(false);
    // With the flag cleared, x is searched first again and its child comes before deep.
    EXPECT_EQ(root->findChild("t", true), hidden);
}

TEST_F(GameNodeTest, FindNodeWhereGivesTheFrontMostMatch)
{
    // Siblings p, q, r (r front-most); q has a child q1; p has a child p1.
    root = new TrackedNode("root");
    auto* p = addNode(root.get(), "p");
    auto* p1 = addNode(p, "p1");
    auto* q = addNode(root.get(), "q");
    auto* q1 = addNode(q, "q1");
    auto* r = addNode(root.get(), "r");
    // rfind with position 0 matches only at the start of the name, so "q" accepts both q and q1.
    auto named = [](const char* prefix)
    { return [prefix](GameNode* node) { return node->getName().rfind(prefix, 0) == 0; }; };

    // An empty predicate accepts any node. The search starts at p yet returns r, so it covers the
    // siblings of the node it is given.
    EXPECT_EQ(Tovan2::findNodeWhere(p, {}), r);
    // Both q and q1 match; a child lies in front of its parent and wins.
    EXPECT_EQ(Tovan2::findNodeWhere(p, named("q")), q1);
    EXPECT_EQ(Tovan2::findNodeWhere(p, named("p")), p1);
    EXPECT_EQ(Tovan2::findNodeWhere(root.get(), named("root")), root.get());

    q->setVisible(false);
    // Hiding q also rules out its child q1, although q1's own flag is untouched.
    EXPECT_EQ(Tovan2::findNodeWhere(p, named("q")), nullptr);
    EXPECT_EQ(Tovan2::findNodeWhere(p, named("p")), p1);
    r->setObsolete(true);
    // With r obsolete and q hidden only p's branch is left, and p1 lies in front of p.
    EXPECT_EQ(Tovan2::findNodeWhere(p, {}), p1);
    EXPECT_EQ(Tovan2::findNodeWhere(nullptr, {}), nullptr);
}

TEST_F(GameNodeTest, DebugTextsQuoteTheName)
{
    root = new TrackedNode("door");
    char address[32];
    // Builds the expected address text: at least eight upper-case hexadecimal digits, zero-padded.
    std::snprintf(address, sizeof address, "0x%08lX", reinterpret_cast<unsigned long>(root.get()));
    // The two texts differ only in the trailing space, which toString() keeps. An empty name drops
    // the quotes as well.
    EXPECT_EQ(root->toString(), std::string("NodeTesting::TrackedNode ") + address + " \"door\" ");
    EXPECT_EQ(root->toDebugString(), std::string("NodeTesting::TrackedNode ") + address + " \"door\"");
    root->setName("");
    EXPECT_EQ(root->toString(), std::string("NodeTesting::TrackedNode ") + address + " ");
    EXPECT_EQ(root->toDebugString(), std::string("NodeTesting::TrackedNode ") + address);

    SmartPtr<GameNode> plain(new GameNode("p"));
    EXPECT_EQ(plain->toDebugString().rfind("GameNode 0x", 0), 0u);
}

TEST_F(GameNodeTest, CopiesTakeValuesButNoLinks)
{
    buildChain();
    a->setTag(4);
    a->setSuspended(true);
    a->setVisible(false);
    a->setObsolete(true);
    // The source has a parent, two children and changed flags, so a link or an obsolete mark
    // carried over would show below.
    SmartPtr<TrackedNode> copy(new TrackedNode(*a));
    EXPECT_EQ(copy->getName(), "a");
    EXPECT_EQ(copy->getLocation(), Point_t<float>(100, 50));
    EXPECT_EQ(copy->getTag(), 4);
    EXPECT_TRUE(copy->isSuspended());
    EXPECT_FALSE(copy->isVisible());
    EXPECT_FALSE(copy->isObsolete());
    EXPECT_EQ(copy->getParent(), nullptr);
    EXPECT_EQ(copy->firstChild(), nullptr);
    // Only the SmartPtr above holds the copy; the count of the source, which its parent holds, is
    // not taken over.
    EXPECT_EQ(copy->refCount(), 1);
    EXPECT_TRUE(copy->getLuaTable().isTable());
    // The copy gets a Lua table of its own, with the same class metatable.
    EXPECT_FALSE(copy->getLuaTable() == a->getLuaTable());
    EXPECT_TRUE(copy->getLuaTable().getMetatable() == host.getClass("GameNode"));
}

TEST_F(GameNodeTest, TheLuaFaceOutlivesTheNodeAsDeleted)
{
    root = new TrackedNode("face");
    // This reference keeps the Lua table alive after the node is gone.
    LuaVar table = root->getLuaTable();
    ASSERT_TRUE(table.isTable());
    EXPECT_EQ(table.getCpp().toInterface(),
              static_cast<Tovan2::Interface*>(static_cast<Tovan2::LuaObject*>(root.get())));
    EXPECT_TRUE(table.getMetatable() == host.getClass("GameNode"));
    // root is the only holder, so this destroys the node, which the recorded name confirms at the
    // end.
    root.reset();
    EXPECT_EQ(table.getCpp().toString(), "<deleted>");
    EXPECT_EQ(Tovan2::LuaObject::toString(table), "<deleted>");
    EXPECT_EQ(NodeTesting::destroyedNames().size(), 1u);
}

TEST_F(GameNodeTest, WithoutAContextANodeHasNoLuaFace)
{
    // Must come before the node is made, since the context is what publishes the Lua host.
    context.reset();
    SmartPtr<GameNode> node(new GameNode("lonely"));
    EXPECT_FALSE(node->getLuaTable().isTable());
    // This resets the node's own state through GameNode; node.reset() further down releases the
    // pointer and destroys the node.
    node->reset();
    node->setTag(3);
    LuaVar saved;
    node->saveToLua(saved);
    EXPECT_FALSE(saved.isTable());
    node.reset();
    // Empty although the node has died: the callback that records names went away with the
    // context.
    EXPECT_TRUE(NodeTesting::destroyedNames().empty());
}

} // namespace
