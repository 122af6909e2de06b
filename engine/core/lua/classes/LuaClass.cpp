/*
 * Forwards class lookup and registration to the script's global functions, keeping no native state
 * between calls.
 */
#include "engine/core/lua/classes/LuaClass.h"

#include "engine/core/lua/LuaState.h"

namespace Tovan2
{

bool hasLuaClass(LuaState& host, const std::string& className)
{
    return host.getClass(className).toBool();
}

LuaVar createCppClass(LuaState& host, const std::string& className, const std::string& baseClassName)
{
    // This result is dropped: only what setupMetatable returns below decides success.
    host.getGlobal("createCppClass").call(className);
    LuaVar setup = host.getGlobal("setupMetatable");
    LuaVar classTable = baseClassName.empty() ? setup.call(className) : setup.call(className, baseClassName);
    if (!classTable.isTable())
        return LuaVar(&host);
    // Called only for their effect on the class table; the returned values are discarded.
    classTable.getGettersTable();
    classTable.getSettersTable();
    return classTable;
}

} // namespace Tovan2
