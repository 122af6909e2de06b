/*
 * Moves a character towards its target a little on each update. start lays a path through
 * computePath, and update adds the distance covered to m_walked and asks pointAlongPath where that
 * falls. The target's position is compared with the one the path was laid for, and a difference
 * lays a new path and sets m_walked back to zero. For queue spots, arriveAtQueue may set
 * m_waiting, which holds the character in place until the spot's position changes.
 */
#include "game/world/tasks/WalkToTask.h"

#include "engine/core/context/Services.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/scene/modifiers/ModifierFactory.h"
#include "game/world/characters/Character.h"
#include "game/world/context/LevelServices.h"
#include "game/world/grid/Grid.h"
#include "game/world/path/PathFinder.h"
#include "game/world/queue/Queue.h"
#include "game/world/queue/QueuePosition.h"
#include "game/world/queue/QueueSpot.h"

#include <algorithm>
#include <cmath>

WalkToTask::WalkToTask()
{
    setLuaClass("WalkToTask");
    setPlayDefaultAnimationOnFinish(true);
}

WalkToTask::WalkToTask(Actor* actor, const Target& target) : Task(actor)
{
    setLuaClass("WalkToTask");
    setPlayDefaultAnimationOnFinish(true);
    // The path is not laid here but in start, from wherever the actor stands by then.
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
    auto* character = dynamic_cast<Character*>(getActor());
    // Comes before the queue is notified below, which reads the character's current spot: a spot
    // given up here is not reported.
    if (character && character->releasesQueueSpotOnWalk())
        character->resetQueueSpot();
    // The kind is read from m_target itself, since getTarget answers with an empty target once the
    // thing is gone.
    if (m_target.getKind() == Target::QUEUE_SPOT)
    {
        m_waiting = false;
        if (character)
            notifyWalkToQueue(character);
    }
    if (character)
    {
        character->playAnimationByName("WALK", -1, -1, -1);
        character->startWalkSound();
    }
    computePath();
    return true;
}

void WalkToTask::computePath()
{
    m_path.clear();
    Actor* actor = getActor();
    if (actor)
    {
        m_startPosition = actor->getPosition();
        // Remembered so that update can tell when the target has moved away from the end of this
        // path.
        m_pathTargetPosition = getTarget().getPosition();
    }
    const Tovan2::LuaVar& table = getLuaTable();
    const bool straight = table.isTable() && Tovan2::LuaVar(table["straight"]).toBool();
    iLevelServices* level = Tovan2::findService<iLevelServices>();
    Grid* grid = level ? level->getLevelGrid() : nullptr;
    // The level's own finder: a walk that starts, or follows a moving target, every frame then
    // neither clears nor allocates the search's records again.
    PathFinder* finder = level ? level->getPathFinder() : nullptr;
    if (!straight && grid && finder)
    {
        const float cell = static_cast<float>(std::min(grid->getCellWidth(), grid->getCellHeight()));
        const float dx = m_pathTargetPosition.x - m_startPosition.x;
        const float dy = m_pathTargetPosition.y - m_startPosition.y;
        // A target nearer than the smaller side of a cell is not worth a search. With cells of 40
        // by 30, an offset of (20, 20) is about 28.3 long and goes straight; (18, 24) is exactly
        // 30 and is searched.
        if (std::sqrt(dx * dx + dy * dy) >= cell)
        {
            // A failed search is cleared, so that the straight fallback below finds an empty path
            // and fills in exactly two points.
            if (Path::calculate(m_path, *finder, level, Target::atPoint(m_startPosition), getTarget()))
                Path::smooth(m_path);
            else
                m_path.clear();
        }
    }
    // No path: straight across, through whatever stands in the way.
    if (m_path.size() == 0)
    {
        m_path.pushBack(m_startPosition);
        m_path.pushBack(m_pathTargetPosition);
    }
}

