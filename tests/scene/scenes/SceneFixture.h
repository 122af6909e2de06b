#pragma once
// Fixture of the scene tests: the dialog fixture's Lua state, factory and resources, with the scene
// classes registered, a game tree, an animation tree and a scene manager over them, published
// through a scene context that knows the manager. frame() runs one frame the way the main loop's
// tasks do: the manager's update, the animation pass, then the ticks of the scenes' nodes.
#include "engine/core/message/Message.h"
#include "engine/core/message/MessageIds.h"
#include "engine/core/property/PropertyNode.h"
#include "engine/core/property/PropertyValue.h"
#include "engine/scene/managers/SceneManager.h"
#include "engine/scene/modifiers/AnimTree.h"
#include "engine/scene/modifiers/ModifierRoot.h"
#include "engine/scene/scenes/Scene.h"
#include "engine/scene/scenes/SceneTransition.h"
#include "engine/scene/scenes/SceneTransitionFadeBlack.h"
#include "engine/scene/tree/GameTree.h"
#include "tests/scene/dialog/DialogTestSupport.h"

namespace scenetest
{

using namespace Tovan2;

class SceneTestContext : public dialogtest::DialogTestContext
{
public:
    SceneManager* getSceneManager() const override { return manager; }
    iAnimationGroupHost* getCurrentScene() override { return manager ? manager->currentScene() : nullptr; }
    void evictRenderResources() override { ++evictions; }
    // The tests keep every kind of definition in one map.
    std::shared_ptr<PropertyNode> getSceneDefinition(const std::string& name) override
    {
        return getDefinition(name);
    }
    std::shared_ptr<PropertyNode> getDialogDefinition(const std::string& name) override
    {
        return getDefinition(name);
    }

    SceneManager* manager = nullptr;
    int evictions = 0;
};

class SceneTest : public dialogtest::PainterTest
{
protected:
    void SetUp() override
    {
        dialogtest::PainterTest::SetUp();
        factory->addFactory("Sprite", Sprite::createFactory());
        tree = SmartPtr<GameTree>(new GameTree(host.get()));
        animTree = AnimTree::create();
        context->animTree = animTree;
        manager = std::make_unique<SceneManager>(factory.get(), tree.get(), animTree, host.get());
        sceneContext().manager = manager.get();
        factory->addFactory("Dialog", Dialog::createFactory(manager.get()));
        factory->addFactory("Scene", Scene::createFactory(manager.get()));
        factory->addFactory("SceneTransition", SceneTransition::createFactory(manager.get()));
        factory->addFactory("SceneTransitionFadeBlack", SceneTransitionFadeBlack::createFactory());
    }

    void TearDown() override
    {
        sceneContext().manager = nullptr;
        manager.reset();
        tree = nullptr;
        animTree.reset();
        context->animTree.reset();
        dialogtest::PainterTest::TearDown();
    }

    std::unique_ptr<dialogtest::DialogTestContext> makeContext() override
    {
        return std::make_unique<SceneTestContext>();
    }
    SceneTestContext& sceneContext() { return static_cast<SceneTestContext&>(*context); }

    void frame(int ms)
    {
        manager->update(ms);
        animTree->pass(ms);
        for (GameNode* node = manager->getScenesNode()->firstChild(); node; node = node->getSibling())
            node->tick(ms);
    }

    // A scene registered under the name, made from a Lua description.
    Scene* luaScene(const std::string& name, const std::string& fields = std::string())
    {
        run("scenes = scenes or {}; scenes['" + name + "'] = { class = 'Scene', " + fields + " }");
        return manager->createScene(name, "");
    }

    std::string global(const std::string& expression)
    {
        return run("return tostring(" + expression + ")").toString();
    }

    SmartPtr<GameTree> tree;
    std::shared_ptr<AnimTree> animTree;
    std::unique_ptr<SceneManager> manager;
};

} // namespace scenetest
