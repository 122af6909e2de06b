#pragma once
// The game's recurring short animations of a node: the elastic pop and the pop-in and pop-out of
// balloons and dialogs. Each runs in an animation group of the current scene (so it pauses and ends
// with that scene) and returns that group; a null result means there is no current scene.
#include <memory>

namespace Tovan2
{
class GameNode;
class ModifierGroup;
} // namespace Tovan2

// Squashes and stretches the node for 430 ms after the delay (none when 0 or less). showFirst
// shows it and grows it from nothing; hideAfter shrinks it away, then hides it and removes it;
// shrinkAway shrinks it to nothing and leaves it in the tree.
std::shared_ptr<Tovan2::ModifierGroup> popNode(Tovan2::GameNode* node, int delayMs, bool hideAfter,
                                               bool showFirst, bool shrinkAway);
// Fades and grows the node in from 0.8 of its size in 180 ms.
std::shared_ptr<Tovan2::ModifierGroup> popDialogIn(Tovan2::GameNode* node);
// After the delay fades and shrinks the node out in 300 ms, then hides it and removes it.
std::shared_ptr<Tovan2::ModifierGroup> popDialogOut(Tovan2::GameNode* node, int delayMs);