// The order of the checks matters: reasons to end come first, then a moved target, then waiting,
// and only then a step.
bool WalkToTask::update(int ms)
{
    auto* character = dynamic_cast<Character*>(getActor());
    if (!character)
        return true;
    const bool toQueue = m_target.getKind() == Target::QUEUE_SPOT;
    // The character must still hold the very spot it walks to; losing it or getting another ends
    // the walk.
    if (toQueue && character->getQueueSpot().get() != m_target.asQueueSpot())
        return true;
    // A thing that went leaves nowhere to walk to.
    if (m_target.getKind() != Target::NONE && !m_target.isValid())
        return true;

    const Tovan2::Point_t<float> q = getTarget().getPosition();
    // Exact comparison is enough, because computePath stored this same position: a target at rest
    // compares equal.
    if (q.x != m_pathTargetPosition.x || q.y != m_pathTargetPosition.y)
    {
        character->playAnimationByName("WALK", -1, -1, -1);
        computePath();
        // The new path begins where the character stands, so distance walked on the old one no
        // longer counts.
        m_walked = 0.0f;
        // A spot moved up in its queue: this frame only turns to the new place. Any other target
        // is followed on in the same frame, so that one that moves every frame is still reached.
        if (toQueue)
        {
            m_waiting = false;
            notifyWalkToQueue(character);
            return false;
        }
    }
    // Checked after the move above, which clears the flag; checked earlier, a waiting character
    // would never follow its spot forward.
    if (m_waiting)
    {
        character->onWaitInQueue();
        return false;
    }

    const float speed = Character::usableWalkSpeed(character->getWalkSpeed());
    // Speed is per second and ms in milliseconds: 120 over 50 ms gives a step of 6.
    const float distance = speed * static_cast<float>(ms) / 1000.0f;
    m_walked += distance;

    const Tovan2::Point_t<float> point = pointAlongPath(q);
    // Must be read before the character is moved, as the facing comes from the difference.
    const Tovan2::Point_t<float> before = character->getPosition();
    iLevelServices* level = Tovan2::findService<iLevelServices>();
    Grid* grid = level ? level->getLevelGrid() : nullptr;
    character->setWorldPosition(point.x, point.y, grid ? grid->getFloorAt(point.x, point.y) : 0.0f);

    const float dx = point.x - before.x;
    const float dy = point.y - before.y;
    // The longer axis decides the facing and a tie goes to the vertical one: (3, -3) faces up.
    // Without movement the old direction stays.
    if (dx != 0.0f || dy != 0.0f)
    {
        if (std::fabs(dx) > std::fabs(dy))
            character->setDirection(dx >= 0.0f ? Character::DIRECTION_RIGHT : Character::DIRECTION_LEFT);
        else
            character->setDirection(dy >= 0.0f ? Character::DIRECTION_DOWN : Character::DIRECTION_UP);
    }
    // A long step is a stall or a jump, not walking.
    if (level && ms < 200 && level->getLevelHero() == character)
        level->addWalkedDistance(distance);

    // Exact comparison works because pointAlongPath returns q itself once the path is used up.
    if (point.x != q.x || point.y != q.y)
        return false;
    character->pauseWalkSound();
    return arriveAtQueue(character);
}

bool WalkToTask::arriveAtQueue(Character* character)
{
    if (m_target.getKind() != Target::QUEUE_SPOT)
        return true;
    const std::shared_ptr<QueuePosition> position = targetSpotPosition();
    Queue* queue = position ? position->getQueue() : nullptr;
    if (!queue)
        return true;
    // The index counts from the front, which is 0. At index 2 of a queue that sorts itself the
    // walk stays alive and waits; at the front, or in a queue that does not sort itself, it ends
    // here.
    const int index = queue->getLineIndex(position.get());
    character->playIdle(index);
    if (index != 0 && queue->isAutoSort())
    {
        // The queue moves the spot forward; the walk goes on from there.
        m_waiting = true;
        return false;
    }
    return true;
}

// Takes whole segments off the walked distance until one is long enough to hold the rest. On
// (0,0), (30,0), (30,40) with 50 walked, the first segment leaves 20, half of the second, giving
// (30,20). With 80 walked both are used up and q is returned.
Tovan2::Point_t<float> WalkToTask::pointAlongPath(const Tovan2::Point_t<float>& q) const
{
    const int32_t count = m_path.size();
    float remaining = m_walked;
    float fraction = 0.0f;
    int32_t i = 0;
    if (remaining > 0.0f)
    {
        for (; i + 1 < count; ++i)
        {
            const float sx = m_path[i + 1].x - m_path[i].x;
            const float sy = m_path[i + 1].y - m_path[i].y;
            const float length = std::sqrt(sx * sx + sy * sy);
            if (length >= remaining)
            {
                // No division by zero: remaining is positive here and length is at least as large.
                // A segment of no length is passed over.
                fraction = remaining / length;
                break;
            }
            remaining -= length;
            if (remaining <= 0.0f)
            {
                ++i;
                break;
            }
        }
    }
    // Also covers a path with fewer than two points, which has no segment to stand on.
    if (i + 1 >= count)
        return q;
    return Tovan2::Point_t<float>(m_path[i].x + fraction * (m_path[i + 1].x - m_path[i].x),
                                  m_path[i].y + fraction * (m_path[i + 1].y - m_path[i].y));
}

std::shared_ptr<QueuePosition> WalkToTask::targetSpotPosition() const
{
    const QueueSpot* spot = m_target.asQueueSpot();
    return spot ? spot->getPosition() : nullptr;
}

void WalkToTask::notifyWalkToQueue(Character* character) const
{
    // Goes by the spot the character holds, not by the walk's target; without a spot, position or
    // queue nothing is told.
    const std::shared_ptr<QueueSpot>& spot = character->getQueueSpot();
    const std::shared_ptr<QueuePosition> position = spot ? spot->getPosition() : nullptr;
    Queue* queue = position ? position->getQueue() : nullptr;
    if (queue)
        character->onWalkToQueue(queue->getLineIndex(position.get()));
}

Target WalkToTask::getTarget() const
{
    return m_target.isValid() ? m_target : Target();
}

void WalkToTask::setTarget(const Target& target)
{
    // A running walk picks up the change in its next update, and lays a new path only if the
    // position differs.
    m_target = target;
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
