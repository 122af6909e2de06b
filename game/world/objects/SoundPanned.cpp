/*
 * Plays a sound by id, its pan taken from the global x of the node's local origin.
 */
#include "game/world/objects/SoundPanned.h"

#include "engine/core/node/GameNode.h"
#include "engine/media/sound/SoundValues.h"

void playSoundPanned(Tovan2::GameNode* node, const std::string& id, float volume, float pitch)
{
    const float pan = node ? Tovan2::calcSoundPan(node->localToGlobal(0.0f, 0.0f).x) : 0.0f;
    Tovan2::playSoundById(id, volume, pan, pitch);
}
