/*
 * Puts closures already on top of the Lua stack into tables, either under a plain name or as a
 * property accessor with an optional method entry, and then names their binding object. The two
 * binders for invalid calls push a closure of their own and go through the same store functions.
 */
#include "engine/core/lua/LuaStackGuard.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/binding/LuaWrapper.h"

#include <lua.hpp>

namespace Tovan2
{

namespace
{

// "<classname>.<name>" for a class table (its own "classname", read raw so that no script runs),
// the name alone for any other table.
std::string bindingName(const LuaVar& table, const std::string& name)
{
    lua_State* state = table.getInterpreter();
    if (!state)
        return name;
    LuaStackGuard guard(table.getHost());
    table.push();
    if (!lua_istable(state, -1))
        return name;
    lua_pushliteral(state, "classname");
    lua_rawget(state, -2);
    // The strict type test turns away numbers, which lua_tostring would otherwise convert in
    // place.
    if (lua_type(state, -1) != LUA_TSTRING)
        return name;
    // Copied while the value is still on the stack, which keeps Lua from collecting the text.
    return std::string(lua_tostring(state, -1)) + "." + name;
}

} // namespace

namespace LuaBindDetail
{

void storeClosure(const LuaVar& table, const std::string& name, LuaWrapperBase* wrapper)
{
    LuaTableRef(table, LuaVar(table.getHost(), name)).assignFromStack();
    if (wrapper)
        wrapper->setName(bindingName(table, name));
}

void storeProperty(const LuaVar& classTable, const std::string& methodName, const std::string& property,
                   bool getter, LuaWrapperBase* wrapper)
{
    LuaState* host = classTable.getHost();
    // Taken off the stack into a handle because it may be stored twice: both entries then hold the
    // same function.
    LuaVar closure = LuaVar::popFromStack(host);
    if (!methodName.empty())
        LuaTableRef(classTable, LuaVar(host, methodName)) = closure;
    LuaVar owner(classTable);
    LuaVar accessors = getter ? owner.getGettersTable() : owner.getSettersTable();
    LuaTableRef(accessors, LuaVar(host, property)) = closure;
    // With the classname "Node", method "setX" gives "Node.setX"; an empty method name with
    // property "x" gives "Node.x (setter)".
    if (wrapper)
        wrapper->setName(bindingName(
            classTable, methodName.empty() ? property + (getter ? " (getter)" : " (setter)") : methodName));
}

} // namespace LuaBindDetail

void bindInvalidCall(const LuaVar& table, const std::string& name)
{
    lua_State* state = table.getInterpreter();
    if (!state)
        return;
    // A bare C function has no binding object, hence the null wrapper and no name to set.
    lua_pushcfunction(state, LuaWrapperBase::invalidCall);
    LuaBindDetail::storeClosure(table, name, nullptr);
}

void bindInvalidSetter(const LuaVar& classTable, const std::string& methodName, const std::string& property)
{
    lua_State* state = classTable.getInterpreter();
    if (!state)
        return;
    lua_pushcfunction(state, LuaWrapperBase::invalidCall);
    LuaBindDetail::storeProperty(classTable, methodName, property, false, nullptr);
}

} // namespace Tovan2
