#pragma once
// Runs every task of a shift. It keeps the waiting tasks, gives each to the first idle actor that
// accepts it (sending the actor walking first when it stands elsewhere than the task's work
// target), steps the current task of each actor once a frame, and ends tasks through fixed
// sequences of callbacks to the actor's Lua table, its own Lua table and the task. It also owns
// the task animations: scripted groups of tasks that lock their actors while they play.
//
// One per level: the level makes it, publishes it as the Lua global "taskSystem" and ticks it.
// The waiting list is indexed by the actor each task is addressed to, so an idle actor's search
// looks only at its own tasks and those addressed to nobody, in arrival order.
#include "engine/core/lua/LuaVar.h"
#include "engine/core/node/GameNode.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace Tovan2
{
class Factory;
class LuaState;
} // namespace Tovan2

class Actor;
class Object;
class Task;
class TasksAnimation;

class TaskSystem : public Tovan2::GameNode
{
public:
    TaskSystem();
    TaskSystem(const TaskSystem&) = delete;
    TaskSystem& operator=(const TaskSystem&) = delete;
    ~TaskSystem() override;

    // The task animations, then the numbering of the hero's waiting work; tasks of actors that
    // are gone are ended here.
    void tick(int ms) override;

    // Once a frame per unlocked actor, from its object's tick: steps its current task, and when
    // it is idle starts the first waiting task it accepts (or a walk to that task's work target).
    void updateActor(Actor* actor, int step);
    // The first waiting task addressed to the actor or to nobody that the actor's "acceptsTask"
    // takes; null when none.
    std::shared_ptr<Task> findTaskFor(Actor* actor) { return findTaskFor(actor, nullptr); }
    // The same, passing over the tasks listed in skip.
    std::shared_ptr<Task> findTaskFor(Actor* actor, const std::vector<const Task*>* skip);

    // The sequences. Each takes the system that runs them (possibly none) and the actor (possibly
    // none) explicitly: a task in an animation runs them with its own.
    static bool startTask(Actor* actor, TaskSystem* system, const std::shared_ptr<Task>& task);
    static void finishTask(Task* task, TaskSystem* system, Actor* actor);
    static void cancelTask(Task* task, TaskSystem* system, Actor* actor);

    // How long a task addressed to nobody waits for an actor whose scripts take it.
    static constexpr int64_t NOBODY_WAIT_MS = 60000;

    // Queues the task at the end of the waiting list; a task already waiting stays where it is.
    // Refused, reported as the calling script's, when the system already holds as many tasks as
    // the scripts' bound (LuaMadeBounds).
    void addTask(const std::shared_ptr<Task>& task);
    // The task is out of the waiting list (started, or cancelled by a caller that erases it).
    bool removePending(const Task* task);
    // A waiting task was addressed to another actor: the index follows.
    void onPendingActorChanged(Task* task, Actor* previous);
    // Cancels the actor's waiting tasks (erasing them) and then its started ones; with
    // onlyWalkTasks only the started walks.
    void cancelTasksOf(Actor* actor, bool onlyWalkTasks);
    // Cancels every work task, waiting or running, at the object: it left the ward, and nobody can
    // work there any more.
    void cancelWorkAt(const Object* object);
    // Whether a work task, waiting or running, is at the object.
    bool hasWorkAt(const Object* object) const;
    // Every waiting work task of the hero shows its place in the hero's queue on its object.
    void numberHeroTasks();

    std::shared_ptr<TasksAnimation> addAnimation(const std::string& name, bool waitForAll);
    // An animation waits for the whole system or lists the actor.
    bool hasAnimationFor(const Actor* actor) const;
    bool hasTaskFor(Actor* actor) { return findTaskFor(actor) != nullptr; }
    bool hasAnyTaskFor(Actor* actor) { return hasTaskFor(actor) || hasAnimationFor(actor); }
    // The first animation of exactly that name; null when none.
    TasksAnimation* getScriptedAnimation(const std::string& name) const;
    // "animation" with a table whose "name" is a text makes the scripted animation; false otherwise.
    bool handleTrigger(const std::string& name, const Tovan2::LuaVar& value);
    // The scripts' "createAnimation"(name, params) taken as an animation; null when it is none.
    TasksAnimation* createScriptedAnimation(const Tovan2::LuaVar& params, const std::string& name);
    bool hasTimedOutAnimation() const;
    // Fast-forwards every started, skippable animation that has run its time.
    void completeTimedOutAnimations();

