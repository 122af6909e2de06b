#pragma once
// The frame task that advances the node tree's per-frame hooks and the animation tree. So far it
// holds what it works on; the per-frame work builds on the node and animation trees.
#include "engine/app/tasks/iTask.h"
#include "engine/core/containers/SmartPtr.h"
#include "engine/scene/tree/GameTree.h"

#include <memory>

namespace Tovan2
{

class AnimTree;

class TaskTickUpdate : public iTask
{
public:
    TaskTickUpdate(const std::shared_ptr<AnimTree>& animTree, const SmartPtr<GameTree>& gameTree);
    ~TaskTickUpdate() override;

    const SmartPtr<GameTree>& getGameTree() const { return m_gameTree; }
    const std::shared_ptr<AnimTree>& getAnimTree() const { return m_animTree; }

private:
    SmartPtr<GameTree> m_gameTree;
    std::shared_ptr<AnimTree> m_animTree;
};

} // namespace Tovan2
