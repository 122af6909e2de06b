#pragma once
// The description a minigame is built from, as a work station opens it and as the data check
// builds it: the shared layout of the global "MiniGame" (without the minigames registered in it),
// the minigame's own global table over it, then the entries of its "layouts" and "levels" for the
// level. The result is a copy of its own to the last table, so that a minigame changing its
// description leaves the scripts' tables, and so the next opening, as they were; only a list with
// more entries than a description may have is the scripts' own (the minigame refuses it).
#include "engine/core/lua/LuaVar.h"

#include <string>

namespace Tovan2
{
class LuaState;
}

// Whether a script describes the minigame: a global table of that name.
bool isMiniGameDescribed(Tovan2::LuaState& host, const std::string& name);

// The description of the minigame at the level (1 … 5, as the level's scripts count; beyond the
// lists' ends their last entry). A minigame no script describes is logged, and its description is
// the shared layout alone: the minigame then closes as failed.
Tovan2::LuaVar describeMiniGame(Tovan2::LuaState& host, const std::string& name, int level);
