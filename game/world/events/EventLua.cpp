// The Lua class "Event": the defaults a description or a Lua subclass overrides, and the factory
// that makes events by class name.
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/binding/LuaWrapper.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/core/object/Factory.h"
#include "engine/core/property/PropertyNode.h"
#include "game/world/events/Event.h"

namespace
{

using Tovan2::LuaVar;

void doNothing(Event*) {}

// Bound with one value so that the data may be left out: the binding hands a lone name over as
// it is, and several values as the list {name, data}.
bool handleTriggerFromLua(Event* self, LuaVar arguments)
{
    if (!arguments.isTable())
        return self->handleTrigger(arguments.asStdString(), LuaVar(arguments.getHost()));
    return self->handleTrigger(arguments.getAt(1).asStdString(), arguments.getAt(2));
}

class EventFactory : public Tovan2::SharedFactory
{
public:
    void registerLuaClass(Tovan2::LuaState& host) override { Event::registerLuaClass(host); }

    std::shared_ptr<Tovan2::BaseObject> createFromLua(const LuaVar& description) override
    {
        auto event = std::make_shared<Event>();
        event->set(description);
        return event;
    }

    std::shared_ptr<Tovan2::BaseObject>
    createFromProperties(const std::shared_ptr<Tovan2::AbstractProperty>& node) override
    {
        auto event = std::make_shared<Event>();
        event->loadFromProperties(dynamic_cast<const Tovan2::PropertyNode*>(node.get()));
        return event;
    }
};

} // namespace

void Event::registerLuaClass(Tovan2::LuaState& host)
{
    if (!Tovan2::hasLuaClass(host, "LuaObject"))
        Tovan2::LuaObject::registerLuaClass(host);
    LuaVar eventClass = Tovan2::createCppClass(host, "Event", "LuaObject");
    if (!eventClass.isTable())
        return;
    bindMethod(eventClass, "onShiftStart", &doNothing);
    bindMethod(eventClass, "onShiftFinish", &doNothing);
    bindMethod(eventClass, "onShiftPendingFinish", &doNothing);
    bindMethod(eventClass, "onStep", &doNothing);
    bindMethod(eventClass, "onClick", [](Event*, LuaVar) { return false; });
    bindMethod(eventClass, "handleTrigger", &handleTriggerFromLua);
}

std::shared_ptr<Tovan2::SharedFactory> Event::createFactory()
{
    return std::make_shared<EventFactory>();
}
