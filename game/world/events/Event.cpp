#include "game/world/events/Event.h"

#include "engine/core/object/Factory.h"

Event::Event()
{
    createLuaTable();
    setLuaClass("Event");
}

Event::~Event()
{
    detachFromLua();
}

void Event::createLuaTable() {}
void Event::loadFromProperties(const Tovan2::PropertyNode*) {}
void Event::set(const Tovan2::LuaVar&) {}
void Event::onTick(int) {}
bool Event::onMouseMoved(float, float, bool) { return false; }
bool Event::onMouseDown(float, float) { return false; }
bool Event::onMouseUp(float, float) { return false; }
bool Event::onClick(Tovan2::LuaObject*) { return false; }
bool Event::handleTrigger(const std::string&, const Tovan2::LuaVar&) { return false; }
bool Event::startNow() { return false; }
void Event::registerLuaClass(Tovan2::LuaState&) {}
std::shared_ptr<Tovan2::SharedFactory> Event::createFactory() { return nullptr; }
