/*
 * Routes one event to a Lua function or a native function. invoke picks the path by whether the
 * value is callable, and the two paths take their arguments in opposite order. Both ask getTarget
 * at call time, so a node that died since setTarget is noticed then and not earlier.
 */
#include "engine/widgets/GuiMethod.h"

#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/classes/LuaObject.h"
#include "engine/core/object/BaseObject.h"

#include <lua.hpp>

namespace Tovan2
{

namespace
{

// One argument of callWithObjects.
struct ObjectArgument
{
    BaseObject* object;
};

// Found by the call family through argument-dependent lookup.
void pushLuaArgument(LuaState& host, const ObjectArgument& argument)
{
    lua_State* state = host.getInterpreter();
    if (!state)
        return;
    if (auto* face = dynamic_cast<LuaObject*>(argument.object))
        pushNativeObject(host, face);
    else if (argument.object)
        lua_pushlightuserdata(state, argument.object);
    else
        lua_pushnil(state);
}

} // namespace

LuaVar callWithObjects(const LuaVar& function, BaseObject* first, BaseObject* second)
{
    return function.call(ObjectArgument{first}, ObjectArgument{second});
}

iGuiMethod::~iGuiMethod() = default;

void iGuiMethod::setTarget(BaseObject* target)
{
    // Stays true after a node target dies, which lets invokeNative tell a lost target from one
    // that was never set.
    m_hasTarget = target != nullptr;
    auto* node = dynamic_cast<GameNode*>(target);
    m_targetNode = node;
    // Just one of the two target fields is filled, so a dead node cannot fall back to a plain
    // pointer.
    m_targetObject = node ? nullptr : target;
}

BaseObject* iGuiMethod::getTarget() const
{
    // The strong pointer lives only for this test; the node keeps its other holders' references.
    if (SmartPtr<GameNode> node = m_targetNode.lock())
        return node.get();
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

void iGuiMethod::invokeNativeIfSet(BaseObject* argument)
{
    if (m_nativeCallback)
        invokeNative(argument);
}

void iGuiMethod::invoke(const LuaVar& value, BaseObject* argument)
{
    if (value.isCallable())
        invokeLua(LuaVar(value), argument);
    else
        invokeNativeIfSet(argument);
}

void iGuiMethod::invokeLua(const LuaVar& value, BaseObject* argument)
{
    // Unlike the native path, this one still runs when the target has died; the function then gets
    // nil as its second argument.
    if (value.isCallable())
        callWithObjects(value, argument, getTarget());
}

} // namespace Tovan2
