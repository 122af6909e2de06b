// The Lua face of a room: its visibility, desk queues and points, all read-only properties.
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaVar.h"
#include "engine/core/lua/binding/LuaWrapper.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "game/world/areas/Room.h"
#include "game/world/queue/Queue.h"

namespace
{

// The queue's own table, or nil.
Tovan2::LuaVar queueForLua(Room* self, const std::string& deskName)
{
    Tovan2::LuaState* host = self->getLuaTable().getHost();
    Queue* queue = getDeskQueue(deskName);
    return queue ? Tovan2::LuaVar(queue->getLuaTable()) : Tovan2::LuaVar(host);
}

Tovan2::LuaVar pointForLua(Room* self, const Tovan2::Point_t<float>& point)
{
    Tovan2::LuaVar table = Tovan2::LuaVar::newTable(self->getLuaTable().getHost());
    table.writePoint(point);
    return table;
}

} // namespace

void Room::registerLuaClass(Tovan2::LuaState& host)
{
    if (!Tovan2::hasLuaClass(host, "Area"))
        Area::registerLuaClass(host);
    Tovan2::LuaVar roomClass = Tovan2::createCppClass(host, "Room", "Area");
    if (!roomClass.isTable())
        return;
    bindGetter(roomClass, "getVisibility", "visibility", &Room::getVisibility);
    bindGetter(roomClass, "getQueueIn", "queueIn",
               [](Room* self) { return queueForLua(self, self->getQueueIn()); });
    bindGetter(roomClass, "getQueueOut", "queueOut",
               [](Room* self) { return queueForLua(self, self->getQueueOut()); });
    bindGetter(roomClass, "getExit", "exit", [](Room* self) { return pointForLua(self, self->getExit()); });
    bindGetter(roomClass, "getEntrance", "entrance",
               [](Room* self) { return pointForLua(self, self->getEntrance()); });
    bindGetter(roomClass, "getResidentSpot", "residentSpot",
               [](Room* self) { return pointForLua(self, self->getResidentSpot()); });
    // Stored in the class table too, so room:queue(name) reaches it before the property read does.
    bindGetter(roomClass, "queue", "queue",
               [](Room* self, std::string deskName) { return queueForLua(self, deskName); });
}
