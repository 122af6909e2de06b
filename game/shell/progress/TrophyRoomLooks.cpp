/*
 * Dresses the room from two flags of each trophy: awarded picks ghost or full colour, shown limits
 * the sparkle to one time. The pass takes its level and sparkle as parameters and looks up no
 * service itself. The script method fetches both anew on each call.
 */
#include "game/shell/progress/TrophyRoomLooks.h"

#include "engine/core/context/Services.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/binding/LuaWrapper.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "game/progress/trophies/CareTrophyManager.h"
#include "game/world/context/LevelServices.h"
#include "game/world/effects/Sparkles.h"
#include "game/world/sprite/SpriteExt.h"

namespace
{

constexpr float WON_ALPHA = 1.0f;
constexpr float GHOST_ALPHA = 0.4f;

} // namespace

void resetTrophyLooks(CareTrophyManager& trophies, iLevelServices* level, const TrophySparkle& sparkle)
{
    if (!level)
        return;
    for (const CareTrophyManager::TrophyPtr& trophy : trophies.trophies)
    {
        SpriteExt* object = level->findSpriteExt(trophy->getId());
        if (!object)
            continue;
        if (!trophy->awarded)
        {
            object->setAlpha(GHOST_ALPHA);
            // The id names both the object and its ghost animation: id "A" plays "A_GHOST".
            object->setBaseAnimation(trophy->getId() + "_GHOST");
            continue;
        }
        object->setAlpha(WON_ALPHA);
        if (!trophy->shown)
        {
            // Set even when no sparkle is given, so later passes stay quiet; a trophy without an
            // object never gets here and can still sparkle later.
            trophy->shown = true;
            if (sparkle)
                sparkle(object);
        }
    }
}

void registerTrophyRoomLooks(Tovan2::LuaState& host)
{
    if (!Tovan2::hasLuaClass(host, "CareTrophyManager"))
        CareTrophyManager::registerLuaClass(host);
    Tovan2::LuaVar managerClass = host.getClass("CareTrophyManager");
    if (!managerClass.isTable())
        return;
    Tovan2::bindMethod(managerClass, "resetTrophyLooks",
                       [](CareTrophyManager* self)
                       { resetTrophyLooks(*self, Tovan2::findService<iLevelServices>(), &::addSparkles); });
}
