#pragma once
// A node that owns the script errors of the Lua per-frame callbacks ("onTick") of itself and of
// every node below it: the tick walk counts each such error with the nearest owner among the node
// and its ancestors (GameNode::callOnTick), so a callback that fails every frame leaves the
// owner's one traceback and a count in place of a traceback a frame.
namespace Tovan2
{

class LuaErrorCount;

class iTickErrorOwner
{
public:
    virtual ~iTickErrorOwner() = default;
    // The count the errors go to; it lives as long as the node.
    virtual LuaErrorCount& getTickErrorCount() = 0;
};

} // namespace Tovan2
