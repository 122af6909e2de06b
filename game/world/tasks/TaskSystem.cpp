/*
 * Moves tasks from a numbered waiting map through an actor into a numbered running map, and out
 * again by the finish or cancel sequence. updateActor steps an actor's current task, then offers
 * it waiting ones; tick ends orphaned and untaken tasks and plays the animations. Numbers count up
 * from 1, so map order is queue order and 0 on a task means it is not in that list. Scripts called
 * on the way may destroy the actor or the system, so the sequences reach both again through weak
 * references. Cancelling leaves the waiting list alone: whoever cancels a waiting task also calls
 * removePending.
 */
#include "game/world/tasks/TaskSystem.h"

#include "engine/core/context/Services.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/classes/LuaObject.h"
#include "engine/core/system/LogFault.h"
#include "game/world/context/LevelServices.h"
#include "game/world/objects/Object.h"
#include "game/world/tasks/Actor.h"
#include "game/world/tasks/Task.h"
#include "game/world/tasks/TasksAnimation.h"
#include "game/world/tasks/WalkToTask.h"
#include "game/world/tasks/WorkTask.h"

#include <algorithm>

namespace
{

// A fast-forward step: long enough to end any timed task at once.
constexpr int kSkipStep = 16777215;
// A fast-forwarded animation that still runs after this many steps is dropped all the same.
constexpr int kMaxSkipSteps = 1000;

// Looked up afresh on each call and possibly null; both callers handle a missing level.
iLevelServices* levelServices()
{
    return Tovan2::findService<iLevelServices>();
}

// The upcast gives the script calls the LuaObject pointer type for their argument, not Task.
Tovan2::LuaObject* asLua(Task* task)
{
    return task;
}

// actor:name(task) on the actor's table; the result is not used.
void tellActor(const ActorRef& actor, const char* name, Task* task)
{
    // Takes a reference, not a pointer, so that a sequence can go on telling the actor after an
    // earlier callback destroyed it; the call is then dropped.
    Actor* living = actor.get();
    if (!living)
        return;
    const Tovan2::LuaVar table = living->getLuaTable();
    if (table.isTable())
        table.callMethodField(name, asLua(task));
}

} // namespace

TaskSystem::TaskSystem() : Tovan2::GameNode("TASKSYSTEM")
{
    setLuaClass("TaskSystem");
}

TaskSystem::~TaskSystem()
{
    // Drops counted since the last line would otherwise go unreported.
    tellDrops(true);
}

// ---- the waiting list ----

void TaskSystem::addTask(const std::shared_ptr<Task>& task)
{
    // A non-zero number marks a task that is already waiting; queueing it again would give it two
    // entries.
    if (!task || task->getPendingNumber() != 0)
        return;
    // Each task held is stepped and searched every frame: the scripts' bound keeps that finite.
    if (Tovan2::LuaState* host = getLuaTable().getHost())
        if (!host->made().admit(Tovan2::LuaMade::Task, m_pending.size() + m_running.size()))
            return;
    // Numbers only rise and are not reused, so the order of the map's keys is the order of
    // arrival, and an old number cannot match a later task.
    const uint64_t number = m_nextPendingNumber++;
    task->setPendingNumber(number);
    task->setTaskSystem(this);
    m_pending.emplace(number, task);
    m_pendingByActor[task->getAddressee()].emplace(number, task.get());
    // This entry is not taken out when the task leaves the list early; dropUntakenTasks passes
    // over it when its time comes.
    if (!task->getAddressee())
        m_nobodySince.emplace_back(number, m_clockMs);
    if (dynamic_cast<WorkTask*>(task.get()))
        m_pendingWork.insert(number);
}

bool TaskSystem::removePending(const Task* task)
{
    if (!task)
        return false;
    // The number alone is no proof: the pointer is compared too, so a task whose number belongs to
    // another system's list does not remove a stranger here.
    const uint64_t number = task->getPendingNumber();
    auto found = m_pending.find(number);
    if (number == 0 || found == m_pending.end() || found->second.get() != task)
        return false;
    // The index entry may sit under an actor that is gone: look for the number under each key
    // only when the current actor's list does not have it.
    unindexPending(task->getAddressee(), number);
    m_pendingWork.erase(number);
    // Moved out so that the task outlives its map entry: its number can still be cleared, and if
    // this was the last reference the task dies only after the list and its indexes agree again.
    std::shared_ptr<Task> keep = std::move(found->second);
    m_pending.erase(found);
    keep->setPendingNumber(0);
    return true;
}

