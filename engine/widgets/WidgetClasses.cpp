#include "engine/widgets/WidgetClasses.h"

#include "engine/core/object/ObjectFactory.h"

namespace Tovan2
{

void registerWidgetClasses(ObjectFactory& /*factory*/)
{
    // One line per widget class, in the order the widgets build on each other.
}

} // namespace Tovan2
