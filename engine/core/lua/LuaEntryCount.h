#pragma once
// Counts the entries of a Lua description the way its readers build them: every table below it, at
// every depth, once for each path that reaches it, since a reader makes a node for every reference
// (a table listed twice becomes two nodes). The tables are told apart by identity and each one's
// count is kept, so a table shared by many paths is walked once however many paths reach it, and
// the count stops as soon as it passes its limit: counting costs the number of distinct tables, not
// the number of nodes they would make.
#include "engine/core/lua/LuaDescriptionGuard.h"
#include "engine/core/lua/LuaVar.h"

#include <cstdint>
#include <map>
#include <unordered_set>
#include <utility>

struct lua_State;

namespace Tovan2
{

class LuaEntryCount
{
public:
    // As many as the description guard lets one outermost description read.
    static constexpr int kDefaultLimit = LuaDescriptionGuard::kDefaultMaxEntries;

    explicit LuaEntryCount(int limit = kDefaultLimit);

    // The entries below the value: 0 for anything but a table, and limit + 1 for any number above
    // the limit. A table met again inside itself, or nested deeper than the description readers
    // go, counts as one entry and is not walked: its readers leave it out.
    int countBelow(const LuaVar& value);

    int getLimit() const { return m_limit; }

private:
    int64_t countTable(lua_State* state, int index, int depth);

    int m_limit;
    // The count below each table walked so far, by identity and depth. A table that contains itself
    // is counted without its inner reference the first time and kept so; the description guard's
    // limit of entries bounds what such a table can make beyond its count.
    std::map<std::pair<const void*, int>, int64_t> m_counted;
    // The tables on the path being walked.
    std::unordered_set<const void*> m_open;
};

// Whether the entries below the list, the description's field `field`, stay within the limit. When
// they do not, logs that the Lua description (named as the description guard names it) has more
// than the limit below the field, then `consequence` ("none of them is made").
bool checkLuaEntryLimit(const LuaVar& description, const char* field, const LuaVar& list,
                        const char* consequence, int limit = LuaEntryCount::kDefaultLimit);

} // namespace Tovan2
