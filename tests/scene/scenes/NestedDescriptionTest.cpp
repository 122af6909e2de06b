// Scenes and dialogs made from Lua descriptions that contain themselves, directly or through
// others, or that nest far too deep: the offending entry is left out with a logged error, its
// siblings and the rest still load, and the program goes on.
#include "tests/scene/scenes/SceneFixture.h"

#include <algorithm>
#include <string>

namespace scenetest
{
namespace
{

// The nodes a node holds: a dialog's components (its container may not be linked yet), else its
// children.
GameNode* firstHeld(GameNode* node)
{
    auto* dialog = dynamic_cast<Dialog*>(node);
    return dialog ? dialog->getContainer()->firstChild() : node->firstChild();
}

// "name(child child …)" of what the node holds; unnamed nodes are looked through.
std::string shape(GameNode* node)
{
    std::string inner;
    for (GameNode* child = firstHeld(node); child; child = child->getSibling())
    {
        const std::string part = shape(child);
        if (!part.empty())
            inner += (inner.empty() ? "" : " ") + part;
    }
    if (node->getName().empty())
        return inner;
    return inner.empty() ? node->getName() : node->getName() + "(" + inner + ")";
}

// How many named nodes lie on the longest path down from the node, itself included.
int namedLevels(GameNode* node)
{
    int below = 0;
    for (GameNode* child = firstHeld(node); child; child = child->getSibling())
        below = std::max(below, namedLevels(child));
    return below + (node->getName().empty() ? 0 : 1);
}

// A chain of `count` dialogs d1 … d<count>, each the only component of the one before.
std::string chain(int count)
{
    return "local top = {class = 'Dialog', name = 'd1'}; local d = top; for i = 2, " + std::to_string(count) +
           " do local c = {class = 'Dialog', name = 'd' .. i}; d.components = {c}; d = c end; "
           "scenes.made = top";
}

class NestedDescriptionTest : public SceneTest
{
};

TEST_F(NestedDescriptionTest, CyclesAndExcessiveDepthAreLoggedAndSkipped)
{
    struct Case
    {
        const char* title;
        std::string chunk; // leaves the description to make in scenes.made
        const char* shape; // empty: not compared
        int levels;
        const char* logged; // a part of the log line; empty: nothing logged
    };
    const Case cases[] = {
        {"a dialog containing itself",
         "local loop = {class = 'Dialog', name = 'loop'}; "
         "loop.components = {{class = 'Sprite', name = 'before'}, loop, {class = 'Sprite', name = 'after'}}; "
         "scenes.made = loop",
         "loop(before after)", 2, "Lua description 'loop' of class Dialog contains itself"},
        {"a scene whose components contain the scene",
         "local loop = {class = 'Scene', name = 'loop'}; "
         "loop.components = {loop, {class = 'Dialog', name = 'panel', components = {loop}}}; "
         "scenes.made = loop",
         "loop(panel)", 2, "'loop' of class Scene contains itself"},
        {"dialogs containing each other",
         "local a = {class = 'Dialog', name = 'a'}; local b = {class = 'Dialog', name = 'b'}; "
         "a.components = {b}; b.components = {{class = 'Sprite', name = 'c'}, a}; scenes.made = a",
         "a(b(c))", 3, "'a' of class Dialog contains itself"},
        {"a cycle through the children of a sprite",
         "local s = {class = 'Sprite', name = 's'}; s.children = {{class = 'Sprite', name = 't', children = "
         "{s}}}; "
         "scenes.made = {class = 'Dialog', components = {s}}",
         "s(t)", 2, "'s' of class Sprite contains itself"},
        {"ten thousand dialogs nested without a cycle", chain(10000), "",
         Tovan2::LuaDescriptionGuard::kDefaultMaxDepth,
         "Lua description 'd101' of class Dialog lies more than 100"},
        {"a deep but ordinary description", chain(60), "", 60, ""},
    };
    for (const Case& c : cases)
    {
        run("scenes = {}");
        run(c.chunk);
        testing::internal::CaptureStderr();
        SmartPtr<FactoryNode> made = factory->createFromLua(run("return scenes.made"));
        const std::string log = testing::internal::GetCapturedStderr();
        auto* node = dynamic_cast<GameNode*>(made.get());
        ASSERT_NE(node, nullptr) << c.title;
        if (*c.shape)
        {
            EXPECT_EQ(shape(node), c.shape) << c.title;
        }
        EXPECT_EQ(namedLevels(node), c.levels) << c.title;
        if (*c.logged)
        {
            EXPECT_NE(log.find(c.logged), std::string::npos) << c.title << "\n" << log;
        }
        else
        {
            EXPECT_EQ(log.find("Error"), std::string::npos) << c.title << "\n" << log;
        }
        // The factory goes on making what it is given.
        SmartPtr<FactoryNode> next = factory->createFromLua(run("return {class = 'Dialog', name = 'next'}"));
        EXPECT_NE(dynamic_cast<Dialog*>(next.get()), nullptr) << c.title;
    }
}

TEST_F(NestedDescriptionTest, SceneListingItselfAmongItsSceneComponentsStillActivates)
{
    run("scenes = {loop = {class = 'Scene', sceneComponents = {{class = 'Sprite', name = 'logo'}}}}; "
        "table.insert(scenes.loop.sceneComponents, 1, scenes.loop)");
    Scene* scene = manager->createScene("loop", "");
    ASSERT_NE(scene, nullptr);
    scene->activate();
    EXPECT_EQ(scene->getState(), Scene::STATE_ACTIVE);
    EXPECT_NE(scene->getContainer()->findChild("logo", false), nullptr);
    frame(16);
}

TEST_F(NestedDescriptionTest, ScriptedClassThatBuildsItselfWithoutEndIsStopped)
{
    // Each object's init makes another of its kind from a fresh table: no cycle, only depth.
    run("local Fractal = class('Fractal', 'Sprite'); function Fractal:init() self:newChild{class = "
        "'Fractal', name = 'f'} end");
    testing::internal::CaptureStderr();
    SmartPtr<FactoryNode> made = factory->createFromLua(run("return {class = 'Fractal', name = 'f'}"));
    const std::string log = testing::internal::GetCapturedStderr();
    auto* node = dynamic_cast<GameNode*>(made.get());
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(namedLevels(node), Tovan2::LuaDescriptionGuard::kDefaultMaxDepth);
    EXPECT_NE(log.find("Error: the Lua description 'f' of class Fractal lies more than 100 levels deep"),
              std::string::npos)
        << log;
}

} // namespace
} // namespace scenetest
