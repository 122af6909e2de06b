#pragma once
// The application's face to the layers below it: the engine context, the scene context and the
// sound and video services, each answered from the managers the application owns. The application
// owns one and installs it while it is the published application (setApplication).
#include "engine/media/sound/SoundServices.h"
#include "engine/media/video/VideoServices.h"
#include "engine/scene/context/SceneContext.h"

#include <atomic>

namespace Tovan2
{

class Application;

class ApplicationServices final : public iSceneContext, public iSoundServices, public iVideoServices
{
public:
    explicit ApplicationServices(Application& application) : m_application(application) {}

    // Installs this object as every service it implements, or withdraws them (installing null).
    void install();
    void withdraw();
    // True while this object is the installed engine context.
    bool isInstalled() const;

    // The window that assertion reports take out of full screen; set whenever the game window
    // changes, read from any thread.
    void setAssertionWindow(iPlatformWindow* window) { m_assertionWindow.store(window); }

    // The engine context.
    LuaState* getLuaState() const override;
    ObjectFactory* getObjectFactory() const override;
    // A node is going: the animation tree drops it as a client.
    void nodeDestroyed(GameNode* node) override;
    iPlatformWindow* getAssertionWindow() const override { return m_assertionWindow.load(); }
    // The game window's desktop (key state, pointer, clipboard); null without a window.
    platform::os::iDesktop* getDesktop() const override;
    std::shared_ptr<Random> getRandom() const override;
    ResourceManagerBase* getResources() const override;
    // The game id, from any thread.
    std::string getSavedDataGameId() const override;
    // The string table's getString of the id; false without a string table.
    bool lookupText(const std::string& id, std::string& out) override;

    // The scene context.
    std::shared_ptr<AnimTree> getAnimTree() const override;
    std::shared_ptr<AnimTree> getOwnAnimTree() const override;
    // The scene manager's current scene; none without one.
    iAnimationGroupHost* getCurrentScene() override;
    // A sound modifier of the named sound (flags: 1 loop, 2 wait for its end) and its length.
    std::shared_ptr<Modifier> makeSoundModifier(const std::string& sound, const std::string& section,
                                                int flags) override;
    int getSoundLengthMs(const std::string& sound, const std::string& section) override;
    // The game's view as the renderer's window gives it; false without a renderer or window.
    bool getViewSize(int& width, int& height) override;
    // The data manager's blueprint, scene and dialog of that name; none without a data manager.
    std::shared_ptr<PropertyNode> getDefinition(const std::string& name) override;
    std::shared_ptr<PropertyNode> getSceneDefinition(const std::string& name) override;
    std::shared_ptr<PropertyNode> getDialogDefinition(const std::string& name) override;
    SceneManager* getSceneManager() const override;
    // The renderer drops what it can make again.
    void evictRenderResources() override;
    // Waiting dots after a label's text; none for other nodes.
    std::shared_ptr<Modifier> makeTextDotsModifier(GameNode* label) override;
    // Cursor owners go to the game window; nothing without one.
    void addCursorOwner(int32_t cursorId, const void* owner) override;
    void removeCursorOwner(int32_t cursorId, const void* owner) override;
    MessageSender* getMessageSender() const override;
    Renderer* getSceneRenderer() const override;
    void minimizeFullScreenWindow() override;

    // The sound services.
    SoundManager* getSoundManager() const override;
    bool isGameWindowActive() const override;
    int getGameWindowWidth() const override;
    int getGameWindowHeight() const override;

    // The video services: pictures are textures of the renderer.
    Renderer* getVideoRenderer() const override;

private:
    Application& m_application;
    std::atomic<iPlatformWindow*> m_assertionWindow{nullptr};
};

} // namespace Tovan2