// To be called once the task has its new addressee, with the old one as previous. The arrival
// number stays, so the task keeps its place in the queue.
void TaskSystem::onPendingActorChanged(Task* task, Actor* previous)
{
    const uint64_t number = task ? task->getPendingNumber() : 0;
    auto found = m_pending.find(number);
    if (number == 0 || found == m_pending.end() || found->second.get() != task)
        return;
    unindexPending(previous, number);
    m_pendingByActor[task->getAddressee()].emplace(number, task);
}

// The key is only compared as an address, so it may belong to an actor that no longer exists.
void TaskSystem::unindexPending(const Actor* key, uint64_t number)
{
    auto indexed = m_pendingByActor.find(key);
    if (indexed == m_pendingByActor.end() || indexed->second.erase(number) == 0)
    {
        // Filed elsewhere after all: look through every list.
        indexed = m_pendingByActor.begin();
        // The condition does the work: erase returns 1 in the list that held the number, which
        // stops the search there.
        while (indexed != m_pendingByActor.end() && indexed->second.erase(number) == 0)
            ++indexed;
    }
    // Emptied lists go, or the index would keep a key for each actor that ever had a task. The
    // list under null, for nobody, stays.
    if (indexed != m_pendingByActor.end() && indexed->second.empty() && indexed->first)
        m_pendingByActor.erase(indexed);
}

// A copy that shares ownership, so the caller may cancel or remove tasks while walking through it.
std::vector<std::shared_ptr<Task>> TaskSystem::getPending() const
{
    std::vector<std::shared_ptr<Task>> tasks;
    tasks.reserve(m_pending.size());
    for (const auto& entry : m_pending)
        tasks.push_back(entry.second);
    return tasks;
}

// Strictly above "after": with 3, 7 and 9 in the list, 3 gives 7 and 9 gives null. Starting from 0
// gives the first entry. "number" is written only when a task is found.
Task* TaskSystem::nextPendingOf(const Actor* key, uint64_t after, uint64_t& number) const
{
    auto list = m_pendingByActor.find(key);
    if (list == m_pendingByActor.end())
        return nullptr;
    auto next = list->second.upper_bound(after);
    if (next == list->second.end())
        return nullptr;
    number = next->first;
    return next->second;
}

std::shared_ptr<Task> TaskSystem::findTaskFor(Actor* actor, const std::vector<const Task*>* skip)
{
    if (!actor)
        return nullptr;
    // The actor's own tasks and those addressed to nobody, merged in arrival order. Each step
    // looks the lists up again: "acceptsTask" may add or cancel tasks.
    // The native "acceptsTask" takes no task addressed to nobody: only an actor whose scripts
    // replace it is offered those, so an actor's look for work costs only its own tasks.
    const Tovan2::LuaVar actorTable = actor->getLuaTable();
    const Tovan2::LuaVar ownAccepts =
        actorTable.isTable() ? Tovan2::LuaVar(actorTable["acceptsTask"]) : Tovan2::LuaVar();
    const bool offeredNobodys = ownAccepts.isFunction() && !ownAccepts.isCFunction();
    // The number last looked at stands in for an iterator, which a script's changes to the lists
    // could invalidate. With own tasks 4 and 9 and nobody's 6, the rounds look at 4, 6 and 9.
    uint64_t after = 0;
    for (;;)
    {
        uint64_t mineNumber = 0;
        uint64_t nobodyNumber = 0;
        Task* mine = nextPendingOf(actor, after, mineNumber);
        Task* nobody = offeredNobodys ? nextPendingOf(nullptr, after, nobodyNumber) : nullptr;
        if (!mine && !nobody)
            return nullptr;
        const bool takeMine = mine && (!nobody || mineNumber < nobodyNumber);
        // Advanced before the checks below, so that each "continue" moves on to a later number and
        // the loop comes to an end.
        after = takeMine ? mineNumber : nobodyNumber;
        Task* candidate = takeMine ? mine : nobody;
        // An entry under a reused address, or of a task whose actor has gone, is not this actor's.
        if (takeMine ? candidate->getActor() != actor
                     : candidate->getActor() != nullptr || candidate->hasLostActor())
            continue;
        if (skip && std::find(skip->begin(), skip->end(), candidate) != skip->end())
            continue;
        // The index holds raw pointers; the shared pointer from the main list keeps the task alive
        // while the script runs.
        auto waiting = m_pending.find(after);
        if (waiting == m_pending.end())
            continue;
        std::shared_ptr<Task> task = waiting->second;
        const Tovan2::LuaVar table = actor->getLuaTable();
        if (!table.isTable())
            continue;
        const Tovan2::LuaVar accepts = table["acceptsTask"];
        if (accepts.isNil())
            continue;
        // The script may have taken the task off the list during the call, or queued it anew under
        // a higher number; the number must still be the one offered.
        if (accepts.callFirst(table, asLua(task.get())).toBool() && task->getPendingNumber() == after)
            return task;
    }
}

