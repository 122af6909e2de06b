#pragma once
// The keys a plain node understands in a Lua animation description, and the modifiers they make:
// a straight move ("x", "y", "dX|dx", "dY|dy"), a smoothed polygon path ("path" with "closed",
// "pathStart|pathstart", "pathEnd|pathend", "smooth", "sharp", "pathLoops|pathloops"), "remove",
// "visible", sounds ("play|sound", "playAndWait|playandwait", "loop"), "newChild|newchild",
// "call", "command" with "target", and "delay". "style" picks the easing of moves and paths.
//
// The entries are handled in that fixed order, whatever their order in the table; each modifier
// is handed to the animation tree's add operation with the node as client. Entries of the wrong
// type are skipped one by one.
#include <memory>

namespace Tovan2
{

class AnimTree;
class GameNode;
class LuaVar;
class Modifier;

// "easeInOut"/"easeinout" 1, "easeIn"/"easein" 2, "easeOut"/"easeout" 3; anything else 0.
int parseEaseStyle(const LuaVar& description);

// Builds the node's modifiers from the description and attaches each to the tree with the
// duration (the path's loops multiply it for the path and every entry after it). out receives the
// modifier attached last, and is emptied when the description makes none. Subclasses of the node
// call this first and then read their own keys.
void parseNodeAnimation(GameNode& node, std::shared_ptr<Modifier>& out, AnimTree* tree,
                        const LuaVar& description, int durationMs);

} // namespace Tovan2
