/*
 * Ties a character to a queue position and keeps both sides of that link in step. A spot gets its
 * first place from take, changes it through moveTo and gives it up when destroyed. The last two
 * free the old place before asking its queue to sort, so the sort sees the gap.
 */
#include "game/world/queue/QueueSpot.h"

#include "engine/core/context/EngineContext.h"
#include "engine/core/system/Log.h"
#include "engine/core/system/LogName.h"
#include "game/world/objects/Object.h"
#include "game/world/queue/Queue.h"
#include "game/world/queue/QueuePosition.h"

QueueSpot::QueueSpot() = default;

QueueSpot::~QueueSpot()
{
    if (m_luaTable.getHost())
        detachFromLua();
    const std::shared_ptr<QueuePosition> position = m_position.lock();
    // Another spot's link stays: only this spot's own place is freed.
    if (!position || !position->isLinkedTo(this))
        return;
    position->unlink();
    if (Queue* queue = position->getQueue())
        queue->sort();
}

std::shared_ptr<QueueSpot> QueueSpot::take(Object* character, const std::shared_ptr<QueuePosition>& position)
{
    if (!position)
        return nullptr;
    if (!position->isFree())
    {
        Tovan2::logPrintf("Queue: '%s' cannot take a queue position another character holds\n",
                          character ? Tovan2::logName(character->getName()).c_str() : "");
        return nullptr;
    }
    auto spot = std::make_shared<QueueSpot>();
    spot->m_character = character;
    spot->m_position = position;
    position->link(spot);
    return spot;
}

bool QueueSpot::moveTo(const std::shared_ptr<QueuePosition>& position)
{
    const std::shared_ptr<QueuePosition> old = m_position.lock();
    if (!old || !position || position == old || !position->isFree())
        return false;
    // The position stores a weak pointer, which can only be made from the shared owner of this
    // spot.
    const std::shared_ptr<QueueSpot> self = sharedAs<QueueSpot>();
    if (!self)
        return false;
    m_position = position;
    // The new place is linked before the old one is freed, so the sort below finds this spot where
    // it now stands. With auto-sort on, that sort may move it again: a move from 3 to 1 while 0 is
    // free ends at 0.
    position->link(self);
    if (old->isLinkedTo(this))
    {
        old->unlink();
        if (Queue* queue = old->getQueue())
            queue->sort();
    }
    return true;
}

Tovan2::LuaVar& QueueSpot::getLuaTable()
{
    if (!m_luaTable.getHost())
        createLuaTable();
    return m_luaTable;
}

void QueueSpot::createLuaTable()
{
    Tovan2::iEngineContext* context = Tovan2::getEngineContext();
    m_luaTable = makeLuaTable(context ? context->getLuaState() : nullptr);
    if (m_luaTable.getHost())
        setLuaClass("QueueSpot");
}
