/*
 * Supplies the defaults an engine context falls back on and keeps the installed context in the
 * service table. Setting and getting use the same slot, the one numbered for iEngineContext, so an
 * implementation is found whatever its own class is.
 */
#include "engine/core/context/EngineContext.h"

#include "engine/core/context/Services.h"
#include "engine/core/files/FileSystem.h"

namespace Tovan2
{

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
    // Contexts that don't override this share one saved-data folder name.
    return UNTITLED_GAME_ID;
}

bool iEngineContext::lookupText(const std::string&, std::string&)
{
    return false;
}

iEngineContext* getEngineContext()
{
    return findService<iEngineContext>();
}

// Overwrites the installed pointer without handing the old one back.
void setEngineContext(iEngineContext* context)
{
    installService(context);
}

} // namespace Tovan2
