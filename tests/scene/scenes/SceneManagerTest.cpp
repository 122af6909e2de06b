// The scene manager: the registry, the deferred switch, transitions, the Lua globals and the close
// request.
#include "engine/core/system/LogCapture.h"
#include "tests/core/resources/ResourceTestSupport.h"
#include "tests/scene/scenes/SceneFixture.h"
#include "tests/support/CaseName.h"

namespace scenetest
{
namespace
{

using SceneManagerTest = SceneTest;

// A scene that asks to keep the window open.
class StayingScene : public Scene
{
public:
    explicit StayingScene(SceneManager* manager) : Scene(manager) {}
    bool onCloseRequest() override { return true; }
};

bool closeRequestCancelled(SceneManager& manager)
{
    auto cancel = std::make_shared<CancelMessage>();
    manager.onMessage(Message(MessageId::CloseRequest, cancel));
    return cancel->cancelled;
}

TEST_F(SceneManagerTest, TheSwitchWaitsForTheUpdateAndTakesTheLastNamedScene)
{
    Scene* first = luaScene("first");
    Scene* second = luaScene("second");
    run("gotoScene('first'); gotoScene('second')");
    EXPECT_EQ(manager->getCurrent(), nullptr);
    frame(16);
    EXPECT_EQ(manager->getCurrent(), second);
    EXPECT_EQ(second->getState(), Scene::STATE_ACTIVE);
    EXPECT_EQ(first->getState(), Scene::STATE_NEW);
    EXPECT_EQ(global("scene == getScene('second')"), "true");
    EXPECT_EQ(global("transition"), "nil");

    // A plain switch leaves the previous scene shown and inactive.
    run("gotoScene(getScene('first'))");
    frame(16);
    EXPECT_EQ(manager->getCurrent(), first);
    EXPECT_EQ(second->getState(), Scene::STATE_SHOWN);

    // A name that makes no scene is said in a line and drops no change already asked for.
    manager->gotoScene("second");
    Tovan2::LogCapture lines;
    manager->gotoScene("nowhere");
    EXPECT_EQ(manager->getNext(), second);
    const std::vector<std::string> said = lines.takeLines();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find("nowhere"), std::string::npos) << said[0];
    // A scene the Lua table "scenes" describes but nobody made yet is made and goes next.
    run("scenes = scenes or {} scenes.later = { class = 'Scene' }");
    manager->gotoScene("later");
    ASSERT_NE(manager->getNext(), nullptr);
    EXPECT_EQ(manager->getNext(), manager->getScene("later"));
}

TEST_F(SceneManagerTest, GoingToTheCurrentSceneChangesNothing)
{
    Scene* menu = luaScene("menu", "onDeactivate = function(self) left = true end");
    manager->gotoScene("menu");
    frame(16);
    manager->gotoScene("menu");
    frame(16);
    frame(16);
    EXPECT_EQ(manager->getCurrent(), menu);
    EXPECT_EQ(menu->getState(), Scene::STATE_ACTIVE);
    EXPECT_EQ(global("left"), "nil");
}

TEST_F(SceneManagerTest, ACurrentSceneThatIsNotActiveHoldsBackTheSwitch)
{
    Scene* menu = luaScene("menu");
    Scene* ward = luaScene("ward");
    manager->gotoScene("menu");
    frame(16);
    ASSERT_EQ(manager->getCurrent(), menu);
    menu->deactivate();
    manager->gotoScene("ward");
    frame(16);
    frame(16);
    EXPECT_EQ(manager->getCurrent(), menu);
    EXPECT_EQ(manager->getNext(), ward);
    EXPECT_EQ(ward->getState(), Scene::STATE_NEW);
    menu->activate();
    frame(16);
    EXPECT_EQ(manager->getCurrent(), ward);
    EXPECT_EQ(ward->getState(), Scene::STATE_ACTIVE);
    EXPECT_EQ(global("scene == getScene('ward')"), "true");
}

TEST_F(SceneManagerTest, DefinitionIsPreferredToTheLuaTable)
{
    auto definition = std::make_shared<PropertyNode>("menu", "Scene");
    definition->add(new PropertyValue("x", std::string("7")));
    context->definitions["menu"] = definition;
    run("scenes = { menu = { class = 'Scene', x = 99 } }");
    Scene* scene = manager->createScene("menu", "");
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->getX(), 7.0f);
    EXPECT_EQ(scene->getName(), "menu");
    EXPECT_EQ(scene->getParent(), manager->getScenesNode());
}

