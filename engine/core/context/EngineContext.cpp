#include "engine/core/context/EngineContext.h"

#include "engine/core/files/FileSystem.h"

#include <atomic>

namespace Tovan2
{

namespace
{
// Read on the loader thread too (assertions, saved-data paths).
std::atomic<iEngineContext*> g_context{nullptr};
} // namespace

LuaState* iEngineContext::getLuaState() const
{
    return nullptr;
}

ObjectFactory* iEngineContext::getObjectFactory() const
{
    return nullptr;
}

void iEngineContext::nodeDestroyed(GameNode*) {}

void iEngineContext::parseNodeAnimation(GameNode&, std::shared_ptr<Modifier>&, AnimTree*, const LuaVar&, int)
{
}

iPlatformWindow* iEngineContext::getAssertionWindow() const
{
    return nullptr;
}

platform::os::iDesktop* iEngineContext::getDesktop() const
{
    return nullptr;
}

std::shared_ptr<Random> iEngineContext::getRandom() const
{
    return nullptr;
}

ResourceManagerBase* iEngineContext::getResources() const
{
    return nullptr;
}

std::string iEngineContext::getSavedDataGameId() const
{
    return UNTITLED_GAME_ID;
}

bool iEngineContext::lookupText(const std::string&, std::string&)
{
    return false;
}

iEngineContext* getEngineContext()
{
    return g_context.load(std::memory_order_acquire);
}

void setEngineContext(iEngineContext* context)
{
    g_context.store(context, std::memory_order_release);
}

} // namespace Tovan2
