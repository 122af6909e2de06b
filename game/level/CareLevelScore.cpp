#include "game/level/CareLevel.h"

#include "engine/core/context/Services.h"
#include "engine/core/geometry/Color.h"
#include "engine/core/property/PropertyNode.h"
#include "game/care/context/CareLevelServices.h"

#include <string>

void CareLevel::computeTargets(const Tovan2::LuaVar& /*description*/) {}

void CareLevel::heartsToBar(int hearts, float /*x*/, float /*y*/, bool /*golden*/)
{
    addHeartScore(hearts, true);
}

void CareLevel::addHeartsWithFloater(int hearts, float x, float y, bool /*golden*/)
{
    if (hearts == 0)
        return;
    heartsToBar(hearts, x, y, false);
    if (iCareLevelServices* care = Tovan2::findService<iCareLevelServices>())
        care->showScoreFloater(std::to_string(hearts), "HEALTH_ADD_FLOATER:icons", x, y, Tovan2::Color(1.0f, 1.0f, 1.0f),
                               0);
}

void CareLevel::incPatientsHelped()
{
    ++m_patientsHelped;
}

void CareLevel::incMiniGameGrade() {}
void CareLevel::activateNoClothesTimer() {}
void CareLevel::onRestockBathrobes() {}
void CareLevel::addWalkedDistance(float /*distance*/) {}

int CareLevel::countMasteredMiniGames()
{
    return 0;
}

void CareLevel::writeResults(Tovan2::GameNode* /*shiftEndDialog*/) {}
void CareLevel::recordShiftTime() {}
void CareLevel::submitShiftRecord() {}

Tovan2::Sprite* CareLevel::doFloater(const std::string& /*text*/, float /*x*/, float /*y*/)
{
    return nullptr;
}
