#include "game/progress/ProgressClasses.h"
#include "game/progress/ProgressClassList.h"

#include "engine/app/players/AbstractPlayer.h"
#include "engine/core/object/FactoryList.h"
#include "game/progress/player/CarePlayer.h"
#include "game/progress/statistics/GameStatistics.h"
#include "game/progress/statistics/ShiftStatistics.h"
#include "game/progress/trophies/CareTrophyManager.h"

#include <memory>

namespace
{

// Made with an empty name; a saved one then reads its node.
std::shared_ptr<Tovan2::SharedFactory> makePlayerFactory()
{
    return std::make_shared<Tovan2::PlayerFactory<CarePlayer>>();
}

} // namespace

const Tovan2::FactoryList& progressFactoryList()
{
    // The profile's records: the profile makes them itself, the trophy manager from "trophyDesc".
    static const Tovan2::FactoryList list({}, {
                                                  {"CarePlayer", &makePlayerFactory},
                                                  {"CareTrophyManager", &CareTrophyManager::createFactory},
                                                  {"GameStatistics", &GameStatistics::createFactory},
                                                  {"ShiftStatistics", &ShiftStatistics::createFactory},
                                              });
    return list;
}

void registerProgressClasses(Tovan2::ObjectFactory& factory)
{
    progressFactoryList().registerAll(factory);
}
