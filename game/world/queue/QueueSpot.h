#pragma once
// A waiting character's ticket: it occupies one queue position. The character owns its spot; the
// spot and its position know each other only weakly, so the spot dies with its character and the
// position with its queue.
#include "engine/core/containers/WeakRef.h"
#include "engine/core/lua/LuaVar.h"
#include "engine/core/lua/classes/LuaObject.h"
#include "engine/core/object/BaseObject.h"

#include <memory>

namespace Tovan2
{
class LuaState;
}

class Object;
class QueuePosition;

class QueueSpot : public Tovan2::BaseObject, public Tovan2::LuaObject
{
public:
    // No character and no position (what the factory makes).
    QueueSpot();
    QueueSpot(const QueueSpot&) = delete;
    QueueSpot& operator=(const QueueSpot&) = delete;
    // Frees the position it holds, when that position still links to it, and lets its queue sort.
    ~QueueSpot() override;

    // A new spot of the character in the position; empty, logged, when the position is missing or
    // taken: a place holds one spot. Taking a place never sorts the queue.
    static std::shared_ptr<QueueSpot> take(Object* character, const std::shared_ptr<QueuePosition>& position);

    std::shared_ptr<QueuePosition> getPosition() const { return m_position.lock(); }
    // The waiting character; null once it is gone.
    Object* getCharacter() const { return m_character.peek(); }
    // Moves into the free position; the old one is freed and its queue sorts. False, and nothing
    // moves, when the spot holds no position or the new one is missing or taken by another spot.
    bool moveTo(const std::shared_ptr<QueuePosition>& position);

    // Reads nothing.
    virtual void loadFromProperties() {}

    // LuaObject: the table is made on the first request.
    Tovan2::LuaVar& getLuaTable() override;
    void createLuaTable() override;

    // The class "QueueSpot" on "LuaObject" (declared first when missing).
    static void registerLuaClass(Tovan2::LuaState& host);

private:
    std::weak_ptr<QueuePosition> m_position;
    Tovan2::WeakRef<Object> m_character;
    Tovan2::LuaVar m_luaTable;
};
