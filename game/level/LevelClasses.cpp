#include "game/level/LevelClasses.h"

#include "engine/core/object/ObjectFactory.h"
#include "game/level/CareLevel.h"
#include "game/level/Level.h"
#include "game/level/View.h"
#include "game/level/hud/EventBar.h"

void registerLevelClasses(Tovan2::ObjectFactory& factory)
{
    factory.addFactory("Level", Level::createFactory());
    factory.addFactory("CareLevel", CareLevel::createFactory());
    factory.addFactory("View", View::createFactory());
    factory.addFactory("EventBar", EventBar::createFactory());
}
