#pragma once
// Lua calls inside animation sequences. ModifierLuaFunction calls a function once, when the
// sequence reaches it (or when it is completed earlier); ModifierLuaFunctionDelay calls it every
// tick until it answers false or nil. The function gets the argument as its single parameter.
#include "engine/core/lua/LuaVar.h"
#include "engine/scene/modifiers/Modifier.h"

#include <string>

namespace Tovan2
{

class ModifierLuaFunction : public Modifier
{
public:
    // Both values are held by references of their own; nil stays empty.
    ModifierLuaFunction(const LuaVar& argument, const LuaVar& function);

    // Acts once and hands all of ms on.
    int tick(int ms) override;
    // The first finish sets the done bit and then calls the function; later ones do nothing.
    void finish() override;
    std::string toString() const override;

    const LuaVar& getArgument() const { return m_argument; }
    const LuaVar& getFunction() const { return m_function; }

protected:
    // The function's first result; nil when there is no callable function or the call fails.
    LuaVar callFunction() const;

private:
    LuaVar m_argument;
    LuaVar m_function;
};

class ModifierLuaFunctionDelay : public ModifierLuaFunction
{
public:
    ModifierLuaFunctionDelay(const LuaVar& argument, const LuaVar& function);

    // Runs while the function answers a true value; the first other answer ends it with all of ms.
    int tick(int ms) override;
};

} // namespace Tovan2
