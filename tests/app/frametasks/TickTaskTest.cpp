// The tick task frame by frame: which nodes get their per-frame hook and in which order, the
// animation tree's pass with the frame's step, and a tree that its own callbacks change mid-walk.
#include "tests/app/frametasks/FrameTaskSupport.h"

#include <map>

namespace FrameTasks
{
namespace
{

class TickTaskTest : public FrameTaskTest
{
};

TEST_F(TickTaskTest, HooksRunDepthFirstForNodesNeitherSuspendedNorObsolete)
{
    FrameNode* a = add("a", root());
    add("a1", a);
    FrameNode* a2 = add("a2", a);
    add("a21", a2);
    FrameNode* b = add("b", root());
    add("b1", b);
    FrameNode* c = add("c", root());
    add("c1", c);
    FrameNode* d = add("d", root());
    add("d1", d);
    // The two marks differ in reach: a2 and a21 miss their ticks but are still drawn, while the
    // obsolete b and its child b1 appear in neither half of the expected log.
    a2->setSuspended(true);
    b->setObsolete(true);
    // Hidden nodes still tick: only drawing looks at visibility.
    c->setVisible(false);
    // A Lua hook stands in for the native tick and gets the node's table and the step.
    setGlobalNode("d", d);
    // The hook stores false instead of the step if self is some other table, so the single check
    // for 16 below covers both arguments. With the Lua hook in place d writes no tick of its own
    // to the log, but its child d1 still does.
    run("seen = {} d.onTick = function(self, ms) seen[#seen + 1] = (self == d) and ms end");

    frame();

    // Then the drawing, which leaves out hidden subtrees rather than suspended ones.
    EXPECT_EQ(joined(log),
              "a a1 c c1 d1 a[t=0;c=0] a1[t=0;c=0] a2[t=0;c=0] a21[t=0;c=0] d[t=0;c=0] d1[t=0;c=0]");
    EXPECT_EQ(run("return #seen == 1 and seen[1]").toNumber(), 16.0);
}

TEST_F(TickTaskTest, TheRootsOwnObsoleteMarkIsNotConsulted)
{
    add("a", root());
    // On b in the test above this mark silenced the node and its child. On the root it changes
    // nothing: the root's hook runs once and a ticks.
    root()->setObsolete(true);
    setGlobalNode("root", root());
    run("rootTicks = 0 root.onTick = function() rootTicks = rootTicks + 1 end");

    frame();

    EXPECT_EQ(run("return rootTicks").toNumber(), 1.0);
    EXPECT_EQ(ticksOf(log), "a");
}

TEST_F(TickTaskTest, ASuspendedRootStopsEveryHookButTheAnimationTreeStillAdvances)
{
    add("a", root());
    // The -1 gives the probe no end, so it takes the whole step of each frame, 16 and 16.
    animTree->atEnd(std::make_shared<ProbeModifier>("probe", -1, log));
    root()->setSuspended(true);

    frame();
    frame();

    EXPECT_EQ(ticksOf(log), "probe:16 probe:16");
    EXPECT_EQ(animTree->getPassNumber(), 2);
}

TEST_F(TickTaskTest, APausedAnimationTreeKeepsItsPassNumberWhileNodesTick)
{
    add("a", root());
    animTree->atEnd(std::make_shared<ProbeModifier>("probe", -1, log));
    frame();
    EXPECT_EQ(ticksOf(log), "a probe:16");
    animTree->setPaused(true);

    frame();
    frame();

    // Reading the ticks also empties the log, so this string holds the two paused frames alone,
    // without the probe:16 of the frame before.
    EXPECT_EQ(ticksOf(log), "a a");
    EXPECT_EQ(animTree->getPassNumber(), 1);
}

TEST_F(TickTaskTest, NodesTickBeforeTheAnimationPassWhichGetsTheFramesStep)
{
    add("a", root());
    // In its last frame the first modifier is still called with the full 16 ms. Three frames make
    // 48, which is 8 past its 40, and those 8 are what the second one gets.
    animTree->atEnd(std::make_shared<ProbeModifier>("first", 40, log))
        ->atEnd(std::make_shared<ProbeModifier>("second", -1, log));

    frame();
    frame();
    frame();

    // The first ends 8 ms into the third frame and hands the rest to the second.
    EXPECT_EQ(ticksOf(log), "a first:16 a first:16 a first:16 second:8");
}

TEST_F(TickTaskTest, ATwoSecondStallGivesAHundredMillisecondStep)
{
    add("a", root());
    animTree->atEnd(std::make_shared<ProbeModifier>("probe", -1, log));
    frame();
    // The result is thrown away on purpose: the call empties the log of the first frame.
    ticksOf(log);

    clock.now += 2000;
    frame();
    // A node adds its step to the log only when it is not the usual 16, while a modifier writes it
    // each time. That is why "a" stands next to "probe:16" but "a:100" next to "probe:100".
    EXPECT_EQ(ticksOf(log), "a:100 probe:100");
    frame();
    // The time cut off by the cap is not made up later; the next step is 16 again.
    EXPECT_EQ(ticksOf(log), "a probe:16");
}

// The tree before every case: root { a { a1 }, b { b1 }, c }, pre-order a a1 b b1 c. The action runs
// inside one node's tick; what follows it in the walk must cope.
struct MidWalkCase
{
    const char* name;
    // The key in the node map of the node whose tick runs the action.
    const char* actor;
    // The map holds raw pointers and an action may free the nodes behind them, so nothing reads
    // them after the first frame.
    std::function<void(FrameNode& self, std::map<std::string, FrameNode*>& nodes, GameTree& root)> action;
    const char* firstFrame;
    // The ticks of the frame after, when the changed tree is walked afresh.
    const char* secondFrame;
    // Suspends b before the first frame, for the case where a wakes it.
    bool bSuspended = false;
};

TEST_F(TickTaskTest, CallbacksThatChangeTheTreeMidWalk)
{
    using Nodes = std::map<std::string, FrameNode*>;
    // Read together, the first frames show that the order is fixed before the walk, while marks
    // and parents count when a node's turn comes. A c moved under a still ticks after b1, and a1
    // moved behind b1 is not ticked again, but b1 moved below a suspended c is left out.
    const MidWalkCase cases[] = {
        {"later nodes released at once", "a",
         [](FrameNode&, Nodes&, GameTree& tree) { GameTree::removeAllChildren(&tree); }, "a", ""},
        {"the running node's own list released", "a1",
         [](FrameNode&, Nodes& n, GameTree&) { GameTree::removeAllChildren(n["a"]); }, "a a1 b b1 c",
         "a b b1 c"},
        {"a new node waits for the next frame", "a1",
         [this](FrameNode&, Nodes&, GameTree& tree) { tree.addChild(new FrameNode("new", log)); },
         "a a1 b b1 c", "a a1 b b1 c new"},
        {"a node moved ahead ticks once", "a",
         [](FrameNode&, Nodes& n, GameTree&) { GameTree::appendChild(n["c"], n["a"]); }, "a a1 b b1 c",
         "a a1 c b b1"},
        {"a ticked node moved behind ticks once", "b1",
         [](FrameNode&, Nodes& n, GameTree&) { GameTree::appendChild(n["a1"], n["c"]); }, "a a1 b b1 c",
         "a b b1 c a1"},
        {"a node moved under a suspended one stops", "a",
         [](FrameNode&, Nodes& n, GameTree&)
         {
             // The walk has reached neither c nor b1 yet, so both fall silent in this very frame
             // and stay so in the next.
             n["c"]->setSuspended(true);
             GameTree::appendChild(n["b1"], n["c"]);
         },
         "a a1 b", "a a1 b"},
        {"a node removed later is skipped with its subtree", "a1",
         [](FrameNode&, Nodes& n, GameTree&) { n["b"]->setObsolete(true); }, "a a1 c", "a a1 c"},
        {"a node removed and linked again ticks", "a",
         [](FrameNode&, Nodes& n, GameTree&)
         {
             // Linking b again undoes the removal marked just before. It now sits behind a1 as a
             // child of a, which gives the same pre-order as before.
             n["b"]->setObsolete(true);
             GameTree::appendChild(n["b"], n["a"]);
         },
         "a a1 b b1 c", "a a1 b b1 c"},
        {"the running node removes itself", "b",
         [](FrameNode& self, Nodes&, GameTree&) { self.setObsolete(true); }, "a a1 b c", "a a1 c"},
        {"a node unsuspended by an earlier one ticks", "a",
         [](FrameNode&, Nodes& n, GameTree&) { n["b"]->setSuspended(false); }, "a a1 b b1 c", "a a1 b b1 c",
         true},
    };
    for (const MidWalkCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Weak references to the five starting nodes, taken before the action can free one.
        std::vector<WeakRef<GameNode>> weak;
        {
            // The hook refers to this map, so the frame that runs the hook has to stay inside this
            // block.
            Nodes nodes;
            nodes["a"] = add("a", root());
            nodes["a1"] = add("a1", nodes["a"]);
            nodes["b"] = add("b", root());
            nodes["b1"] = add("b1", nodes["b"]);
            nodes["c"] = add("c", root());
            nodes["b"]->setSuspended(c.bSuspended);
            for (auto& [name, node] : nodes)
                weak.emplace_back(node);
            GameTree& tree = *root();
            FrameNode* actor = nodes[c.actor];
            actor->onTickAction = [&c, &nodes, &tree](FrameNode& self)
            {
                self.onTickAction = nullptr;
                c.action(self, nodes, tree);
            };
            frame();
        }
        EXPECT_EQ(ticksOf(log), c.firstFrame);
        frame();
        EXPECT_EQ(ticksOf(log), c.secondFrame);
        // Releasing the tree must free all five nodes, whether the action moved, removed or spared
        // them; a lock that succeeds means something still owns one. It also leaves the root empty
        // for the next case.
        GameTree::removeAllChildren(root());
        for (const WeakRef<GameNode>& node : weak)
            EXPECT_FALSE(node.lock());
    }
}

TEST_F(TickTaskTest, LuaHooksAddMoveAndRemoveNodesMidWalk)
{
    FrameNode* ward = add("ward", root());
    FrameNode* bed = add("bed", ward);
    FrameNode* lamp = add("lamp", root());
    FrameNode* door = add("door", root());
    setGlobalNode("ward", ward);
    setGlobalNode("bed", bed);
    setGlobalNode("lamp", lamp);
    setGlobalNode("door", door);
    WeakRef<GameNode> weakBed(bed);
    // The hooks name the nodes through the globals set above. The global "added" stays set, so
    // ward makes the cot and removes the door in the first frame only.
    run(R"(
        order = {}
        local function note(self) order[#order + 1] = self.name end
        ward.onTick = function(self)
            note(self)
            if not added then
                added = self:newChild{class = 'GameNode', name = 'cot'}
                added.onTick = note
                door:removeFromParent()
            end
        end
        bed.onTick = function(self)
            note(self)
            self:becomeChildOf(lamp)
        end
        lamp.onTick = function(self)
            note(self)
            if bed.parent == self then bed:removeFromParent() end
        end
        door.onTick = note
    )");

    frame();
    // The cot is missing because it is new and the door because ward removed it before its turn.
    // The bed appears once, although it already hangs below lamp when lamp ticks.
    EXPECT_EQ(run("return table.concat(order, ' ')").toString(), "ward bed lamp");
    // The bed left at the end of the frame; the cot ticks from the second frame.
    EXPECT_FALSE(weakBed.lock());
    // The hooks look this global up at each call, so a fresh table is enough to restart the
    // record.
    run("order = {}");
    frame();
    EXPECT_EQ(run("return table.concat(order, ' ')").toString(), "ward cot lamp");
}

} // namespace
} // namespace FrameTasks