// ---- per-actor update ----

void TaskSystem::updateActor(Actor* actor, int step)
{
    if (!actor)
        return;
    // An entry whose task is gone would keep the actor from every new task.
    actor->removeTask(nullptr);
    // Asked before the current task runs, so an animation that its callbacks add or end counts
    // only from the next call. A claimed actor still has its current task stepped; it just gets no
    // new one.
    const bool claimed = hasAnimationFor(actor);
    if (std::shared_ptr<Task> task = actor->getCurrentTask())
    {
        // Kept as separate values: joined by || in one expression, a true answer from the actor
        // would keep the task from its own step.
        const bool byActor = actor->callTaskUpdate(task.get(), step);
        const bool byTask = task->step(step);
        const bool bySkip = m_skipping && task->skip();
        // A task a callback has ended already is not finished a second time.
        if ((byActor || byTask || bySkip) && !task->isDoneBitSet())
            finishTask(task.get(), this, actor);
    }
    if (!claimed)
        startWaitingTasks(actor);
}

// Goes round again only when the start left the actor without a task, for instance because a
// script refused it; an actor that now has one ends the loop.
void TaskSystem::startWaitingTasks(Actor* actor)
{
    ActorRef living(actor);
    std::vector<const Task*> tried;
    while (living.get() && actor->isAcceptingTasks() && !actor->hasTasks())
    {
        std::shared_ptr<Task> task = findTaskFor(actor, &tried);
        if (!task)
            return;
        // A walk the scripts refuse would otherwise bring the same task back for ever.
        tried.push_back(task.get());
        const Target target = task->getWorkTarget();
        std::shared_ptr<Task> chosen;
        const Tovan2::Point_t<float> here = actor->getPosition();
        // A task without a valid target counts as being where the actor stands, so it starts on
        // the spot.
        const Tovan2::Point_t<float> there = target.isValid() ? target.getPosition() : here;
        // The comparison is exact. An actor at (2, 3) with work at (5, 3) gets a walk, while the
        // task itself stays in the waiting list and is found again by a later search, once the
        // actor is idle.
        if (target.isValid() && (here.x != there.x || here.y != there.y))
        {
            chosen = std::make_shared<WalkToTask>(actor, target);
        }
        else
        {
            // Taken off the list before the start, so that the callbacks of the start do not meet
            // the task as a waiting one.
            removePending(task.get());
            chosen = task;
        }
        // The result is not needed: the loop condition shows whether the actor now has a task.
        startTask(actor, this, chosen);
    }
}

// ---- the sequences ----