TEST_F(SceneManagerTest, SameNameTwiceRegistersTwoAndGetSceneFindsTheFirst)
{
    Scene* first = luaScene("menu");
    Scene* second = manager->createScene("menu", "");
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(manager->getScenes().size(), 2u);
    EXPECT_EQ(manager->getScene("menu"), first);
    // A registration name of its own.
    Scene* renamed = manager->createScene("menu", "other");
    EXPECT_EQ(manager->getScene("other"), renamed);
    // Names that build nothing, and objects that are no scene.
    run("scenes.sprite = { class = 'Sprite' }");
    EXPECT_EQ(manager->createScene("sprite", ""), nullptr);
    EXPECT_EQ(manager->createScene("unknown", ""), nullptr);
    EXPECT_EQ(manager->getScenes().size(), 3u);
}

TEST_F(SceneManagerTest, CreateSceneFromATableRegistersItUnderItsOwnName)
{
    run("made = createScene({ class = 'Scene', name = 'table scene' })");
    Scene* scene = manager->getScene("table scene");
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(global("made == getScene('table scene')"), "true");
    EXPECT_EQ(global("createScene(42)"), "nil");
}

TEST_F(SceneManagerTest, ObsoleteSceneStaysRegisteredWhileActive)
{
    Scene* menu = luaScene("menu");
    luaScene("other");
    manager->gotoScene("menu");
    frame(16);
    menu->setObsolete(true);
    frame(16);
    EXPECT_EQ(manager->getScene("menu"), menu);
    manager->gotoScene("other");
    frame(16);
    // The switch deactivated it; the next update prunes it.
    frame(16);
    EXPECT_EQ(manager->getScene("menu"), nullptr);
}

TEST_F(SceneManagerTest, CloseRequestAsksTheCurrentScene)
{
    EXPECT_FALSE(closeRequestCancelled(*manager));
    SmartPtr<StayingScene> staying(new StayingScene(manager.get()));
    manager->registerScene(staying.get(), "staying");
    luaScene("plain");
    manager->gotoScene("plain");
    frame(16);
    EXPECT_FALSE(closeRequestCancelled(*manager));
    manager->gotoScene("staying");
    frame(16);
    EXPECT_TRUE(closeRequestCancelled(*manager));
}

TEST_F(SceneManagerTest, FadeThroughBlackRunsInTwoSwitchesAndIsDropped)
{
    Scene* from = luaScene("from");
    SmartPtr<StayingScene> to(new StayingScene(manager.get()));
    manager->registerScene(to.get(), "to");
    manager->gotoScene("from");
    frame(16);
    run("scenes.fade = { class = 'SceneTransitionFadeBlack', time = 100, wait = false }");
    run("setTransition('fade'); gotoScene('to')");
    SceneTransition* transition = manager->getTransition();
    ASSERT_NE(transition, nullptr);
    SmartPtr<SceneTransition> held(transition);

    frame(16);
    EXPECT_EQ(manager->getCurrent(), transition);
    EXPECT_EQ(global("transition ~= nil"), "true");
    EXPECT_EQ(global("scene == getScene('to')"), "true");
    // While it runs the close request goes to the scene it leads to.
    EXPECT_TRUE(closeRequestCancelled(*manager));
    EXPECT_EQ(manager->currentScene(), to.get());

    int frames = 0;
    while (manager->getCurrent() != to.get() && frames < 100)
    {
        frame(16);
        ++frames;
    }
    EXPECT_EQ(manager->getCurrent(), to.get());
    // 100 ms in, 100 ms out, at 16 ms a frame, and a frame or two of hand-over.
    EXPECT_GE(frames, 12);
    EXPECT_LE(frames, 18);
    EXPECT_EQ(to->getState(), Scene::STATE_ACTIVE);
    EXPECT_EQ(from->getState(), Scene::STATE_HIDDEN);
    EXPECT_EQ(manager->getTransition(), nullptr);
    EXPECT_TRUE(transition->isObsolete());
    EXPECT_TRUE(transition->getRoot()->isRemoved());
    EXPECT_EQ(global("transition"), "nil");
    EXPECT_EQ(global("scene == getScene('to')"), "true");
}

// Switches while a fade runs. Its scenes write their names into the Lua list "shown" when first
// shown (a scene makes its contents then, as the game scene makes its level).
class SceneSwitchTest : public SceneTest
{
protected:
    void showingScenes(std::initializer_list<const char*> names)
    {
        run("shown = {}");
        for (const char* name : names)
            luaScene(name, "onInitialize = function(self) shown[#shown + 1] = self:getName() end");
        run("scenes.fade = { class = 'SceneTransitionFadeBlack', time = 100, wait = false }");
    }

