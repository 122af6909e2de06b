/*
 * Ties the trophy room to its game-scene base: construction sets the Lua class, each show also
 * unloads a resource section, and registration adds the room's looks after the class itself.
 */
#include "game/shell/scenes/SceneTrophy.h"

#include "engine/core/lua/classes/LuaClass.h"
#include "engine/core/object/NodeFactory.h"
#include "engine/core/resources/ResourceManagerBase.h"
#include "engine/scene/context/SceneContext.h"
#include "game/shell/progress/TrophyRoomLooks.h"

SceneTrophy::SceneTrophy(Tovan2::SceneManager* sceneManager) : SceneGame(sceneManager)
{
    setLuaClass(LUA_CLASS);
}

void SceneTrophy::loadFromProperties(const Tovan2::PropertyNode* /*node*/) {}

void SceneTrophy::onShown()
{
    SceneGame::onShown();
    // Without a resource manager in the context the unload is skipped.
    if (Tovan2::ResourceManagerBase* resources = Tovan2::getSceneContext().getResources())
        resources->unloadSection(PRELOADING_SECTION);
}

void SceneTrophy::registerLuaClass(Tovan2::LuaState& host)
{
    // createCppClass() below names the base class, so that is registered first.
    if (!Tovan2::hasLuaClass(host, SceneGame::LUA_CLASS))
        SceneGame::registerLuaClass(host);
    Tovan2::createCppClass(host, LUA_CLASS, SceneGame::LUA_CLASS);
    registerTrophyRoomLooks(host);
}

std::shared_ptr<Tovan2::Factory> SceneTrophy::createFactory()
{
    return std::make_shared<Tovan2::NodeFactory<SceneTrophy>>();
}
