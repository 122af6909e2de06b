#pragma once
// How a widget reports an event (a click, a changed text or value): it hands the Lua value that
// scripts stored for the event in its table, and itself as the argument, to invoke. A callable
// value wins and runs as (widget, target); otherwise a native callback bound by native code runs
// as (target, widget). The target is the object the widget reports to, typically its dialog; a
// node target is held weakly, and once it has died the native callback stays silent.
#include "engine/core/containers/WeakRef.h"
#include "engine/core/lua/LuaVar.h"
#include "engine/core/node/GameNode.h"

namespace Tovan2
{

class BaseObject;

// A native event handler: (target, argument); either may be null.
using GuiCallback = void (*)(BaseObject* target, BaseObject* argument);

class iGuiMethod
{
public:
    iGuiMethod() = default;
    virtual ~iGuiMethod();

    // The native callback with (getTarget(), argument), when one is set and either no target was
    // set or the target is still there.
    virtual void invokeNative(BaseObject* argument);
    // A callable value runs through invokeLua; anything else falls back to the native callback.
    virtual void invoke(const LuaVar& value, BaseObject* argument);
    virtual void invokeNativeIfSet(BaseObject* argument);
    // Calls a callable value with (argument, getTarget()); the results are dropped.
    virtual void invokeLua(const LuaVar& value, BaseObject* argument);

    // A node is held weakly, any other object plainly (its binder keeps it alive); null clears.
    void setTarget(BaseObject* target);
    // The target node while it lives, else the plain target; null when none was set or the node died.
    BaseObject* getTarget() const;
    bool hasTarget() const { return m_hasTarget; }

    void setNativeCallback(GuiCallback callback) { m_nativeCallback = callback; }
    GuiCallback getNativeCallback() const { return m_nativeCallback; }

private:
    bool m_hasTarget = false;
    WeakRef<GameNode> m_targetNode;
    BaseObject* m_targetObject = nullptr; // not owned
    GuiCallback m_nativeCallback = nullptr;
};

// Calls a Lua value with two objects, each pushed as its Lua table when it has a Lua face, as a
// light userdata otherwise, and as nil when null. Protected; the first result (nil on error).
LuaVar callWithObjects(const LuaVar& function, BaseObject* first, BaseObject* second);

} // namespace Tovan2