    // Runs frames until the scene is current with no transition left, and at every frame checks
    // that no two transitions are alive and that the scene shown last is the one the game answers
    // as current, or the one a fade is leaving (so what a scene makes when shown belongs to the
    // scene that stays). False on a timeout.
    bool runUntilSettledIn(Scene* scene)
    {
        for (int frames = 0; frames < 200; ++frames)
        {
            int transitions = 0;
            for (GameNode* child = manager->getScenesNode()->firstChild(); child; child = child->getSibling())
                if (dynamic_cast<SceneTransition*>(child) && !child->isObsolete())
                    ++transitions;
            EXPECT_LE(transitions, 1) << "frame " << frames;
            const std::string last = global("shown[#shown]");
            SceneTransition* running = manager->getTransition();
            SmartPtr<Scene> leaving =
                running && manager->getCurrent() == running ? running->getFrom() : nullptr;
            if (last != "nil" && !(leaving && last == leaving->getName()))
            {
                EXPECT_EQ(last, manager->currentScene()->getName()) << "frame " << frames;
            }
            if (manager->getCurrent() == scene && !manager->getTransition())
                return true;
            frame(16);
        }
        return false;
    }
};

// A switch asked for in the middle of a fade: with a fade of its own, or plainly.
class SwitchDuringAFadeTest : public SceneSwitchTest, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(SwitchDuringAFadeTest, WaitsForTheRunningFadeToReachItsSceneThenFollows)
{
    showingScenes({"from", "first", "second"});
    manager->gotoScene("from");
    frame(16);
    run("setTransition('fade'); gotoScene('first')");
    SmartPtr<SceneTransition> running(manager->getTransition());
    frame(16);
    ASSERT_EQ(manager->getCurrent(), running.get());
    // Halfway through the fade out, before the first scene is shown.
    frame(16);
    frame(16);
    run(GetParam());
    EXPECT_EQ(manager->getTransition(), running.get());
    EXPECT_EQ(manager->currentScene(), manager->getScene("first"));

    ASSERT_TRUE(runUntilSettledIn(manager->getScene("second")));
    EXPECT_EQ(global("table.concat(shown, ',')"), "from,first,second");
    EXPECT_TRUE(running->isObsolete());
    EXPECT_EQ(manager->getScene("first")->getState(),
              std::string(GetParam()).find("setTransition") == 0 ? Scene::STATE_HIDDEN : Scene::STATE_SHOWN);
    EXPECT_EQ(manager->getScene("second")->getState(), Scene::STATE_ACTIVE);
    EXPECT_EQ(global("scene == getScene('second') and transition == nil"), "true");
}

INSTANTIATE_TEST_SUITE_P(Requests, SwitchDuringAFadeTest,
                         ::testing::Values("setTransition('fade'); gotoScene('second')",
                                           "gotoScene('second')"));

TEST_F(SceneSwitchTest, ASwitchAskedForDuringAFadeToTheSceneItReachesIsDropped)
{
    showingScenes({"from", "to"});
    manager->gotoScene("from");
    frame(16);
    run("setTransition('fade'); gotoScene('to')");
    frame(16);
    frame(16);
    SmartPtr<SceneTransition> asked(manager->setTransition("fade"));
    manager->gotoScene("to");
    ASSERT_TRUE(runUntilSettledIn(manager->getScene("to")));
    EXPECT_EQ(global("table.concat(shown, ',')"), "from,to");
    EXPECT_TRUE(asked->isObsolete());
    for (int frames = 0; frames < 20; ++frames)
        frame(16);
    EXPECT_EQ(manager->getCurrent(), manager->getScene("to"));
    EXPECT_EQ(global("table.concat(shown, ',')"), "from,to");
}

TEST_F(SceneSwitchTest, ASecondTransitionSetBeforeTheSwitchReplacesTheFirst)
{
    showingScenes({"from", "to"});
    manager->gotoScene("from");
    frame(16);
    SmartPtr<SceneTransition> first(manager->setTransition("fade"));
    SmartPtr<SceneTransition> second(manager->setTransition("fade"));
    manager->gotoScene("to");
    EXPECT_TRUE(first->isObsolete());
    EXPECT_TRUE(first->getRoot()->isRemoved());
    ASSERT_TRUE(runUntilSettledIn(manager->getScene("to")));
    EXPECT_TRUE(second->isObsolete());
}

