#include "game/care/CareClasses.h"

#include "engine/core/context/EngineContext.h"
#include "engine/core/object/ObjectFactory.h"
#include "game/care/characters/CareCharacter.h"
#include "game/care/characters/Patient.h"
#include "game/care/disease/Disease.h"
#include "game/care/disease/Step.h"
#include "game/care/hearts/HealthSprite.h"
#include "game/care/hearts/HeartSprite.h"
#include "game/care/stations/BabyCorner.h"
#include "game/care/stations/WorkStation.h"

void registerCareClasses(Tovan2::ObjectFactory& factory)
{
    factory.addSharedFactory("Step", Step::createFactory());
    factory.addSharedFactory("Disease", Disease::createFactory());
    // Every character of a shift is a care character.
    factory.addFactory("CareCharacter", CareCharacter::createFactory());
    factory.addFactory("Character", CareCharacter::createFactory());
    factory.addFactory("Patient", Patient::createFactory());
    factory.addFactory("WorkStation", WorkStation::createFactory());
    factory.addFactory("BabyCorner", BabyCorner::createFactory());
    factory.addFactory("HeartSprite", HeartSprite::createFactory());
    factory.addFactory("HealthSprite", HealthSprite::createFactory());

    Tovan2::iEngineContext* context = Tovan2::getEngineContext();
    Tovan2::LuaState* host = context ? context->getLuaState() : nullptr;
    if (!host)
        return;
    WorkStation::registerLuaClass(*host);
    BabyCorner::registerLuaClass(*host);
}
