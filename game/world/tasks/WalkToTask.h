#pragma once
// Takes an actor to a work target. The task system starts one by itself when an idle actor must
// first reach the target of the task it accepted; scripts make them to send actors anywhere. Only
// characters walk: any other actor ends its walk on the first update without moving. A walk goes
// along a path found on the level's grid, or straight when none is found or asked for, and always
// ends exactly on the target's position; it follows a target that moves. A walk to a queue spot
// waits in its queue until the spot reaches the front, and ends when the character loses the spot.
#include "engine/core/geometry/Point.h"
#include "game/world/path/Path.h"
#include "game/world/tasks/Task.h"

#include <memory>

class Character;
class QueuePosition;

class WalkToTask : public Task
{
public:
    WalkToTask();
    WalkToTask(Actor* actor, const Target& target);

    // The task's keys, then "target".
    void loadFromLua(const Tovan2::LuaVar& description) override;
    // Gives up the queue spot when the character does so on walking, plays the walk, starts the
    // walk sound and computes the path; always true.
    bool start() override;
    // One step along the path; true on arrival (or at once for an actor that is no character).
    bool update(int ms) override;

    // The target, or the empty target once the thing it names is gone.
    Target getTarget() const;
    void setTarget(const Target& target);

    // Empties the path and lays it anew from where the actor stands to the target.
    void computePath();

    const Path& getPath() const { return m_path; }
    Tovan2::Point_t<float> getStartPosition() const { return m_startPosition; }
    Tovan2::Point_t<float> getPathTargetPosition() const { return m_pathTargetPosition; }
    float getWalked() const { return m_walked; }
    bool isWaiting() const { return m_waiting; }

    static void registerLuaClass(Tovan2::LuaState& host);
    static std::shared_ptr<Tovan2::SharedFactory> createFactory();

private:
    // The point at the walked distance along the path; the target's position q once it is used up.
    Tovan2::Point_t<float> pointAlongPath(const Tovan2::Point_t<float>& q) const;
    // The queue position of the target spot while it lives; empty for other targets.
    std::shared_ptr<QueuePosition> targetSpotPosition() const;
    // Tells the character the index of its spot's place in the queue line.
    void notifyWalkToQueue(Character* character) const;
    // After the arrival: true ends the walk; false waits for the queue to move the spot up.
    bool arriveAtQueue(Character* character);

    Tovan2::Point_t<float> m_startPosition{0.0f, 0.0f};
    Target m_target;
    Tovan2::Point_t<float> m_pathTargetPosition{0.0f, 0.0f};
    Path m_path;
    float m_walked = 0.0f;
    bool m_waiting = false;
};
