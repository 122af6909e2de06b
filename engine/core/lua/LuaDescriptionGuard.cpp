/*
 * Each Entry asks enter() for admission as it is built, and its destructor calls leave() only if
 * it was admitted, so the depth and the set of open tables stay balanced. Tables are told apart by
 * address; any other value has none and meets the depth and entry limits alone. The entry count
 * starts afresh at depth zero, so one guard can serve several outermost descriptions in turn.
 */
#include "engine/core/lua/LuaDescriptionGuard.h"

#include "engine/core/lua/LuaStackGuard.h"
#include "engine/core/system/LogFault.h"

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

} // namespace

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
    // A table with both texts gives "'door' of class Door"; with the class alone, "of class Door".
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

LuaDescriptionGuard::LuaDescriptionGuard(const char* what, int maxDepth, int maxEntries)
    : m_what(what), m_maxDepth(maxDepth), m_maxEntries(maxEntries)
{
}

LuaDescriptionGuard::Outcome LuaDescriptionGuard::enter(const LuaVar& description, const void* table)
{
    if (table && m_open.count(table))
    {
        logFault("the Lua %s %s contains itself; that entry is left out\n", m_what,
                 describeLuaDescription(description).c_str());
        return Outcome::Cycle;
    }
    if (m_depth >= m_maxDepth)
    {
        logFault("the Lua %s %s lies more than %d levels deep; it is left out\n", m_what,
                 describeLuaDescription(description).c_str(), m_maxDepth);
        return Outcome::TooDeep;
    }
    if (m_depth == 0)
    {
        m_entries = 0;
        m_outermost = description;
        m_toldTooMany = false;
    }
    else if (m_entries >= m_maxEntries)
    {
        // Once for the outermost description: each entry past the limit would say the same.
        if (!m_toldTooMany)
            logFault("the Lua %s %s has read more than %d entries; the entry %s and every one after "
                     "it are left out\n",
                     m_what, describeLuaDescription(m_outermost).c_str(), m_maxEntries,
                     describeLuaDescription(description).c_str());
        m_toldTooMany = true;
        return Outcome::TooMany;
    }
    // The outermost entry counts as well, and leave() never lowers this number: with a limit of 3,
    // the outermost and two inner entries are admitted, then the next finds 3 >= 3 and is refused.
    ++m_entries;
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
    // The outermost description is not kept alive past its reading.
    if (m_depth == 0)
        m_outermost = LuaVar();
}

// m_table is declared before m_outcome, so it is already set when enter() receives it.
LuaDescriptionGuard::Entry::Entry(LuaDescriptionGuard& guard, const LuaVar& description)
    : m_guard(guard), m_table(tableIdentity(description)), m_outcome(guard.enter(description, m_table))
{
}

LuaDescriptionGuard::Entry::~Entry()
{
    // A refused entry changed neither depth nor set. Leaving after a Cycle would erase the table
    // that an outer entry still has open.
    if (isAdmitted())
        m_guard.leave(m_table);
}

} // namespace Tovan2
