#pragma once
// An object's place in the round of the scripts' per-frame calls (LuaCallBudget::takeTurn): the
// round in which its per-frame call last ran. Kept by whoever makes that call for the object.
#include <cstdint>

namespace Tovan2
{

struct ScriptTurn
{
    uint64_t round = 0;
};

} // namespace Tovan2
