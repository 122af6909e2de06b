// A scene's life: initialization once, show, activation, deactivation and hiding, with its Lua
// callbacks, its own modifier root, and the dialogs it owns.
#include "tests/scene/scenes/SceneFixture.h"

#include "engine/scene/modifiers/ModifierGroup.h"
#include "tests/support/SourceFiles.h"

namespace scenetest
{
namespace
{

// Each counter is a Lua global that starts as nil, so "or 0" lets the first call make it 1. A
// callback that never ran therefore reads "nil" through global(), not "0". The text goes into the
// table constructor in luaScene, so the fields need commas between them.
const char* const kCallbacks = "onInitialize = function(self) inits = (inits or 0) + 1 end, "
                               "onActivate = function(self) activations = (activations or 0) + 1 end, "
                               "onDeactivate = function(self) deactivations = (deactivations or 0) + 1 end";

// luaScene only creates and registers the scene. No frame runs and nothing activates it, so these
// checks see the state that creation leaves.
TEST_F(SceneTest, FreshSceneIsHiddenSuspendedAndDeaf)
{
    Scene* scene = luaScene("menu");
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->getState(), Scene::STATE_NEW);
    EXPECT_FALSE(scene->isVisible());
    EXPECT_TRUE(scene->isSuspended());
    EXPECT_FALSE(scene->isSelfInputActive());
    EXPECT_FALSE(scene->isChildrenInputActive());
    EXPECT_FALSE(scene->isModal());
    EXPECT_FALSE(scene->isMovable());
    EXPECT_TRUE(scene->getRoot()->isPaused());
    // The scene's root already hangs below the manager's root while still paused, so showing the
    // scene has only to resume it.
    EXPECT_EQ(scene->getRoot()->getParent(), manager->getRoot());
}

TEST_F(SceneTest, ActivateInitializesOnceAndSecondActivateDoesNothing)
{
    Scene* scene = luaScene("menu", kCallbacks);
    scene->activate();
    EXPECT_EQ(scene->getState(), Scene::STATE_ACTIVE);
    EXPECT_TRUE(scene->isVisible());
    EXPECT_FALSE(scene->isSuspended());
    EXPECT_TRUE(scene->isSelfInputActive());
    EXPECT_FALSE(scene->getRoot()->isPaused());
    // A repeated activation must stop before the callbacks: both counters stay at 1, where a
    // second run would make them 2.
    scene->activate();
    EXPECT_EQ(global("inits"), "1");
    EXPECT_EQ(global("activations"), "1");
}

TEST_F(SceneTest, HideFromActiveDeactivatesAndShowDoesNotInitializeAgain)
{
    Scene* scene = luaScene("menu", kCallbacks);
    scene->activate();
    // Called straight from the active state, without deactivate() first: hide() itself has to run
    // onDeactivate, which the counter of 1 shows.
    scene->hide();
    EXPECT_EQ(scene->getState(), Scene::STATE_HIDDEN);
    EXPECT_EQ(global("deactivations"), "1");
    EXPECT_FALSE(scene->isVisible());
    EXPECT_TRUE(scene->getRoot()->isPaused());
    // The test context counts the calls of evictRenderResources: the first hide makes one, and the
    // second must not add another.
    EXPECT_EQ(sceneContext().evictions, 1);
    // Hiding a hidden scene changes nothing.
    scene->hide();
    EXPECT_EQ(sceneContext().evictions, 1);

    scene->show();
    EXPECT_EQ(scene->getState(), Scene::STATE_SHOWN);
    EXPECT_EQ(global("inits"), "1");
    // show() goes only as far as STATE_SHOWN; input stays off until the scene is activated.
    EXPECT_FALSE(scene->isSelfInputActive());
}

TEST_F(SceneTest, DeactivatedSceneKeepsAnimating)
{
    Scene* scene = luaScene("menu");
    scene->activate();
    scene->deactivate();
    EXPECT_EQ(scene->getState(), Scene::STATE_SHOWN);
    // This is the difference from hide(): the root keeps running, so only input stops.
    EXPECT_FALSE(scene->getRoot()->isPaused());
    EXPECT_FALSE(scene->isChildrenInputActive());
}

TEST_F(SceneTest, SceneComponentsAreBuiltOnceAndNonTablesSkipped)
{
    // The string stands between the two tables on purpose: finding "title" proves that the loop
    // passes over a bad entry and goes on, instead of ending there.
    Scene* scene = luaScene("menu", "sceneComponents = { { class = 'Sprite', name = 'logo' }, 'not a table', "
                                    "{ class = 'Sprite', name = 'title' } }");
    scene->activate();
    GameNode* container = scene->getContainer();
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->getParent(), scene);
    EXPECT_NE(container->findChild("logo", false), nullptr);
    EXPECT_NE(container->findChild("title", false), nullptr);
    // Counting the children catches an extra node made for the string, which the two lookups by
    // name would not notice.
    int count = 0;
    for (GameNode* child = container->firstChild(); child; child = child->getSibling())
        ++count;
    EXPECT_EQ(count, 2);
}

