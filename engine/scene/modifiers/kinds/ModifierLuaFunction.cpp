#include "engine/scene/modifiers/kinds/ModifierLuaFunction.h"

namespace Tovan2
{

ModifierLuaFunction::ModifierLuaFunction(const LuaVar& argument, const LuaVar& function)
    : m_argument(argument), m_function(function)
{
}

LuaVar ModifierLuaFunction::callFunction() const
{
    // Calling a nil would only produce a traceback; an empty reference simply answers nil.
    if (!m_function.isCallable())
        return LuaVar();
    return m_function.call(m_argument);
}

int ModifierLuaFunction::tick(int ms)
{
    finish();
    return ms;
}

void ModifierLuaFunction::finish()
{
    if (isDoneBitSet())
        return;
    // Done first: the function may complete the animation this modifier belongs to.
    Modifier::finish();
    callFunction();
}

std::string ModifierLuaFunction::toString() const
{
    return Modifier::toString() + m_function.toDebugString() + "; ";
}

ModifierLuaFunctionDelay::ModifierLuaFunctionDelay(const LuaVar& argument, const LuaVar& function)
    : ModifierLuaFunction(argument, function)
{
}

int ModifierLuaFunctionDelay::tick(int ms)
{
    if (isDoneBitSet())
        return ms;
    if (callFunction().toBool())
        return -1;
    setStatus(StatusDone);
    return ms;
}

} // namespace Tovan2
