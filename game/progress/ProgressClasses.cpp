#include "game/progress/ProgressClasses.h"

#include "engine/core/object/ObjectFactory.h"

void registerProgressClasses(Tovan2::ObjectFactory& factory)
{
    (void)factory;
}
