#include "engine/widgets/WidgetClasses.h"

#include "engine/core/object/ObjectFactory.h"
#include "engine/widgets/textinput/LabelInput.h"

namespace Tovan2
{

void registerWidgetClasses(ObjectFactory& factory)
{
    // One line per widget class, in the order the widgets build on each other.
    factory.addFactory("LabelInput", LabelInput::createFactory());
}

} // namespace Tovan2
