/*
 * Gives scene code one place to ask for what surrounds it, with neutral answers when no context is
 * registered. The base class methods return null, zero or false, or do nothing, except that node
 * animations are really parsed and a sound becomes an empty delay. getSceneContext picks the
 * registered service or a shared default object, and currentScene goes through it to the scene
 * manager.
 */
#include "engine/scene/context/SceneContext.h"

#include "engine/core/context/Services.h"
#include "engine/core/property/PropertyNode.h"
#include "engine/scene/managers/SceneManager.h"
#include "engine/scene/modifiers/AnimTree.h"
#include "engine/scene/modifiers/describe/NodeAnimation.h"
#include "engine/scene/modifiers/kinds/ModifierDelay.h"

namespace Tovan2
{

void iSceneContext::parseNodeAnimation(GameNode& node, std::shared_ptr<Modifier>& out, AnimTree* tree,
                                       const LuaVar& description, int durationMs)
{
    // The qualifier selects the free function; without it the call would find this method and
    // recurse without end.
    Tovan2::parseNodeAnimation(node, out, tree, description, durationMs);
}

std::shared_ptr<AnimTree> iSceneContext::getAnimTree() const
{
    return nullptr;
}

std::shared_ptr<AnimTree> iSceneContext::getOwnAnimTree() const
{
    return nullptr;
}

iAnimationGroupHost* iSceneContext::getCurrentScene()
{
    return nullptr;
}

std::shared_ptr<Modifier> iSceneContext::makeSoundModifier(const std::string&, const std::string&, int)
{
    // A delay of zero length stands in for the sound, so the caller gets a usable modifier and not
    // null.
    return std::make_shared<ModifierDelay>(0);
}

int iSceneContext::getSoundLengthMs(const std::string&, const std::string&)
{
    return 0;
}

bool iSceneContext::getViewSize(int&, int&)
{
    // Both references are left unwritten, so callers must test the result before reading the
    // sizes.
    return false;
}

std::shared_ptr<PropertyNode> iSceneContext::getDefinition(const std::string&)
{
    return nullptr;
}

std::shared_ptr<PropertyNode> iSceneContext::getSceneDefinition(const std::string&)
{
    return nullptr;
}

std::shared_ptr<PropertyNode> iSceneContext::getDialogDefinition(const std::string&)
{
    return nullptr;
}

SceneManager* iSceneContext::getSceneManager() const
{
    return nullptr;
}

void iSceneContext::evictRenderResources() {}

std::shared_ptr<Modifier> iSceneContext::makeTextDotsModifier(GameNode*)
{
    return nullptr;
}

void iSceneContext::addCursorOwner(int32_t, const void*) {}

void iSceneContext::removeCursorOwner(int32_t, const void*) {}

MessageSender* iSceneContext::getMessageSender() const
{
    return nullptr;
}

Renderer* iSceneContext::getSceneRenderer() const
{
    return nullptr;
}

void iSceneContext::minimizeFullScreenWindow() {}

iSceneContext& getSceneContext()
{
    static iSceneContext defaults;
    // Looked up on every call, so a context registered later replaces the defaults from the next
    // call on. The reference should therefore not be kept.
    auto* context = findService<iSceneContext>();
    return context ? *context : defaults;
}

Scene* currentScene()
{
    SceneManager* scenes = getSceneContext().getSceneManager();
    // Null when there is no scene manager, as with the default context.
    return scenes ? scenes->currentScene() : nullptr;
}

} // namespace Tovan2
