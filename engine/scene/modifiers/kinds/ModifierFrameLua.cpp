// The Lua class "ModifierFrame" and the factory that makes frame animations.
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/scene/modifiers/ModifierFactory.h"
#include "engine/scene/modifiers/kinds/ModifierFrame.h"

namespace Tovan2
{

void ModifierFrame::registerLuaClass(LuaState& host)
{
    if (!hasLuaClass(host, "Modifier"))
        Modifier::registerLuaClass(host);
    createCppClass(host, "ModifierFrame", "Modifier");
}

std::shared_ptr<SharedFactory> ModifierFrame::createFactory()
{
    return makeModifierFactory<ModifierFrame>();
}

} // namespace Tovan2
