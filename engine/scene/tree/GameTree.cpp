#include "engine/scene/tree/GameTree.h"

namespace Tovan2
{

GameTree::GameTree(LuaState* /*luaState*/) {}

GameTree::~GameTree() = default;

} // namespace Tovan2
