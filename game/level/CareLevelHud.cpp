#include "game/level/CareLevel.h"

#include "game/level/hud/EventBar.h"

Tovan2::GameNode* CareLevel::createGui(const Tovan2::LuaVar& description)
{
    return Level::createGui(description);
}

void CareLevel::layoutTargetMarks() {}
void CareLevel::updateScoreBar() {}
void CareLevel::updateClock() {}
void CareLevel::updateTargetArrows() {}

void CareLevel::startStory()
{
    Level::startStory();
}

void CareLevel::endStory()
{
    Level::endStory();
}

float CareLevel::getStoryFadeAlpha()
{
    return 1.0f;
}

void CareLevel::showSkip() {}
void CareLevel::hideSkip() {}
void CareLevel::showClickToContinue() {}
void CareLevel::hideClickToContinue() {}

bool CareLevel::onClick(Object* object)
{
    return Level::onClick(object);
}