bool TaskSystem::startTask(Actor* actor, TaskSystem* system, const std::shared_ptr<Task>& task)
{
    if (!task)
        return false;
    // Each callback below may destroy the system or the actor, so from here on both are reached
    // through these references and not through the parameters.
    Tovan2::WeakRef<TaskSystem> holder(system);
    ActorRef living(actor);
    task->setActor(actor);
    if (actor)
    {
        // Appended before the callback, so that a script asking for the actor's tasks finds this
        // one.
        actor->appendTask(task);
        tellActor(living, "onTaskAssigned", task.get());
    }
    bool started = false;
    // A true answer from the system's script refuses the start: the task is cancelled without its
    // start() being called. With no system there is nobody to refuse.
    if (holder.peek() && holder.peek()->callScript("onTaskStart", asLua(task.get())).toBool())
    {
        cancelTask(task.get(), holder.peek(), living.get());
    }
    else if (task->start())
    {
        tellActor(living, "onTaskStart", task.get());
        if (TaskSystem* running = holder.peek())
            running->appendRunning(task);
        // Set even when the callback destroyed the system and the task could not be filed as
        // running.
        started = true;
    }
    else
    {
        cancelTask(task.get(), holder.peek(), living.get());
    }
    if (TaskSystem* skipping = holder.peek(); skipping && skipping->m_skipping)
        task->skip();
    // A started work task has left the hero's queue, so the places of those behind it move up.
    if (TaskSystem* numbering = holder.peek())
        numbering->numberHeroTasks();
    return started;
}

// The order is fixed: the actor's "onTaskFinishing", the system's "onTaskFinish", the task's own
// onFinish, the actor's "onTaskFinished". Only then does the task leave the actor and the running
// list, so the callbacks still find it in both.
void TaskSystem::finishTask(Task* task, TaskSystem* system, Actor* actor)
{
    if (!task)
        return;
    // The callbacks may drop every other reference to the task or the system.
    std::shared_ptr<Task> keep = task->sharedAs<Task>();
    Tovan2::WeakRef<TaskSystem> holder(system);
    ActorRef living(actor);
    tellActor(living, "onTaskFinishing", task);
    if (TaskSystem* current = holder.peek())
        current->callScript("onTaskFinish", asLua(task));
    task->onFinish();
    tellActor(living, "onTaskFinished", task);
    if (Actor* still = living.get())
        still->removeTask(task);
    task->markEnded();
    if (TaskSystem* current = holder.peek())
        current->removeRunning(task);
}

// Here the task hears first, then the actor, then the system. Works for waiting, running and not
// yet started tasks alike, since removeRunning ignores one that is not in its list.
void TaskSystem::cancelTask(Task* task, TaskSystem* system, Actor* actor)
{
    if (!task)
        return;
    std::shared_ptr<Task> keep = task->sharedAs<Task>();
    Tovan2::WeakRef<TaskSystem> holder(system);
    ActorRef living(actor);
    task->onCancel();
    tellActor(living, "onTaskCancel", task);
    if (TaskSystem* current = holder.peek())
        current->callScript("onTaskCancel", asLua(task));
    if (Actor* still = living.get())
        still->removeTask(task);
    task->markEnded();
    if (TaskSystem* current = holder.peek())
    {
        current->removeRunning(task);
        current->numberHeroTasks();
    }
    // Comes after the numbering: a waiting task is still listed at this point, so numberHeroTasks
    // may just have marked its object again.
    if (auto* work = dynamic_cast<WorkTask*>(task))
        if (Object* object = work->getTargetObject())
            object->removeCheckBox();
}

// The static casts hold because a number enters either set only after a dynamic_cast to WorkTask
// succeeded. The sets are walked directly, so callers that mean to cancel collect the tasks first.
template <class Visit> void TaskSystem::forEachWork(bool waiting, bool started, const Visit& visit) const
{
    if (waiting)
        for (uint64_t number : m_pendingWork)
            if (auto found = m_pending.find(number); found != m_pending.end())
                visit(static_cast<WorkTask*>(found->second.get()));
    if (!started)
        return;
    for (uint64_t number : m_runningWork)
        if (auto found = m_running.find(number); found != m_running.end())
            visit(static_cast<WorkTask*>(found->second.get()));
}

