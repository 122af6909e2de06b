// The Lua class "ModifierAlpha": the start and end alpha as properties, and the factory that makes
// alpha modifiers.
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/binding/LuaWrapper.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/scene/modifiers/ModifierFactory.h"
#include "engine/scene/modifiers/kinds/ModifierAlpha.h"

namespace Tovan2
{

void ModifierAlpha::registerLuaClass(LuaState& host)
{
    // The base class has to exist before a class can name it as its base; the check keeps it from
    // being registered twice.
    if (!hasLuaClass(host, "ModifierFraction"))
        ModifierFraction::registerLuaClass(host);
    LuaVar alphaClass = createCppClass(host, "ModifierAlpha", "ModifierFraction");
    if (!alphaClass.isTable())
        return;
    bindGetter(alphaClass, "getStartAlpha", "startAlpha", &ModifierAlpha::getStartAlpha);
    // Scripts get the stored end value, not the target that the relative rule makes of it.
    bindGetter(alphaClass, "getEndAlpha", "endAlpha", &ModifierAlpha::getEndAlpha);
    // A start set here is replaced in onStart while KindFromCurrent is set and the client has
    // drawing settings.
    bindSetter(alphaClass, "setStartAlpha", "startAlpha", &ModifierAlpha::setStartAlpha);
    bindSetter(alphaClass, "setEndAlpha", "endAlpha", &ModifierAlpha::setEndAlpha);
}

std::shared_ptr<SharedFactory> ModifierAlpha::createFactory()
{
    return makeModifierFactory<ModifierAlpha>();
}

} // namespace Tovan2
