#include "engine/app/tasks/TaskTickUpdate.h"

namespace Tovan2
{

TaskTickUpdate::TaskTickUpdate(const std::shared_ptr<AnimTree>& animTree, const SmartPtr<GameTree>& gameTree)
    : m_gameTree(gameTree), m_animTree(animTree)
{
}

TaskTickUpdate::~TaskTickUpdate() = default;

} // namespace Tovan2
