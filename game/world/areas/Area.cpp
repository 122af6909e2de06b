#include "game/world/areas/Area.h"

#include "engine/core/object/NodeFactory.h"

Area::Area()
{
    setLuaClass("Area");
}

Area::~Area() = default;

bool Area::containsPoint(float, float) { return false; }
void Area::set(const Tovan2::LuaVar& description) { Sprite::set(description); }
void Area::draw(Tovan2::Graphics&) {}
void Area::addRectangle(const Tovan2::Rectangle_t<float>& rect) { m_rectangles.pushBack(rect); }
void Area::centerOnBounds() {}
void Area::registerLuaClass(Tovan2::LuaState&) {}
std::shared_ptr<Tovan2::Factory> Area::createFactory() { return std::make_shared<Tovan2::NodeFactory<Area>>(); }
