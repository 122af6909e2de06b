#include "game/care/CareClasses.h"

#include "engine/core/object/ObjectFactory.h"
#include "game/care/characters/Patient.h"

void registerCareClasses(Tovan2::ObjectFactory& factory)
{
    factory.addFactory("Patient", Patient::createFactory());
}