TEST_F(SceneManagerTest, AFadeWaitsForTheSectionsAskedForButNotForThoseLoadedAhead)
{
    // Each of its pictures takes a frame of the synchronous loader: a wait for the section would
    // last 40 frames beyond the fade's own dozen.
    for (const char* name : {"ahead", "asked"})
    {
        auto section = resourcetest::makeSection(name);
        for (int i = 0; i < 40; ++i)
            resourcetest::addCounting(*section, "picture" + std::to_string(i));
        resources->addSection(section);
    }
    luaScene("from");
    luaScene("to");
    manager->gotoScene("from");
    frame(16);
    // Frames until a waiting fade of 100 ms each way has led to the scene "to".
    auto framesOfAWaitingFade = [this]
    {
        run("scenes.fade = { class = 'SceneTransitionFadeBlack', time = 100, showdelay = 0, showtime = 0 }");
        run("setTransition('fade'); gotoScene('to')");
        int frames = 0;
        while ((manager->currentScene() != manager->getScene("to") || manager->getTransition()) &&
               frames <= 200)
        {
            frame(16);
            ++frames;
        }
        return frames;
    };

    ASSERT_TRUE(resources->prefetchSection("ahead"));
    EXPECT_LE(framesOfAWaitingFade(), 20);
    EXPECT_FALSE(resources->getSection("ahead")->isLoaded());

    manager->gotoScene("from");
    frame(16);
    frame(16);
    ASSERT_TRUE(resources->loadSection("asked", true));
    EXPECT_GE(framesOfAWaitingFade(), 40);
    EXPECT_TRUE(resources->getSection("asked")->isLoaded());
}

using testsupport::operator<<;

struct LabelCase
{
    const char* name;
    int showDelay;
    float alphaAtStart;
};

class FadeLabelTest : public SceneTest, public testing::WithParamInterface<LabelCase>
{
};

TEST_P(FadeLabelTest, LoadingLabelIsBroughtToTheFrontAndShownAfterItsDelay)
{
    luaScene("from");
    luaScene("to");
    manager->gotoScene("from");
    frame(16);
    run("scenes.fade = { class = 'SceneTransitionFadeBlack', time = 50, showdelay = " +
        std::to_string(GetParam().showDelay) + " }");
    SceneTransition* fade = manager->setTransition("fade");
    ASSERT_NE(fade, nullptr);
    SmartPtr<Sprite> label(new Sprite());
    label->setName(SceneTransitionFadeBlack::LABEL_NAME);
    fade->addChild(label.get());
    SmartPtr<Sprite> other(new Sprite());
    fade->addChild(other.get());

    manager->gotoScene("to");
    frame(16);
    EXPECT_FLOAT_EQ(label->getAlpha(), GetParam().alphaAtStart);
    GameNode* last = fade->firstChild();
    while (last->getSibling())
        last = last->getSibling();
    EXPECT_EQ(last, label.get());
}

INSTANTIATE_TEST_SUITE_P(Delays, FadeLabelTest,
                         testing::Values(LabelCase{"Delayed", 100, 0.0f}, LabelCase{"AtOnce", 0, 1.0f}),
                         [](const testing::TestParamInfo<LabelCase>& info)
                         { return std::string(info.param.name); });

TEST_F(SceneManagerTest, AFadeWithTimesThatAreNoNumbersOrHugeIsMadeAndRuns)
{
    luaScene("from");
    manager->gotoScene("from");
    frame(16);
    int made = 0;
    for (const char* value : {"0/0", "1/0", "-1/0", "1e30", "-1e30"})
    {
        SCOPED_TRACE(value);
        const std::string v = value;
        const std::string name = "fade" + std::to_string(++made);
        run("scenes['" + name + "'] = { class = 'SceneTransitionFadeBlack', time = " + v +
            ", showdelay = " + v + ", showtime = " + v + " }");
        SmartPtr<Scene> fade(manager->createScene(name, ""));
        ASSERT_NE(fade.get(), nullptr);
    }
}

TEST_F(SceneManagerTest, LuaFunctionsOutliveTheManagerSafely)
{
    luaScene("menu");
    manager.reset();
    sceneContext().manager = nullptr;
    EXPECT_EQ(global("getScene('menu')"), "nil");
    run("gotoScene('menu'); setTransition('x')");
}

} // namespace
} // namespace scenetest
