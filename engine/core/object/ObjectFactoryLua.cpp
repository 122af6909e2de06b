// The object factory's Lua function in the engine table: "getCppClassNames".
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/binding/LuaWrapper.h"
#include "engine/core/object/ObjectFactory.h"

namespace Tovan2
{

void ObjectFactory::publishLuaFunctions()
{
    if (!m_host || !m_host->getInterpreter())
        return;
    std::shared_ptr<ObjectFactory*> link = m_scriptLink;
    bindFunction(m_host->getEngineTable(), "getCppClassNames",
                 [link]() -> LuaVar { return *link ? (*link)->getCppClassNames() : LuaVar(); });
}

} // namespace Tovan2
