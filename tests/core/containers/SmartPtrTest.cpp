/*
 * Follows objects that carry their own reference count through the owning SmartPtr and the
 * non-owning WeakRef. Each Node appends its name to a shared string when it is destroyed, so the
 * tests read from that string whether and in what order objects died. A hook run from the
 * destructor lets them look at pointers in the middle of a release. The fixture empties the string
 * before each test.
 */
#include "engine/core/containers/SmartPtr.h"
#include "engine/core/containers/ROVodiru.h"
#include "engine/core/containers/WeakRef.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace
{

using Tovan2::SmartPtr;
using Tovan2::WeakRef;

std::string g_events;

// Runs a hook from its destructor, so tests can look at the world while it is being destroyed.
struct Node : Tovan2::iRefCountImpl
{
    explicit Node(char name = '?') : name(name) {}
    ~Node() override
    {
        g_events += name;
        if (onDestroy)
            onDestroy();
    }
    char name;
    // Runs in the destructor body, while the members still exist. The node in held is released
    // after that, so its letter follows its holder's.
    std::function<void()> onDestroy;
    SmartPtr<Node> held;
};

// Adds nothing to Node; it serves as the derived type for the casts.
struct Leaf : Node
{
    using Node::Node;
};

class RefCountTest : public testing::Test
{
protected:
    void SetUp() override { g_events.clear(); }
};

TEST_F(RefCountTest, LastReleaseDestroys)
{
    Node* raw = new Node('a');
    EXPECT_TRUE(raw->isUnreferenced());
    {
        SmartPtr<Node> p(raw);
        SmartPtr<Node> q = p;
        EXPECT_EQ(raw->refCount(), 2);
        p.reset();
        EXPECT_EQ(g_events, "");
        EXPECT_EQ(raw->refCount(), 1);
    }
    EXPECT_EQ(g_events, "a");
}

// Assigns the same object through an alias, from another pointer and as a raw pointer. The count
// must stay at 2, one for p and one for q.
TEST_F(RefCountTest, SelfAssignmentKeepsTheCount)
{
    SmartPtr<Node> p(new Node('a'));
    SmartPtr<Node> q = p;
    SmartPtr<Node>& alias = p;
    p = alias;
    p = q;
    p = q.get();
    EXPECT_EQ(p->refCount(), 2);
    EXPECT_EQ(g_events, "");
}

// The old object holds the only count of the new one: it must not drop it before the new count exists.
TEST_F(RefCountTest, AssignmentAddsBeforeReleasing)
{
    SmartPtr<Node> p(new Node('a'));
    Node* inner = new Node('b');
    p->held = inner;
    // The count of b goes from 1 to 2 for p, then back to 1 when the dying a lets go of its share.
    // Released first, a would have taken b with it.
    p = inner;
    EXPECT_EQ(g_events, "a");
    EXPECT_EQ(p->name, 'b');
    EXPECT_EQ(p->refCount(), 1);
}

// The hook looks at p during the destruction and must find it empty, so that code run by a
// destructor cannot get hold of the dying object again.
TEST_F(RefCountTest, ResetEmptiesThePointerBeforeTheRelease)
{
    SmartPtr<Node> p(new Node('a'));
    bool sawEmpty = false;
    p->onDestroy = [&] { sawEmpty = !p; };
    p.reset();
    EXPECT_TRUE(sawEmpty);
    EXPECT_EQ(g_events, "a");
}

TEST_F(RefCountTest, VectorOfPointersReleasesInIndexOrderWithSlotsEmptied)
{
    bool slotsEmpty = true;
    {
        Tovan2::ROVodiru<SmartPtr<Node>> v;
        for (char c : std::string("abcd"))
            v.pushBack(SmartPtr<Node>(new Node(c)));
        v.erase(v.data(), v.data() + 1);
        EXPECT_EQ(g_events, "a");
        // The hooks are set after the erase, when the slots have their final index. They read the
        // array while it is being destroyed, so a slot must be emptied before its node is
        // released.
        for (int i = 0; i < v.size(); ++i)
            v[i]->onDestroy = [&v, &slotsEmpty, i] { slotsEmpty = slotsEmpty && !v[i]; };
    }
    EXPECT_EQ(g_events, "abcd");
    EXPECT_TRUE(slotsEmpty);
}

TEST_F(RefCountTest, DynamicCastHoldsItsOwnCount)
{
    SmartPtr<Node> leaf(new Leaf('l'));
    SmartPtr<Node> node(new Node('n'));
    SmartPtr<Leaf> asLeaf = leaf.dynamicCast<Leaf>();
    ASSERT_TRUE(asLeaf);
    EXPECT_EQ(leaf->refCount(), 2);
    // A failed cast gives an empty pointer and leaves the count of the source as it was.
    EXPECT_FALSE(node.dynamicCast<Leaf>());
    EXPECT_EQ(node->refCount(), 1);
    // The cast pointer has a count of its own and now keeps the object alive alone.
    leaf.reset();
    EXPECT_EQ(asLeaf->name, 'l');
    SmartPtr<Node> back = asLeaf;
    EXPECT_EQ(back, asLeaf);
}

TEST_F(RefCountTest, WeakRefLock)
{
    WeakRef<Node> empty;
    EXPECT_FALSE(empty.lock());

    Node* unowned = new Node('u');
    WeakRef<Node> toUnowned(unowned);
    EXPECT_FALSE(toUnowned.lock()); // exists, but nothing holds it
    EXPECT_EQ(unowned->refCount(), 0);
    // The node is deleted directly with a count of 0, so the weak reference must learn of it from
    // the destruction and not from a release.
    delete unowned;
    EXPECT_FALSE(toUnowned.lock());

    SmartPtr<Node> p(new Node('a'));
    WeakRef<Node> w(p);
    WeakRef<Node> copy = w;
    EXPECT_EQ(w.lock(), p);
    EXPECT_EQ(p->refCount(), 1); // the locked temporary is gone again
    p.reset();
    EXPECT_EQ(g_events, "ua");
    EXPECT_FALSE(w.lock());
    EXPECT_FALSE(copy.lock());
}

// Peeking reaches an object nothing holds yet, takes no count, and finds nothing once it is gone.
TEST_F(RefCountTest, WeakRefPeek)
{
    EXPECT_EQ(WeakRef<Node>().peek(), nullptr);
    Node* unowned = new Node('u');
    WeakRef<Node> toUnowned(unowned);
    EXPECT_EQ(toUnowned.peek(), unowned);
    EXPECT_EQ(unowned->refCount(), 0);
    delete unowned;
    EXPECT_EQ(toUnowned.peek(), nullptr);

    SmartPtr<Node> p(new Node('a'));
    WeakRef<Node> w(p);
    EXPECT_EQ(w.peek(), p.get());
    EXPECT_EQ(p->refCount(), 1);
    p.reset();
    EXPECT_EQ(w.peek(), nullptr);
}

// Weak blocks are shared and freed exactly once whichever side lets go last (checked by the sanitizers).
TEST_F(RefCountTest, WeakRefReassignment)
{
    SmartPtr<Node> a(new Node('a'));
    SmartPtr<Node> b(new Node('b'));
    WeakRef<Node> w(a);
    w = a.get();
    w = b;
    EXPECT_EQ(w.lock(), b);
    WeakRef<Node> other(a);
    other = w;
    EXPECT_EQ(other.lock(), b);
    // Destroys b while w and other still watch it; the block they share has to outlive the object.
    b.reset();
    w = nullptr;
    EXPECT_FALSE(w.lock());
    EXPECT_FALSE(other.lock());
    // Here other gives up the last share in the block of b, whose object is already gone.
    other = std::move(w);
    // No weak reference watches a any more, so this time the object is the last to let go of its
    // block.
    a.reset();
}

// The count and the weak flag belong to one object and must not be copied. A copied count would
// claim an owner that does not exist, and a shared flag would tie w to the copy's lifetime.
TEST_F(RefCountTest, CopiedObjectStartsUnreferenced)
{
    SmartPtr<Node> p(new Node('a'));
    WeakRef<Node> w(p);
    Node copy(*p);
    EXPECT_TRUE(copy.isUnreferenced());
    EXPECT_NE(copy.getWeakFlag(), p->getWeakFlag());
}

} // namespace