void TaskSystem::cancelWorkAt(const Object* object)
{
    if (!object)
        return;
    std::vector<std::shared_ptr<Task>> waiting;
    forEachWork(true, false,
                [&](WorkTask* work)
                {
                    if (work->getTargetObject() == object)
                        waiting.push_back(work->sharedAs<Task>());
                });
    for (const std::shared_ptr<Task>& task : waiting)
    {
        // Cancelled before it is erased, so the callbacks still see the task as waiting.
        cancelTask(task.get(), this, task->getActor());
        removePending(task.get());
    }
    // Looked up after the waiting ones went: their callbacks may have started or ended others.
    std::vector<std::shared_ptr<Task>> running;
    forEachWork(false, true,
                [&](WorkTask* work)
                {
                    if (work->getTargetObject() == object)
                        running.push_back(work->sharedAs<Task>());
                });
    for (const std::shared_ptr<Task>& task : running)
        cancelTask(task.get(), this, task->getActor());
}

// The null check matters: without it, work tasks that have no target object would count as a
// match.
bool TaskSystem::hasWorkAt(const Object* object) const
{
    bool found = false;
    if (object)
        forEachWork(true, true,
                    [&](const WorkTask* work) { found = found || work->getTargetObject() == object; });
    return found;
}

void TaskSystem::cancelTasksOf(Actor* actor, bool onlyWalkTasks)
{
    if (!actor)
        return;
    ActorRef living(actor);
    // Numbers are collected, not iterators, because each cancel runs scripts that may change this
    // list or erase it.
    std::vector<uint64_t> numbers;
    if (auto list = m_pendingByActor.find(actor); list != m_pendingByActor.end())
        for (const auto& entry : list->second)
            numbers.push_back(entry.first);
    for (uint64_t number : numbers)
    {
        auto found = m_pending.find(number);
        // Skips a task that an earlier callback removed or gave to another actor, and an entry
        // filed under a reused address.
        if (found == m_pending.end() || found->second->getActor() != actor)
            continue;
        std::shared_ptr<Task> task = found->second;
        cancelTask(task.get(), this, living.get());
        removePending(task.get());
    }
    Actor* still = living.get();
    if (!still)
        return;
    // A copy, since cancelTask takes each task out of the actor's own list. onlyWalkTasks narrows
    // this pass alone; the waiting tasks above are cancelled either way.
    const std::vector<std::weak_ptr<Task>> started = still->getTasks();
    for (const std::weak_ptr<Task>& entry : started)
    {
        std::shared_ptr<Task> task = entry.lock();
        if (!task || (onlyWalkTasks && !dynamic_cast<WalkToTask*>(task.get())))
            continue;
        cancelTask(task.get(), this, living.get());
    }
}

void TaskSystem::numberHeroTasks()
{
    if (m_pendingWork.empty())
        return;
    iLevelServices* level = levelServices();
    Actor* hero = level ? level->getLevelHero() : nullptr;
    // The weak reference tells whether the object still exists when its turn comes; the raw
    // pointer is used only after that check.
    std::vector<std::pair<Object*, Tovan2::WeakRef<Object>>> targets;
    forEachWork(true, false,
                [&](WorkTask* work)
                {
                    Object* object = work->getTargetObject();
                    if (!object)
                        return;
                    Actor* addressed = work->getActor();
                    // Without a hero, the tasks addressed to nobody are numbered instead, except
                    // those that merely lost their actor.
                    if (hero ? addressed == hero : addressed == nullptr && !work->hasLostActor())
                        targets.emplace_back(object, Tovan2::WeakRef<Object>(object));
                });
    int count = 0;
    // The count moves on only when the object showed the box. If the second of three refuses, the
    // first shows 0 and the third shows 1, without a gap.
    for (const auto& target : targets)
        if (target.second.peek() && target.first->showCheckBox(count))
            ++count;
}

// ---- running tasks ----

void TaskSystem::appendRunning(const std::shared_ptr<Task>& task)
{
    // A task that is already running keeps its number, and so its place in the start order.
    if (task->getRunningNumber() != 0 && m_running.count(task->getRunningNumber()) != 0)
        return;
    const uint64_t number = m_nextRunningNumber++;
    task->setRunningNumber(number);
    m_running.emplace(number, task);
    if (dynamic_cast<WorkTask*>(task.get()))
        m_runningWork.insert(number);
}

void TaskSystem::removeRunning(const Task* task)
{
    const uint64_t number = task->getRunningNumber();
    auto found = m_running.find(number);
    if (number == 0 || found == m_running.end() || found->second.get() != task)
        return;
    // Keeps the task alive until the maps are consistent and its number is cleared, as in
    // removePending.
    std::shared_ptr<Task> keep = std::move(found->second);
    m_running.erase(found);
    m_runningWork.erase(number);
    keep->setRunningNumber(0);
}

