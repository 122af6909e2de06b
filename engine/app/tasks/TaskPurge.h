#pragma once
// The frame task that removes obsolete nodes and finished modifiers at the end of each frame. So
// far it holds what it works on; the purge builds on the node and animation trees.
#include "engine/app/tasks/iTask.h"
#include "engine/core/containers/SmartPtr.h"
#include "engine/scene/tree/GameTree.h"

#include <memory>

namespace Tovan2
{

class AnimTree;
class LuaState;

class TaskPurge : public iTask
{
public:
    // The Lua state is not owned.
    TaskPurge(const std::shared_ptr<AnimTree>& animTree, const SmartPtr<GameTree>& gameTree,
              LuaState* luaState);
    ~TaskPurge() override;

    const SmartPtr<GameTree>& getGameTree() const { return m_gameTree; }
    const std::shared_ptr<AnimTree>& getAnimTree() const { return m_animTree; }
    LuaState* getLuaState() const { return m_luaState; }

private:
    SmartPtr<GameTree> m_gameTree;
    std::shared_ptr<AnimTree> m_animTree;
    LuaState* m_luaState;
};

} // namespace Tovan2