TEST_F(SceneTest, LuaDialogDescriptionWinsOverTheDefinition)
{
    auto definition = std::make_shared<PropertyNode>("options", "Dialog");
    // The name marks the source: a dialog built from this definition would be called "from
    // definition". The order is the reverse of createScene, where the definition wins over the Lua
    // table.
    definition->add(new PropertyValue("name", std::string("from definition")));
    context->definitions["options"] = definition;
    run("dialogs = { options = { class = 'Dialog', movable = false } }");
    Scene* scene = luaScene("menu");
    Dialog* dialog = scene->getDialog("options");
    ASSERT_NE(dialog, nullptr);
    // The Lua description named it nothing: it takes the name asked for.
    EXPECT_EQ(dialog->getName(), "options");
    EXPECT_EQ(scene->getDialogs().size(), 1u);
    // A name nobody describes gives null and leaves nothing behind in the list, which still holds
    // one dialog.
    EXPECT_EQ(scene->getDialog("unknown"), nullptr);
    EXPECT_EQ(scene->getDialogs().size(), 1u);
}

TEST_F(SceneTest, CreateDialogTwiceKeepsTwoAndOpenDialogOpensTheFirst)
{
    run("dialogs = { options = { class = 'Dialog', onShow = function(self) shown = (shown or 0) + 1 end } }");
    Scene* scene = luaScene("menu");
    scene->activate();
    // Publishes the scene's Lua table as the global "s", so that the chunks below can call its
    // methods as a script would.
    host->getGlobals()["s"] = scene->getLuaTable();
    run("first = s:createDialog('options'); second = s:createDialog('options'); s:openDialog('options')");
    ASSERT_EQ(scene->getDialogs().size(), 2u);
    Dialog* first = scene->getDialogs()[0].get();
    Dialog* second = scene->getDialogs()[1].get();
    EXPECT_EQ(first->getParent(), scene);
    // Creating a dialog only keeps it in the scene's list; opening is what attaches it. The second
    // one was never opened, so it has no parent.
    EXPECT_EQ(second->getParent(), nullptr);
    EXPECT_EQ(global("shown"), "1");
    EXPECT_EQ(global("first == s:createDialog('nothing')"), "false");

    run("s:removeDialog(first)");
    EXPECT_TRUE(first->isObsolete());
    ASSERT_EQ(scene->getDialogs().size(), 1u);
    EXPECT_EQ(scene->getDialogs()[0].get(), second);
    // Neither a name it does not hold nor an object that is no dialog does anything.
    run("s:openDialog('nothing'); s:closeDialog({}); s:removeDialog(42)");
    EXPECT_EQ(scene->getDialogs().size(), 1u);
}

TEST_F(SceneTest, FindDialogNamesAKeptDialogUntilItIsRemoved)
{
    run("dialogs = { options = { class = 'Dialog' } }");
    Scene* scene = luaScene("menu");
    host->getGlobals()["s"] = scene->getLuaTable();
    // The table describes "options", yet the answer is nil: findDialog only looks among the
    // dialogs already kept and, unlike getDialog, builds none.
    EXPECT_EQ(global("s:findDialog('options')"), "nil");
    run("made = s:createDialog('options')");
    EXPECT_EQ(global("s:findDialog('options') == made"), "true");
    EXPECT_EQ(global("s:findDialog(7)"), "nil");
    run("s:removeDialog(made)");
    EXPECT_EQ(global("s:findDialog('options')"), "nil");
}

// The title scene of the data folder's demo script opens its widget demo once, however many clicks
// reach it before the demo is shown.
TEST_F(SceneTest, TheTitleOpensOneWidgetDemoForTwoQuickClicks)
{
    const std::string script = testsupport::readSourceFile("data/script/demo.lua");
    ASSERT_FALSE(script.empty());
    // Stands in for the log function and counts only the exact line the demo writes on opening, so
    // "opened" tells how often that happened.
    run("opened = 0; function logLine(text) if text == 'Widget demo opened' then opened = opened + 1 end "
        "end");
    run(script);
    // Set after the script has run, so these tables replace whatever it may have put there.
    // luaScene would not do here, because it always writes class = 'Scene'.
    run("dialogs = { widgets = { class = 'WidgetsDialog' } }; scenes = { title = { class = 'TitleScene' } }");
    Scene* scene = manager->createScene("title", "");
    ASSERT_NE(scene, nullptr);
    scene->activate();
    host->getGlobals()["s"] = scene->getLuaTable();
    // Both commands run in one chunk with no frame between them, so the second arrives before any
    // update could have shown the demo.
    run("s:handleCommand('BUTTON_WIDGETS'); s:handleCommand('BUTTON_WIDGETS')");
    EXPECT_EQ(scene->getDialogs().size(), 1u);
    EXPECT_EQ(global("opened"), "1");
    // Closed, it opens again.
    run("s:removeDialog('widgets'); s:handleCommand('BUTTON_WIDGETS')");
    EXPECT_EQ(scene->getDialogs().size(), 1u);
    EXPECT_EQ(global("opened"), "2");
}

TEST_F(SceneTest, AnimationGroupsHangBelowTheScenesOwnRoot)
{
    Scene* scene = luaScene("menu");
    std::shared_ptr<ModifierGroup> group = scene->addAnimationGroup("blink");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->getParent(), scene->getRoot());
    // The scene exists but is not current yet, so the static call has no scene to add to and
    // returns null.
    EXPECT_EQ(Scene::addCurrentSceneAnimationGroup("none"), nullptr);
    manager->gotoScene("menu");
    // gotoScene only notes the request; the manager's update inside frame() makes the switch.
    frame(16);
    // Must be an ASSERT: without a current scene the next line would call getParent() on a null
    // group.
    ASSERT_EQ(manager->currentScene(), scene);
    EXPECT_EQ(Scene::addCurrentSceneAnimationGroup("later")->getParent(), scene->getRoot());
}

} // namespace
} // namespace scenetest