std::vector<std::shared_ptr<Task>> TaskSystem::getRunning() const
{
    std::vector<std::shared_ptr<Task>> tasks;
    tasks.reserve(m_running.size());
    for (const auto& entry : m_running)
        tasks.push_back(entry.second);
    return tasks;
}

bool TaskSystem::offerClick()
{
    bool taken = false;
    // Runs over a copy, because a click may start or end tasks. hasEnded passes over those that an
    // earlier click in this round ended, and the round goes on after a task took the click.
    for (const std::shared_ptr<Task>& task : getRunning())
        if (!task->hasEnded() && task->click())
            taken = true;
    return taken;
}

// Collected first, as cancelling changes the maps. The running ones are gathered only after the
// waiting ones are gone, so that changes made by those callbacks are seen. The null actor leaves
// out the actor's callbacks.
void TaskSystem::endOrphanedTasks()
{
    std::vector<std::shared_ptr<Task>> orphans;
    for (const auto& entry : m_pending)
        if (entry.second->hasLostActor())
            orphans.push_back(entry.second);
    for (const std::shared_ptr<Task>& task : orphans)
    {
        cancelTask(task.get(), this, nullptr);
        removePending(task.get());
    }
    orphans.clear();
    for (const auto& entry : m_running)
        if (entry.second->hasLostActor())
            orphans.push_back(entry.second);
    for (const std::shared_ptr<Task>& task : orphans)
        cancelTask(task.get(), this, nullptr);
}

// ---- tick and animations ----

void TaskSystem::dropUntakenTasks()
{
    int dropped = 0;
    // The clock does not run backwards, so the front entry is the oldest and the loop can stop at
    // the first that is too young. A task queued at 5000 is due once the clock reads 65000.
    while (!m_nobodySince.empty() && m_clockMs - m_nobodySince.front().second >= NOBODY_WAIT_MS)
    {
        const uint64_t number = m_nobodySince.front().first;
        m_nobodySince.pop_front();
        auto waiting = m_pending.find(number);
        // Taken, cancelled or addressed to an actor since.
        if (waiting == m_pending.end() || waiting->second->getAddressee())
            continue;
        const std::shared_ptr<Task> task = waiting->second;
        cancelTask(task.get(), this, nullptr);
        removePending(task.get());
        ++dropped;
    }
    m_dropsUntold += dropped;
    // Called even when nothing was dropped this time, so that a count held back earlier is told
    // once its minute is over.
    tellDrops(false);
}

void TaskSystem::tellDrops(bool now)
{
    // If the first drop is told at 60000 and three more follow at 70000, those wait for the tick
    // that reaches 120000 and share one line. "now" skips the wait, but a count of zero stays
    // silent.
    if (m_dropsUntold == 0 || (!now && m_dropsTold && m_clockMs - m_dropsToldMs < NOBODY_WAIT_MS))
        return;
    Tovan2::logFault(
        "TaskSystem: %s%d task%s addressed to nobody waited %lld s and no actor's \"acceptsTask\" "
        "took %s; dropped\n",
        m_dropsTold ? "since the last line, " : "", m_dropsUntold, m_dropsUntold == 1 ? "" : "s",
        static_cast<long long>(NOBODY_WAIT_MS / 1000), m_dropsUntold == 1 ? "it" : "them");
    m_dropsTold = true;
    m_dropsToldMs = m_clockMs;
    m_dropsUntold = 0;
}

void TaskSystem::tick(int ms)
{
    // A zero or negative step leaves the clock alone; dropUntakenTasks relies on it not going
    // back.
    if (ms > 0)
        m_clockMs += ms;
    endOrphanedTasks();
    dropUntakenTasks();
    iLevelServices* level = levelServices();
    // A suspended level halts only the animations: orphaned and untaken tasks are still ended and
    // the clock still runs. Without a level the animations play.
    if (!level || !level->isLevelSuspended())
    {
        // A copy: an animation's callbacks may make new animations.
        const std::vector<std::shared_ptr<TasksAnimation>> animations = m_animations;
        for (const std::shared_ptr<TasksAnimation>& animation : animations)
            animation->tickChildren(ms, 0);
        // Done on the member list, not the copy, so animations added during the ticks are kept.
        m_animations.erase(std::remove_if(m_animations.begin(), m_animations.end(),
                                          [](const std::shared_ptr<TasksAnimation>& animation)
                                          { return animation->isRemoved() || animation->isDoneBitSet(); }),
                           m_animations.end());
    }
    numberHeroTasks();
}

