/*
 * Purges the node tree and then up to two animation trees, skipping whichever are null; the step
 * plays no part.
 */
#include "engine/app/tasks/TaskPurge.h"

#include "engine/scene/modifiers/AnimTree.h"

namespace Tovan2
{

TaskPurge::TaskPurge(const std::shared_ptr<AnimTree>& animTree, const SmartPtr<GameTree>& gameTree,
                     LuaState* luaState, const std::shared_ptr<AnimTree>& ownAnimTree)
    : m_gameTree(gameTree), m_animTree(animTree), m_luaState(luaState), m_ownAnimTree(ownAnimTree)
{
}

TaskPurge::~TaskPurge() = default;

void TaskPurge::update(int32_t /*ms*/)
{
    // The local copies hold the trees until the purge ends, even if something it releases drops
    // this task's own references.
    const SmartPtr<GameTree> gameTree = m_gameTree;
    const std::shared_ptr<AnimTree> animTree = m_animTree;
    const std::shared_ptr<AnimTree> ownAnimTree = m_ownAnimTree;
    if (gameTree)
        GameTree::purgeObsolete(gameTree.get());
    if (animTree)
        AnimTree::purge(animTree);
    if (ownAnimTree)
        AnimTree::purge(ownAnimTree);
}

} // namespace Tovan2
