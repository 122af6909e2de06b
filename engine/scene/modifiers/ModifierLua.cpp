// The Lua classes "Modifier" and "ModifierRoot": the methods and properties every modifier's table
// carries. Bound functions report bad calls through the binding's argumentError and then return
// nothing; "self" is the modifier's table.
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/binding/LuaWrapper.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/core/node/GameNode.h"
#include "engine/scene/modifiers/Modifier.h"
#include "engine/scene/modifiers/ModifierGroup.h"
#include "engine/scene/modifiers/ModifierRoot.h"

namespace Tovan2
{

namespace
{

// Takes the Lua value itself, not a Modifier pointer, so the text comes from LuaObject's own
// conversion.
std::string objectText(LuaVar value)
{
    return LuaObject::toString(value);
}

// A string names the group; anything else gives an empty name.
std::string groupName(const LuaVar& value)
{
    std::string name;
    // The result can be ignored because name stays empty when the value holds no string.
    value.tryGetString(name);
    return name;
}

// A value that yields no GameNode, including an object of another class, clears the client instead
// of reporting an error.
void setClientFromLua(Modifier* self, LuaVar value)
{
    if (auto* node = dynamic_cast<GameNode*>(value.toInterface()))
        self->setClient(node);
    else
        self->clearClient();
}

// "atEnd" and "atEndGroup" report a missing self as unusable arguments.
Modifier::Ptr atEndFromLua(Modifier* self, LuaVar value)
{
    if (!self)
    {
        LuaWrapperBase::argumentError(LuaWrapperBase::UnusableArguments);
        return nullptr;
    }
    return self->atEnd(Modifier::fromLuaValue(value));
}

// The null test must come first, since the name is only read for a call on self. A refused call
// returns a null group.
std::shared_ptr<ModifierGroup> atEndGroupFromLua(Modifier* self, LuaVar name)
{
    if (!self)
    {
        LuaWrapperBase::argumentError(LuaWrapperBase::UnusableArguments);
        return nullptr;
    }
    return self->atEndGroup(groupName(name));
}

// "also" needs a parent to insert into; without one the call is refused.
Modifier::Ptr alsoFromLua(Modifier* self, LuaVar value)
{
    // The new modifier goes beside self, in a list the parent holds, so a modifier that is not
    // attached has no place to put it.
    if (!self->getParent())
    {
        LuaWrapperBase::argumentError(LuaWrapperBase::UnusableArguments);
        return nullptr;
    }
    return self->also(Modifier::fromLuaValue(value));
}

// Tests the parent before making anything, so a refused call leaves no stray group behind.
std::shared_ptr<ModifierGroup> alsoGroupFromLua(Modifier* self, LuaVar name)
{
    if (!self->getParent())
    {
        LuaWrapperBase::argumentError(LuaWrapperBase::UnusableArguments);
        return nullptr;
    }
    return self->alsoGroup(groupName(name));
}

// Binds each property under both a method name and a field name. A property with only a getter
// here, such as "hasChildren", is given no setter, and "onTick" has only a setter.
void registerProperties(const LuaVar& modifierClass)
{
    bindGetter(modifierClass, "getName", "name", [](Modifier* self) { return std::string(self->getName()); });
    bindSetter(modifierClass, "setName", "name",
               [](Modifier* self, std::string name) { self->setName(name); });
    bindGetter(modifierClass, "getClient", "client", [](Modifier* self) { return self->getClient(); });
    bindSetter(modifierClass, "setClient", "client", &setClientFromLua);
    // Reads the status bit, not the virtual getIsDone, which a group answers from its contents
    // list. A group with an empty list can therefore be done for the tree while "isDone" still
    // reads false.
    bindGetter(modifierClass, "getIsDone", "isDone", [](Modifier* self) { return self->isDoneBitSet(); });
    bindGetter(modifierClass, "getHasChildren", "hasChildren",
               [](Modifier* self) { return self->hasChildren(); });
    bindGetter(modifierClass, "getHasContents", "hasContents",
               [](Modifier* self) { return self->hasContents(); });
    bindSetter(modifierClass, "setOnTick", "onTick",
               [](Modifier* self, LuaVar function) { self->setOnTick(function); });
}

// Methods that take a modifier turn the Lua value into one through fromLuaValue; those that make a
// group take a name, which may be left out.
void registerModifierMethods(const LuaVar& modifierClass)
{
    bindFunction(modifierClass, "__tostring", &objectText);
    // The mask is passed on unchanged, so a script can set or clear several bits in one call.
    bindMethod(modifierClass, "setStatus", [](Modifier* self, uint32_t bits) { self->setStatus(bits); });
    bindMethod(modifierClass, "clearStatus", [](Modifier* self, uint32_t bits) { self->clearStatus(bits); });
    bindMethod(modifierClass, "add",
               [](Modifier* self, LuaVar value) { return self->add(Modifier::fromLuaValue(value)); });
    bindMethod(modifierClass, "addGroup",
               [](Modifier* self, LuaVar name) { return self->addGroup(groupName(name)); });
    // These two are bound as plain functions, unlike the methods around them, and so test self on
    // their own.
    bindFunction(modifierClass, "atEnd", &atEndFromLua);
    bindFunction(modifierClass, "atEndGroup", &atEndGroupFromLua);
    bindMethod(modifierClass, "also", &alsoFromLua);
    bindMethod(modifierClass, "alsoGroup", &alsoGroupFromLua);
    // The call is virtual, so a script reaches the subclass's ending: a ModifierFollow jumps to
    // its target and a ModifierFunction runs its callable.
    bindMethod(modifierClass, "finish", [](Modifier* self) { self->finish(); });
    // Goes through the removed flag, not removeChild, so the script needs no parent to take a
    // modifier out. A group marked this way no longer finds its contents by name.
    bindMethod(modifierClass, "remove", [](Modifier* self) { self->setRemoved(true); });
    bindMethod(modifierClass, "getChild", [](Modifier* self, int index) { return self->getChild(index); });
}

} // namespace

// The parent class has to exist before a class can be derived from it, so LuaObject is registered
// first when it is absent. The root class is created in the same call, right after the class it
// derives from.
void Modifier::registerLuaClass(LuaState& host)
{
    if (!hasLuaClass(host, "LuaObject"))
        LuaObject::registerLuaClass(host);
    LuaVar modifierClass = createCppClass(host, "Modifier", "LuaObject");
    if (modifierClass.isTable())
    {
        registerProperties(modifierClass);
        registerModifierMethods(modifierClass);
    }
    createCppClass(host, "ModifierRoot", "Modifier");
}

// Registering "Modifier" also creates "ModifierRoot", so the second branch only acts when the
// first class is there and the root class is not.
void ModifierRoot::registerLuaClass(LuaState& host)
{
    if (!hasLuaClass(host, "Modifier"))
        Modifier::registerLuaClass(host);
    else if (!hasLuaClass(host, "ModifierRoot"))
        createCppClass(host, "ModifierRoot", "Modifier");
}

void ModifierGroup::registerLuaClass(LuaState& host)
{
    if (!hasLuaClass(host, "Modifier"))
        Modifier::registerLuaClass(host);
    LuaVar groupClass = createCppClass(host, "ModifierGroup", "Modifier");
    // Without a class table there is nothing to bind to, so the group's methods and its mark are
    // left out.
    if (!groupClass.isTable())
        return;
    bindMethod(groupClass, "removeContents", &ModifierGroup::removeContents);
    bindMethod(groupClass, "getContent",
               [](ModifierGroup* self, int index) { return self->getContent(index); });
    // Stored on the class, not on each object, so scripts can tell a group from a plain modifier
    // by reading one field.
    groupClass["isGroup"] = true;
}

} // namespace Tovan2
