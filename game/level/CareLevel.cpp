#include "game/level/CareLevel.h"

#include "engine/core/property/PropertyNode.h"
#include "engine/media/sound/SoundNode.h"
#include "engine/scene/modifiers/kinds/ModifierAlpha.h"
#include "engine/text/labels/Label.h"
#include "engine/widgets/buttons/Button.h"
#include "game/care/disease/Step.h"
#include "game/level/hud/EventBar.h"
#include "game/world/areas/Room.h"
#include "game/care/characters/CareCharacter.h"
#include "game/world/sprite/ThresholdSprite.h"
#include "game/world/tasks/TasksAnimation.h"

CareLevel::CareLevel()
{
    setLuaClass("CareLevel");
}

CareLevel::~CareLevel() = default;

void CareLevel::set(const Tovan2::LuaVar& description)
{
    Level::set(description);
    readTreatments(description["treatments"]);
}

void CareLevel::shutdown() {}

Tovan2::SmartPtr<Layer> CareLevel::createLayer(int index)
{
    return Level::createLayer(index);
}

void CareLevel::startGame(const Tovan2::LuaVar& /*shiftDescription*/) {}
void CareLevel::shiftStart() {}
void CareLevel::onShiftStartBegin() {}
void CareLevel::shiftStartEnd() {}
void CareLevel::shiftPendingFinish() {}
void CareLevel::shiftFinish() {}
void CareLevel::onShiftFinish() {}
void CareLevel::onShiftFinishEnd() {}
void CareLevel::showUnlockOrContinue() {}
void CareLevel::onLevelEndContinue() {}
void CareLevel::enterShop(Tovan2::GameNode* /*dialog*/, int /*room*/, int /*shift*/) {}
void CareLevel::exitLevel() {}

void CareLevel::tick(int ms)
{
    Level::tick(ms);
}

bool CareLevel::isShiftActive()
{
    return Level::isShiftActive();
}

bool CareLevel::needsToAddLevelTime()
{
    return Level::needsToAddLevelTime() && !isPaused();
}

bool CareLevel::isInputEnabled()
{
    return Level::isInputEnabled();
}

void CareLevel::onPaused()
{
    muteCharacters();
}

void CareLevel::muteCharacters() {}
void CareLevel::stopAmbientLoop(bool /*fade*/) {}

bool CareLevel::onMouseRightDown(const Tovan2::MouseMessageData* data)
{
    return Level::onMouseRightDown(data);
}

bool CareLevel::onMouseRightUp(const Tovan2::MouseMessageData* /*data*/)
{
    return false;
}

void CareLevel::setMenuButtonEnabled(bool /*enabled*/) {}
void CareLevel::updateShiftEnd(int /*ms*/) {}
void CareLevel::updateDispatch(int /*ms*/) {}
void CareLevel::updateSkipButton() {}
void CareLevel::startAmbientLoop() {}
void CareLevel::applyObjectControllers(const Tovan2::LuaVar& /*controllers*/) {}
