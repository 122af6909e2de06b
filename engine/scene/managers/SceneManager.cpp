/*
 * Carries out the switch from one scene to the next, with or without a transition between them.
 * Requests only fill m_next and m_transition, or the queued pair while a transition is running;
 * update then acts on them through switchScene, which shifts next to current and current to
 * previous. A transition is handled as a scene of its own, so a switch with one passes through
 * switchScene twice. The object factory, game tree, animation tree and Lua state may each be null,
 * and the steps that need them are then left out.
 */
#include "engine/scene/managers/SceneManager.h"

#include "engine/core/lua/LuaState.h"
#include "engine/core/message/Message.h"
#include "engine/core/message/MessageIds.h"
#include "engine/core/node/GameNode.h"
#include "engine/core/object/ObjectFactory.h"
#include "engine/core/property/PropertyNode.h"
#include "engine/core/system/LogFault.h"
#include "engine/core/system/LogName.h"
#include "engine/scene/context/SceneContext.h"
#include "engine/scene/modifiers/AnimTree.h"
#include "engine/scene/modifiers/ModifierRoot.h"
#include "engine/scene/scenes/Scene.h"
#include "engine/scene/scenes/SceneTransition.h"
#include "engine/scene/tree/GameTree.h"

#include <algorithm>

namespace Tovan2
{

namespace
{

// The input of every node of the subtree is reset: presses and drags end.
void cancelSubtreeInput(GameNode* node)
{
    node->cancelInput();
    for (GameNode* child = node->firstChild(); child; child = child->getSibling())
        cancelSubtreeInput(child);
}

} // namespace

SceneManager::SceneManager() : SceneManager(nullptr, nullptr, nullptr, nullptr) {}

// The node and the root are made even when there is no tree to hang them in, so registerScene and
// attachRoot work the same in a bare manager.
SceneManager::SceneManager(ObjectFactory* objectFactory, GameTree* gameTree,
                           const std::shared_ptr<AnimTree>& animTree, LuaState* luaState)
    : m_luaState(luaState), m_objectFactory(objectFactory), m_scenesNode(new GameNode()),
      m_root(std::make_shared<ModifierRoot>("Scene Manager"))
{
    m_scenesNode->setName("ScenesNode");
    if (gameTree)
        gameTree->addChild(m_scenesNode.get());
    if (animTree)
        animTree->add(m_root);
    if (m_luaState)
    {
        m_luaState->getGlobals()["scenesNode"] = m_scenesNode->getLuaTable();
        publishLuaFunctions();
    }
}

// The script link is cleared first, so a Lua function called during the rest of the teardown
// already finds no manager. The root is flagged as removed, which makes the animation tree take it
// out in its next purge.
SceneManager::~SceneManager()
{
    *m_scriptLink = nullptr;
    m_scenesNode->setObsolete(true);
    m_root->setRemoved(true);
    m_queuedTransition = nullptr;
    m_queuedNext = nullptr;
    m_transition = nullptr;
    m_next = nullptr;
    m_current = nullptr;
    m_previous = nullptr;
    m_scenes.clear();
    m_root.reset();
    m_scenesNode = nullptr;
}

void SceneManager::update(int32_t /*ms*/)
{
    // An obsolete scene that is still active stays in the list until it has left that state.
    // Erasing drops only the list's reference; one that is also current or previous lives on
    // through that pointer.
    m_scenes.erase(std::remove_if(m_scenes.begin(), m_scenes.end(),
                                  [](const SmartPtr<Scene>& scene) {
                                      return scene->isObsolete() && scene->getState() != Scene::STATE_ACTIVE;
                                  }),
                   m_scenes.end());
    // Going to the scene that is already current would deactivate it and then hide it for good.
    if (m_next && m_next.get() == m_current.get())
        m_next = nullptr;
    if (m_current)
    {
        // A current scene that is not yet active holds the switch back; m_next keeps its value and
        // is tried again in the next update.
        if (m_current->getState() == Scene::STATE_ACTIVE && m_next)
        {
            switchScene();
            finishPrevious();
        }
        // Appending the transition again to its own parent makes it the last child, in front of
        // scenes added since the previous update.
        if (transitionRunning())
            if (GameNode* parent = m_current->getParent())
                GameTree::appendChild(m_current.get(), parent);
    }
    else if (m_next)
    {
        switchScene();
    }
}

// Going from A to B with transition T takes two calls. The first finds T set but not current: T
// starts with A and B and becomes current, and m_next is emptied. Once finishTransition has named
// B as next, the second finds T current, drops it and makes B current. Without a transition, a
// single call goes straight from A to B.
void SceneManager::switchScene()
{
    const bool starting = m_transition && m_transition.get() != m_current.get();
    SmartPtr<Scene> chosen;
    if (!starting)
    {
        chosen = m_next;
        // The running transition is still m_current here, so that reference keeps it alive until
        // it has become m_previous and been deactivated.
        dropTransition(m_transition);
    }
    else
    {
        chosen = SmartPtr<Scene>(m_transition.get());
        m_transition->start(m_current.get(), m_next.get());
    }
    m_previous = m_current;
    m_current = chosen;
    m_next = nullptr;
    // The globals are set before show, deactivate and activate, so scripts run by those calls
    // already see the new "scene" and "transition".
    publishGlobals();
    if (!starting && m_current)
        m_current->show();
    if (m_previous)
        m_previous->deactivate();
    if (m_current)
        m_current->activate();
    // Only possible once the transition has been dropped and the new scene is current: before
    // that, installTransition would put the waiting transition back into the queue.
    if (!starting)
        takeQueuedSwitch();
}

bool SceneManager::transitionRunning() const
{
    return m_current && m_transition && m_current.get() == m_transition.get();
}

// Both fields are emptied before anything is installed, so a request is used once. A transition
// may wait without a scene; it is then installed and takes the next switch that is asked for.
void SceneManager::takeQueuedSwitch()
{
    SmartPtr<SceneTransition> transition = m_queuedTransition;
    SmartPtr<Scene> next = m_queuedNext;
    m_queuedTransition = nullptr;
    m_queuedNext = nullptr;
    // A scene removed meanwhile, or the one just reached, asks for no switch any more.
    if (next && (next->isObsolete() || next.get() == m_current.get()))
    {
        dropTransition(transition);
        return;
    }
    if (transition)
        installTransition(transition.get());
    if (next)
        m_next = next;
}

// Takes the pointer by reference and empties the caller's field. Marking the transition obsolete
// and cancelling its animations comes first, while the reference still holds it.
void SceneManager::dropTransition(SmartPtr<SceneTransition>& transition)
{
    if (!transition)
        return;
    transition->setObsolete(true);
    transition->cancelAllAnimations();
    transition = nullptr;
}

// Acts only on a previous scene that is still in the active state. When a transition has just
// become current, the old scene loses its input but is not hidden, so it stays visible while the
// transition runs; in a direct switch it is hidden at once.
void SceneManager::finishPrevious()
{
    if (!m_previous || m_previous->getState() != Scene::STATE_ACTIVE)
        return;
    cancelSubtreeInput(m_previous.get());
    if (!m_transition || m_current.get() != m_transition.get())
        m_previous->hide();
    m_previous = nullptr;
}

void SceneManager::onMessage(const Message& message)
{
    if (message.getId() != MessageId::CloseRequest)
        return;
    // During a transition this asks the scene it leads to, not the transition or the scene being
    // left.
    Scene* scene = currentScene();
    if (scene && scene->onCloseRequest())
        if (auto* cancel = message.getDataAs<CancelMessage>())
            cancel->cancelled = true;
}

// Names need not be unique: of two scenes with the same name, the one registered earlier is found.
Scene* SceneManager::getScene(const std::string& name) const
{
    for (const SmartPtr<Scene>& scene : m_scenes)
        if (scene->getName() == name)
            return scene.get();
    return nullptr;
}

// The data definition takes precedence. If it exists but does not give a GameNode, the answer is
// null and the Lua table is not tried.
SmartPtr<GameNode> SceneManager::createNamed(const std::string& name)
{
    if (!m_objectFactory)
        return nullptr;
    if (std::shared_ptr<PropertyNode> definition = getSceneContext().getSceneDefinition(name))
    {
        SmartPtr<FactoryNode> created = m_objectFactory->createNode(definition);
        return SmartPtr<GameNode>(dynamic_cast<GameNode*>(created.get()));
    }
    if (!m_luaState)
        return nullptr;
    const LuaVar scenes = m_luaState->getGlobal("scenes");
    if (!scenes.isTable())
        return nullptr;
    const LuaVar description = scenes[name];
    if (!description.toBool())
        return nullptr;
    SmartPtr<FactoryNode> created = m_objectFactory->createFromLua(description);
    return SmartPtr<GameNode>(dynamic_cast<GameNode*>(created.get()));
}

Scene* SceneManager::createScene(const std::string& name, const std::string& registrationName)
{
    // The local reference keeps the new node alive until registerScene has stored it. A node that
    // is not a Scene is released on return.
    SmartPtr<GameNode> created = createNamed(name);
    auto* scene = dynamic_cast<Scene*>(created.get());
    if (!scene)
        return nullptr;
    registerScene(scene, registrationName.empty() ? name : registrationName);
    return scene;
}

void SceneManager::registerScene(Scene* scene, const std::string& name)
{
    if (!scene)
        return;
    scene->setName(name);
    m_scenes.push_back(SmartPtr<Scene>(scene));
    GameTree::appendChild(scene, m_scenesNode.get());
    attachRoot(scene->getRoot());
}

SceneTransition* SceneManager::setTransition(const std::string& name)
{
    SmartPtr<GameNode> created = createNamed(name);
    auto* transition = dynamic_cast<SceneTransition*>(created.get());
    if (transition)
        installTransition(transition);
    return transition;
}

// A transition that is running is not disturbed: the new one goes into the queue and replaces the
// one waiting there. Otherwise it takes the place of a transition set earlier. Null clears
// whichever of the two places applies.
void SceneManager::installTransition(SceneTransition* transition)
{
    if (transitionRunning())
    {
        // Setting the same transition again must not drop it, since that would mark it obsolete
        // and cancel its animations.
        if (m_queuedTransition.get() != transition)
            dropTransition(m_queuedTransition);
        m_queuedTransition = transition;
        return;
    }
    // One set before and never started is replaced: it would never run.
    if (m_transition.get() != transition)
        dropTransition(m_transition);
    m_transition = transition;
    if (!transition)
        return;
    GameTree::appendChild(transition, m_scenesNode.get());
    attachRoot(transition->getRoot());
}

void SceneManager::attachRoot(const std::shared_ptr<ModifierRoot>& root)
{
    if (root && m_root && root->getParent() != m_root)
        m_root->add(root);
}

void SceneManager::gotoScene(const std::string& name)
{
    Scene* scene = getScene(name);
    if (!scene)
        scene = createScene(name, std::string());
    if (!scene)
    {
        // A change of scene already asked for still happens.
        logFault(
            "gotoScene: there is no scene \"%s\" in the definitions or the Lua table \"scenes\"; the scene "
            "does not change\n",
            logName(name).c_str());
        return;
    }
    setNextScene(scene);
}

void SceneManager::setNextScene(Scene* scene)
{
    // While a transition runs, the scene waits for it. One whose scene is gone would never end:
    // then a new scene replaces it at once.
    if (transitionRunning() && m_transition->getTo())
    {
        // A later request replaces the waiting scene, so the last one asked for wins.
        m_queuedNext = scene;
        return;
    }
    if (m_next.get() != scene)
        m_next = scene;
}

// Calls from a transition that is not the running one are ignored, so a dropped or waiting
// transition cannot change the next scene. The switch itself follows in update.
void SceneManager::finishTransition(SceneTransition* transition)
{
    if (transition && transition == m_transition.get() && transitionRunning())
        m_next = transition->getTo();
}

void SceneManager::removeScene(Scene* scene)
{
    if (!scene)
        return;
    // Holds the scene until the function returns, so dropping the list's reference cannot destroy
    // it in the middle of the erase.
    SmartPtr<Scene> held(scene);
    scene->setObsolete(true);
    m_scenes.erase(std::remove_if(m_scenes.begin(), m_scenes.end(),
                                  [scene](const SmartPtr<Scene>& kept) { return kept.get() == scene; }),
                   m_scenes.end());
    if (m_luaState)
        m_luaState->collectGarbage();
}

Scene* SceneManager::currentScene() const
{
    if (transitionRunning())
        return m_transition->getTo().get();
    return m_current.get();
}

iDialogHost* SceneManager::getCurrentScene()
{
    return currentScene();
}

void SceneManager::publishGlobals()
{
    if (!m_luaState)
        return;
    LuaVar globals = m_luaState->getGlobals();
    if (transitionRunning())
    {
        // Scripts see the destination as "scene" from the start of the transition, in line with
        // currentScene.
        SmartPtr<Scene> to = m_transition->getTo();
        globals["scene"] = to ? to->getLuaTable() : LuaVar(m_luaState);
        globals["transition"] = m_transition->getLuaTable();
        return;
    }
    globals["scene"] = m_current ? m_current->getLuaTable() : LuaVar(m_luaState);
    globals["transition"] = LuaVar(m_luaState);
}

} // namespace Tovan2
