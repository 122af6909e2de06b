/*
 * Fills the class registry with one factory for the fade transition and one for each dialog, each
 * scene and the speech balloon. A class goes in under its own LUA_CLASS; BalloonDialog, for one,
 * passes the same constant to setLuaClass, so the registered name and the object's Lua class
 * cannot drift apart. Nothing is built here: the registry receives factories, and objects are made
 * later, when a description names their class.
 */
#include "game/shell/DialogClasses.h"

#include "engine/core/object/ObjectFactory.h"
#include "engine/scene/scenes/SceneTransitionFadeBlack.h"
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

// Everything goes in through addFactory, the call for scene-graph nodes; a plain shared object
// would need addSharedFactory instead.
void registerDialogClasses(Tovan2::ObjectFactory& factory)
{
    // The engine's fade through black, under the name the scene descriptions give their transitions.
    factory.addFactory(FADE_BLACK_TRANSITION, Tovan2::SceneTransitionFadeBlack::createFactory());
    // DialogCare goes in ahead of the other dialogs, as it does in gameClassEntries(). The quit
    // question, a DialogYesNo, is handled through DialogCare, so keep the general class in front
    // of the particular ones.
    factory.addFactory(DialogCare::LUA_CLASS, DialogCare::createFactory());
    factory.addFactory(DialogYesNo::LUA_CLASS, DialogYesNo::createFactory());
    factory.addFactory(SceneCare::LUA_CLASS, SceneCare::createFactory());
    factory.addFactory(SceneGame::LUA_CLASS, SceneGame::createFactory());
    factory.addFactory(SceneSelection::LUA_CLASS, SceneSelection::createFactory());
    factory.addFactory(SceneTrophy::LUA_CLASS, SceneTrophy::createFactory());
    factory.addFactory(BalloonDialog::LUA_CLASS, BalloonDialog::createFactory());
    factory.addFactory(DialogMenu::LUA_CLASS, DialogMenu::createFactory());
    factory.addFactory(DialogSettings::LUA_CLASS, DialogSettings::createFactory());
    factory.addFactory(DialogHelp::LUA_CLASS, DialogHelp::createFactory());
    factory.addFactory(DialogCredits::LUA_CLASS, DialogCredits::createFactory());
    factory.addFactory(DialogPlayerSelect::LUA_CLASS, DialogPlayerSelect::createFactory());
    factory.addFactory(DialogNameInput::LUA_CLASS, DialogNameInput::createFactory());
    factory.addFactory(DialogHint::LUA_CLASS, DialogHint::createFactory());
    factory.addFactory(DialogShiftEnd::LUA_CLASS, DialogShiftEnd::createFactory());
    factory.addFactory(DialogShiftBegin::LUA_CLASS, DialogShiftBegin::createFactory());
    factory.addFactory(SceneSplash::LUA_CLASS, SceneSplash::createFactory());
    factory.addFactory(SceneLoad::LUA_CLASS, SceneLoad::createFactory());
    factory.addFactory(DialogUnlocked::LUA_CLASS, DialogUnlocked::createFactory());
}
