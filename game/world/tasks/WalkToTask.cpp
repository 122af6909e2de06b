#include "game/world/tasks/WalkToTask.h"

#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/scene/modifiers/ModifierFactory.h"
#include "game/world/areas/Area.h"
#include "game/world/objects/Object.h"
#include "game/world/sprite/SpriteExt.h"

namespace
{

// Sprites, objects and areas are nodes, which a weak reference follows.
bool namesNode(const Target& target)
{
    return target.pointer &&
           (target.type == Target::SPRITE || target.type == Target::OBJECT || target.type == Target::AREA);
}

// The node a target names, for the kinds that name one; only for a target whose thing lives.
Tovan2::GameNode* nodeOf(const Target& target)
{
    if (!namesNode(target))
        return nullptr;
    switch (target.type)
    {
    case Target::SPRITE:
        return static_cast<SpriteExt*>(target.pointer);
    case Target::OBJECT:
        return static_cast<Object*>(target.pointer);
    case Target::AREA:
        return static_cast<Area*>(target.pointer);
    default:
        return nullptr;
    }
}

} // namespace

WalkToTask::WalkToTask()
{
    setLuaClass("WalkToTask");
    setPlayDefaultAnimationOnFinish(true);
}

WalkToTask::WalkToTask(Actor* actor, const Target& target) : Task(actor)
{
    setLuaClass("WalkToTask");
    setPlayDefaultAnimationOnFinish(true);
    setTarget(target);
}

void WalkToTask::loadFromLua(const Tovan2::LuaVar& description)
{
    Task::loadFromLua(description);
    const Tovan2::LuaVar target = description["target"];
    if (target.toBool())
    {
        Target read;
        setTarget(read.fromLua(target));
    }
}

bool WalkToTask::start()
{
    return true;
}

bool WalkToTask::update(int /*ms*/)
{
    // Only characters walk; any other actor is where it stays.
    return true;
}

Target WalkToTask::getTarget() const
{
    if (namesNode(m_target) && !m_targetNode.peek())
        return Target();
    return m_target;
}

void WalkToTask::setTarget(const Target& target)
{
    m_target = target;
    m_targetNode = nodeOf(target);
}

void WalkToTask::registerLuaClass(Tovan2::LuaState& host)
{
    if (!Tovan2::hasLuaClass(host, "Task"))
        Task::registerLuaClass(host);
    Tovan2::createCppClass(host, "WalkToTask", "Task");
}

std::shared_ptr<Tovan2::SharedFactory> WalkToTask::createFactory()
{
    return Tovan2::makeModifierFactory<WalkToTask>();
}
