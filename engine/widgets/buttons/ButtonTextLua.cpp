// The Lua class "ButtonText": the box switch, the caption and the state colours, and the factory
// that makes text buttons.
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/binding/LuaWrapper.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/core/object/NodeFactory.h"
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

void luaSetDrawBox(ButtonText* self, bool on)
{
    self->setDrawBox(on);
}

bool luaIsDrawBox(ButtonText* self)
{
    return self->isDrawBox();
}

void luaSetCaption(ButtonText* self, LuaVar value)
{
    UTF8String text;
    if (value.isNumber())
        self->setCaption(value.toUTF8String());
    else if (value.tryGetString(text))
        self->setCaption(text);
    // A text past the engine's bound was refused with its report (LuaMadeBounds): it stays as it was.
    else if (!value.isString())
        LuaWrapperBase::argumentError(LuaWrapperBase::UnusableArguments);
}

UTF8String luaGetCaption(ButtonText* self)
{
    return self->getCaption();
}

Label* luaGetLabel(ButtonText* self)
{
    return self->getLabel();
}

void luaSetTextColor(ButtonText* self, LuaVar value)
{
    self->setTextColor(readColor(value));
}

void luaSetHighlightColor(ButtonText* self, LuaVar value)
{
    self->setHighlightColor(readColor(value));
}

void luaSetPressedColor(ButtonText* self, LuaVar value)
{
    self->setPressedColor(readColor(value));
}

void luaSetDisabledColor(ButtonText* self, LuaVar value)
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
    bindSetter(buttonClass, "setDrawBox", "drawBox", &luaSetDrawBox);
    bindGetter(buttonClass, "isDrawBox", "drawBox", &luaIsDrawBox);
    bindSetter(buttonClass, "setCaption", "caption", &luaSetCaption);
    bindGetter(buttonClass, "getCaption", "caption", &luaGetCaption);
    bindGetter(buttonClass, "getLabel", "label", &luaGetLabel);
    bindSetter(buttonClass, "setTextColor", "textColor", &luaSetTextColor);
    bindSetter(buttonClass, "setHighlightColor", "highlightColor", &luaSetHighlightColor);
    bindSetter(buttonClass, "setPressedColor", "pressedColor", &luaSetPressedColor);
    bindSetter(buttonClass, "setDisabledColor", "disabledColor", &luaSetDisabledColor);
}

std::shared_ptr<Factory> ButtonText::createFactory()
{
    return std::make_shared<NodeFactory<ButtonText>>();
}

} // namespace Tovan2
