#pragma once
// One unit of activity of an actor: walking somewhere, waiting, working, leaving. The task system
// hands a waiting task to an actor, starts it, steps it every frame and ends it through fixed
// sequences of callbacks. A task is also a modifier, so scripts can put tasks into a task
// animation, whose tree starts and ticks them; they then run the same sequences.
//
// Ownership: held by shared references (the task system's lists, an animation, scripts). The
// actor and the task system are referred to weakly: a task whose actor is gone reads as having
// none, and the task system ends it.
#include "engine/core/containers/WeakRef.h"
#include "engine/scene/modifiers/Modifier.h"
#include "game/world/target/Target.h"
#include "game/world/tasks/Actor.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Tovan2
{
class LuaState;
class SharedFactory;
} // namespace Tovan2

class TaskSystem;
class Timer;

class Task : public Tovan2::Modifier
{
public:
    // Addressed to nobody (or to the actor), run by the current level's task system, duration 0.
    Task();
    explicit Task(Actor* actor);
    ~Task() override;

    // The modifier's keys, then the description copied into the task's table, so that the
    // property setters apply ("duration", "actor", "skippable", ...).
    void loadFromLua(const Tovan2::LuaVar& description) override;
    // In a modifier tree: the end request, and the finish sequence once it is true.
    int tick(int ms) override;
    // First tick in a modifier tree: the task system's start sequence; a refused start ends the
    // task. A task takes no client from its ancestors.
    void onStart() override;
    // The finish sequence, once.
    void finish() override;
    std::string toString() const override;

    // False makes the task system cancel the task at once.
    virtual bool start() { return true; }
    // True ends the task this frame.
    virtual bool step(int ms) { return update(ms); }
    // Inside the finish sequence.
    virtual void onFinish() {}
    // First in the cancel sequence.
    virtual void onCancel() {}
    // A click no object took; true: the task took it.
    virtual bool click() { return false; }
    // Asked while timed-out animations are completed; true ends the task.
    virtual bool skip() { return true; }
    // Where the actor must stand to do the task; the empty target: anywhere.
    virtual Target getWorkTarget() { return Target(); }
    // The timer step: true once the timer has reached a duration of 0 or more, and ever after.
    virtual bool update(int ms);

    Actor* getActor() const { return m_actor.get(); }
    // The actor last set, also once it is gone: the key under which a waiting task is indexed.
    const Actor* getAddressee() const { return m_actor.identity(); }
    // The actor was set and is gone now.
    bool hasLostActor() const { return m_actor.isDangling(); }
    void setActor(Actor* actor);
    TaskSystem* getTaskSystem() const { return m_taskSystem.peek(); }
    void setTaskSystem(TaskSystem* system);

    Timer& getTimer() { return *m_timer; }
    const std::shared_ptr<Timer>& getTimerPtr() const { return m_timer; }
    int32_t getDuration() const;
    void setDuration(int32_t duration);
    bool isSkippable() const { return m_skippable; }
    void setSkippable(bool skippable) { m_skippable = skippable; }
    bool isSkipped() const { return m_skipped; }
    void setSkipped(bool skipped) { m_skipped = skipped; }
    bool getPlayDefaultAnimationOnFinish() const { return m_playDefaultAnimationOnFinish; }
    void setPlayDefaultAnimationOnFinish(bool play) { m_playDefaultAnimationOnFinish = play; }

    // Removed and done: what every ended task (finished or cancelled) carries.
    void markEnded();
    bool hasEnded() const { return isRemoved() && isDoneBitSet(); }

    // The task system's bookkeeping of its waiting list: the arrival number, 0 while not waiting.
    uint64_t getPendingNumber() const { return m_pendingNumber; }
    void setPendingNumber(uint64_t number) { m_pendingNumber = number; }
    // And of its running list: the start number, 0 while not running.
    uint64_t getRunningNumber() const { return m_runningNumber; }
    void setRunningNumber(uint64_t number) { m_runningNumber = number; }

    // The task behind a script's value; null for anything else.
    static std::shared_ptr<Task> fromLua(const Tovan2::LuaVar& value);

    // The class "Task" on "Modifier" with its properties and "update".
    static void registerLuaClass(Tovan2::LuaState& host);
    static std::shared_ptr<Tovan2::SharedFactory> createFactory();

private:
    ActorRef m_actor;
    Tovan2::WeakRef<TaskSystem> m_taskSystem;
    std::shared_ptr<Timer> m_timer;
    uint64_t m_pendingNumber = 0;
    uint64_t m_runningNumber = 0;
    bool m_skippable = true;
    bool m_skipped = false;
    bool m_playDefaultAnimationOnFinish = false;
};
