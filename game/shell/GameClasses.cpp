#include "game/shell/GameClasses.h"

#include "engine/core/object/ObjectFactory.h"
#include "game/care/CareClasses.h"
#include "game/level/LevelClasses.h"
#include "game/shell/DialogClasses.h"
#include "game/shell/effects/EffectsClasses.h"
#include "game/shell/shop/ShopClasses.h"
#include "game/shell/hints/HintClasses.h"
#include "game/progress/ProgressClasses.h"
#include "game/world/WorldClasses.h"

void registerGameClasses(Tovan2::ObjectFactory& factory)
{
    registerWorldClasses(factory);
    registerProgressClasses(factory);
    registerCareClasses(factory);
    registerLevelClasses(factory);
    registerDialogClasses(factory);
    registerShellEffectClasses(factory);
    registerShopClasses(factory);
    registerHintClasses(factory);
}
