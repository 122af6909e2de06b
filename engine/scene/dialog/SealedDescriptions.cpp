#include "engine/scene/dialog/SealedDescriptions.h"

#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/system/LogFault.h"
#include "engine/core/system/LogName.h"

#include <cmath>

namespace Tovan2
{

namespace
{

// Deeper than any description; past it two tables count as the same (a table that holds itself
// ends there too).
constexpr int kMaxCompareDepth = 64;

// The sealed value has no metatable: every lookup in it is raw. The entry is walked raw, so that
// no script's metamethod runs while it is judged. The walk follows the sealed value, whose size is
// the application's own, and stops at the first difference.
bool sameValue(const LuaVar& sealed, const LuaVar& entry, int depth)
{
    if (sealed.type() != entry.type())
        return false;
    if (sealed.isFunction())
        return true;
    if (sealed.isNumber())
    {
        const double a = sealed.toNumber();
        const double b = entry.toNumber();
        return a == b || (std::isnan(a) && std::isnan(b));
    }
    if (!sealed.isTable())
        return sealed == entry;
    if (sealed == entry || depth >= kMaxCompareDepth)
        return true;
    int count = 0;
    for (LuaTableIterator it(entry); !it.atEnd(); ++it)
    {
        ++count;
        if (!sameValue(LuaVar(sealed[it.key()]), it.value(), depth + 1))
            return false;
    }
    return count == sealed.countElements();
}

} // namespace

void SealedDescriptions::seal(const LuaVar& table)
{
    m_sealed = LuaVar();
    m_reported.clear();
    if (!table.isTable())
        return;
    m_sealed = LuaVar::newTable(table.getHost());
    for (LuaTableIterator it(table); !it.atEnd(); ++it)
    {
        if (!it.key().isString() || !it.value().isTable())
            continue;
        LuaVar copy;
        copy.deepCopy(it.value(), -1);
        m_sealed[it.key()] = copy;
    }
}

bool SealedDescriptions::isSealed(const std::string& name) const
{
    return m_sealed.isTable() && LuaVar(m_sealed[name]).isTable();
}

LuaVar SealedDescriptions::copyOf(const std::string& name) const
{
    if (!isSealed(name))
        return LuaVar(m_sealed.getHost());
    LuaVar copy;
    copy.deepCopy(LuaVar(m_sealed[name]), -1);
    return copy;
}

bool SealedDescriptions::matches(const std::string& name, const LuaVar& entry) const
{
    return isSealed(name) && sameValue(LuaVar(m_sealed[name]), entry, 0);
}

std::vector<std::string> SealedDescriptions::reportReplaced(const LuaVar& table)
{
    std::vector<std::string> replaced;
    if (!m_sealed.isTable())
        return replaced;
    for (LuaTableIterator it(m_sealed); !it.atEnd(); ++it)
    {
        const std::string name = it.key().toString();
        if (reportIfReplaced(name, table.isTable() ? LuaVar(table[name]) : LuaVar(m_sealed.getHost())))
            replaced.push_back(name);
    }
    return replaced;
}

bool SealedDescriptions::reportIfReplaced(const std::string& name, const LuaVar& entry)
{
    if (!isSealed(name) || matches(name, entry))
        return false;
    if (m_reported.insert(name).second)
        logFault("Scene: a script replaced the description of the game's own screen \"%s\"; the game "
                 "builds its own\n",
                 logName(name).c_str());
    return true;
}

} // namespace Tovan2
