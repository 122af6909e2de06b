/*
 * Answers requests from the engine, scene, sound and video layers by passing them to whichever
 * managers the application holds at that moment. No manager is cached here, so one that is
 * created, replaced or destroyed during a run is seen by the next call. Calls that go through a
 * manager test it first and give null, zero or false, or do nothing, when it is absent. Requests
 * arrive through four service slots, which install() fills and withdraw() empties again.
 */
#include "engine/app/application/ApplicationServices.h"

#include "engine/app/application/Application.h"
#include "engine/app/data/DataManager.h"
#include "engine/app/resources/ResourceManager.h"
#include "engine/app/strings/BasicProperties.h"
#include "engine/app/window/GameWindow.h"
#include "engine/core/context/Services.h"
#include "engine/core/property/PropertyNode.h"
#include "engine/media/sound/ModifierSound.h"
#include "engine/media/sound/Sound.h"
#include "engine/render/renderer/Renderer.h"
#include "engine/scene/managers/SceneManager.h"
#include "engine/scene/modifiers/AnimTree.h"
#include "engine/scene/scenes/Scene.h"
#include "engine/text/labels/Label.h"
#include "engine/text/labels/ModifierTextDots.h"

namespace Tovan2
{

// Overwrites the four slots without looking at what they held, so the object installed last is the
// one that answers.
void ApplicationServices::install()
{
    setEngineContext(this);
    installService<iSceneContext>(this);
    installService<iSoundServices>(this);
    installService<iVideoServices>(this);
}

void ApplicationServices::withdraw()
{
    // Only what is still ours: a test may have installed a service of its own meanwhile.
    if (getEngineContext() == this)
        setEngineContext(nullptr);
    // Here "this" converts to the interface's own base before the comparison. That matters because
    // the class has several bases, whose addresses within one object can differ.
    if (findService<iSceneContext>() == this)
        installService<iSceneContext>(nullptr);
    if (findService<iSoundServices>() == this)
        installService<iSoundServices>(nullptr);
    if (findService<iVideoServices>() == this)
        installService<iVideoServices>(nullptr);
}

// Looks at the engine context alone; the scene, sound or video slot may hold another object while
// this is true.
bool ApplicationServices::isInstalled() const
{
    return getEngineContext() == this;
}

LuaState* ApplicationServices::getLuaState() const
{
    return m_application.getLuaState();
}

ObjectFactory* ApplicationServices::getObjectFactory() const
{
    return m_application.getObjectFactory();
}

// Both trees are told because the node may be a client of either one. If the two getters give the
// same tree, it hears of the node twice.
void ApplicationServices::nodeDestroyed(GameNode* node)
{
    if (const std::shared_ptr<AnimTree>& tree = m_application.getAnimTree())
        tree->clientDestroyed(node);
    if (const std::shared_ptr<AnimTree>& own = m_application.getOwnAnimTree())
        own->clientDestroyed(node);
}

platform::os::iDesktop* ApplicationServices::getDesktop() const
{
    GameWindow* window = m_application.getGameWindow();
    return window ? window->getDesktop() : nullptr;
}

std::shared_ptr<Random> ApplicationServices::getRandom() const
{
    return m_application.getRandom();
}

ResourceManagerBase* ApplicationServices::getResources() const
{
    return m_application.getResourceManager();
}

std::string ApplicationServices::getSavedDataGameId() const
{
    return m_application.getGameId();
}

// True means that a string table exists, not that it knows the id. Without a table, out keeps its
// old value.
bool ApplicationServices::lookupText(const std::string& id, std::string& out)
{
    const std::shared_ptr<BasicProperties>& strings = m_application.getBasicProperties();
    if (!strings)
        return false;
    out = strings->getString(id);
    return true;
}

std::shared_ptr<AnimTree> ApplicationServices::getAnimTree() const
{
    return m_application.getAnimTree();
}

std::shared_ptr<AnimTree> ApplicationServices::getOwnAnimTree() const
{
    return m_application.getOwnAnimTree();
}

iAnimationGroupHost* ApplicationServices::getCurrentScene()
{
    SceneManager* scenes = m_application.getSceneManager();
    return scenes ? scenes->currentScene() : nullptr;
}

// The arguments change places on the way: the caller gives sound then section, ModifierSound takes
// section then sound. Both are strings, so the compiler would not notice a mix-up.
std::shared_ptr<Modifier> ApplicationServices::makeSoundModifier(const std::string& sound,
                                                                 const std::string& section, int flags)
{
    return std::make_shared<ModifierSound>(section, sound, flags);
}

// Zero stands for no resource manager and for no such sound as well as for a length of zero, so
// callers cannot tell these apart.
int ApplicationServices::getSoundLengthMs(const std::string& sound, const std::string& section)
{
    ResourceManagerBase* resources = getResources();
    std::shared_ptr<Sound> found = resources ? resources->getContentAs<Sound>(sound, section) : nullptr;
    return found ? found->getLengthMs() : 0;
}

bool ApplicationServices::getViewSize(int& width, int& height)
{
    Renderer* renderer = m_application.getRenderer();
    // A width of zero or less counts as no view yet, and both outputs stay untouched.
    // Application::setTooltip relies on the false result to fall back to the game window's size.
    if (!renderer || renderer->getWindowViewWidth() <= 0)
        return false;
    width = renderer->getWindowViewWidth();
    height = renderer->getWindowViewHeight();
    return true;
}

std::shared_ptr<PropertyNode> ApplicationServices::getDefinition(const std::string& name)
{
    DataManager* data = m_application.getDataManager();
    PropertyNode* node = data ? getChildNode(*data, name) : nullptr;
    // The lookup yields a plain pointer; sharedAs turns it into shared ownership, so the caller's
    // definition can outlive the data manager's hold on it.
    return node ? node->sharedAs<PropertyNode>() : nullptr;
}

std::shared_ptr<PropertyNode> ApplicationServices::getSceneDefinition(const std::string& name)
{
    DataManager* data = m_application.getDataManager();
    return data ? data->getScenes().getNode(name) : nullptr;
}

std::shared_ptr<PropertyNode> ApplicationServices::getDialogDefinition(const std::string& name)
{
    DataManager* data = m_application.getDataManager();
    return data ? data->getDialogs().getNode(name) : nullptr;
}

SceneManager* ApplicationServices::getSceneManager() const
{
    return m_application.getSceneManager();
}

void ApplicationServices::evictRenderResources()
{
    if (Renderer* renderer = m_application.getRenderer())
        renderer->evictResources();
}

// A null node and a node that is no label both fail the cast and give null, so the node is
// dereferenced only after the cast succeeds.
std::shared_ptr<Modifier> ApplicationServices::makeTextDotsModifier(GameNode* label)
{
    auto* text = dynamic_cast<Label*>(label);
    // The namespace must be spelled out: inside this method the bare name finds the member, which
    // hides the free function of the same name.
    return text ? Tovan2::makeTextDotsModifier(*label, text->getText()) : nullptr;
}

// Without a window the call is dropped, not kept for later, so an owner added too early is not
// passed on when a window appears.
void ApplicationServices::addCursorOwner(int32_t cursorId, const void* owner)
{
    if (GameWindow* window = m_application.getGameWindow())
        window->addCursorOwner(cursorId, owner);
}

void ApplicationServices::removeCursorOwner(int32_t cursorId, const void* owner)
{
    if (GameWindow* window = m_application.getGameWindow())
        window->removeCursorOwner(cursorId, owner);
}

MessageSender* ApplicationServices::getMessageSender() const
{
    return m_application.getMessageSender();
}

Renderer* ApplicationServices::getSceneRenderer() const
{
    return m_application.getRenderer();
}

// A window that is not full screen is left as it is.
void ApplicationServices::minimizeFullScreenWindow()
{
    GameWindow* window = m_application.getGameWindow();
    if (window && window->isFullscreen())
        window->setMinimized(true);
}

SoundManager* ApplicationServices::getSoundManager() const
{
    return m_application.getSoundManager();
}

// A window that reports itself active but is minimized still counts as inactive, and so does
// having no window.
bool ApplicationServices::isGameWindowActive() const
{
    GameWindow* window = m_application.getGameWindow();
    return window && window->isActive() && !window->isMinimized();
}

int ApplicationServices::getGameWindowWidth() const
{
    GameWindow* window = m_application.getGameWindow();
    return window ? window->getWidth() : 0;
}

int ApplicationServices::getGameWindowHeight() const
{
    GameWindow* window = m_application.getGameWindow();
    return window ? window->getHeight() : 0;
}

Renderer* ApplicationServices::getVideoRenderer() const
{
    return m_application.getRenderer();
}

} // namespace Tovan2
