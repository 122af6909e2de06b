/*
 * Pairs class names with the functions that create their factories and enters the pairs into an
 * object factory. registerCareClasses fetches the shared list from careFactoryList and lets it
 * register itself with the factory it is given.
 */
#include "game/care/CareClasses.h"
#include "game/care/CareClassList.h"

#include "engine/core/object/FactoryList.h"
#include "game/care/characters/CareCharacter.h"
#include "game/care/characters/Patient.h"
#include "game/care/disease/Disease.h"
#include "game/care/disease/Step.h"
#include "game/care/hearts/HealthSprite.h"
#include "game/care/hearts/HeartSprite.h"
#include "game/care/stations/BabyCorner.h"
#include "game/care/stations/WorkStation.h"

const Tovan2::FactoryList& careFactoryList()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and later calls reuse the same list.
    static const Tovan2::FactoryList list(
        {
            // Every character of a shift is a care character; its Lua class stays "CareCharacter".
            {"Character", &CareCharacter::createFactory},
            {"Patient", &Patient::createFactory},
            {"WorkStation", &WorkStation::createFactory},
            {"BabyCorner", &BabyCorner::createFactory},
            {"HeartSprite", &HeartSprite::createFactory},
            {"HealthSprite", &HealthSprite::createFactory},
        },
        {
            {"Step", &Step::createFactory},
            {"Disease", &Disease::createFactory},
        });
    return list;
}

void registerCareClasses(Tovan2::ObjectFactory& factory)
{
    // The caller keeps ownership of the factory; the list itself is not changed by this.
    careFactoryList().registerAll(factory);
}
