#include "game/progress/ProgressClasses.h"

#include "engine/app/players/AbstractPlayer.h"
#include "engine/core/object/ObjectFactory.h"
#include "game/progress/player/CarePlayer.h"
#include "game/progress/statistics/GameStatistics.h"
#include "game/progress/statistics/ShiftStatistics.h"
#include "game/progress/trophies/CareTrophyManager.h"

#include <memory>

void registerProgressClasses(Tovan2::ObjectFactory& factory)
{
    // Made with an empty name; a saved one then reads its node.
    factory.addSharedFactory("CarePlayer", std::make_shared<Tovan2::PlayerFactory<CarePlayer>>());
    // The profile's records; the profile makes them itself, the trophy manager from "trophyDesc".
    factory.addSharedFactory("CareTrophyManager", CareTrophyManager::createFactory());
    factory.addSharedFactory("GameStatistics", GameStatistics::createFactory());
    factory.addSharedFactory("ShiftStatistics", ShiftStatistics::createFactory());
}
