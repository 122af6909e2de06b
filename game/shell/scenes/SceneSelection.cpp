/*
 * Adds to the game scene's show a fixed sequence that depends on the level already being built:
 * the new-player question, the word to the level's Lua table, then the optional jump to the room
 * details. The level's script hears of a player through one callback, with false on each show and
 * true on the command.
 */
#include "game/shell/scenes/SceneSelection.h"

#include "engine/app/players/PlayerManager.h"
#include "engine/core/context/Services.h"
#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/core/object/NodeFactory.h"
#include "engine/core/resources/ResourceManagerBase.h"
#include "engine/core/system/LogFault.h"
#include "engine/scene/context/SceneContext.h"
#include "engine/widgets/buttons/Button.h"
#include "game/level/CareLevel.h"
#include "game/progress/CurrentProfile.h"

SceneSelection::SceneSelection(Tovan2::SceneManager* sceneManager) : SceneGame(sceneManager)
{
    setLuaClass(LUA_CLASS);
}

void SceneSelection::loadFromProperties(const Tovan2::PropertyNode* /*node*/) {}

// The base's handler is not called, so the game scene's commands have no effect here, and neither
// its clearing of "directlyToShop" nor its completion check runs.
void SceneSelection::onCommand(const std::string& command, Tovan2::GameNode* /*sender*/)
{
    if (command == NEW_PLAYER_COMMAND)
        tellPlayerSwitch(true);
}

void SceneSelection::onShown()
{
    // Must come first: it builds the level whose table tellPlayerSwitch calls into.
    SceneGame::onShown();
    if (Tovan2::ResourceManagerBase* resources = Tovan2::getSceneContext().getResources())
        resources->unloadSection(PRELOADING_SECTION);
    Tovan2::PlayerManager* players = findPlayerManager();
    if (!players || !players->getCurrentPlayer())
        openDialog(NEW_PLAYER_DIALOG);
    tellPlayerSwitch(false);
    if (!m_openRoomDetails)
        return;
    // Consumed first: the button's script may open scenes or dialogs of its own.
    m_openRoomDetails = false;
    if (auto* play = dynamic_cast<Tovan2::Button*>(findChild(PLAY_BUTTON, true)))
    {
        // The script's handler is called directly with the button's own table as its self
        // argument, so no mouse press is involved. A button without a callable "onClick" is passed
        // over silently, and the dialog below opens in either case.
        Tovan2::LuaVar table = play->getLuaTable();
        Tovan2::LuaVar onClick = table["onClick"];
        if (onClick.isCallable())
            onClick.call(table);
    }
    else
    {
        Tovan2::logFault("SceneSelection: no button \"%s\" to press for the room details\n", PLAY_BUTTON);
    }
    openDialog(ROOM_DETAILS_DIALOG);
}

void SceneSelection::tellPlayerSwitch(bool switched)
{
    CareLevel* level = getLevel();
    if (!level)
        return;
    // The callback is looked up afresh on each call, so a function the script assigns later is the
    // one that runs.
    Tovan2::LuaVar table = level->getLuaTable();
    Tovan2::LuaVar callback = table["onPlayerSwitch"];
    if (callback.isCallable())
        callback.call(table, switched);
    else
        Tovan2::logFault("SceneSelection: the selection's level has no \"onPlayerSwitch\"\n");
}

void SceneSelection::openDialog(const char* name)
{
    Tovan2::Dialog* dialog = getDialog(name);
    if (!dialog)
    {
        Tovan2::logFault("SceneSelection: no dialog \"%s\" is described\n", name);
        return;
    }
    addChild(dialog);
    dialog->show();
}

void SceneSelection::registerLuaClass(Tovan2::LuaState& host)
{
    if (!Tovan2::hasLuaClass(host, SceneGame::LUA_CLASS))
        SceneGame::registerLuaClass(host);
    Tovan2::createCppClass(host, LUA_CLASS, SceneGame::LUA_CLASS);
}

std::shared_ptr<Tovan2::Factory> SceneSelection::createFactory()
{
    return std::make_shared<Tovan2::NodeFactory<SceneSelection>>();
}
