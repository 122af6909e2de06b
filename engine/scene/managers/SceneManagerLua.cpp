// The scene manager's Lua functions: "getScene", "createScene", "setTransition" and "gotoScene".
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/binding/LuaWrapper.h"
#include "engine/core/object/ObjectFactory.h"
#include "engine/scene/managers/SceneManager.h"
#include "engine/scene/scenes/Scene.h"
#include "engine/scene/scenes/SceneTransition.h"

namespace Tovan2
{

// Needs a Lua state, which the constructor checks before calling. Each function captures the
// shared link and not the manager itself: the link outlives the manager, whose destructor sets the
// pointer in it to null, so it has to be read anew on every call.
void SceneManager::publishLuaFunctions()
{
    // Scripts may outlive the manager: the functions then find nothing and do nothing.
    std::shared_ptr<SceneManager*> link = m_scriptLink;
    LuaVar globals = m_luaState->getGlobals();
    bindFunction(globals, "getScene",
                 [link](std::string name) -> Scene* { return *link ? (*link)->getScene(name) : nullptr; });
    bindFunction(globals, "createScene",
                 [link](LuaVar nameOrDescription) -> Scene*
                 {
                     SceneManager* self = *link;
                     if (!self)
                         return nullptr;
                     return self->createSceneFromLua(nameOrDescription);
                 });
    bindFunction(globals, "setTransition",
                 [link](std::string name) -> SceneTransition*
                 { return *link ? (*link)->setTransition(name) : nullptr; });
    // A string goes through gotoScene, which creates the scene if none is registered under that
    // name. A scene object is named as next directly and is not registered here. Other values
    // change nothing.
    bindFunction(globals, "gotoScene",
                 [link](LuaVar sceneOrName)
                 {
                     SceneManager* self = *link;
                     if (!self)
                         return;
                     if (sceneOrName.isString())
                         return self->gotoScene(sceneOrName.toString());
                     if (auto* scene = dynamic_cast<Scene*>(sceneOrName.toInterface()))
                         self->setNextScene(scene);
                 });
}

Scene* SceneManager::createSceneFromLua(const LuaVar& nameOrDescription)
{
    if (nameOrDescription.isString())
        return createScene(nameOrDescription.toString(), nameOrDescription.toString());
    if (!nameOrDescription.isTable() || !m_objectFactory)
        return nullptr;
    // The local reference holds the object until registerScene has put it into the scene list,
    // which keeps the returned pointer valid. An object of another type is released on return, and
    // the answer is null.
    SmartPtr<FactoryNode> created = m_objectFactory->createFromLua(nameOrDescription);
    auto* scene = dynamic_cast<Scene*>(created.get());
    if (scene)
        registerScene(scene, scene->getName());
    return scene;
}

} // namespace Tovan2
