#pragma once
// The frame task that ends each frame: the obsolete nodes leave the node tree, then the finished
// and removed modifiers leave the animation tree and the game's own. A node released here tells the
// animation trees first, so the modifiers acting on it are removed in the same purge.
#include "engine/core/containers/SmartPtr.h"
#include "engine/core/tasks/iTask.h"
#include "engine/scene/tree/GameTree.h"

#include <memory>

namespace Tovan2
{

class AnimTree;
class LuaState;

class TaskPurge : public iTask
{
public:
    // The Lua state is not owned. Any argument may be null.
    TaskPurge(const std::shared_ptr<AnimTree>& animTree, const SmartPtr<GameTree>& gameTree,
              LuaState* luaState, const std::shared_ptr<AnimTree>& ownAnimTree = nullptr);
    ~TaskPurge() override;

    void update(int32_t ms) override;

    const SmartPtr<GameTree>& getGameTree() const { return m_gameTree; }
    const std::shared_ptr<AnimTree>& getAnimTree() const { return m_animTree; }
    LuaState* getLuaState() const { return m_luaState; }

private:
    SmartPtr<GameTree> m_gameTree;
    std::shared_ptr<AnimTree> m_animTree;
    LuaState* m_luaState;
    std::shared_ptr<AnimTree> m_ownAnimTree;
};

} // namespace Tovan2
