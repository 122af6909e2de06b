#pragma once
// One place of a queue line, owned by its queue: a point, or a level object whose work position
// is the place. It is free while no living spot occupies it.
#include "engine/core/geometry/Point.h"
#include "engine/core/lua/LuaVar.h"
#include "engine/core/lua/classes/LuaObject.h"
#include "engine/core/object/BaseObject.h"
#include "game/world/target/Target.h"

#include <memory>

namespace Tovan2
{
class LuaState;
}

class Object;
class Queue;
class QueueSpot;

class QueuePosition : public Tovan2::BaseObject, public Tovan2::LuaObject
{
public:
    // An empty target and no queue (what the factory makes).
    QueuePosition();
    // A place at the level point.
    QueuePosition(Queue* queue, const Tovan2::Point_t<float>& point);
    // A place at the level object.
    QueuePosition(Queue* queue, Object* object);
    QueuePosition(const QueuePosition&) = delete;
    QueuePosition& operator=(const QueuePosition&) = delete;
    ~QueuePosition() override;

    // The place as a work target: a point, or the object while it lives (the empty target after).
    Target getTarget() const;
    // The occupying spot; empty when free.
    std::shared_ptr<QueueSpot> getSpot() const { return m_spot.lock(); }
    bool isFree() const { return m_spot.expired(); }
    // Whether the spot is the one this position links to, also while that spot is being destroyed.
    bool isLinkedTo(const QueueSpot* spot) const { return spot && spot == m_spotIdentity; }
    // The queue to re-sort when the position is freed; null once the queue is gone.
    Queue* getQueue() const { return m_queue; }

    // Reads nothing; loading and the factory give positions their place.
    virtual void loadFromProperties() {}

    // LuaObject: the table is made on the first request.
    Tovan2::LuaVar& getLuaTable() override;
    void createLuaTable() override;

    // The class "QueuePosition" on "LuaObject" (declared first when missing).
    static void registerLuaClass(Tovan2::LuaState& host);

private:
    friend class Queue;
    friend class QueueSpot;

    void link(const std::shared_ptr<QueueSpot>& spot);
    void unlink();

    // Names an object place's object weakly: the position does not keep it alive.
    Target m_target;
    std::weak_ptr<QueueSpot> m_spot;
    const QueueSpot* m_spotIdentity = nullptr;
    Queue* m_queue = nullptr;
    Tovan2::LuaVar m_luaTable;
};
