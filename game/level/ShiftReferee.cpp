/*
 * Keeps a list of weakly held nodes and, each frame, runs their rules first and the current
 * level's after them. A node enters the list through watch() and leaves it when it is gone or its
 * own frame returns false. Failed script calls pass straight through to the current level's holds.
 */
#include "game/level/ShiftReferee.h"

#include "engine/core/containers/SmartPtr.h"
#include "engine/core/context/Services.h"
#include "engine/core/node/GameNode.h"
#include "game/level/CareLevel.h"
#include "game/level/CurrentLevel.h"

#include <algorithm>

ShiftReferee* ShiftReferee::find()
{
    return Tovan2::findService<ShiftReferee>();
}

void ShiftReferee::watch(Tovan2::GameNode* node)
{
    if (!node || !dynamic_cast<iRefereed*>(node) || isWatching(node))
        return;
    m_watched.emplace_back(node);
}

bool ShiftReferee::isWatching(const Tovan2::GameNode* node) const
{
    return std::any_of(m_watched.begin(), m_watched.end(),
                       [node](const Tovan2::WeakRef<Tovan2::GameNode>& watched)
                       { return watched.peek() == node; });
}

void ShiftReferee::refereeFrame(int32_t ms)
{
    // A copy: a refereed frame may close other nodes, open new ones (watched from the next frame)
    // or let its own go. Each is held for its frame.
    const std::vector<Tovan2::WeakRef<Tovan2::GameNode>> watched = m_watched;
    for (const Tovan2::WeakRef<Tovan2::GameNode>& entry : watched)
    {
        // A node that is gone locks to null, fails the cast and is dropped by the same path as one
        // that is done.
        const Tovan2::SmartPtr<Tovan2::GameNode> node = entry.lock();
        auto* refereed = dynamic_cast<iRefereed*>(node.get());
        if (!refereed || !refereed->refereeFrame(ms))
        {
            const Tovan2::GameNode* done = entry.peek();
            m_watched.erase(std::remove_if(m_watched.begin(), m_watched.end(),
                                           [done](const Tovan2::WeakRef<Tovan2::GameNode>& held)
                                           { return held.peek() == done; }),
                            m_watched.end());
        }
    }
    // Asked for only after the nodes have run, so a change of level made in their frames already
    // counts here.
    if (CareLevel* level = m_levels.getCurrentCareLevel())
    {
        // Held so that the level outlives its own frame even if that frame lets it go.
        const Tovan2::SmartPtr<CareLevel> held(level);
        level->refereeFrame(ms);
    }
}

void ShiftReferee::onScriptCallFailed(uint64_t callBegan)
{
    if (CareLevel* level = m_levels.getCurrentCareLevel())
        level->holds().onScriptCallFailed(callBegan);
}
