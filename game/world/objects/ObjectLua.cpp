// The Lua class "Object": the flags and points scripts read and write, the group-wide setters, the
// grid's locks, and the callbacks (its own, its work's and its tasks' as an actor) as methods that
// reach the native virtuals (so a native subclass's override answers).
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/lua/ScriptTimeCheck.h"
#include "engine/core/lua/binding/LuaWrapper.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "game/world/objects/Object.h"
#include "game/world/objects/ObjectController.h"
#include "game/world/tasks/Task.h"
#include "game/world/tasks/TaskSystem.h"
#include "game/world/tasks/WorkTask.h"

#include <vector>

namespace
{

using Tovan2::LuaVar;

LuaVar pointTable(Object* self, const Tovan2::Point_t<float>& point)
{
    LuaVar table = LuaVar::newTable(self->getLuaTable().getHost());
    table.writePoint(point);
    return table;
}

// A point from "x" else [1], "y" else [2]; other values change nothing.
template <class Set> void setPoint(Object* self, const LuaVar& value, Tovan2::Point_t<float> point, Set set)
{
    if (!value.isTable())
    {
        Tovan2::LuaWrapperBase::argumentError(Tovan2::LuaWrapperBase::UnusableArguments);
        return;
    }
    value.readPoint(point);
    (self->*set)(point);
}

void setWorkPos(Object* self, LuaVar value)
{
    setPoint(self, value, self->getWorkPos(), &Object::setWorkPos);
}

void setCheckBoxPos(Object* self, LuaVar value)
{
    setPoint(self, value, self->getCheckBoxPos(), &Object::setCheckBoxPos);
}

void setClockPos(Object* self, LuaVar value)
{
    setPoint(self, value, self->getClockPos(), &Object::setClockPos);
}

// The object's own hit test: kept raw in its table, where the world sprite's hit test finds it.
void setIsInside(Object* self, LuaVar function)
{
    const LuaVar& table = self->getLuaTable();
    if (table.isTable())
        table.rawSetField("isInside", function);
    self->setUseLuaIsInside(true);
}

// Each element one offset ("x" else [1], "y" else [2]), in list order; what is no table is no offset.
void setObstructs(Object* self, LuaVar list)
{
    if (!list.isTable())
    {
        Tovan2::LuaWrapperBase::argumentError(Tovan2::LuaWrapperBase::UnusableArguments);
        return;
    }
    std::vector<Tovan2::Point_t<int>> offsets;
    const int count = list.length();
    for (int i = 1; i <= count; ++i)
    {
        const LuaVar element = list.getAt(i);
        Tovan2::Point_t<int> offset(0, 0);
        if (element.isTable())
            offsets.push_back(element.readPointInt(offset));
    }
    self->setObstructs(offsets);
}

void setPositionLock(Object* self, LuaVar target)
{
    self->setPositionLock(Target(target));
}

// Every task the actor had started when the call came, each cancelled through the task system while
// it still lives. A cancel may end the object itself: the rest is then the task system's to end.
void cancelTasks(Object* self)
{
    const std::vector<std::weak_ptr<Task>> started = self->getTasks();
    ActorRef actor(self);
    for (const std::weak_ptr<Task>& entry : started)
    {
        Actor* living = actor.get();
        if (!living)
            return;
        if (std::shared_ptr<Task> task = entry.lock())
            TaskSystem::cancelTask(task.get(), living->getTaskSystem(), living);
    }
}

// Bound with one value so that the data may be left out: the binding hands a lone name over as
// it is, and several values as the list {name, data}.
void objectTriggerFromLua(Object* self, LuaVar arguments)
{
    if (!arguments.isTable())
        self->handleTrigger(arguments.asStdString(), LuaVar(arguments.getHost()));
    else
        self->handleTrigger(arguments.getAt(1).asStdString(), arguments.getAt(2));
}

void registerObjectProperties(const LuaVar& objectClass)
{
    bindGetter(objectClass, "isDragging", "dragging", &Object::isDragging);
    bindGetter(objectClass, "getWorkPos", "workPos",
               [](Object* self) { return pointTable(self, self->getWorkPos()); });
    bindGetter(objectClass, "isSelected", "selected", &Object::isSelected);
    bindGetter(objectClass, "isClickable", "clickable", &Object::isClickable);
    bindGetter(objectClass, "getDrawOutline", "drawOutline", &Object::getDrawOutline);
    bindGetter(objectClass, "isHighlighted", "highlighted", &Object::isHighlighted);

    bindSetter(objectClass, "setSelected", "selected",
               [](Object* self, bool flag) { self->getController()->setSelected(flag); });
    bindSetter(objectClass, "setClickable", "clickable",
               [](Object* self, bool flag) { self->getController()->setClickable(flag); });
    bindSetter(objectClass, "setDraggable", "draggable",
               [](Object* self, bool flag) { self->getController()->setDraggable(flag); });
    bindSetter(objectClass, "setGroupDrawOutline", "groupDrawOutline",
               [](Object* self, bool flag) { self->getController()->setGroupDrawOutline(flag); });
    bindSetter(objectClass, "setDrawOutline", "drawOutline", &Object::setDrawOutline);
    bindSetter(objectClass, "setHighlighted", "highlighted", &Object::setHighlightedQuietly);
    bindSetter(objectClass, "setHighlightSound", "highlightSound",
               [](Object* self, std::string id) { self->setHighlightSound(id); });
    bindSetter(objectClass, "setClockInLevel", "clockInLevel", &Object::setClockInLevel);
    bindSetter(objectClass, "setWorkPos", "workPos", &setWorkPos);
    bindSetter(objectClass, "setCheckBoxPos", "checkBoxPos", &setCheckBoxPos);
    bindSetter(objectClass, "setClockPos", "clockPos", &setClockPos);
    bindSetter(objectClass, "setIsInside", "isInside", &setIsInside);
    bindSetter(objectClass, "setObstructs", "obstructs", &setObstructs);
    bindSetter(objectClass, "setPositionLock", "positionLock", &setPositionLock);
    bindSetter(objectClass, "setAcceptingTasks", "acceptingTasks",
               [](Object* self, bool accepting) { self->setAcceptingTasks(accepting); });
}

void registerCallbacks(const LuaVar& objectClass)
{
    bindMethod(objectClass, "onCreate", &Object::onCreate);
    bindMethod(objectClass, "onLink", &Object::onLink);
    bindMethod(objectClass, "onMouseDown", &Object::onMouseDown);
    bindMethod(objectClass, "onMouseUp", &Object::onMouseUp);
    bindMethod(objectClass, "onMouseEnter", &Object::onMouseEnter);
    bindMethod(objectClass, "onMouseLeave", &Object::onMouseLeave);
    bindMethod(objectClass, "onClick", &Object::onClick);
    bindMethod(objectClass, "onMessageClick",
               [](Object* self, std::string message, std::string button)
               { return self->onMessageClick(message, button); });
    bindMethod(objectClass, "acceptsDrop", &Object::acceptsDrop);
    bindMethod(objectClass, "onObjectDrop", &Object::onObjectDrop);
    bindMethod(objectClass, "onDragStart", &Object::onDragStart);
    bindMethod(objectClass, "onDragUpdate", &Object::onDragUpdate);
    bindMethod(objectClass, "onDragEnd", &Object::onDragEnd);
    bindMethod(objectClass, "handleTrigger", &objectTriggerFromLua);
}

void registerWorkCallbacks(const LuaVar& objectClass)
{
    bindMethod(objectClass, "onWorkStart",
               [](Object* self, WorkTask* task) { return self->onWorkStart(task); });
    bindMethod(objectClass, "default_onWorkUpdate",
               [](Object* self, WorkTask* task, double ms)
               {
                   return Tovan2::acceptScriptTime(ms, Tovan2::ScriptTimeKind::Tick,
                                                   "Object: its work updated by") &&
                          self->default_onWorkUpdate(task, static_cast<int>(ms));
               });
    bindMethod(objectClass, "onWorkFinish", [](Object* self, WorkTask* task) { self->onWorkFinish(task); });
    bindMethod(objectClass, "onWorkCancel", [](Object* self, WorkTask* task) { self->onWorkCancel(task); });
    bindMethod(objectClass, "onWorkClick",
               [](Object* self, WorkTask* task) { return self->onWorkClick(task); });
}

// The actor's callbacks, so that every Lua class derived from "Object" has them.
void registerActorCallbacks(const LuaVar& objectClass)
{
    bindMethod(objectClass, "acceptsTask", [](Object* self, Task* task) { return self->acceptsTask(task); });
    bindMethod(objectClass, "onTaskAssigned", [](Object* self, Task* task) { self->onTaskAssigned(task); });
    bindMethod(objectClass, "onTaskStart", [](Object* self, Task* task) { return self->onTaskStart(task); });
    bindMethod(objectClass, "default_onTaskUpdate",
               [](Object* self, Task* task, double step)
               {
                   return Tovan2::acceptScriptTime(step, Tovan2::ScriptTimeKind::Tick,
                                                   "Object: its task updated by") &&
                          self->default_onTaskUpdate(task, static_cast<int>(step));
               });
    bindMethod(objectClass, "onTaskFinishing", [](Object* self, Task* task) { self->onTaskFinishing(task); });
    bindMethod(objectClass, "onTaskFinished", [](Object* self, Task* task) { self->onTaskFinished(task); });
    bindMethod(objectClass, "onTaskCancel", [](Object* self, Task* task) { self->onTaskCancel(task); });
    bindMethod(objectClass, "cancelTasks", &cancelTasks);
}

} // namespace

void Object::registerLuaClass(Tovan2::LuaState& host)
{
    if (!Tovan2::hasLuaClass(host, "SpriteExt"))
        SpriteExt::registerLuaClass(host);
    LuaVar objectClass = Tovan2::createCppClass(host, "Object", "SpriteExt");
    if (!objectClass.isTable())
        return;
    registerObjectProperties(objectClass);
    registerCallbacks(objectClass);
    registerWorkCallbacks(objectClass);
    registerActorCallbacks(objectClass);
}
