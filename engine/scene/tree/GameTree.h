#pragma once
// The root of the scene graph, held by the application through SmartPtr and walked by the frame
// tasks. So far only the reference-counted root exists; the node classes build on it.
#include "engine/core/containers/RefCount.h"

namespace Tovan2
{

class LuaState;

class GameTree : public iRefCountImpl
{
public:
    // The Lua state may be null.
    explicit GameTree(LuaState* luaState);
    ~GameTree() override;
};

} // namespace Tovan2
