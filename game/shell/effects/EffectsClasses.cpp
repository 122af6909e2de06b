/*
 * Keeps one list, built on first use and shared by later calls, that pairs "LabelTicker" with its
 * factory function, and registers it on request.
 */
#include "game/shell/effects/EffectsClasses.h"
#include "game/shell/effects/EffectsClassList.h"

#include "engine/core/object/FactoryList.h"
#include "game/shell/widgets/LabelTicker.h"

const Tovan2::FactoryList& shellEffectFactoryList()
{
    static const Tovan2::FactoryList list(
        {
            {"LabelTicker", &LabelTicker::createFactory},
        },
        {});
    return list;
}

void registerShellEffectClasses(Tovan2::ObjectFactory& factory)
{
    shellEffectFactoryList().registerAll(factory);
}
