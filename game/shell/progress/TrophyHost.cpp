/*
 * Each answer is looked up through the application at the moment of the call and no level pointer
 * is kept, so a change of level needs no update here; without a current care level the answers are
 * false and 0.
 */
#include "game/shell/progress/TrophyHost.h"

#include "engine/scene/tree/GameTree.h"
#include "game/level/CareLevel.h"
#include "game/level/LevelContext.h"
#include "game/shell/CareApp.h"

Tovan2::GameNode* TrophyHost::getPopupParent()
{
    return m_app.getGameTree().get();
}

bool TrophyHost::areAllStationsFilled()
{
    CareLevel* level = m_app.getLevelContext().getCurrentCareLevel();
    return level && level->areAllStationsFilled();
}

int TrophyHost::getShiftGoldenPatients()
{
    CareLevel* level = m_app.getLevelContext().getCurrentCareLevel();
    return level ? level->score().getCheckoutGoldens() : 0;
}

int TrophyHost::getShiftCheckoutRun()
{
    CareLevel* level = m_app.getLevelContext().getCurrentCareLevel();
    return level ? level->score().getCheckoutRun() : 0;
}
