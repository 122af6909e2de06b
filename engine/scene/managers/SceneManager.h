#pragma once
// The registry of scenes, and the switch from the current scene to the next, once per frame in its
// task update. Scenes and transitions are created by name from the data definitions or from the
// Lua tables "scenes"; the current scene and transition are published to Lua as "scene" and
// "transition". It answers the window's close request on behalf of the current scene.
//
// The switch is deferred: gotoScene only names the next scene, and update switches while the
// current scene is active (or when there is none). A transition, once set, takes one switch in two
// updates: it becomes current with the old and the new scene, and when done names the new scene
// as next; it is then dropped.
//
// A switch asked for while a transition runs (a transition set, a next scene named) waits for it:
// the running transition ends in its own scene, whose level or menu is then the current one, and
// the waiting switch follows from there. So no two transitions ever run at once and every scene
// that is shown is the current one's or the next one's.
#include "engine/core/containers/SmartPtr.h"
#include "engine/core/lua/LuaVar.h"
#include "engine/core/message/MessageSender.h"
#include "engine/core/tasks/iTask.h"
#include "engine/scene/dialog/SealedDescriptions.h"

#include <memory>
#include <string>
#include <vector>

namespace Tovan2
{

class AnimTree;
class GameNode;
class GameTree;
class iDialogHost;
class LuaState;
class ModifierRoot;
class ObjectFactory;
class Scene;
class SceneTransition;

class SceneManager : public iTask, public iMessageListener
{
public:
    // Hangs "ScenesNode" under the game tree and its root "Scene Manager" under the animation
    // tree (either may be null); with a Lua state, publishes "scenesNode" and the Lua functions.
    SceneManager(ObjectFactory* objectFactory, GameTree* gameTree, const std::shared_ptr<AnimTree>& animTree,
                 LuaState* luaState);
    // A manager with nothing around it (tests of dialogs and scenes).
    SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;
    ~SceneManager() override;

    // Prunes obsolete scenes that are not active, switches when due, keeps a running transition
    // drawn on top.
    void update(int32_t ms) override;
    // The window's close request is vetoed when the current scene asks to stay.
    void onMessage(const Message& message) override;

    // The first registered scene of exactly that name, or null.
    Scene* getScene(const std::string& name) const;
    // From the definition of that name, else from the Lua "scenes" table; registered under the
    // registration name when not empty, else under the name. Null when neither makes a scene.
    Scene* createScene(const std::string& name, const std::string& registrationName);
    void registerScene(Scene* scene, const std::string& name);
    // As createScene, for a transition, which is installed instead of registered.
    SceneTransition* setTransition(const std::string& name);
    void installTransition(SceneTransition* transition);
    // Names the scene as the next one, made first (createScene) when none is registered under the
    // name. A name that makes no scene is said in a line and leaves the next scene as it was. While
    // a transition runs, the scene waits for it.
    void gotoScene(const std::string& name);
    void setNextScene(Scene* scene);
    // The running transition is done: its scene is the next one.
    void finishTransition(SceneTransition* transition);
    // Marks the scene obsolete and forgets it; with a Lua state, a full collection follows.
    void removeScene(Scene* scene);
    // The current scene, or while a transition runs, the scene it leads to.
    Scene* currentScene() const;
    // currentScene, as the dialogs see it.
    virtual iDialogHost* getCurrentScene();
    void publishGlobals();
    // Hangs a scene's root below the manager's root, leaving its old place first.
    void attachRoot(const std::shared_ptr<ModifierRoot>& root);

    Scene* getCurrent() const { return m_current.get(); }
    Scene* getNext() const { return m_next.get(); }
    Scene* getPrevious() const { return m_previous.get(); }
    SceneTransition* getTransition() const { return m_transition.get(); }
    GameNode* getScenesNode() const { return m_scenesNode.get(); }
    const std::shared_ptr<ModifierRoot>& getRoot() const { return m_root; }
    const std::vector<SmartPtr<Scene>>& getScenes() const { return m_scenes; }
    // The dialog descriptions the application sealed: what the scenes build for native code under
    // those names, whatever the scripts' "dialogs" table holds by then.
    SealedDescriptions& sealedDialogs() { return m_sealedDialogs; }

private:
    // The definition's node, else the Lua "scenes" entry's object; null when neither exists.
    SmartPtr<GameNode> createNamed(const std::string& name);
    void switchScene();
    void finishPrevious();
    // True while a transition is the current scene.
    bool transitionRunning() const;
    // Puts the switch that waited for the finished transition in place.
    void takeQueuedSwitch();
    void dropTransition(SmartPtr<SceneTransition>& transition);
    void publishLuaFunctions();
    // "createScene": a name, or a description whose scene is registered under its own name.
    Scene* createSceneFromLua(const LuaVar& nameOrDescription);

    LuaState* m_luaState = nullptr;
    ObjectFactory* m_objectFactory = nullptr;
    std::vector<SmartPtr<Scene>> m_scenes;
    SmartPtr<Scene> m_previous;
    SmartPtr<Scene> m_current;
    SmartPtr<Scene> m_next;
    SmartPtr<GameNode> m_scenesNode;
    std::shared_ptr<ModifierRoot> m_root;
    SmartPtr<SceneTransition> m_transition;
    // The switch asked for while m_transition runs.
    SmartPtr<SceneTransition> m_queuedTransition;
    SmartPtr<Scene> m_queuedNext;
    // Shared with the published Lua functions; cleared when the manager goes.
    SealedDescriptions m_sealedDialogs;
    std::shared_ptr<SceneManager*> m_scriptLink = std::make_shared<SceneManager*>(this);
};

} // namespace Tovan2
