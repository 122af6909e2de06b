// The Lua face of modifiers: "onTick" from Lua, the methods and properties, the conversions of Lua
// values into modifiers, the engine's animation functions, bad calls and dead tables.
#include "tests/scene/modifiers/ModifierTestSupport.h"

#include "engine/scene/modifiers/ModifierRoot.h"

namespace ModifierTesting
{
namespace
{

// Runs short Lua chunks against modifiers published as globals and checks the effect from C++, or
// the other way round. Tests of the tick contract call tick() directly, while those about
// followers and leftover time go through frame() or pass(). Lua tables do not own their modifiers:
// the tree or a C++ pointer must keep the object alive, and after its death the table only reads
// as deleted. Bad calls are recognised by the traceback that run() captures from the standard
// output.
class ModifierLuaTest : public ModifierTest
{
protected:
    // A plain modifier attached to the tree, as the global "m".
    std::shared_ptr<Modifier> attachedPlain()
    {
        auto modifier = std::make_shared<Modifier>();
        tree->atEnd(modifier);
        setGlobalObject("m", modifier.get());
        return modifier;
    }
};

TEST_F(ModifierLuaTest, OnTickResultsFollowTheTickContract)
{
    // "result" is pasted behind "return" in the Lua body, "expected" is what tick(100) has to give
    // back, and "done" is whether the tick set the done bit.
    struct Case
    {
        const char* result;
        int expected;
        bool done;
    };
    // Numbers and numeric strings are cut towards zero, so 12.9 gives 12 and -3.7 gives -3, and
    // only the first of several results counts. False ends the modifier and hands back the full
    // 100; the remaining values, or no result, also give 100 but let it go on.
    const Case cases[] = {
        {"37", 37, false},    {"12.9", 12, false}, {"-3.7", -3, false},  {"'12'", 12, false},
        {"false", 100, true}, {"nil", 100, false}, {"true", 100, false}, {"{}", 100, false},
        {"'ab'", 100, false}, {"", 100, false},    {"5, 6", 5, false},
    };
    for (const Case& c : cases)
    {
        // A fresh modifier for each case keeps the done bit set by "false" out of the cases after
        // it.
        auto modifier = std::make_shared<Modifier>();
        setGlobalObject("m", modifier.get());
        run(std::string("function m:onTick(ms) return ") + c.result + " end");
        EXPECT_EQ(modifier->tick(100), c.expected) << c.result;
        EXPECT_EQ(modifier->isDoneBitSet(), c.done) << c.result;
    }
}

// finish() ends the modifier within its own tick, while the returned number still sets the
// leftover: 100 - 30 gives the follower 70 ms in the same pass.
TEST_F(ModifierLuaTest, OnTickGetsItsTableAndTheFrameTime)
{
    auto modifier = attachedPlain();
    run("seen = nil; function m:onTick(ms) seen = {self == m, ms}; self:finish(); return ms - 30 end");
    modifier->atEnd(probe("after", -1));
    frame(100);
    EXPECT_TRUE(run("return seen[1]").toBool());
    EXPECT_EQ(run("return seen[2]").toInt(), 100);
    EXPECT_EQ(takeLog(), "after:start after:70");
}

TEST_F(ModifierLuaTest, ErrorInOnTickIsReportedAndTheModifierGoesOn)
{
    auto modifier = attachedPlain();
    run("function m:onTick(ms) error('tick failed') end");
    // The error is raised during the pass and not inside run(), so the output has to be captured
    // here by hand.
    testing::internal::CaptureStdout();
    // The result -1 shows that a failing onTick counts as still running and does not hand its time
    // on.
    EXPECT_EQ(tree->pass(100), -1);
    std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("tick failed"), std::string::npos);
    EXPECT_FALSE(modifier->isFinished());
}

TEST_F(ModifierLuaTest, MissingOnTickIsLookedUpOnceAndSetOnTickTurnsTheLookupBackOn)
{
    auto modifier = attachedPlain();
    // The first tick finds no onTick, returns its whole time and switches the lookup off, so that
    // later ticks skip it. Both assigning m.onTick and calling setOnTick() update that switch; nil
    // also clears the field in the table.
    EXPECT_EQ(modifier->tick(50), 50);
    EXPECT_FALSE(modifier->isOnTickEnabled());
    run("m.onTick = function(self, ms) return false end");
    EXPECT_TRUE(modifier->isOnTickEnabled());
    modifier->tick(50);
    EXPECT_TRUE(modifier->isDoneBitSet());
    run("m:setOnTick(nil)");
    EXPECT_FALSE(modifier->isOnTickEnabled());
    EXPECT_TRUE(run("return rawget(m, 'onTick') == nil").toBool());
}

TEST_F(ModifierLuaTest, OnTickOfALuaSubclassIsFoundThroughTheClass)
{
    run("Blinker = class('Blinker', 'Modifier')\n"
        "function Blinker:onTick(ms) return false end");
    auto modifier = attachedPlain();
    // The class has to be set before the first tick, because a tick that finds no onTick turns the
    // lookup off.
    run("setmetatable(m, Blinker)");
    modifier->tick(10);
    EXPECT_TRUE(modifier->isDoneBitSet());
}

// The modifier finishes with all of its 100 ms left, yet the follower created in that tick gets
// none of it. The purge moves it up into the tree, and the next frame gives it its first 60 ms.
TEST_F(ModifierLuaTest, FollowerAttachedFromOnTickWaitsForTheNextPass)
{
    auto modifier = attachedPlain();
    run("count = 0\n"
        "function m:onTick(ms)\n"
        "  self:atEnd(function(f, t) count = count + t; return false end)\n"
        "  self:finish()\n"
        "  return ms\n"
        "end");
    EXPECT_EQ(frame(100), -1);
    EXPECT_EQ(run("return count").toInt(), 0);
    frame(60);
    EXPECT_EQ(run("return count").toInt(), 60);
}

TEST_F(ModifierLuaTest, PropertiesAndMethods)
{
    GameNode* target = node("target");
    auto modifier = attachedPlain();
    setGlobalObject("n", target);
    run("m.name = 'mover'; m.client = n");
    EXPECT_EQ(modifier->getName(), "mover");
    EXPECT_EQ(modifier->getClient().get(), target);
    EXPECT_EQ(run("return m:getName()").toString(), "mover");
    EXPECT_TRUE(run("return m.client == n").toBool());
    EXPECT_FALSE(run("return m.hasChildren").toBool());
    EXPECT_FALSE(run("return m.hasContents").toBool());
    // A value that is not a node clears the client instead of raising an error.
    run("m.client = 5");
    EXPECT_EQ(modifier->getClient(), nullptr);
    EXPECT_TRUE(run("return m.client == nil").toBool());

    // Bit 2 is the done bit, so setting it by number has the same effect on isDone as finish(),
    // and clearing it takes the modifier back to running.
    run("m:setStatus(2)");
    EXPECT_TRUE(run("return m.isDone").toBool());
    run("m:clearStatus(2)");
    EXPECT_FALSE(modifier->isDoneBitSet());
    run("m:finish()");
    EXPECT_TRUE(run("return m:getIsDone()").toBool());
    run("m:remove()");
    EXPECT_TRUE(modifier->isRemoved());
    std::string text = run("return tostring(m)").toString();
    // Searching backwards from position 0 can match only at the start, so this tests a prefix; the
    // address after it differs from run to run.
    EXPECT_EQ(text.rfind("Modifier 0x", 0), 0u) << text;
    EXPECT_NE(text.find("\"mover\"; "), std::string::npos) << text;
}

// The arguments go through the same conversion as fromLuaValue(), so a function, a number or an
// empty table will do. "g" becomes a child of "m", while also() and alsoGroup() insert beside "m",
// which gives the tree three children.
TEST_F(ModifierLuaTest, AttachingFromLua)
{
    auto modifier = attachedPlain();
    run("g = m:atEndGroup('walk')\n"
        "inner = g:add(function(self, ms) return false end)\n"
        "side = m:also(7)\n"
        "sideGroup = m:alsoGroup({})\n"
        "nested = g:addGroup('inner')");
    EXPECT_TRUE(run("return m:getChild(0) == g").toBool());
    // An index past the end gives nil and no error.
    EXPECT_TRUE(run("return m:getChild(1) == nil").toBool());
    // A plain modifier has no isGroup at all, so the test is for nil and not for false.
    EXPECT_TRUE(run("return g.isGroup == true and m.isGroup == nil").toBool());
    EXPECT_TRUE(run("return g:getContent(0) == inner and g:getContent(1) == nested").toBool());
    EXPECT_TRUE(run("return g.hasContents and m.hasChildren").toBool());
    EXPECT_EQ(run("return g.name").toString(), "walk");
    EXPECT_EQ(run("return sideGroup.name").toString(), "");
    ASSERT_EQ(tree->getChildren().size(), 3);
    EXPECT_EQ(tree->getChild(0), modifier);
    EXPECT_EQ(tree->getChild(1)->getName(), "");
    EXPECT_EQ(tree->findChild("walk").get(), dynamic_cast<Modifier*>(run("return g").toInterface()));
    run("g:removeContents()");
    EXPECT_FALSE(run("return g.hasContents").toBool());
}

TEST_F(ModifierLuaTest, ValuesTurnIntoModifiers)
{
    auto existing = attachedPlain();
    // A modifier's own table gives back the same object, not a copy.
    EXPECT_EQ(Modifier::fromLuaValue(run("return m")), existing);

    Modifier::Ptr fromFunction = Modifier::fromLuaValue(run("return function(self, ms) return false end"));
    ASSERT_NE(fromFunction, nullptr);
    fromFunction->tick(10);
    EXPECT_TRUE(fromFunction->isDoneBitSet());

    // Lua passes the called table itself first, so the modifier and the time arrive as the second
    // and third arguments.
    Modifier::Ptr fromCallable =
        Modifier::fromLuaValue(run("return setmetatable({}, {__call = function(self, m, ms) return 4 end})"));
    EXPECT_EQ(fromCallable->tick(10), 4);

    Modifier::Ptr fromClass = Modifier::fromLuaValue(run("return {class = 'ModifierGroup', name = 'made'}"));
    ASSERT_NE(std::dynamic_pointer_cast<ModifierGroup>(fromClass), nullptr);
    EXPECT_EQ(fromClass->getName(), "made");

    // These values become modifiers that end in their first tick and use no time. The 5 is not a
    // duration: a delay of 5 ms would return 25 of the 30.
    for (const char* value : {"return 5", "return nil", "return 'text'", "return {}"})
    {
        Modifier::Ptr delay = Modifier::fromLuaValue(run(value));
        ASSERT_NE(delay, nullptr) << value;
        EXPECT_EQ(delay->tick(30), 30) << value;
        EXPECT_TRUE(delay->isDoneBitSet()) << value;
    }
}

TEST_F(ModifierLuaTest, DescriptionReadsClientNameAndOnTick)
{
    GameNode* target = node("target");
    setGlobalObject("n", target);
    Modifier::Ptr made = Modifier::fromLuaValue(
        run("return {class = 'Modifier', client = n, name = 'x', onTick = function(self, ms) return 3 end}"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getClient().get(), target);
    EXPECT_EQ(made->getName(), "x");
    EXPECT_EQ(made->tick(10), 3);
}

// The global outlives the object. Its methods then read as nil, so a late call from a script fails
// in Lua and does not reach the destroyed modifier.
TEST_F(ModifierLuaTest, DeadModifiersTableReadsDeleted)
{
    auto modifier = std::make_shared<Modifier>();
    setGlobalObject("dead", modifier.get());
    modifier.reset();
    EXPECT_EQ(run("return dead.__cpp").toString(), "<deleted>");
    EXPECT_EQ(run("return tostring(dead)").toString(), "<deleted>");
    EXPECT_TRUE(run("return dead.finish == nil").toBool());
}

TEST_F(ModifierLuaTest, ModifierAttachedFromLuaOnlyLivesInItsList)
{
    auto modifier = attachedPlain();
    // The variable "kept" holds only the follower's table; the list it was attached to is the sole
    // owner, so leaving that list destroys it.
    run("m.onTick = function() return false end\nkept = m:atEnd(function() return false end)");
    frame(10);
    frame(10);
    EXPECT_EQ(run("return kept.__cpp").toString(), "<deleted>") << "the purge released it";
    (void)modifier;
}

// The calls use a dot, which lets the test pass a wrong self: another table, a number or nil. Each
// must report an error, and m.remove(5) must not remove "m" by accident.
TEST_F(ModifierLuaTest, BadCallsReportCodesAndDoNothing)
{
    auto modifier = attachedPlain();
    for (const char* call : {"m.getClient({})", "m.remove(5)", "m.getChild(nil, 0)", "m.setStatus({}, 1)",
                             "m.add({}, 5)", "m.also(nil, 5)", "m.alsoGroup(nil, 'x')", "m.atEnd(nil, 5)",
                             "m.atEndGroup(nil, 'x')", "m.finish({})", "m.getName(3)"})
        EXPECT_TRUE(reportsError(call)) << call;
    EXPECT_FALSE(modifier->isRemoved());

    auto lone = std::make_shared<Modifier>();
    setGlobalObject("lone", lone.get());
    EXPECT_TRUE(reportsError("lone:also(5)")) << "no parent to insert into";
    EXPECT_TRUE(run("return lone:getChild(3) == nil").toBool());
}

TEST_F(ModifierLuaTest, EngineFunctionsReachTheTreeByName)
{
    auto group = tree->addGroup("walk");
    auto inside = std::make_shared<ModifierFraction>(1000, 1, linearEasing());
    group->add(inside);
    EXPECT_TRUE(run("return anim.get('walk') ~= nil and anim.get('nothing') == nil").toBool());

    // The pause is set on the group and holds back its content: after a 100 ms frame the elapsed
    // time is still 0, and once resumed the next frame counts in full.
    run("tovan.pauseAnimation('walk', true)");
    frame(100);
    EXPECT_EQ(inside->getElapsed(), 0);
    run("tovan.pauseAnimation('walk', false)");
    frame(100);
    EXPECT_EQ(inside->getElapsed(), 100);

    // Completing and cancelling act at once, so the done and removed states are checked without
    // running another frame.
    run("tovan.completeAnimation('walk')");
    EXPECT_TRUE(inside->isDoneBitSet());

    auto other = tree->addGroup("run");
    auto running = std::make_shared<ModifierFraction>(1000, 1, linearEasing());
    other->add(running);
    run("tovan.cancelAnimation('run')");
    EXPECT_TRUE(other->isRemoved());

    auto last = tree->addGroup("last");
    auto pending = std::make_shared<ModifierFraction>(1000, 1, linearEasing());
    last->add(pending);
    run("tovan.completeAnimations()");
    EXPECT_TRUE(pending->isDoneBitSet());

    // Names that match nothing do nothing.
    EXPECT_FALSE(reportsError("tovan.pauseAnimation('none', true); tovan.cancelAnimation('none'); "
                              "tovan.completeAnimation('none')"));
}

TEST_F(ModifierLuaTest, EngineFunctionsWithoutATreeDoNothing)
{
    // Both the fixture's pointer and the context's are cleared, as the engine functions have to
    // find no tree at all.
    tree.reset();
    context->animTree = nullptr;
    EXPECT_FALSE(reportsError("tovan.completeAnimations(); tovan.cancelAnimation('x')"));
    EXPECT_TRUE(run("return anim.get('x') == nil").toBool());
}

// A scene stand-in: its own root under the tree, as scenes keep theirs.
class SceneStandIn : public GameNode, public iAnimationGroupHost
{
public:
    explicit SceneStandIn(const std::shared_ptr<Modifier>& root) : m_root(root) {}
    std::shared_ptr<ModifierGroup> addAnimationGroup(const std::string& name) override
    {
        return m_root->addGroup(name);
    }

private:
    std::shared_ptr<Modifier> m_root;
};

TEST_F(ModifierLuaTest, AnimAnimationMakesANamedGroupInTheScene)
{
    // The root hangs below the tree, which is why anim.get() can find a group that was made
    // through the scene. A table that is not such a host is reported as an error.
    auto sceneRoot = std::make_shared<ModifierRoot>("Scene");
    tree->atEnd(sceneRoot);
    SmartPtr<SceneStandIn> scene(new SceneStandIn(sceneRoot));
    setGlobalObject("scene", scene.get());
    run("g = anim.animation(scene, 'intro')");
    EXPECT_TRUE(run("return g.name == 'intro' and anim.get('intro') == g").toBool());
    EXPECT_EQ(sceneRoot->getChildren().size(), 1);
    EXPECT_TRUE(reportsError("anim.animation({}, 'x')"));
}

} // namespace
} // namespace ModifierTesting
