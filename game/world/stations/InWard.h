#pragma once
// Whether a node still stands in the current level's ward. A script can take a station or a
// character out of the tree (or make it obsolete) while something still holds it: such a node is
// never ticked or found again, so whatever waits for it would wait for good.
namespace Tovan2
{
class GameNode;
} // namespace Tovan2

// True for a node below the current level's game layer with no obsolete node on the way there;
// false without a level.
bool isInWard(const Tovan2::GameNode* node);
