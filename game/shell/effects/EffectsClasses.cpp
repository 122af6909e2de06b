#include "game/shell/effects/EffectsClasses.h"

#include "engine/core/object/ObjectFactory.h"
#include "game/shell/widgets/LabelTicker.h"

void registerShellEffectClasses(Tovan2::ObjectFactory& factory)
{
    factory.addFactory("LabelTicker", LabelTicker::createFactory());
}
