#include "game/progress/ProgressClasses.h"

#include "engine/app/players/AbstractPlayer.h"
#include "engine/core/object/ObjectFactory.h"
#include "game/progress/player/CarePlayer.h"

#include <memory>

void registerProgressClasses(Tovan2::ObjectFactory& factory)
{
    // Made with an empty name; a saved one then reads its node.
    factory.addSharedFactory("CarePlayer", std::make_shared<Tovan2::PlayerFactory<CarePlayer>>());
}
