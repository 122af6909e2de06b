/*
 * Names the hint classes an object factory can make and registers them with it. The list is built
 * on the first call and shared by later ones.
 */
#include "game/shell/hints/HintClasses.h"
#include "game/shell/hints/HintClassList.h"

#include "engine/core/object/FactoryList.h"
#include "game/shell/hints/HintManager.h"

const Tovan2::FactoryList& hintFactoryList()
{
    static const Tovan2::FactoryList list({}, {
                                                  {HintManager::LUA_CLASS, &HintManager::createFactory},
                                              });
    return list;
}

void registerHintClasses(Tovan2::ObjectFactory& factory)
{
    hintFactoryList().registerAll(factory);
}
