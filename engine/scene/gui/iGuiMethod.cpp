/*
 * Reports a widget's event to a Lua function or, failing that, to the native callback. setTarget
 * stores the target weakly or plainly by its type, and getTarget resolves it anew for each call.
 */
#include "engine/scene/gui/iGuiMethod.h"

#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaVar.h"
#include "engine/core/lua/classes/LuaObject.h"

namespace Tovan2
{

iGuiMethod::~iGuiMethod() = default;

void iGuiMethod::setTarget(BaseObject* target)
{
    // Kept apart from the pointers, since getTarget gives null both for a dead node and for no
    // target, and only the latter lets the native callback run.
    m_hasTarget = target != nullptr;
    auto* node = dynamic_cast<GameNode*>(target);
    m_targetNode = node;
    m_targetObject = node ? nullptr : target;
}

BaseObject* iGuiMethod::getTarget() const
{
    if (SmartPtr<GameNode> node = m_targetNode.lock())
        return node.get();
    // Nothing tracks this object's lifetime, so it must outlive the binding or be cleared first.
    return m_targetObject;
}

void iGuiMethod::invokeNative(BaseObject* argument)
{
    if (!m_nativeCallback)
        return;
    BaseObject* target = getTarget();
    if (target || !m_hasTarget)
        m_nativeCallback(target, argument);
}

void iGuiMethod::invoke(const LuaVar& value, BaseObject* argument)
{
    if (value.isCallable())
        invokeLua(LuaVar(value), argument);
    else
        invokeNativeIfSet(argument);
}

void iGuiMethod::invokeNativeIfSet(BaseObject* argument)
{
    if (m_nativeCallback)
        invokeNative(argument);
}

void iGuiMethod::invokeLua(const LuaVar& value, BaseObject* argument)
{
    LuaState* host = value.getHost();
    if (!host || !host->getInterpreter() || !value.isCallable())
        return;
    value.call(LuaObject::toLua(*host, argument), LuaObject::toLua(*host, getTarget()));
}

} // namespace Tovan2
