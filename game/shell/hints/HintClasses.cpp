#include "game/shell/hints/HintClasses.h"

#include "engine/core/object/ObjectFactory.h"
#include "game/shell/hints/HintManager.h"

void registerHintClasses(Tovan2::ObjectFactory& factory)
{
    factory.addSharedFactory(HintManager::LUA_CLASS, HintManager::createFactory());
}
