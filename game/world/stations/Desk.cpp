/*
 * Gives a station its waiting queue, built from the "queueDesc" part of the Lua description. set
 * creates the queue through the engine's object factory, and onLevelInitialized has to follow
 * later to load its positions. The desk shares ownership of the queue, and a desk without one
 * remains usable.
 */
#include "game/world/stations/Desk.h"

#include "engine/core/context/EngineContext.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/lua/binding/LuaWrapper.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/core/object/NodeFactory.h"
#include "engine/core/object/ObjectFactory.h"
#include "engine/core/system/Log.h"
#include "engine/core/system/LogFault.h"
#include "engine/core/system/LogName.h"
#include "game/world/queue/Queue.h"

Desk::Desk()
{
    setLuaClass("Desk");
}

Desk::~Desk() = default;

void Desk::set(const Tovan2::LuaVar& description)
{
    // Must run first: it sets the exit position from the description or the station's own
    // position, which the next step overrides.
    Station::set(description);
    // A character leaving a desk is never moved.
    setExitPos(Tovan2::Point_t<float>(0.0f, 0.0f));
    m_queue.reset();
    if (!description.isTable())
        return;
    const Tovan2::LuaVar queueDesc = description["queueDesc"];
    if (queueDesc.isNil())
        return;
    Tovan2::iEngineContext* context = Tovan2::getEngineContext();
    Tovan2::ObjectFactory* factory = context ? context->getObjectFactory() : nullptr;
    std::shared_ptr<Tovan2::BaseObject> made = factory ? factory->createObjectFromLua(queueDesc) : nullptr;
    // Null when there is no factory, when creation failed or when the object is of another type;
    // all three end in the same log entry.
    m_queue = std::dynamic_pointer_cast<Queue>(made);
    if (!m_queue)
        Tovan2::logFault("Desk \"%s\": \"queueDesc\" describes no Queue; the desk has no queue\n",
                         Tovan2::logName(getName()).c_str());
}

void Desk::onLevelInitialized()
{
    if (m_queue)
        m_queue->loadPositions();
}

void Desk::registerLuaClass(Tovan2::LuaState& host)
{
    if (!Tovan2::hasLuaClass(host, "Station"))
        Station::registerLuaClass(host);
    Tovan2::LuaVar deskClass = Tovan2::createCppClass(host, "Desk", "Station");
    if (!deskClass.isTable())
        return;
    Tovan2::bindGetter(deskClass, "", "queue", [](Desk* self) { return self->getQueue(); });
    // The call is virtual, so a check-out desk reached through this binding runs its own override.
    Tovan2::bindMethod(deskClass, "onLevelInitialized", [](Desk* self) { self->onLevelInitialized(); });
}

std::shared_ptr<Tovan2::Factory> Desk::createFactory()
{
    return std::make_shared<Tovan2::NodeFactory<Desk>>();
}
