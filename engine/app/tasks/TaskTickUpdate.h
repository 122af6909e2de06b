#pragma once
// The frame task that runs the node tree's per-frame hooks and then advances the animation tree.
//
// Scripts may add, move, remove or release nodes from inside "onTick". The walk therefore works on
// the tree as it stood when the frame's tick began: every node then in the tree is visited at most
// once, in that tree's depth-first pre-order, and is held by a reference until the walk ends, so no
// callback can free a node the walk still has to look at. At its turn a node is ticked when it is
// still linked below the root and neither it nor any ancestor below the root is suspended or
// obsolete. A node added during the walk is first ticked in the next frame; a node moved during
// the walk is ticked at its old turn if its new place allows it.
#include "engine/core/containers/SmartPtr.h"
#include "engine/core/tasks/iTask.h"
#include "engine/scene/tree/GameTree.h"

#include <cstddef>
#include <memory>

namespace Tovan2
{

class AnimTree;

class TaskTickUpdate : public iTask
{
public:
    // Any tree may be null; the task then leaves that part out.
    TaskTickUpdate(const std::shared_ptr<AnimTree>& animTree, const SmartPtr<GameTree>& gameTree,
                   const std::shared_ptr<AnimTree>& ownAnimTree = nullptr);
    ~TaskTickUpdate() override;

    // Tells the scripts' call budget a frame begins (LuaCallBudget::frameBegins), ticks the game tree
    // unless its root is suspended, runs the installed frame referee
    // (FrameReferee.h) whatever the tree did, then one pass of the animation tree unless it is paused,
    // then one of the game's own, whatever the scripts' tree is.
    void update(int32_t ms) override;

    // The installed frame referee's frame; nothing when none is installed.
    static void runReferee(int32_t ms);

    // A frame of update on any subtree: the log's frame begins (logFrameBegins), then the walk:
    // the root's callOnTick, then its descendants as described above.
    static void tickTree(GameNode* root, int32_t ms);

    // The walk alone, within the frame (the log's frame does not begin again): for a node the game
    // ticks though the walk passed it by.
    static void walkTree(GameNode* root, int32_t ms);

    const SmartPtr<GameTree>& getGameTree() const { return m_gameTree; }
    const std::shared_ptr<AnimTree>& getAnimTree() const { return m_animTree; }
    const std::shared_ptr<AnimTree>& getOwnAnimTree() const { return m_ownAnimTree; }

private:
    SmartPtr<GameTree> m_gameTree;
    std::shared_ptr<AnimTree> m_animTree;
    std::shared_ptr<AnimTree> m_ownAnimTree;
};

} // namespace Tovan2
