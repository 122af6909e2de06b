#include "game/world/tasks/TasksAnimation.h"

#include "engine/core/context/Services.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/scene/modifiers/AnimTree.h"
#include "engine/scene/modifiers/ModifierFactory.h"
#include "game/world/context/LevelServices.h"
#include "game/world/tasks/Task.h"
#include "game/world/tasks/TaskSystem.h"

#include <cstdint>

namespace
{

// The lock mode the animation holds its actors with.
constexpr int kLockMode = 1;
// A pass number no member carries: members are stamped -1 or with a tree's pass count.
constexpr int32_t kOutsideTreePass = INT32_MIN;

bool isUnskippableTask(Tovan2::Modifier& modifier)
{
    auto* task = dynamic_cast<Task*>(&modifier);
    return task && !task->isSkippable();
}

bool anyUnskippable(const Tovan2::Modifier::List& list)
{
    for (int32_t i = 0; i < list.size(); ++i)
    {
        Tovan2::Modifier& member = *list[i];
        if (isUnskippableTask(member) || TasksAnimation::hasUnskippableTask(member))
            return true;
    }
    return false;
}

} // namespace

TasksAnimation::TasksAnimation() : TasksAnimation(std::string(), true) {}

TasksAnimation::TasksAnimation(const std::string& name, bool waitForAll)
    : Tovan2::ModifierGroup(name), m_waitForAll(waitForAll)
{
    setLuaClass("TasksAnimation");
}

TasksAnimation::~TasksAnimation()
{
    releaseLocks();
}

bool TasksAnimation::isReady()
{
    if (m_waitForAll)
    {
        TaskSystem* system = currentTaskSystem();
        return !system || system->isRunningEmpty();
    }
    for (const ActorRef& claimed : m_actors)
    {
        Actor* actor = claimed.get();
        if (actor && actor->hasTasks())
            return false;
    }
    return true;
}

int TasksAnimation::tickChildren(int ms, int32_t pass)
{
    // Once ended it stays ended: nothing starts or ends a second time.
    if (isDoneBitSet())
        return ms;
    // The scripts' callbacks and the tasks may drop every other reference to the animation.
    const Ptr keep = self();
    // Outside a modifier tree (the task system's own) the pass it is given means nothing to its
    // members, and a member stamped before the application tree's first pass carries the very
    // number the task system passes: it would never run.
    if (!getParent())
        pass = kOutsideTreePass;
    if (!m_started)
    {
        if (!isReady())
            return ms;
        for (const ActorRef& claimed : m_actors)
        {
            Actor* actor = claimed.get();
            if (!actor)
                continue;
            LockHolder holder;
            holder.actor = actor;
            holder.mode = kLockMode;
            holder.held = actor->getLock().lock(kLockMode);
            m_locks.push_back(holder);
        }
        m_started = true;
        if (TaskSystem* system = currentTaskSystem())
            system->callScript("onAnimationStarted", static_cast<Tovan2::LuaObject*>(this));
    }
    // The timer saturates instead of wrapping under the fast-forward's huge steps.
    m_timer.update(ms);
    int left = ms;
    if (hasContents())
        left = tickList(getContents(), left, pass);
    if (left >= 0 && hasChildren())
        left = Tovan2::Modifier::tickChildren(left, pass);
    Tovan2::AnimTree::purgeDescendants(*this);
    if (hasContents() || hasChildren())
        return left;
    finish();
    if (TaskSystem* system = currentTaskSystem())
        system->callScript("onAnimationEnded", static_cast<Tovan2::LuaObject*>(this));
    return left;
}

void TasksAnimation::finish()
{
    if (isDoneBitSet())
        return;
    setStatus(StatusDone);
    releaseLocks();
}

void TasksAnimation::releaseLocks()
{
    for (LockHolder& holder : m_locks)
    {
        Actor* actor = holder.actor.get();
        if (holder.held && actor)
            actor->getLock().unlock();
        holder.held = false;
    }
    m_locks.clear();
}

bool TasksAnimation::hasUnskippableTask(Tovan2::Modifier& modifier)
{
    if (anyUnskippable(modifier.getChildren()))
        return true;
    auto* group = dynamic_cast<Tovan2::ModifierGroup*>(&modifier);
    return group && group->hasContents() && anyUnskippable(group->getContents());
}

void TasksAnimation::addActor(Actor* actor)
{
    if (actor && !claims(actor))
        m_actors.push_back(actor);
}

bool TasksAnimation::claims(const Actor* actor) const
{
    if (!actor)
        return false;
    for (const ActorRef& claimed : m_actors)
        if (claimed.get() == actor)
            return true;
    return false;
}

void TasksAnimation::registerLuaClass(Tovan2::LuaState& host)
{
    if (!Tovan2::hasLuaClass(host, "ModifierGroup"))
        Tovan2::ModifierGroup::registerLuaClass(host);
    Tovan2::createCppClass(host, "TasksAnimation", "ModifierGroup");
}

std::shared_ptr<Tovan2::SharedFactory> TasksAnimation::createFactory()
{
    return Tovan2::makeModifierFactory<TasksAnimation>();
}
