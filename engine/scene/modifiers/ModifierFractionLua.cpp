// The Lua class "ModifierFraction": the fraction and the Lua easing hook of timed modifiers.
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/binding/LuaWrapper.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/scene/modifiers/ModifierFraction.h"

namespace Tovan2
{

void ModifierFraction::registerLuaClass(LuaState& host)
{
    if (!hasLuaClass(host, "Modifier"))
        Modifier::registerLuaClass(host);
    LuaVar fractionClass = createCppClass(host, "ModifierFraction", "Modifier");
    if (!fractionClass.isTable())
        return;
    bindGetter(fractionClass, "getFraction", "fraction",
               [](ModifierFraction* self) { return self->getFraction(); });
    bindSetter(fractionClass, "setCalcFraction", "calcFraction",
               [](ModifierFraction* self, LuaVar function) { self->setCalcFraction(function); });
}

} // namespace Tovan2
