// The Lua class "Slider": its methods and properties, and the factory that makes sliders.
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/binding/LuaWrapper.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/core/object/NodeFactory.h"
#include "engine/core/property/PropertyNode.h"
#include "engine/widgets/buttons/Button.h"
#include "engine/widgets/sliders/Slider.h"

namespace Tovan2
{

namespace
{

// Positions and tables: slider:setMinPos(x, y) or slider:setMinPos{x = .., y = ..}.
void declarePoint(LuaWrapperBase* wrapper)
{
    // The names follow the order of the setters' arguments, x before y.
    if (wrapper)
        wrapper->addParameter("").addParameter("x").addParameter("y");
}

} // namespace

void Slider::registerLuaClass(LuaState& host)
{
    // The class is created with its base given by name, so the base has to be registered before
    // that.
    if (!hasLuaClass(host, "Sprite"))
        Sprite::registerLuaClass(host);
    LuaVar sliderClass = createCppClass(host, "Slider", "Sprite");
    if (!sliderClass.isTable())
        return;
    // The setter and getter of a pair carry the same property name: "enabled" is written through
    // setEnabled and read through isEnabled.
    bindSetter(sliderClass, "setEnabled", "enabled", &Slider::setEnabled);
    bindGetter(sliderClass, "isEnabled", "enabled", &Slider::isEnabled);
    // A write from Lua runs the same setValue as native code, so a differing number calls
    // "valueChanged" from within the assignment.
    bindSetter(sliderClass, "setValue", "value", &Slider::setValue);
    bindGetter(sliderClass, "getValue", "value", &Slider::getValue);
    bindSetter(sliderClass, "setMinValue", "minValue", &Slider::setMinValue);
    bindGetter(sliderClass, "getMinValue", "minValue", &Slider::getMinValue);
    bindSetter(sliderClass, "setMaxValue", "maxValue", &Slider::setMaxValue);
    bindGetter(sliderClass, "getMaxValue", "maxValue", &Slider::getMaxValue);
    bindSetter(sliderClass, "setVertical", "vertical", &Slider::setVertical);
    bindGetter(sliderClass, "isVertical", "vertical", &Slider::isVertical);
    // Moving an end leaves the thumb where it is; writing the value already held then places it
    // anew without a report.
    declarePoint(bindSetter(sliderClass, "setMinPos", "minPos", &Slider::setMinPos));
    bindGetter(sliderClass, "getMinPos", "minPos", &Slider::getMinPos);
    declarePoint(bindSetter(sliderClass, "setMaxPos", "maxPos", &Slider::setMaxPos));
    bindGetter(sliderClass, "getMaxPos", "maxPos", &Slider::getMaxPos);
    // From here on there are getters alone: the buttons come in through the loaders, and the total
    // sizes are computed at each call.
    bindGetter(sliderClass, "getButton", "button", &Slider::getButton);
    bindGetter(sliderClass, "getIncreaseButton", "increaseButton", &Slider::getIncreaseButton);
    bindGetter(sliderClass, "getDecreaseButton", "decreaseButton", &Slider::getDecreaseButton);
    bindGetter(sliderClass, "getTotalWidth", "totalWidth", &Slider::getTotalWidth);
    bindGetter(sliderClass, "getTotalHeight", "totalHeight", &Slider::getTotalHeight);
}

std::shared_ptr<Factory> Slider::createFactory()
{
    return std::make_shared<NodeFactory<Slider>>();
}

} // namespace Tovan2
