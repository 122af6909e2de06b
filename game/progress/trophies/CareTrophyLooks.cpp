// The trophy room: each trophy object of the level shows whether its trophy is won.
#include "engine/core/context/Services.h"
#include "game/progress/context/TrophyServices.h"
#include "game/progress/trophies/CareTrophyManager.h"
#include "game/world/context/LevelServices.h"
#include "game/world/sprite/SpriteExt.h"

namespace
{

constexpr float WON_ALPHA = 1.0f;
constexpr float GHOST_ALPHA = 0.4f;

} // namespace

void CareTrophyManager::resetTrophyLooks()
{
    iLevelServices* level = Tovan2::findService<iLevelServices>();
    if (!level)
        return;
    iTrophyServices* services = Tovan2::findService<iTrophyServices>();
    for (const TrophyPtr& trophy : trophies)
    {
        // The trophy's id doubles as the name of its object. A level without that object leaves
        // "shown" untouched, so the sparkles wait for one that has it.
        SpriteExt* object = level->findSpriteExt(trophy->getId());
        if (!object)
            continue;
        if (!trophy->awarded)
        {
            object->setAlpha(GHOST_ALPHA);
            object->setBaseAnimation(trophy->getId() + "_GHOST");
            continue;
        }
        object->setAlpha(WON_ALPHA);
        // Sparkles come once per win; grantSecondStage clears the flag, which brings them back for
        // the second stage.
        if (!trophy->shown)
        {
            trophy->shown = true;
            // Without the services the trophy still counts as shown, only without sparkles.
            if (services)
                services->addSparkles(object);
        }
    }
}
