// The Lua class "Switch": the checked state, the radio group, the extra label and
// "reactWhenChecked", and the factory that makes switches.
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/binding/LuaWrapper.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/core/object/NodeFactory.h"
#include "engine/core/property/PropertyNode.h"
#include "engine/widgets/switches/Switch.h"

namespace Tovan2
{

namespace
{

// Exposes the switch widget to Lua. The free functions here take the Switch as their first
// argument and forward to one method each, so that plain function pointers can be bound.
// registerLuaClass makes the class on top of "Button" and binds these functions to names scripts
// can use; createFactory separately supplies the maker of switch nodes.
void luaSetChecked(Switch* self, bool checked)
{
    self->setChecked(checked);
}

bool luaIsChecked(Switch* self)
{
    return self->isChecked();
}

void luaSetGroup(Switch* self, int group)
{
    self->setGroup(group);
}

int luaGetGroup(Switch* self)
{
    return self->getGroup();
}

bool luaIsGrouped(Switch* self)
{
    return self->isGrouped();
}

void luaSetExtraLabel(Switch* self, Label* label)
{
    self->setExtraLabel(label);
}

Label* luaGetExtraLabel(Switch* self)
{
    return self->getExtraLabel();
}

void luaSetReactWhenChecked(Switch* self, bool react)
{
    self->setReactWhenChecked(react);
}

bool luaGetReactWhenChecked(Switch* self)
{
    return self->getReactWhenChecked();
}

} // namespace

void Switch::registerLuaClass(LuaState& host)
{
    // The base class has to exist before a class can be derived from it; the test keeps a Button
    // registered earlier from being registered again.
    if (!hasLuaClass(host, "Button"))
        Button::registerLuaClass(host);
    LuaVar switchClass = createCppClass(host, "Switch", "Button");
    // Without a class table there is nothing to bind to, so registration ends here.
    if (!switchClass.isTable())
        return;
    bindSetter(switchClass, "setChecked", "checked", &luaSetChecked);
    bindGetter(switchClass, "isChecked", "checked", &luaIsChecked);
    bindSetter(switchClass, "setGroup", "group", &luaSetGroup);
    bindGetter(switchClass, "getGroup", "group", &luaGetGroup);
    // Only a getter is bound for "grouped", so these bindings give scripts no way to write it.
    bindGetter(switchClass, "isGrouped", "grouped", &luaIsGrouped);
    bindSetter(switchClass, "setExtraLabel", "extraLabel", &luaSetExtraLabel);
    bindGetter(switchClass, "getExtraLabel", "extraLabel", &luaGetExtraLabel);
    bindSetter(switchClass, "", "reactWhenChecked", &luaSetReactWhenChecked);
    bindGetter(switchClass, "", "reactWhenChecked", &luaGetReactWhenChecked);
}

std::shared_ptr<Factory> Switch::createFactory()
{
    // The values follow the order of the types after Switch: two zero floats, then a null object,
    // callback and image.
    return std::make_shared<
        NodeFactory<Switch, float, float, BaseObject*, GuiCallback, std::shared_ptr<Image>>>(
        0.0f, 0.0f, nullptr, nullptr, nullptr);
}

} // namespace Tovan2
