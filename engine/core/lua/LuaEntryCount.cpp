#include "engine/core/lua/LuaEntryCount.h"

#include "engine/core/lua/LuaStackGuard.h"
#include "engine/core/system/LogFault.h"

#include <lua.hpp>

namespace Tovan2
{

LuaEntryCount::LuaEntryCount(int limit) : m_limit(limit < 0 ? 0 : limit) {}

int LuaEntryCount::countBelow(const LuaVar& value)
{
    lua_State* state = value.getInterpreter();
    if (!state || !value.isTable())
        return 0;
    LuaStackGuard guard(value.getHost());
    value.push();
    return static_cast<int>(countTable(state, lua_gettop(state), 0));
}

int64_t LuaEntryCount::countTable(lua_State* state, int index, int depth)
{
    const void* table = lua_topointer(state, index);
    // By depth as well: the readers stop at their depth limit, so a table met near it holds fewer
    // entries than the same table met near the top.
    const std::pair<const void*, int> key{table, depth};
    if (auto found = m_counted.find(key); found != m_counted.end())
        return found->second;
    // The key and the value of this level, and room for the next level's.
    if (m_open.count(table) || depth >= LuaDescriptionGuard::kDefaultMaxDepth || !lua_checkstack(state, 4))
        return 0;
    m_open.insert(table);
    const int64_t over = static_cast<int64_t>(m_limit) + 1;
    int64_t count = 0;
    lua_pushnil(state);
    while (lua_next(state, index))
    {
        if (lua_type(state, -1) == LUA_TTABLE)
            count += 1 + countTable(state, lua_gettop(state), depth + 1);
        lua_pop(state, 1);
        if (count >= over)
        {
            lua_pop(state, 1);
            count = over;
            break;
        }
    }
    m_open.erase(table);
    m_counted.emplace(key, count);
    return count;
}

bool checkLuaEntryLimit(const LuaVar& description, const char* field, const LuaVar& list,
                        const char* consequence, int limit)
{
    LuaEntryCount count(limit);
    if (count.countBelow(list) <= count.getLimit())
        return true;
    logFault("the Lua description %s has more than %d entries below \"%s\"; %s\n",
             describeLuaDescription(description).c_str(), count.getLimit(), field, consequence);
    return false;
}

} // namespace Tovan2
