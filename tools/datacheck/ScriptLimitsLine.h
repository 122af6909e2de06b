#pragma once
// The data check's line on the scripts' limits: the longest call and the memory's peak it measured
// on its way, beside the budget and the cap the game sets them.
#include <string>

namespace Tovan2
{
class LuaState;
}

namespace datacheck
{

std::string scriptLimitsLine(const Tovan2::LuaState& lua);

} // namespace datacheck
