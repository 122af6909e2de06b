#include "game/care/CareClasses.h"

#include "engine/core/object/ObjectFactory.h"

void registerCareClasses(Tovan2::ObjectFactory& factory)
{
    (void)factory;
}
