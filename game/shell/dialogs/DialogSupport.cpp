/*
 * Gives the game's dialogs their shared helpers: opening one by name over the current scene,
 * reaching the current player, looking up a text and logging a missing child. The helpers keep no
 * state of their own between calls. The missing-child log goes through dialogLogName, so its line
 * can identify a dialog that has no name yet.
 */
#include "game/shell/dialogs/DialogSupport.h"

#include "engine/core/context/EngineContext.h"
#include "engine/core/context/Services.h"
#include "engine/core/lua/LuaMadeBounds.h"
#include "engine/core/system/Log.h"
#include "engine/core/system/LogFault.h"
#include "engine/core/system/LogName.h"
#include "engine/scene/dialog/Dialog.h"
#include "engine/scene/managers/SceneManager.h"
#include "engine/scene/scenes/Scene.h"
#include "game/progress/player/CarePlayer.h"
#include "game/progress/player/Player.h"
#include "game/shell/dialogs/DialogCare.h"
#include "game/shell/dialogs/OwnTexts.h"

// Null comes back when there is no manager, no current scene or no such dialog, so callers must
// check the result.
Tovan2::Dialog* openDialogOverScene(Tovan2::SceneManager* manager, const std::string& name)
{
    // The game's own screen: no script's bound refuses what it makes.
    Tovan2::LuaMadeBounds::GameOwn own(Tovan2::engineLuaState());
    Tovan2::Scene* scene = manager ? manager->currentScene() : nullptr;
    if (!scene)
    {
        Tovan2::logPrintf("No current scene to open the dialog \"%s\" in\n", Tovan2::logName(name).c_str());
        return nullptr;
    }
    Tovan2::Dialog* dialog = scene->getDialog(name);
    if (!dialog)
    {
        Tovan2::logFault("The scene cannot make the dialog \"%s\"\n", Tovan2::logName(name).c_str());
        return nullptr;
    }
    // Opened by the game for the player: its own screen, out of the scripts' reach.
    dialog->markPlayersOwn();
    // Added before the show, so the dialog already belongs to the scene when its show code runs.
    scene->addChild(dialog);
    dialog->show();
    return dialog;
}

CarePlayer* currentGamePlayer()
{
    return CarePlayer::getCurrent();
}

bool findOwnText(const std::string& id, std::string& text)
{
    iOwnTexts* own = Tovan2::findService<iOwnTexts>();
    // Once own texts are present their answer is final: an id they lack is not looked up in the
    // engine context.
    if (own && own->hasOwnTexts())
        return own->findOwnText(id, text);
    Tovan2::iEngineContext* context = Tovan2::getEngineContext();
    // An entry that exists but is empty counts as not found.
    return context && context->lookupText(id, text) && !text.empty();
}

std::string dialogLogName(const Tovan2::GameNode& dialog)
{
    if (!dialog.getName().empty())
        return dialog.getName();
    // While its description is read the scene has not named the dialog yet: its class names it.
    const auto* game = dynamic_cast<const DialogCare*>(&dialog);
    return game && !game->getDescribedClass().empty() ? game->getDescribedClass() : std::string("unnamed");
}

// The kind is only a word for the log: "button" with "BUTTON_YES" reads: has no button
// "BUTTON_YES".
void logMissingChild(const Tovan2::GameNode& dialog, const std::string& child, const char* kind)
{
    Tovan2::logFault("The dialog \"%s\" has no %s \"%s\": its control stays off\n",
                     Tovan2::logName(dialogLogName(dialog)).c_str(), kind, Tovan2::logName(child).c_str());
}
