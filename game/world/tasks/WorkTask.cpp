/*
 * Lets an actor work on an object, with the object taking part in each stage. Its script callbacks
 * may refuse the start, answer clicks and hear of the finish or cancellation, while its own
 * onWorkUpdate can end the work ahead of the task's timer. The object is looked up anew at each
 * stage, since it may be gone by then: a start then fails and an update ends the work. Separately,
 * the task can hold a reservation on one grid cell.
 */
#include "game/world/tasks/WorkTask.h"

#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/scene/modifiers/ModifierFactory.h"
#include "game/world/grid/GridNode.h"
#include "game/world/grid/GridNodeLock.h"
#include "game/world/objects/Object.h"

namespace
{

using Tovan2::LuaVar;

// object:name(args...) on the object's table, its first result; nil when the table holds nothing
// under the name or the call fails.
template <class... Args> LuaVar callObject(Object& object, const char* name, const Args&... args)
{
    const LuaVar& table = object.getLuaTable();
    if (!table.isTable())
        return LuaVar();
    // Held: the callback may end the object.
    const LuaVar self = table;
    const LuaVar callback = self[name];
    if (callback.isNil())
        return LuaVar(self.getHost());
    // The table goes in as the first argument, as Lua's colon call does.
    return callback.callFirst(self, args...);
}

} // namespace

WorkTask::WorkTask()
{
    setLuaClass("WorkTask");
    setPlayDefaultAnimationOnFinish(true);
}

WorkTask::WorkTask(Actor* actor, Object* target, const Target& lockTarget) : Task(actor)
{
    setLuaClass("WorkTask");
    setPlayDefaultAnimationOnFinish(true);
    setTargetObject(target);
    // An invalid lock target means the work reserves no cell.
    if (lockTarget.isValid())
        setPositionLock(lockTarget);
}

WorkTask::~WorkTask() = default;

void WorkTask::loadFromLua(const LuaVar& description)
{
    Task::loadFromLua(description);
    const LuaVar target = description["target"];
    if (target.toBool())
    {
        // A target that is no object leaves the earlier one in place.
        if (Object* object = Target(target).asObject())
            setTargetObject(object);
    }
    const LuaVar lock = description["positionLock"];
    if (lock.toBool())
    {
        Target read;
        setPositionLock(read.fromLua(lock));
    }
}

Object* WorkTask::getTargetObject() const
{
    return m_target.peek();
}

void WorkTask::setTargetObject(Object* object)
{
    m_target = object;
}

void WorkTask::setPositionLock(const Target& target)
{
    const GridNode* node = target.getGridNode();
    // A target without a grid node changes nothing: a reservation already held stays.
    if (!node)
        return;
    // The new claim is taken before the old one is given back: the same cell keeps its count.
    m_positionLock =
        std::make_shared<GridNodeLock>(GridNodeLock::RESERVING, node->getColumn(), node->getRow());
}

bool WorkTask::start()
{
    Object* object = getTargetObject();
    if (!object)
        return false;
    const LuaVar result = callObject(*object, "onWorkStart", static_cast<Tovan2::LuaObject*>(this));
    // Nil counts as consent, so an object without "onWorkStart" can be worked on; a callback has
    // to return false to refuse.
    return result.isNil() || result.toBool();
}

bool WorkTask::update(int ms)
{
    Object* object = getTargetObject();
    if (!object)
        return true;
    // Both run before the results are joined. Written as one "or" expression, the object would
    // miss its update in the frame the timer runs out.
    const bool byTimer = Task::update(ms);
    const bool byObject = object->onWorkUpdate(this, ms);
    return byTimer || byObject;
}

void WorkTask::onFinish()
{
    // The callback's result is ignored, and an object that is gone is not told.
    if (Object* object = getTargetObject())
        callObject(*object, "onWorkFinish", static_cast<Tovan2::LuaObject*>(this));
}

void WorkTask::onCancel()
{
    if (Object* object = getTargetObject())
        callObject(*object, "onWorkCancel", static_cast<Tovan2::LuaObject*>(this));
}

bool WorkTask::click()
{
    Object* object = getTargetObject();
    if (!object)
        return false;
    // A missing callback gives nil, which reads as false: the click was not taken.
    return callObject(*object, "onWorkClick", static_cast<Tovan2::LuaObject*>(this)).toBool();
}

Target WorkTask::getWorkTarget()
{
    Object* object = getTargetObject();
    // Asked of the object on each call rather than stored, so the answer follows the object; the
    // empty target stands for one that is gone.
    return object ? object->getWorkTarget() : Target();
}

void WorkTask::registerLuaClass(Tovan2::LuaState& host)
{
    // The parent class has to be there before "WorkTask" can be derived from it.
    if (!Tovan2::hasLuaClass(host, "Task"))
        Task::registerLuaClass(host);
    Tovan2::createCppClass(host, "WorkTask", "Task");
}

std::shared_ptr<Tovan2::SharedFactory> WorkTask::createFactory()
{
    return Tovan2::makeModifierFactory<WorkTask>();
}
