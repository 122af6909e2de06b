// The Lua class "Dialog": its settings as methods and properties, and the factory that makes
// dialogs for the object factory.
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/binding/LuaWrapper.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/core/object/NodeFactory.h"
#include "engine/core/property/PropertyNode.h"
#include "engine/core/system/LogFault.h"
#include "engine/core/system/LogName.h"
#include "engine/scene/dialog/Dialog.h"

#include <string>

namespace Tovan2
{

namespace
{

// A screen the game opened for the player is out of the scripts' reach (one line a refusal).
bool refusedToScript(const Dialog* dialog, const char* what)
{
    // Callers act only on false, and this path logs nothing.
    if (!dialog->isPlayersOwn())
        return false;
    // Logged before any change is made, so a refused rename shows the name the screen still has.
    logFault("Dialog: a script %s the game's own screen \"%s\"; refused\n", what,
             logName(dialog->getName()).c_str());
    return true;
}

void registerSettings(const LuaVar& dialogClass)
{
    bindSetter(dialogClass, "setAutoEnlarge", "autoEnlarge", &Dialog::setAutoEnlarge);
    bindSetter(dialogClass, "setAutoCenter", "autoCenter", &Dialog::setAutoCenter);
    bindSetter(dialogClass, "setUseSoftwarePainting", "useSoftwarePainting", &Dialog::setUseSoftwarePainting);
    bindSetter(dialogClass, "setMovable", "movable", &Dialog::setMovable);
    // Assigning minWidth goes through setWidth, as the "minWidth" key of a description does, while
    // reading it goes through getMinWidth.
    bindSetter(dialogClass, "", "minWidth", [](Dialog* self, float width) { self->setWidth(width); });
    bindSetter(dialogClass, "", "minHeight", [](Dialog* self, float height) { self->setHeight(height); });

    bindGetter(dialogClass, "getMinWidth", "minWidth", &Dialog::getMinWidth);
    bindGetter(dialogClass, "getMinHeight", "minHeight", &Dialog::getMinHeight);
    bindGetter(dialogClass, "isAutoEnlarge", "autoEnlarge", &Dialog::isAutoEnlarge);
    bindGetter(dialogClass, "isAutoCenter", "autoCenter", &Dialog::isAutoCenter);
    bindGetter(dialogClass, "useSoftwarePainting", "softwarePainting", &Dialog::getUseSoftwarePainting);
    bindGetter(dialogClass, "isMovable", "movable", &Dialog::isMovable);
}

// Binds the actions. Those that would close, remove, hide or rename the dialog ask refusedToScript
// first and do nothing when it returns true, so a script sees no error, only the log gets a line.
// An action added here that affects the player's own screens needs the same test.
void registerMethods(const LuaVar& dialogClass)
{
    bindMethod(dialogClass, "addComponent",
               [](Dialog* self, GameNode* node, bool attachHandlers)
               { self->addComponent(node, attachHandlers); });
    bindMethod(dialogClass, "close",
               [](Dialog* self)
               {
                   if (!refusedToScript(self, "closes"))
                       self->close();
               });
    // What every node lets a script do, a screen of the game's own refuses.
    bindMethod(dialogClass, "removeFromParent",
               [](Dialog* self)
               {
                   // Marks the dialog obsolete instead of detaching it on the spot, which makes
                   // this call the same as setObsolete(true).
                   if (!refusedToScript(self, "removes"))
                       self->setObsolete(true);
               });
    // The method and the property share one guarded function, so assigning obsolete is refused
    // just like calling setObsolete. The guard does not look at the value: passing false is
    // refused and logged too.
    bindSetter(dialogClass, "setObsolete", "obsolete",
               [](Dialog* self, bool obsolete)
               {
                   if (!refusedToScript(self, "removes"))
                       self->setObsolete(obsolete);
               });
    bindSetter(dialogClass, "setVisible", "visible",
               [](Dialog* self, bool visible)
               {
                   // Showing is refused as well as hiding, whatever the current state is.
                   if (!refusedToScript(self, "hides or shows"))
                       self->setVisible(visible);
               });
    bindSetter(dialogClass, "setName", "name",
               [](Dialog* self, std::string name)
               {
                   if (!refusedToScript(self, "renames"))
                       self->setName(name);
               });
}

} // namespace

void Dialog::registerLuaClass(LuaState& host)
{
    // The new class names "Sprite" as its parent, so that class has to exist first; the test keeps
    // it from being registered a second time.
    if (!hasLuaClass(host, "Sprite"))
        Sprite::registerLuaClass(host);
    LuaVar dialogClass = createCppClass(host, "Dialog", "Sprite");
    // Without a class table there is nothing to bind to, and the class stays without its settings
    // and methods.
    if (!dialogClass.isTable())
        return;
    registerSettings(dialogClass);
    registerMethods(dialogClass);
}

// The scene manager is handed on as a plain pointer, which gives the factory no share in its
// ownership.
std::shared_ptr<Factory> Dialog::createFactory(SceneManager* sceneManager)
{
    return std::make_shared<NodeFactory<Dialog, SceneManager*>>(sceneManager);
}

} // namespace Tovan2
