#pragma once
// Sounds of world nodes, placed in the stereo field by where the node stands on the screen.
#include <string>

namespace Tovan2
{
class GameNode;
} // namespace Tovan2

// Plays the sound resource of the id once with the volume and pitch, panned by the node's screen
// x (centred without a node); nothing for an id without a sound.
void playSoundPanned(Tovan2::GameNode* node, const std::string& id, float volume, float pitch);
