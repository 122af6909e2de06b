// The resource manager's Lua functions in the engine table: "clearLoadProgress", "startLoading"
// and "waitingFor".
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/binding/LuaWrapper.h"
#include "engine/core/resources/ResourceManagerBase.h"

namespace Tovan2
{

// Publishes three functions in the Lua engine table that forward to the manager. Each closure
// holds a shared pointer to a manager pointer, not the manager itself, so a call made once that
// pointer is null does nothing or returns false.
void ResourceManagerBase::publishLuaFunctions()
{
    if (!m_luaState || !m_luaState->getInterpreter())
        return;
    LuaVar tovan = m_luaState->getEngineTable();
    // Copied to a local so that the closures capture the link and not this.
    std::shared_ptr<ResourceManagerBase*> link = m_scriptLink;
    bindFunction(tovan, "clearLoadProgress",
                 [link]()
                 {
                     if (*link)
                         (*link)->clearLoadProgress();
                 });
    bindFunction(tovan, "startLoading",
                 [link](std::string name) -> bool { return *link && (*link)->loadSection(name, false); });
    bindFunction(tovan, "waitingFor",
                 [link](std::string name) -> bool { return *link && (*link)->loadSection(name, false); });
}

} // namespace Tovan2
