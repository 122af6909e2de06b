#include "engine/app/tasks/TaskPurge.h"

namespace Tovan2
{

TaskPurge::TaskPurge(const std::shared_ptr<AnimTree>& animTree, const SmartPtr<GameTree>& gameTree,
                     LuaState* luaState)
    : m_gameTree(gameTree), m_animTree(animTree), m_luaState(luaState)
{
}

TaskPurge::~TaskPurge() = default;

} // namespace Tovan2
