// The Lua class "Button": the hit mask's threshold, "enabled" and the sound ids, and the factory
// that makes buttons.
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/binding/LuaWrapper.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/core/property/PropertyNode.h"
#include "engine/widgets/buttons/Button.h"

namespace Tovan2
{

namespace
{

float luaGetHitMaskThreshold(Button* self)
{
    return self->getThreshold();
}

void luaSetHitMaskThreshold(Button* self, float threshold)
{
    self->setThreshold(threshold);
}

void luaSetEnabled(Button* self, bool enabled)
{
    self->setEnabled(enabled);
}

bool luaIsEnabled(Button* self)
{
    return self->isEnabled();
}

void luaSetSoundId(Button* self, std::string id, std::string name)
{
    self->setSoundId(id, name);
}

} // namespace

void Button::registerLuaClass(LuaState& host)
{
    if (!hasLuaClass(host, "Sprite"))
        Sprite::registerLuaClass(host);
    LuaVar buttonClass = createCppClass(host, "Button", "Sprite");
    if (!buttonClass.isTable())
        return;
    bindGetter(buttonClass, "", "hitMaskThreshold", &luaGetHitMaskThreshold);
    bindSetter(buttonClass, "", "hitMaskThreshold", &luaSetHitMaskThreshold);
    bindSetter(buttonClass, "setEnabled", "enabled", &luaSetEnabled);
    bindGetter(buttonClass, "isEnabled", "enabled", &luaIsEnabled);
    bindMethod(buttonClass, "setSoundId", &luaSetSoundId);
}

void Button::_Factory::registerLuaClass(LuaState& host)
{
    Button::registerLuaClass(host);
}

FactoryNode* Button::_Factory::createFromLua(const LuaVar& description)
{
    Button* button = new Button(0.0f, 0.0f, nullptr, nullptr, nullptr);
    button->set(description);
    return button;
}

FactoryNode* Button::_Factory::createFromProperties(const std::shared_ptr<AbstractProperty>& node)
{
    Button* button = new Button(0.0f, 0.0f, nullptr, nullptr, nullptr);
    button->loadFromProperties(dynamic_cast<const PropertyNode*>(node.get()));
    return button;
}

std::shared_ptr<Factory> Button::createFactory()
{
    return std::make_shared<_Factory>();
}

} // namespace Tovan2
