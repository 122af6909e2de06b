/*
 * Makes the widgets creatable by name: each class hands over its own factory object, which is
 * stored in the given ObjectFactory under a string key.
 */
#include "engine/widgets/WidgetClasses.h"

#include "engine/core/object/ObjectFactory.h"
#include "engine/widgets/buttons/Button.h"
#include "engine/widgets/buttons/ButtonText.h"
#include "engine/widgets/buttons/ButtonURL.h"
#include "engine/widgets/scrollpanels/ScrollPanel.h"
#include "engine/widgets/sliders/Slider.h"
#include "engine/widgets/switches/Switch.h"
#include "engine/widgets/textinput/LabelInput.h"

namespace Tovan2
{

// The starting values come from each class's createFactory; Button's, for one, builds at (0, 0)
// with null target, callback and image.
void registerWidgetClasses(ObjectFactory& factory)
{
    // One line per widget class, in the order the widgets build on each other.
    factory.addFactory("Button", Button::createFactory());
    factory.addFactory("ButtonURL", ButtonURL::createFactory());
    factory.addFactory("ButtonText", ButtonText::createFactory());
    factory.addFactory("Switch", Switch::createFactory());
    factory.addFactory("Slider", Slider::createFactory());
    factory.addFactory("LabelInput", LabelInput::createFactory());
    factory.addFactory("ScrollPanel", ScrollPanel::createFactory());
}

} // namespace Tovan2
