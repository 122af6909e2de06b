#include "game/world/objects/Object.h"

#include "engine/core/node/BoundingBox.h"
#include "engine/core/object/NodeFactory.h"
#include "engine/scene/modifiers/kinds/ModifierAlpha.h"
#include "game/world/objects/ObjectController.h"

Object::Object()
{
    setLuaClass("Object");
}

Object::Object(const Object& other) : SpriteExt(other)
{
    setLuaClass("Object");
}

Object::~Object()
{
    if (m_controller)
        m_controller->removeMember(this);
}

void Object::set(const Tovan2::LuaVar& description)
{
    SpriteExt::set(description);
}

void Object::tick(int ms)
{
    SpriteExt::tick(ms);
}

void Object::draw(Tovan2::Graphics& graphics)
{
    SpriteExt::draw(graphics);
}

void Object::setHighlighted(int state)
{
    m_highlight = state;
}

void Object::setSelected(bool selected)
{
    m_selected = selected;
}

Tovan2::BoundingBox Object::getBoundsIn(Tovan2::GameNode*)
{
    return Tovan2::BoundingBox();
}

void Object::updateLook() {}

std::shared_ptr<ObjectController> Object::getController()
{
    if (!m_controller)
    {
        m_controller = std::make_shared<ObjectController>();
        m_controller->addMember(this);
    }
    return m_controller;
}

void Object::setController(const std::shared_ptr<ObjectController>& controller)
{
    if (m_controller)
        m_controller->removeMember(this);
    m_controller = controller;
    if (m_controller)
        m_controller->addMember(this);
}

void Object::setClickable(bool clickable)
{
    m_clickable = clickable;
}

void Object::setDraggable(bool draggable)
{
    m_draggable = draggable;
}

void Object::setDrawOutline(bool drawOutline)
{
    m_drawOutline = drawOutline;
}

float Object::getOutlineStrength() const
{
    return 0.0f;
}

void Object::registerLuaClass(Tovan2::LuaState& host)
{
    SpriteExt::registerLuaClass(host);
}

std::shared_ptr<Tovan2::Factory> Object::createFactory()
{
    return std::make_shared<Tovan2::NodeFactory<Object>>();
}
