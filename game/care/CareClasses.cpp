#include "game/care/CareClasses.h"

#include "engine/core/object/ObjectFactory.h"
#include "game/care/characters/CareCharacter.h"
#include "game/care/characters/Patient.h"
#include "game/care/disease/Disease.h"
#include "game/care/disease/Step.h"

void registerCareClasses(Tovan2::ObjectFactory& factory)
{
    factory.addSharedFactory("Step", Step::createFactory());
    factory.addSharedFactory("Disease", Disease::createFactory());
    // Every character of a shift is a care character.
    factory.addFactory("CareCharacter", CareCharacter::createFactory());
    factory.addFactory("Character", CareCharacter::createFactory());
    factory.addFactory("Patient", Patient::createFactory());
}
