/*
 * Climbs from a node through its parents until it meets the current level's game layer or an
 * obsolete node.
 */
#include "game/world/stations/InWard.h"

#include "engine/core/context/Services.h"
#include "engine/core/node/GameNode.h"
#include "game/world/context/LevelServices.h"

bool isInWard(const Tovan2::GameNode* node)
{
    iLevelServices* level = Tovan2::findService<iLevelServices>();
    if (!level || !level->hasCurrentLevel())
        return false;
    for (; node; node = node->getParent())
    {
        // Tested before the obsolete mark, so the mark of the layer itself does not matter.
        if (level->isGameLayer(node))
            return true;
        if (node->isObsolete())
            return false;
    }
    return false;
}
