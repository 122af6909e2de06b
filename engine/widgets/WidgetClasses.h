#pragma once
// The object factory's widget classes: buttons, switches, text and address buttons, sliders, text
// inputs and scroll panels, registered by class name.
namespace Tovan2
{

class ObjectFactory;

void registerWidgetClasses(ObjectFactory& factory);

} // namespace Tovan2
