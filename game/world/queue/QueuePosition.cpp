/*
 * Holds one place's target and its link to the spot occupying it. Only Queue and QueueSpot can
 * change the link, through link and unlink, and the queue clears the back pointer when it drops
 * the place.
 */
#include "game/world/queue/QueuePosition.h"

#include "engine/core/context/EngineContext.h"
#include "game/world/objects/Object.h"
#include "game/world/queue/QueueSpot.h"

QueuePosition::QueuePosition() = default;

QueuePosition::QueuePosition(Queue* queue, const Tovan2::Point_t<float>& point)
    : m_target(Target::atPoint(point)), m_queue(queue)
{
}

QueuePosition::QueuePosition(Queue* queue, Object* object)
    : m_target(Target::ofObject(object)), m_queue(queue)
{
}

QueuePosition::~QueuePosition()
{
    if (m_luaTable.getHost())
        detachFromLua();
}

Target QueuePosition::getTarget() const
{
    // The object may have left the level while the queue still lists its place.
    return m_target.isValid() ? m_target : Target();
}

void QueuePosition::link(const std::shared_ptr<QueueSpot>& spot)
{
    m_spot = spot;
    // Kept beside the weak pointer because that one has already expired when the spot's destructor
    // runs; the plain address still lets isLinkedTo recognise the spot. It is compared, never
    // followed.
    m_spotIdentity = spot.get();
}

void QueuePosition::unlink()
{
    m_spot.reset();
    m_spotIdentity = nullptr;
}

Tovan2::LuaVar& QueuePosition::getLuaTable()
{
    if (!m_luaTable.getHost())
        createLuaTable();
    return m_luaTable;
}

void QueuePosition::createLuaTable()
{
    Tovan2::iEngineContext* context = Tovan2::getEngineContext();
    m_luaTable = makeLuaTable(context ? context->getLuaState() : nullptr);
    if (m_luaTable.getHost())
        setLuaClass("QueuePosition");
}
