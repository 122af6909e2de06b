#pragma once
// The debug text of a Lua value cut to a size, for reports that must stay short however large the
// value is (LuaVar::toDebugString gives it whole).
#include "engine/core/lua/LuaVar.h"

#include <cstddef>
#include <string>

namespace Tovan2
{

// The value's toDebugString() cut to its first maxBytes, at a character's start, and then ending
// with " [... cut, N entries left out]", N the entries whose line it does not reach (" [... cut]"
// when it reaches them all). It costs the excerpt and a walk over the entries, however large the
// table.
std::string toDebugExcerpt(const LuaVar& value, size_t maxBytes);

} // namespace Tovan2
