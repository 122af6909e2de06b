#pragma once
// A scene put between the old and the new scene of a switch. It remembers both, can swap their
// visibility, and ends by naming the new scene as the manager's next one.
#include "engine/core/containers/WeakRef.h"
#include "engine/scene/scenes/Scene.h"

namespace Tovan2
{

class SceneTransition : public Scene
{
public:
    static constexpr const char* NODE_NAME = "TransitionScene";

    explicit SceneTransition(SceneManager* sceneManager);

    // The scene's keys, then "wait".
    void loadFromProperties(const PropertyNode* node) override;
    void set(const LuaVar& description) override;
    // The old scene takes no more input once the transition is shown.
    void onShown() override;

    // Either may be null.
    virtual void start(Scene* from, Scene* to);
    // Hides the old scene and shows the new one.
    virtual void swapScenes();
    // Tells the manager the transition is done, so that its new scene becomes the current one.
    virtual void finish();

    // Empty when that scene is gone (or was none).
    SmartPtr<Scene> getFrom() const;
    SmartPtr<Scene> getTo() const;
    bool getWait() const { return m_wait; }
    void setWait(bool wait) { m_wait = wait; }

    // The class "SceneTransition" (base "Scene", registered first when missing).
    static void registerLuaClass(LuaState& host);

    static std::shared_ptr<Factory> createFactory(SceneManager* sceneManager);

private:
    WeakRef<Scene> m_from;
    WeakRef<Scene> m_to;
    bool m_wait = true;
};

} // namespace Tovan2
