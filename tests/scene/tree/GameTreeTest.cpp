// The game tree: the root "gameTree" and its Lua face, the subtree searches, and a whole frame of
// script work on a tree built from a property file and from Lua, through the purge to teardown.
#include "tests/core/node/NodeTestSupport.h"

#include "engine/core/property/PropertyStore.h"
#include "engine/scene/tree/GameTree.h"

#include <functional>

namespace
{

using NodeTesting::NodeTest;
using NodeTesting::TrackedNode;
using Tovan2::GameNode;
using Tovan2::GameTree;
using Tovan2::LuaVar;
using Tovan2::SmartPtr;

// Holds the root in a counted pointer, so a test can drop it early and look at what teardown
// leaves in Lua while the host is still running.
class GameTreeTest : public NodeTest
{
protected:
    void SetUp() override
    {
        // The base goes first, because the root's constructor takes the host and publishes the
        // global "gameTree" in it.
        NodeTest::SetUp();
        tree = new GameTree(&host);
    }

    void TearDown() override
    {
        // The root is released before the base fixture is taken down. The whole-frame test has
        // already reset the pointer by then, so this also runs on an empty one.
        tree.reset();
        NodeTest::TearDown();
    }

    SmartPtr<GameTree> tree;
};

TEST_F(GameTreeTest, TheRootIsTheLuaGlobalGameTree)
{
    EXPECT_EQ(tree->getName(), "");
    // The single reference is the fixture's own; the Lua global adds none.
    EXPECT_EQ(tree->refCount(), 1);
    LuaVar global = host.getGlobal("gameTree");
    ASSERT_TRUE(global.isTable());
    EXPECT_TRUE(global == tree->getLuaTable());
    EXPECT_TRUE(global.getMetatable() == host.getClass("GameNode"));
    run(R"(
        local child = gameTree:newChild{name = 'first', x = 5}
        assert(gameTree:getChild('first') == child and child.parent == gameTree)
        assert(gameTree:firstChild() == child)
    )");
    EXPECT_EQ(childNames(tree.get()), "first");

    // A root without a Lua state has no face and publishes nothing.
    SmartPtr<GameTree> bare(new GameTree(nullptr));
    EXPECT_FALSE(bare->getLuaTable().isTable());
    // Creating the bare root has not replaced the global, which still stands for the fixture's
    // tree.
    EXPECT_TRUE(host.getGlobal("gameTree") == tree->getLuaTable());
}

TEST_F(GameTreeTest, LoggingFunctionsCheckTheirRootAndPrintNothing)
{
    struct Case
    {
        const char* code;
        bool reported;
    };
    // logAll must be given the root itself: no argument, a child node and a plain table are all
    // reported. logVisibleSprites runs with no argument and with surplus ones. The cases share one
    // tree, so the child "n" made by the third is still there for the later ones.
    const Case cases[] = {
        {"gameTree:logAll()", false},
        {"gameTree.logAll()", true},
        {"gameTree.logAll(gameTree:newChild{name = 'n'})", true},
        {"gameTree.logAll({})", true},
        {"gameTree.logVisibleSprites()", false},
        {"gameTree:logVisibleSprites(1, 2)", false},
    };
    for (const Case& test : cases)
    {
        EXPECT_EQ(reportsError(test.code), test.reported) << test.code;
        if (!test.reported)
        {
            EXPECT_EQ(lastOutput, "") << test.code;
        }
    }
}

TEST_F(GameTreeTest, FindDescendantWalksOnlyTheSubtreeInPreOrder)
{
    // tree > [p > [p1 > [p11], p2], q]
    tree->setName("tree");
    GameNode* p = addNode(tree.get(), "p");
    GameNode* p1 = addNode(p, "p1");
    GameNode* p11 = addNode(p1, "p11");
    GameNode* p2 = addNode(p, "p2");
    GameNode* q = addNode(tree.get(), "q");
    std::vector<std::string> visited;
    // Builds a predicate that records every node it is asked about. The name is captured by value
    // because the predicate outlives this call, while the list is shared by reference so the test
    // can read the order afterwards.
    auto named = [&visited](const std::string& name)
    {
        return [&visited, name](GameNode* node)
        {
            visited.push_back(node->getName());
            return node->getName() == name;
        };
    };

    struct Case
    {
        GameNode* root;
        const char* wanted;
        GameNode* expected;
        const char* visits;
    };
    // The search tests the start node first and stops at the first match: "p2" from the tree ends
    // before q is visited. Searching p for "q" visits p, p1, p11 and p2, then gives null, although
    // q exists beside p.
    const Case cases[] = {
        {tree.get(), "p2", p2, "tree p p1 p11 p2"},
        {p, "p", p, "p"},
        {p, "q", nullptr, "p p1 p11 p2"},
        {p1, "p2", nullptr, "p1 p11"},
        {p11, "p2", nullptr, "p11"},
        {q, "q", q, "q"},
    };
    for (const Case& test : cases)
    {
        // The list is shared between the cases, so it has to start empty for each.
        visited.clear();
        EXPECT_EQ(GameTree::findDescendant(named(test.wanted), test.root), test.expected) << test.wanted;
        EXPECT_EQ(joined(visited), test.visits) << test.root->getName() << " " << test.wanted;
    }
    // The braces make an empty std::function, which throws when it is called.
    EXPECT_THROW(GameTree::findDescendant({}, p), std::bad_function_call);
}

TEST_F(GameTreeTest, CommonAncestors)
{
    GameNode* p = addNode(tree.get(), "p");
    GameNode* p1 = addNode(p, "p1");
    GameNode* p11 = addNode(p1, "p11");
    GameNode* q = addNode(tree.get(), "q");
    // A second root outside the tree, so that its child shares no ancestor with p.
    SmartPtr<GameNode> other(new TrackedNode("other"));
    GameNode* otherChild = addNode(other.get(), "otherChild");

    struct Case
    {
        GameNode* a;
        GameNode* b;
        GameNode* expected;
    };
    // A node counts as its own ancestor, so p and p1 meet at p. p11 and q meet only at the root,
    // and a null on either side gives null.
    const Case cases[] = {
        {p, p, p},
        {p, p1, p},
        {p11, p, p},
        {p11, q, tree.get()},
        {p1, p11, p1},
        {otherChild, p, nullptr},
        {nullptr, p, nullptr},
        {p, nullptr, nullptr},
    };
    for (const Case& test : cases)
        EXPECT_EQ(GameTree::commonAncestor(test.a, test.b), test.expected);
}

TEST_F(GameTreeTest, ReparentingKeepsTheScreenPosition)
{
    GameNode* from = addNode(tree.get(), "from");
    from->setLocation(250, 150);
    GameNode* node = addNode(from, "node");
    node->setLocation(50, 50);
    GameNode* to = addNode(tree.get(), "to");
    to->setLocation(100, 50);
    // On screen the node is at 250 + 50 = 300 and 150 + 50 = 200. Under a parent at (100, 50) its
    // location must therefore become (200, 150).
    GameTree::reparentKeepingPosition(node, to);
    EXPECT_EQ(node->getParent(), to);
    EXPECT_EQ(node->getLocation(), Tovan2::Point_t<float>(200, 150));
    EXPECT_EQ(node->getScreenPoint(), Tovan2::Point_t<float>(300, 200));
    // The old parent's reference is gone and the new parent's is the one left.
    EXPECT_EQ(node->refCount(), 1);
}

// A frame of script work on a tree built from a property file and from Lua: everything the purge
// removes dies, everything relinked survives, and teardown releases every node.
TEST_F(GameTreeTest, AWholeFrameFromBuildingToTeardown)
{
    Tovan2::PropertyStore store;
    ASSERT_TRUE(store.parseText(R"(<root>
        <TrackedNode id="scene" name="scene" x="100" y="50">
            <Vector id="children">
                <TrackedNode name="floor" tag="#FF"/>
                <TrackedNode name="bed" x="20"><Vector id="children"><TrackedNode name="patient"/></Vector></TrackedNode>
                <GameNode name="overlay" visible="false"/>
            </Vector>
        </TrackedNode></root>)"));
    SmartPtr<Tovan2::FactoryNode> scene = factory->createNode(store.getNode("scene"));
    GameTree::appendChild(dynamic_cast<GameNode*>(scene.get()), tree.get());
    // Leaves the tree as owner; a reference kept here would hold the scene alive past the teardown
    // checked at the end.
    scene.reset();

    // The patient stands at 100 + 20 = 120 on screen before and after its move, and leaves the bed
    // before that is removed. Relinking puts score behind patient in the hud, and sendToBack puts
    // the hud before the scene.
    run(R"(
        local scene = gameTree:getChild('scene')
        assert(scene:getChild('floor').tag == 255)
        local hud = gameTree:newChild{name = 'hud', children = {{name = 'score', tag = 3}, {name = 'timer'}}}
        -- The patient moves from the bed to the hud, keeping its place on screen.
        local patient = scene:getChild('patient')
        patient:becomeChildOf(hud)
        assert(patient.screenX == 120 and patient.screenY == 50)
        -- Removed and then relinked in the same frame: it stays.
        local score = hud:getChild('score')
        score:removeFromParent()
        hud:addChild(score)
        -- Removed for good.
        scene:getChild('bed'):removeFromParent()
        hud:getChild('timer').obsolete = true
        -- Held by a script only, which keeps no node alive.
        kept = scene:getChild('overlay')
        kept:removeFromParent()
        hud:sendToBack()
        faces = {scene = scene, hud = hud, patient = patient, score = score}
    )");
    GameTree::purgeObsolete(tree.get());
    EXPECT_EQ(childNames(tree.get()), "hud scene");
    EXPECT_EQ(childNames(tree->findChild("hud", false)), "patient score");
    EXPECT_EQ(childNames(tree->findChild("scene", false)), "floor");
    // The order follows the children: the hud now comes first, so its timer dies before the
    // scene's bed and overlay.
    EXPECT_EQ(joined(NodeTesting::destroyedNames()), "timer bed overlay");
    // The script's table outlives its node and reads as deleted, while the faces of the surviving
    // nodes stay valid.
    run(R"(
        assert(tostring(kept) == '<deleted>')
        for name, face in pairs(faces) do assert(tostring(face) ~= '<deleted>', name) end
    )");

    // Drops the last reference to the root, which takes the remaining nodes with it. The Lua state
    // is still up, so the script can check its leftover tables below.
    tree.reset();
    EXPECT_EQ(TrackedNode::alive(), 0);
    run(R"(
        assert(tostring(gameTree) == '<deleted>')
        for name, face in pairs(faces) do assert(tostring(face) == '<deleted>', name) end
    )");
}

} // namespace
