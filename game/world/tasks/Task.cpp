#include "game/world/tasks/Task.h"

#include "engine/core/context/Services.h"
#include "engine/core/lua/LuaTableRef.h"
#include "game/world/context/LevelServices.h"
#include "game/world/tasks/TaskSystem.h"
#include "game/world/timer/Timer.h"

namespace
{

// The name scripts know the task's class by: a "class" text of its own, else the class table's
// "classname".
std::string luaClassName(const Tovan2::LuaVar& table)
{
    if (!table.isTable())
        return "Unknown";
    const Tovan2::LuaVar named = table["class"];
    if (named.isString())
        return named.toString();
    if (named.isTable())
    {
        const Tovan2::LuaVar className = named["classname"];
        if (className.isString())
            return className.toString();
    }
    return "Unknown";
}

} // namespace

Task::Task() : m_taskSystem(currentTaskSystem()), m_timer(std::make_shared<Timer>(0, 0))
{
    setLuaClass("Task");
}

Task::Task(Actor* actor) : Task()
{
    m_actor = actor;
}

Task::~Task() = default;

void Task::loadFromLua(const Tovan2::LuaVar& description)
{
    Tovan2::Modifier::loadFromLua(description);
    copySetupTable(description);
}

void Task::setActor(Actor* actor)
{
    const Actor* previous = m_actor.identity();
    m_actor = actor;
    // A waiting task is indexed by its actor in its system; the index follows the change.
    TaskSystem* system = getTaskSystem();
    if (m_pendingNumber != 0 && system && previous != actor)
        system->onPendingActorChanged(this, const_cast<Actor*>(previous));
}

void Task::setTaskSystem(TaskSystem* system)
{
    m_taskSystem = system;
}

int32_t Task::getDuration() const
{
    return m_timer->getDuration();
}

void Task::setDuration(int32_t duration)
{
    m_timer->setDuration(duration);
}

bool Task::update(int ms)
{
    // The timer adds the step unless it is inactive or endless, and saturates instead of wrapping
    // when a fast-forward hands it huge steps; its own "reached now" answer is not the task's.
    m_timer->update(ms);
    return m_timer->isExpired();
}

int Task::tick(int ms)
{
    // The callbacks may drop every other reference to the task.
    const std::shared_ptr<Task> keep = sharedAs<Task>();
    if (!isDoneBitSet())
    {
        Actor* actor = getActor();
        bool ends = actor ? actor->callTaskUpdate(this, ms) : false;
        // Every part is asked, whatever the ones before answered.
        ends = step(ms) || ends;
        TaskSystem* system = getTaskSystem();
        if (system && system->isSkipping())
            ends = skip() || ends;
        if (!ends)
            return -1;
    }
    finish();
    return ms;
}

void Task::onStart()
{
    const std::shared_ptr<Task> self = sharedAs<Task>();
    if (!self || !TaskSystem::startTask(getActor(), getTaskSystem(), self))
        setStatus(StatusDone);
}

void Task::finish()
{
    if (isDoneBitSet())
        return;
    const std::shared_ptr<Task> keep = sharedAs<Task>();
    setStatus(StatusDone);
    TaskSystem::finishTask(this, getTaskSystem(), getActor());
}

void Task::markEnded()
{
    setRemoved(true);
    setStatus(StatusDone);
}

std::string Task::toString() const
{
    // The table handle is not changed by reading through it.
    const Tovan2::LuaVar table = const_cast<Task*>(this)->getLuaTable();
    std::string text = "Task: " + luaClassName(table);
    const int32_t duration = getDuration();
    if (duration < 0)
        text += ", infinite duration";
    else
        text += ", duration=" + std::to_string(duration);
    if (!m_skippable)
        text += ", unskippable";
    if (m_playDefaultAnimationOnFinish)
        text += ", PDAOF";
    return text;
}

std::shared_ptr<Task> Task::fromLua(const Tovan2::LuaVar& value)
{
    auto* task = dynamic_cast<Task*>(value.toInterface());
    return task ? task->sharedAs<Task>() : nullptr;
}
