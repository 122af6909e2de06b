/*
 * Lists the level layer's classes by name with the functions that create them, and registers the
 * whole list with an object factory.
 */
#include "game/level/LevelClasses.h"
#include "game/level/LevelClassList.h"

#include "engine/core/object/FactoryList.h"
#include "game/level/CareLevel.h"
#include "game/level/Level.h"
#include "game/level/View.h"
#include "game/level/hud/EventBar.h"

const Tovan2::FactoryList& levelFactoryList()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const Tovan2::FactoryList list(
        {
            {"Level", &Level::createFactory},
            {"CareLevel", &CareLevel::createFactory},
            {"View", &View::createFactory},
            {"EventBar", &EventBar::createFactory},
        },
        {});
    return list;
}

void registerLevelClasses(Tovan2::ObjectFactory& factory)
{
    levelFactoryList().registerAll(factory);
}
