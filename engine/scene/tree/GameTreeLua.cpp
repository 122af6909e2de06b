// The root's Lua face: the global "gameTree" and its debugging functions "logAll" and
// "logVisibleSprites".
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/binding/LuaWrapper.h"
#include "engine/scene/tree/GameTree.h"

namespace Tovan2
{

namespace
{

// The debugging dumps print nothing; they only check that they were called on the root.
void logAll(GameTree*) {}
void logVisibleSprites() {}

} // namespace

void GameTree::publishLuaFunctions(LuaState* luaState)
{
    LuaVar& table = getLuaTable();
    if (!luaState || !table.isTable())
        return;
    luaState->getGlobals()["gameTree"] = table;
    bindFunction(table, "logVisibleSprites", &logVisibleSprites);
    bindMethod(table, "logAll", &logAll);
}

} // namespace Tovan2
