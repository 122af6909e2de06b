/*
 * Ties the lifetime of one table's read to a slot that the host opens under the table's address;
 * the other methods hand that slot back to the host.
 */
#include "engine/core/lua/LuaDescriptionRead.h"

#include "engine/core/lua/LuaStackGuard.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaVar.h"

#include <lua.hpp>

namespace Tovan2
{

LuaDescriptionRead::LuaDescriptionRead(const LuaVar& description, const std::string& readerName)
{
    if (!description.isTable())
        return;
    LuaState* host = description.getHost();
    const void* table = nullptr;
    {
        LuaStackGuard guard(host);
        description.push();
        table = lua_topointer(description.getInterpreter(), -1);
    }
    if (!table)
        return;
    // Set only for a table: with any other value m_host stays null, hasEnded() gives false, and
    // end() and the destructor do nothing.
    m_host = host;
    m_slot = host->openDescriptionRead(table, &readerName);
}

LuaDescriptionRead::~LuaDescriptionRead()
{
    if (m_host)
        m_host->closeDescriptionRead(m_slot);
}

void LuaDescriptionRead::end()
{
    if (m_host)
        m_host->endDescriptionRead(m_slot);
}

bool LuaDescriptionRead::hasEnded() const
{
    return m_host && m_host->isDescriptionReadEnded(m_slot);
}

} // namespace Tovan2