    // A click no object took, offered to every running task in start order; true when one took it.
    bool offerClick();

    // The waiting tasks in arrival order.
    std::vector<std::shared_ptr<Task>> getPending() const;
    size_t getPendingCount() const { return m_pending.size(); }
    // The started tasks in start order.
    std::vector<std::shared_ptr<Task>> getRunning() const;
    size_t getRunningCount() const { return m_running.size(); }
    const std::vector<std::shared_ptr<TasksAnimation>>& getAnimations() const { return m_animations; }
    bool isRunningEmpty() const { return m_running.empty(); }
    bool isSkipping() const { return m_skipping; }

    // The scripts' callback of the name on the system's table, called as a method; nil when the
    // system has no table or the call fails.
    template <class... Args> Tovan2::LuaVar callScript(const char* name, const Args&... args);

    // The class "TaskSystem" on "GameNode" with its methods.
    static void registerLuaClass(Tovan2::LuaState& host);
    static std::shared_ptr<Tovan2::Factory> createFactory();

private:
    // Calls visit(WorkTask*) for the waiting work tasks in arrival order (with waiting), then the
    // started ones in start order (with started); the visit changes neither list.
    template <class Visit> void forEachWork(bool waiting, bool started, const Visit& visit) const;
    // Each number of the list above the given one, in order; the lists may change in between.
    Task* nextPendingOf(const Actor* key, uint64_t after, uint64_t& number) const;
    void appendRunning(const std::shared_ptr<Task>& task);
    void removeRunning(const Task* task);
    // Takes the arrival number out of the actor's list (any list when it is not there).
    void unindexPending(const Actor* key, uint64_t number);
    // Tasks whose actor is gone: waiting ones are cancelled and erased, started ones cancelled.
    void endOrphanedTasks();
    // Tasks addressed to nobody that no actor took within NOBODY_WAIT_MS are cancelled and erased,
    // with a line: only an actor whose scripts accept them ever takes them, and without one they
    // would pile up for good.
    void dropUntakenTasks();
    // The drop line: the first drop at once, later ones counted into a line at most once a minute
    // of the system's clock, and the rest when the system goes.
    void tellDrops(bool now);
    // The start loop of an idle actor; each waiting task is tried at most once per call.
    void startWaitingTasks(Actor* actor);

    std::vector<std::shared_ptr<TasksAnimation>> m_animations;
    // The system's own clock (the sum of its ticks) and, in order, when each task addressed to
    // nobody began to wait.
    int64_t m_clockMs = 0;
    std::deque<std::pair<uint64_t, int64_t>> m_nobodySince;
    int m_dropsUntold = 0;
    bool m_dropsTold = false;
    int64_t m_dropsToldMs = 0;
    // The waiting list: arrival number → task, and per addressed actor (null: nobody) the
    // arrival numbers of its waiting tasks.
    std::map<uint64_t, std::shared_ptr<Task>> m_pending;
    std::unordered_map<const Actor*, std::map<uint64_t, Task*>> m_pendingByActor;
    uint64_t m_nextPendingNumber = 1;
    // The arrival numbers of the waiting work tasks and the start numbers of the started ones: the
    // questions about work look at these alone, whatever else the scripts hand the system.
    std::set<uint64_t> m_pendingWork;
    std::set<uint64_t> m_runningWork;
    // The started tasks: start number → task.
    std::map<uint64_t, std::shared_ptr<Task>> m_running;
    uint64_t m_nextRunningNumber = 1;
    bool m_skipping = false;
};

template <class... Args> Tovan2::LuaVar TaskSystem::callScript(const char* name, const Args&... args)
{
    const Tovan2::LuaVar& table = getLuaTable();
    if (!table.isTable())
        return Tovan2::LuaVar();
    // Held: the callback may drop the last reference to the system's table.
    const Tovan2::LuaVar self = table;
    const Tovan2::LuaVar callback = self[name];
    if (callback.isNil())
        return Tovan2::LuaVar(self.getHost());
    return callback.callFirst(self, args...);
}
