#include "engine/app/tasks/TaskTickUpdate.h"

#include "engine/app/tasks/FrameReferee.h"
#include "engine/core/context/EngineContext.h"
#include "engine/core/context/Services.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/system/Log.h"
#include "engine/scene/modifiers/AnimTree.h"

#include <vector>

namespace Tovan2
{

namespace
{

// The root's own flags are not consulted: the caller decided to tick it.
bool isTickable(GameNode* node, GameNode* root)
{
    for (GameNode* current = node; current != root; current = current->getParent())
    {
        // Cut off from the tree during the walk.
        if (!current)
            return false;
        if (current->isSuspended() || current->isObsolete())
            return false;
    }
    return true;
}

// The subtree in depth-first pre-order, each node held.
void collectSubtree(GameNode* root, std::vector<SmartPtr<GameNode>>& out)
{
    GameNode* current = root;
    while (current)
    {
        out.emplace_back(current);
        if (current->firstChild())
        {
            current = current->firstChild();
            continue;
        }
        while (current != root && !current->getSibling())
            current = current->getParent();
        if (current == root)
            return;
        current = current->getSibling();
    }
}

} // namespace

TaskTickUpdate::TaskTickUpdate(const std::shared_ptr<AnimTree>& animTree, const SmartPtr<GameTree>& gameTree,
                               const std::shared_ptr<AnimTree>& ownAnimTree)
    : m_gameTree(gameTree), m_animTree(animTree), m_ownAnimTree(ownAnimTree)
{
}

TaskTickUpdate::~TaskTickUpdate() = default;

void TaskTickUpdate::update(int32_t ms)
{
    // A frame to the log too, which collapses a line repeated frame after frame.
    logFrameBegins(ms);
    // And to the scripts' budget, which weighs their time in each frame.
    if (iEngineContext* context = getEngineContext())
        if (LuaState* host = context->getLuaState())
            host->callBudget().frameBegins();
    // Held locally: a callback may replace the application's trees, or even this task, mid-frame.
    const SmartPtr<GameTree> gameTree = m_gameTree;
    const std::shared_ptr<AnimTree> animTree = m_animTree;
    const std::shared_ptr<AnimTree> ownAnimTree = m_ownAnimTree;
    if (gameTree && !gameTree->isSuspended())
        walkTree(gameTree.get(), ms);
    // After the tree, before the animations: what the rules start this frame (an arrival's walk, a
    // card's fade) advances with the frame's animations, as it did when the level's tick ran them.
    runReferee(ms);
    if (animTree && !animTree->isPaused())
        animTree->pass(ms);
    // After the scripts' tree, so that what the game starts from a script's animation begins in the
    // frame it would have begun in there.
    if (ownAnimTree)
        ownAnimTree->pass(ms);
}

void TaskTickUpdate::runReferee(int32_t ms)
{
    if (iFrameReferee* referee = findService<iFrameReferee>())
        referee->refereeFrame(ms);
}

void TaskTickUpdate::tickTree(GameNode* root, int32_t ms)
{
    logFrameBegins(ms);
    walkTree(root, ms);
}

void TaskTickUpdate::walkTree(GameNode* root, int32_t ms)
{
    if (!root)
        return;
    // Released before the animation pass: a node a script let go of during the walk dies here, and
    // its modifiers learn of it before they would run again.
    std::vector<SmartPtr<GameNode>> walk;
    collectSubtree(root, walk);
    walk[0]->callOnTick(ms);
    for (size_t i = 1; i < walk.size(); ++i)
    {
        GameNode* node = walk[i].get();
        if (isTickable(node, root))
            node->callOnTick(ms);
    }
}

} // namespace Tovan2
