// The Lua class "ButtonText": the box switch, the caption and the state colours, and the factory
// that makes text buttons.
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/binding/LuaWrapper.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/core/property/PropertyNode.h"
#include "engine/text/labels/Label.h"
#include "engine/widgets/buttons/ButtonText.h"

namespace Tovan2
{

namespace
{

// A table of channels, a packed number or a colour name, read over opaque white.
Color readColor(const LuaVar& value)
{
    Color color = Color::WHITE;
    color.readProperties(value);
    return color;
}

void setDrawBox(ButtonText* self, bool on)
{
    self->setDrawBox(on);
}

bool isDrawBox(ButtonText* self)
{
    return self->isDrawBox();
}

void setCaption(ButtonText* self, LuaVar value)
{
    if (value.isNumber() || value.isString())
        self->setCaption(value.toUTF8String());
    else
        LuaWrapperBase::argumentError(LuaWrapperBase::UnusableArguments);
}

UTF8String getCaption(ButtonText* self)
{
    return self->getCaption();
}

Label* getLabel(ButtonText* self)
{
    return self->getLabel();
}

void setTextColor(ButtonText* self, LuaVar value)
{
    self->setTextColor(readColor(value));
}

void setHighlightColor(ButtonText* self, LuaVar value)
{
    self->setHighlightColor(readColor(value));
}

void setPressedColor(ButtonText* self, LuaVar value)
{
    self->setPressedColor(readColor(value));
}

void setDisabledColor(ButtonText* self, LuaVar value)
{
    self->setDisabledColor(readColor(value));
}

} // namespace

void ButtonText::registerLuaClass(LuaState& host)
{
    if (!hasLuaClass(host, "Button"))
        Button::registerLuaClass(host);
    LuaVar buttonClass = createCppClass(host, "ButtonText", "Button");
    if (!buttonClass.isTable())
        return;
    bindSetter(buttonClass, "setDrawBox", "drawBox", &setDrawBox);
    bindGetter(buttonClass, "isDrawBox", "drawBox", &isDrawBox);
    bindSetter(buttonClass, "setCaption", "caption", &setCaption);
    bindGetter(buttonClass, "getCaption", "caption", &getCaption);
    bindGetter(buttonClass, "getLabel", "label", &getLabel);
    bindSetter(buttonClass, "setTextColor", "textColor", &setTextColor);
    bindSetter(buttonClass, "setHighlightColor", "highlightColor", &setHighlightColor);
    bindSetter(buttonClass, "setPressedColor", "pressedColor", &setPressedColor);
    bindSetter(buttonClass, "setDisabledColor", "disabledColor", &setDisabledColor);
}

void ButtonText::_Factory::registerLuaClass(LuaState& host)
{
    ButtonText::registerLuaClass(host);
}

FactoryNode* ButtonText::_Factory::createFromLua(const LuaVar& description)
{
    ButtonText* button = new ButtonText();
    button->set(description);
    return button;
}

FactoryNode* ButtonText::_Factory::createFromProperties(const std::shared_ptr<AbstractProperty>& node)
{
    ButtonText* button = new ButtonText();
    button->loadFromProperties(dynamic_cast<const PropertyNode*>(node.get()));
    return button;
}

std::shared_ptr<Factory> ButtonText::createFactory()
{
    return std::make_shared<_Factory>();
}

} // namespace Tovan2
