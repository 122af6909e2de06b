#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/binding/LuaWrapper.h"

#include <lua.hpp>

namespace Tovan2
{

namespace LuaBindDetail
{

void storeClosure(const LuaVar& table, const std::string& name)
{
    LuaTableRef(table, LuaVar(table.getHost(), name)).assignFromStack();
}

void storeProperty(const LuaVar& classTable, const std::string& methodName, const std::string& property,
                   bool getter)
{
    LuaState* host = classTable.getHost();
    LuaVar closure = LuaVar::popFromStack(host);
    if (!methodName.empty())
        LuaTableRef(classTable, LuaVar(host, methodName)) = closure;
    LuaVar owner(classTable);
    LuaVar accessors = getter ? owner.getGettersTable() : owner.getSettersTable();
    LuaTableRef(accessors, LuaVar(host, property)) = closure;
}

} // namespace LuaBindDetail

void bindInvalidCall(const LuaVar& table, const std::string& name)
{
    lua_State* state = table.getInterpreter();
    if (!state)
        return;
    lua_pushcfunction(state, LuaWrapperBase::invalidCall);
    LuaBindDetail::storeClosure(table, name);
}

void bindInvalidSetter(const LuaVar& classTable, const std::string& methodName, const std::string& property)
{
    lua_State* state = classTable.getInterpreter();
    if (!state)
        return;
    lua_pushcfunction(state, LuaWrapperBase::invalidCall);
    LuaBindDetail::storeProperty(classTable, methodName, property, false);
}

} // namespace Tovan2
