#include "engine/core/lua/LuaDescriptionGuard.h"

#include "engine/core/lua/LuaStackGuard.h"
#include "engine/core/system/Log.h"

#include <lua.hpp>

#include <cstdio>

namespace Tovan2
{

namespace
{

// The table's identity; null for anything else.
const void* tableIdentity(const LuaVar& value)
{
    if (!value.isTable())
        return nullptr;
    LuaStackGuard guard(value.getHost());
    value.push();
    return lua_topointer(value.getInterpreter(), -1);
}

// How a log line names a description: its "name" and "class" when they are texts, else its
// address.
std::string describeLuaDescription(const LuaVar& description)
{
    std::string name;
    std::string className;
    if (description.isTable())
    {
        description.readString("name", name);
        description.readString("class", className);
    }
    std::string text;
    if (!name.empty())
        text = "'" + name + "'";
    if (!className.empty())
        text += (text.empty() ? "of class " : " of class ") + className;
    if (text.empty())
    {
        char address[32];
        std::snprintf(address, sizeof(address), "%p", tableIdentity(description));
        text = description.isTable() ? std::string("at ") + address : std::string(description.typeName());
    }
    return text;
}

} // namespace

LuaDescriptionGuard::LuaDescriptionGuard(const char* what, int maxDepth) : m_what(what), m_maxDepth(maxDepth)
{
}

LuaDescriptionGuard::Outcome LuaDescriptionGuard::enter(const LuaVar& description, const void* table)
{
    if (table && m_open.count(table))
    {
        logPrintf("Error: the Lua %s %s contains itself; that entry is left out\n", m_what,
                  describeLuaDescription(description).c_str());
        return Outcome::Cycle;
    }
    if (m_depth >= m_maxDepth)
    {
        logPrintf("Error: the Lua %s %s lies more than %d levels deep; it is left out\n", m_what,
                  describeLuaDescription(description).c_str(), m_maxDepth);
        return Outcome::TooDeep;
    }
    ++m_depth;
    if (table)
        m_open.insert(table);
    return Outcome::Admitted;
}

void LuaDescriptionGuard::leave(const void* table)
{
    --m_depth;
    if (table)
        m_open.erase(table);
}

LuaDescriptionGuard::Entry::Entry(LuaDescriptionGuard& guard, const LuaVar& description)
    : m_guard(guard), m_table(tableIdentity(description)), m_outcome(guard.enter(description, m_table))
{
}

LuaDescriptionGuard::Entry::~Entry()
{
    if (isAdmitted())
        m_guard.leave(m_table);
}

} // namespace Tovan2
