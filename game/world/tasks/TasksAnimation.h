#pragma once
// A scripted scene played with tasks. Scripts make one through the task system's "newAnimation",
// name the actors it claims and fill it with tasks ("add" for tasks side by side, "atEnd" for what
// follows). It waits until its actors are idle (or, waiting for all, until no task runs
// anywhere), locks them so that the task system gives them nothing else, plays its tasks and
// unlocks them at the end, telling the scripts when it starts and when it ends.
#include "engine/scene/modifiers/ModifierGroup.h"
#include "game/world/tasks/Actor.h"
#include "game/world/timer/Timer.h"

#include <memory>
#include <string>
#include <vector>

namespace Tovan2
{
class LuaState;
class SharedFactory;
} // namespace Tovan2

class TasksAnimation : public Tovan2::ModifierGroup
{
public:
    // Waits for the whole system, as the class factory makes it.
    TasksAnimation();
    TasksAnimation(const std::string& name, bool waitForAll);
    // Releases every lock still held.
    ~TasksAnimation() override;

    // Waits until ready; then locks the actors, counts its time and plays its contents and
    // children; ends (locks released, "onAnimationEnded") once nothing is left.
    int tickChildren(int ms, int32_t pass) override;
    // Done once: the locks are released.
    void finish() override;

    // Waiting for all: no task runs in the current level's task system; otherwise every claimed
    // actor that still lives is idle.
    bool isReady();
    // Some task below the modifier (children and group contents, recursively) may not be skipped.
    static bool hasUnskippableTask(Tovan2::Modifier& modifier);

    // Claims the actor once.
    void addActor(Actor* actor);
    bool claims(const Actor* actor) const;
    bool isWaitingForAll() const { return m_waitForAll; }
    bool isStartedAnimation() const { return m_started; }
    Timer& getTimer() { return m_timer; }

    static void registerLuaClass(Tovan2::LuaState& host);
    static std::shared_ptr<Tovan2::SharedFactory> createFactory();

private:
    struct LockHolder
    {
        ActorRef actor;
        int mode = 0;
        bool held = false;
    };

    void releaseLocks();

    std::vector<ActorRef> m_actors;
    std::vector<LockHolder> m_locks;
    bool m_waitForAll = true;
    bool m_started = false;
    Timer m_timer{1000, 0};
};
