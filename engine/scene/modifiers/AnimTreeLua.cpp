// The Lua class "AnimTree" and the functions through which scripts reach the application's tree:
// "pauseAnimation", "cancelAnimation", "completeAnimation" and "completeAnimations" in "tovan",
// "get" and "animation" in "anim". A name that matches nothing makes them do nothing.
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/binding/LuaWrapper.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/scene/context/SceneContext.h"
#include "engine/scene/modifiers/AnimTree.h"
#include "engine/scene/modifiers/ModifierGroup.h"

namespace Tovan2
{

namespace
{

void pauseByName(std::string name, bool paused)
{
    AnimTree::pauseAnimation(AnimTree::findAnimation(name), paused);
}

void cancelByName(std::string name)
{
    AnimTree::cancelAnimation(AnimTree::findAnimation(name));
}

void completeByName(std::string name)
{
    AnimTree::completeAnimation(AnimTree::findAnimation(name));
}

void completeEverything()
{
    if (std::shared_ptr<AnimTree> tree = getSceneContext().getAnimTree())
        tree->completeAll();
}

Modifier::Ptr getByName(std::string name)
{
    return AnimTree::findAnimation(name);
}

std::shared_ptr<ModifierGroup> newSceneAnimation(iAnimationGroupHost* scene, std::string name)
{
    if (!scene)
    {
        LuaWrapperBase::argumentError(1);
        return nullptr;
    }
    return scene->addAnimationGroup(name);
}

// The global table of that name; a new one is stored there when it holds no table.
LuaVar globalTable(LuaState& host, const char* name)
{
    LuaVar table = host.getGlobal(name);
    if (!table.isTable())
    {
        table = host.newTable();
        host.getGlobals()[name] = table;
    }
    return table;
}

} // namespace

void AnimTree::registerLuaClass(LuaState& host)
{
    if (!hasLuaClass(host, "ModifierRoot"))
        ModifierRoot::registerLuaClass(host);
    createCppClass(host, "AnimTree", "ModifierRoot");

    LuaVar engine = host.getEngineTable();
    bindFunction(engine, "pauseAnimation", &pauseByName);
    bindFunction(engine, "cancelAnimation", &cancelByName);
    bindFunction(engine, "completeAnimation", &completeByName);
    bindFunction(engine, "completeAnimations", &completeEverything);
    LuaVar anim = globalTable(host, "anim");
    bindFunction(anim, "get", &getByName);
    bindFunction(anim, "animation", &newSceneAnimation);
}

} // namespace Tovan2
