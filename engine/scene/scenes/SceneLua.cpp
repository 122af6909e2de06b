// The Lua classes "Scene", "SceneTransition" and "SceneTransitionFadeBlack", and their factories.
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/binding/LuaWrapper.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/core/object/NodeFactory.h"
#include "engine/core/property/PropertyNode.h"
#include "engine/core/system/LogFault.h"
#include "engine/core/system/LogName.h"
#include "engine/scene/scenes/Scene.h"
#include "engine/scene/scenes/SceneTransition.h"
#include "engine/scene/scenes/SceneTransitionFadeBlack.h"

#include <cstring>

namespace Tovan2
{

namespace
{

// A name finds a kept dialog; an object counts when it is a dialog.
Dialog* dialogOf(Scene* scene, const LuaVar& nameOrDialog)
{
    if (nameOrDialog.isString())
        return scene->findDialog(nameOrDialog.toString());
    return dynamic_cast<Dialog*>(nameOrDialog.toInterface());
}

// The game's own screens are the player's: a script neither opens, closes nor removes one, nor opens
// a kind of screen only the game opens (one line each).
bool refusedToScript(const Dialog* dialog, const char* what)
{
    const bool opening = std::strcmp(what, "opens") == 0;
    if (!dialog->isPlayersOwn() && !(opening && dialog->opensOnlyByTheGame()))
        return false;
    logFault("Scene: a script %s the game's own screen \"%s\"; refused\n", what,
             logName(dialog->getName()).c_str());
    return true;
}

} // namespace

void Scene::registerLuaClass(LuaState& host)
{
    if (!hasLuaClass(host, "Dialog"))
        Dialog::registerLuaClass(host);
    LuaVar sceneClass = createCppClass(host, "Scene", "Dialog");
    if (!sceneClass.isTable())
        return;
    bindMethod(sceneClass, "createDialog",
               [](Scene* self, LuaVar nameOrDescription) -> Dialog*
               {
                   if (!nameOrDescription.isString())
                       return self->createDialog(nameOrDescription);
                   const std::string name = nameOrDescription.toString();
                   Dialog* dialog = self->getScriptsDialog(name);
                   if (!dialog)
                       logFault("Scene: createDialog(\"%s\"): no dialog definition and no Lua description "
                                "\"dialogs.%s\" makes a dialog of that name; nil\n",
                                logName(name).c_str(), logName(name).c_str());
                   // A screen only the game opens, which the script could never open: not kept, so
                   // that none stays alive however often it is asked for.
                   else if (dialog->opensOnlyByTheGame())
                   {
                       logFault("Scene: createDialog(\"%s\"): a script makes a screen only the game opens; "
                                "nothing is made, nil\n",
                                logName(name).c_str());
                       self->forgetDialog(dialog);
                       return nullptr;
                   }
                   return dialog;
               });
    // The kept dialog of that name, or nil: lets a script open a dialog at most once.
    bindMethod(sceneClass, "findDialog",
               [](Scene* self, LuaVar name) -> Dialog*
               { return name.isString() ? self->findDialog(name.toString()) : nullptr; });
    bindMethod(sceneClass, "openDialog",
               [](Scene* self, LuaVar nameOrDialog)
               {
                   if (Dialog* dialog = dialogOf(self, nameOrDialog);
                       dialog && !refusedToScript(dialog, "opens"))
                   {
                       self->addChild(dialog);
                       dialog->show();
                   }
               });
    bindMethod(sceneClass, "closeDialog",
               [](Scene* self, LuaVar nameOrDialog)
               {
                   if (Dialog* dialog = dialogOf(self, nameOrDialog);
                       dialog && !refusedToScript(dialog, "closes"))
                       dialog->close();
               });
    bindMethod(sceneClass, "removeDialog",
               [](Scene* self, LuaVar nameOrDialog)
               {
                   if (Dialog* dialog = dialogOf(self, nameOrDialog);
                       dialog && !refusedToScript(dialog, "removes"))
                       self->removeDialog(dialog);
               });
}

std::shared_ptr<Factory> Scene::createFactory(SceneManager* sceneManager)
{
    return std::make_shared<NodeFactory<Scene, SceneManager*>>(sceneManager);
}

void SceneTransition::registerLuaClass(LuaState& host)
{
    if (!hasLuaClass(host, "Scene"))
        Scene::registerLuaClass(host);
    createCppClass(host, "SceneTransition", "Scene");
}

std::shared_ptr<Factory> SceneTransition::createFactory(SceneManager* sceneManager)
{
    return std::make_shared<NodeFactory<SceneTransition, SceneManager*>>(sceneManager);
}

void SceneTransitionFadeBlack::registerLuaClass(LuaState& host)
{
    if (!hasLuaClass(host, "SceneTransition"))
        SceneTransition::registerLuaClass(host);
    createCppClass(host, "SceneTransitionFadeBlack", "SceneTransition");
}

std::shared_ptr<Factory> SceneTransitionFadeBlack::createFactory()
{
    return std::make_shared<NodeFactory<SceneTransitionFadeBlack>>();
}

} // namespace Tovan2
