/*
 * Ties the engine scene to the scripts and to two optional services, the cheats and the quit
 * question, each looked up only when needed. The cheats are dropped on deactivation, on hiding and
 * in the destructor, so a scene that misses one of these steps still loses them. Script arguments
 * pass through two helpers that turn a missing or wrongly typed value into an empty string or nil,
 * which the message dialog then handles.
 */
#include "game/shell/scenes/SceneCare.h"

#include "engine/core/context/Services.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/binding/LuaWrapper.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/core/object/NodeFactory.h"
#include "engine/scene/context/SceneContext.h"
#include "engine/scene/managers/SceneManager.h"
#include "game/shell/QuitQuestion.h"
#include "game/shell/dialogs/DialogYesNo.h"
#include "game/shell/scenes/SceneCheats.h"

#include <string>

namespace
{

// The named field, else the array element, when it is a string; else empty.
std::string stringArgument(const Tovan2::LuaVar& arguments, const char* key, int index)
{
    // A named field of the wrong type does not block the numbered one: message = true with [1] =
    // "Hi" gives "Hi".
    const Tovan2::LuaVar named = arguments[key];
    if (named.isString())
        return named.toString();
    const Tovan2::LuaVar positional = arguments[index];
    return positional.isString() ? positional.toString() : std::string();
}

// The named field, else the array element, when it is callable; else nil.
Tovan2::LuaVar callableArgument(const Tovan2::LuaVar& arguments, const char* key, int index)
{
    const Tovan2::LuaVar named = arguments[key];
    if (named.isCallable())
        return named;
    const Tovan2::LuaVar positional = arguments[index];
    return positional.isCallable() ? positional : Tovan2::LuaVar();
}

} // namespace

SceneCare::SceneCare(Tovan2::SceneManager* sceneManager)
    : Scene(sceneManager ? sceneManager : Tovan2::getSceneContext().getSceneManager())
{
    setLuaClass(LUA_CLASS);
}

SceneCare::~SceneCare()
{
    removeCheats();
}

void SceneCare::removeCheats()
{
    if (iSceneCheats* cheats = Tovan2::findService<iSceneCheats>())
        cheats->removeCheatsOf(this);
}

void SceneCare::set(const Tovan2::LuaVar& description)
{
    Scene::set(description);
    // The engine scene gets any description, but only a table has fields to copy.
    if (description.isTable())
        copySetupTable(description);
}

void SceneCare::onHidden()
{
    removeCheats();
    // Leaving the manager is the last step, so nothing here touches the scene after the manager
    // has let go of it.
    if (Tovan2::SceneManager* manager = getSceneManager())
        manager->removeScene(this);
}

bool SceneCare::onCloseRequest()
{
    iQuitQuestion* quit = Tovan2::findService<iQuitQuestion>();
    // Nobody to ask: the window closes rather than ignoring the player.
    if (!quit)
        return false;
    quit->request();
    return true;
}

void SceneCare::onDeactivated()
{
    removeCheats();
}

DialogYesNo* SceneCare::createMessageDialog(const Tovan2::LuaVar& arguments)
{
    std::string message;
    std::string header;
    Tovan2::LuaVar yes;
    Tovan2::LuaVar no;
    // Anything but a table still asks for a dialog, with empty texts and no callbacks.
    if (arguments.isTable())
    {
        message = stringArgument(arguments, "message", 1);
        header = stringArgument(arguments, "header", 2);
        yes = callableArgument(arguments, "yes", 3);
        no = callableArgument(arguments, "no", 4);
    }
    Tovan2::SmartPtr<DialogYesNo> dialog = DialogYesNo::createMessage(message, message, header, this);
    if (!dialog)
        return nullptr;
    // Nil is not passed on, so a missing or uncallable "yes" leaves the button as createMessage
    // set it up; "no" works the same way.
    if (!yes.isNil())
        dialog->setYes(yes);
    if (!no.isNil())
        dialog->setNo(no);
    // The scene keeps the dialog among its own.
    return dialog.get();
}

void SceneCare::registerLuaClass(Tovan2::LuaState& host)
{
    // The new class names "Scene" as its base, so that one has to exist first; the check avoids
    // registering it twice.
    if (!Tovan2::hasLuaClass(host, "Scene"))
        Scene::registerLuaClass(host);
    Tovan2::LuaVar sceneClass = Tovan2::createCppClass(host, LUA_CLASS, "Scene");
    Tovan2::bindMethod(sceneClass, "createMessageDialog",
                       [](SceneCare* self, Tovan2::LuaVar arguments)
                       { return self->createMessageDialog(arguments); });
}

std::shared_ptr<Tovan2::Factory> SceneCare::createFactory()
{
    return std::make_shared<Tovan2::NodeFactory<SceneCare>>();
}
