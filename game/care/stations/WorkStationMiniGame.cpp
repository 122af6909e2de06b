// The minigame of a treatment step: its configuration built from the Lua globals, opened as a
// dialog of the current scene in the level's minigame layer, and let go when the station goes.
#include "engine/core/context/Services.h"
#include "engine/core/lua/LuaNumbers.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/system/Log.h"
#include "engine/core/system/LogFault.h"
#include "engine/scene/context/SceneContext.h"
#include "engine/scene/managers/SceneManager.h"
#include "engine/scene/scenes/Scene.h"
#include "engine/scene/tree/GameTree.h"
#include "game/care/context/CareLevelServices.h"
#include "game/care/stations/MiniGameDescription.h"
#include "game/care/stations/MiniGameDialog.h"
#include "game/care/stations/WorkStation.h"
#include "game/world/context/LevelServices.h"
#include "game/world/context/ShellServices.h"

#include <climits>

namespace
{

// The level script's answer for the minigame, truncated; 0 without a level or an answer.
int askMiniGameLevel(const std::string& name)
{
    iLevelServices* level = Tovan2::findService<iLevelServices>();
    if (!level || !level->hasCurrentLevel())
        return 0;
    const Tovan2::LuaVar table = level->getLevelLuaTable();
    if (!table.isTable())
        return 0;
    const Tovan2::LuaVar method = table["getMiniGameLevel"];
    return Tovan2::truncateToInt(method.callFirst(table, name).toNumber());
}

} // namespace

void WorkStation::openMiniGame(const std::string& name)
{
    Tovan2::Scene* scene = Tovan2::currentScene();
    if (!scene)
    {
        Tovan2::logPrintf("WorkStation %s: no scene to open the minigame \"%s\" in\n", getName().c_str(),
                          name.c_str());
        return;
    }
    Tovan2::LuaVar table = getLuaTable();
    Tovan2::LuaState* host = table.getHost();
    if (!host)
        return;
    const int level = askMiniGameLevel(name);
    const Tovan2::LuaVar config = describeMiniGame(*host, name, level);

    Tovan2::SmartPtr<Tovan2::Dialog> dialog(scene->createDialog(config));
    auto* miniGame = dynamic_cast<iMiniGameDialog*>(dialog.get());
    if (!miniGame)
    {
        Tovan2::logFault("WorkStation %s: the minigame \"%s\" makes no minigame dialog\n", getName().c_str(),
                         name.c_str());
        // Kept by the scene otherwise, unshown, for the rest of the scene's life.
        if (dialog)
            scene->removeDialog(dialog.get());
        return;
    }
    m_miniGameDialog = dialog;
    m_miniGame = miniGame;
    miniGame->setStation(this);
    // Kept within 0 … 4 by the minigame; the level below the lowest int stays there.
    miniGame->setLevel(level > INT_MIN ? level - 1 : level);
    if (iShellServices* shell = Tovan2::findService<iShellServices>())
        shell->animateDialogShow(dialog.get());
    scene->addChild(dialog.get());
    dialog->show();
    if (iCareLevelServices* care = Tovan2::findService<iCareLevelServices>())
        if (Tovan2::GameNode* layer = care->getMiniGameLayer())
            Tovan2::GameTree::appendChild(dialog.get(), layer);
}

void WorkStation::releaseMiniGame()
{
    Tovan2::SmartPtr<Tovan2::Dialog> dialog = std::move(m_miniGameDialog);
    iMiniGameDialog* miniGame = m_miniGame;
    m_miniGame = nullptr;
    if (!dialog)
        return;
    // A minigame still open plays for nobody now: it ends as failed and pays nothing.
    if (miniGame && !miniGame->isFinished())
        miniGame->abandon();
    if (Tovan2::Scene* scene = Tovan2::currentScene())
        scene->removeDialog(dialog.get());
    dialog->setObsolete(true);
}
