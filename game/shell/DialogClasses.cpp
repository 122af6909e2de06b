#include "game/shell/DialogClasses.h"
#include "game/shell/DialogClassList.h"

#include "engine/core/object/FactoryList.h"
#include "game/shell/dialogs/BalloonDialog.h"
#include "game/shell/dialogs/DialogCare.h"
#include "game/shell/dialogs/DialogCredits.h"
#include "game/shell/dialogs/DialogHelp.h"
#include "game/shell/dialogs/DialogHint.h"
#include "game/shell/dialogs/DialogMenu.h"
#include "game/shell/dialogs/DialogNameInput.h"
#include "game/shell/dialogs/DialogPlayerSelect.h"
#include "game/shell/dialogs/DialogSettings.h"
#include "game/shell/dialogs/DialogShiftBegin.h"
#include "game/shell/dialogs/DialogShiftEnd.h"
#include "game/shell/dialogs/DialogUnlocked.h"
#include "game/shell/dialogs/DialogYesNo.h"
#include "game/shell/scenes/SceneCare.h"
#include "game/shell/scenes/SceneGame.h"
#include "game/shell/scenes/SceneLoad.h"
#include "game/shell/scenes/SceneSelection.h"
#include "game/shell/scenes/SceneSplash.h"
#include "game/shell/scenes/SceneTrophy.h"

const Tovan2::FactoryList& dialogFactoryList()
{
    static const Tovan2::FactoryList list(
        {
            {DialogCare::LUA_CLASS, &DialogCare::createFactory},
            {DialogYesNo::LUA_CLASS, &DialogYesNo::createFactory},
            {SceneCare::LUA_CLASS, &SceneCare::createFactory},
            {SceneGame::LUA_CLASS, &SceneGame::createFactory},
            {SceneSelection::LUA_CLASS, &SceneSelection::createFactory},
            {SceneTrophy::LUA_CLASS, &SceneTrophy::createFactory},
            {BalloonDialog::LUA_CLASS, &BalloonDialog::createFactory},
            {DialogMenu::LUA_CLASS, &DialogMenu::createFactory},
            {DialogSettings::LUA_CLASS, &DialogSettings::createFactory},
            {DialogHelp::LUA_CLASS, &DialogHelp::createFactory},
            {DialogCredits::LUA_CLASS, &DialogCredits::createFactory},
            {DialogPlayerSelect::LUA_CLASS, &DialogPlayerSelect::createFactory},
            {DialogNameInput::LUA_CLASS, &DialogNameInput::createFactory},
            {DialogHint::LUA_CLASS, &DialogHint::createFactory},
            {DialogShiftEnd::LUA_CLASS, &DialogShiftEnd::createFactory},
            {DialogShiftBegin::LUA_CLASS, &DialogShiftBegin::createFactory},
            {SceneSplash::LUA_CLASS, &SceneSplash::createFactory},
            {SceneLoad::LUA_CLASS, &SceneLoad::createFactory},
            {DialogUnlocked::LUA_CLASS, &DialogUnlocked::createFactory},
        },
        {});
    return list;
}

void registerDialogClasses(Tovan2::ObjectFactory& factory)
{
    dialogFactoryList().registerAll(factory);
}