std::shared_ptr<TasksAnimation> TaskSystem::addAnimation(const std::string& name, bool waitForAll)
{
    auto animation = std::make_shared<TasksAnimation>(name, waitForAll);
    m_animations.push_back(animation);
    return animation;
}

// One animation that waits for all claims each actor, listed or not, and so keeps updateActor from
// starting anything new.
bool TaskSystem::hasAnimationFor(const Actor* actor) const
{
    for (const std::shared_ptr<TasksAnimation>& animation : m_animations)
        if (animation->isWaitingForAll() || animation->claims(actor))
            return true;
    return false;
}

// The pointer is borrowed: the system's list owns the animation and drops it once it is done or
// removed.
TasksAnimation* TaskSystem::getScriptedAnimation(const std::string& name) const
{
    for (const std::shared_ptr<TasksAnimation>& animation : m_animations)
        if (animation->getName() == name)
            return animation.get();
    return nullptr;
}

bool TaskSystem::handleTrigger(const std::string& name, const Tovan2::LuaVar& value)
{
    if (name != "animation" || !value.isTable())
        return false;
    const Tovan2::LuaVar animationName = value["name"];
    if (!animationName.isString())
        return false;
    // The result is ignored, so the trigger counts as handled even when the script made no
    // animation.
    createScriptedAnimation(value["params"], animationName.asStdString());
    return true;
}

TasksAnimation* TaskSystem::createScriptedAnimation(const Tovan2::LuaVar& params, const std::string& name)
{
    // The script receives the name first and the params second, the reverse of this method's own
    // order.
    const Tovan2::LuaVar made = callScript("createAnimation", name, params);
    return dynamic_cast<TasksAnimation*>(made.toInterface());
}

namespace
{

// A negative duration is endless and does not run out. A duration of 3000 is reached at exactly
// 3000, and one of 0 at once.
bool hasRunItsTime(TasksAnimation& animation)
{
    Timer& timer = animation.getTimer();
    return timer.getDuration() >= 0 && timer.getTime() >= timer.getDuration();
}

} // namespace

bool TaskSystem::hasTimedOutAnimation() const
{
    for (const std::shared_ptr<TasksAnimation>& animation : m_animations)
        if (!TasksAnimation::hasUnskippableTask(*animation) && hasRunItsTime(*animation))
            return true;
    return false;
}

void TaskSystem::completeTimedOutAnimations()
{
    // Restored at the end and not simply cleared, so that a call made while already skipping
    // leaves the outer one in force.
    const bool wasSkipping = m_skipping;
    // While this is set, startTask and updateActor also call skip() on the tasks they handle, so
    // tasks begun during the fast-forward are skipped too.
    m_skipping = true;
    const std::vector<std::shared_ptr<TasksAnimation>> animations = m_animations;
    for (const std::shared_ptr<TasksAnimation>& animation : animations)
    {
        // Tested when each animation's turn comes, since the callbacks of the ones before it may
        // have changed its state.
        if (!animation->isStartedAnimation() || TasksAnimation::hasUnskippableTask(*animation) ||
            !hasRunItsTime(*animation))
            continue;
        // One long step may end a task only for the next to start, so the steps repeat until the
        // animation reports its end or the limit is reached.
        for (int i = 0; i < kMaxSkipSteps && !animation->isRemoved() && !animation->isDoneBitSet(); ++i)
            animation->tickChildren(kSkipStep, 0);
        // Searched by pointer, because callbacks may have shifted the list; if the animation has
        // already gone, nothing is erased.
        m_animations.erase(std::remove(m_animations.begin(), m_animations.end(), animation),
                           m_animations.end());
    }
    m_skipping = wasSkipping;
}
