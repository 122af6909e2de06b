// The Lua class "ModifierDelay" and the factory that makes delays.
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/scene/modifiers/ModifierFactory.h"
#include "engine/scene/modifiers/kinds/ModifierDelay.h"

namespace Tovan2
{

void ModifierDelay::registerLuaClass(LuaState& host)
{
    if (!hasLuaClass(host, "Modifier"))
        Modifier::registerLuaClass(host);
    createCppClass(host, "ModifierDelay", "Modifier");
}

std::shared_ptr<SharedFactory> ModifierDelay::createFactory()
{
    return makeModifierFactory<ModifierDelay>();
}

} // namespace Tovan2
