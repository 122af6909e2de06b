/*
 * Gives the minigame its Lua class and its node factory, neither of which needs an existing
 * instance.
 */
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/core/object/NodeFactory.h"
#include "game/minigames/sorespot/SoreSpot.h"

void SoreSpot::registerLuaClass(Tovan2::LuaState& host)
{
    // The host may already hold the base through another minigame.
    if (!Tovan2::hasLuaClass(host, MiniGame::LUA_CLASS))
        MiniGame::registerLuaClass(host);
    Tovan2::createCppClass(host, LUA_CLASS, MiniGame::LUA_CLASS);
}

std::shared_ptr<Tovan2::Factory> SoreSpot::createFactory()
{
    return std::make_shared<Tovan2::NodeFactory<SoreSpot>>();
}
