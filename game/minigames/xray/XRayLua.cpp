/*
 * Makes the puzzle reachable from Lua: its class is registered beneath the MiniGame class, which
 * goes in first, and a node factory is supplied for XRay.
 */
#include "game/minigames/xray/XRay.h"

#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/core/object/NodeFactory.h"

void XRay::registerLuaClass(Tovan2::LuaState& host)
{
    if (!Tovan2::hasLuaClass(host, MiniGame::LUA_CLASS))
        MiniGame::registerLuaClass(host);
    Tovan2::createCppClass(host, LUA_CLASS, MiniGame::LUA_CLASS);
}

std::shared_ptr<Tovan2::Factory> XRay::createFactory()
{
    return std::make_shared<Tovan2::NodeFactory<XRay>>();
}
