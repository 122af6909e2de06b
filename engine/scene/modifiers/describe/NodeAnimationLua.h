#pragma once
// The node's Lua methods that build animation sequences from descriptions:
//   node:beginAnimation(name or {name})         a new named sequence in the current scene
//   node:addSequentialAnimation(index, desc)    the description's modifiers, after the previous step
//   node:beginSimultaneousAnimation()           what follows runs side by side...
//   node:endSimultaneousAnimation()             ...and the next step waits for the longest of it
//   node:cancelAnimations(["all"|"tree"|"node"]) every modifier of the node anywhere is removed
// Each does nothing without the application and its animation tree; bad calls are reported
// through the binding's argument errors and change nothing.
namespace Tovan2
{

class LuaState;

// Adds the methods to the Lua class "GameNode", registering that class first when it is missing.
void registerNodeAnimationMethods(LuaState& host);

} // namespace Tovan2
