#pragma once
// How a widget reports an event (a click, a changed value): to the Lua function that scripts stored
// for the event in the widget's table, or, when there is none, to a native callback that native
// code bound, typically the command handler of the dialog holding the widget. The target is what
// the widget reports to; a node target is held weakly, so a widget never keeps its dialog alive,
// and a target that has died silences the native callback.
//
// It lives with the scene graph rather than with the widgets because dialogs bind their
// components through it.
#include "engine/core/containers/WeakRef.h"
#include "engine/core/node/GameNode.h"

namespace Tovan2
{

class BaseObject;
class LuaVar;

// A native event handler: the target and the widget that fired; either may be null.
using GuiCallback = void (*)(BaseObject* target, BaseObject* argument);

class iGuiMethod
{
public:
    iGuiMethod() = default;
    iGuiMethod(const iGuiMethod&) = default;
    iGuiMethod& operator=(const iGuiMethod&) = default;
    virtual ~iGuiMethod();

    // Runs the native callback with the target and the argument, unless a target was set and has
    // died since.
    virtual void invokeNative(BaseObject* argument);
    // The Lua value when it is callable, otherwise the native callback when one is set.
    virtual void invoke(const LuaVar& value, BaseObject* argument);
    virtual void invokeNativeIfSet(BaseObject* argument);
    // Calls the value with (argument, target): objects with a Lua face as their table, other
    // objects as light userdata, null as nil. Results are dropped.
    virtual void invokeLua(const LuaVar& value, BaseObject* argument);

    // A node is held weakly; any other object by plain pointer. Null clears the target.
    void setTarget(BaseObject* target);
    // The live target node, else the other object; null when none was set or the node died.
    BaseObject* getTarget() const;
    bool hasTarget() const { return m_hasTarget; }

    GuiCallback getCallback() const { return m_nativeCallback; }
    void setCallback(GuiCallback callback) { m_nativeCallback = callback; }

private:
    bool m_hasTarget = false;
    WeakRef<GameNode> m_targetNode;
    BaseObject* m_targetObject = nullptr;
    GuiCallback m_nativeCallback = nullptr;
};

} // namespace Tovan2
