/*
 * Constructs the game tree around the Lua state it is given.
 */
#include "engine/scene/managers/GameTree.h"

namespace Tovan2
{

GameTree::GameTree(LuaState* luaState) : m_luaState(luaState) {}

GameTree::~GameTree() = default;

} // namespace Tovan2
