#include "game/shell/GameClasses.h"

#include "engine/core/object/ObjectFactory.h"
#include "game/world/sprite/SpriteExt.h"

void registerGameClasses(Tovan2::ObjectFactory& factory)
{
    factory.addFactory("SpriteExt", SpriteExt::createFactory());
}
