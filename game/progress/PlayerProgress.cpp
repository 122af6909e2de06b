/*
 * Looks the current profile up on every call and stores nothing, so a change of player takes
 * effect with the next call. The getters pass on the profile's values or a fixed fallback. The
 * counting methods write the new count first and only then have the trophy manager check it, so
 * the check can see the new total. A profile without a trophy manager still counts.
 */
#include "game/progress/PlayerProgress.h"

#include "game/progress/SaturatedCount.h"
#include "game/progress/player/CarePlayer.h"
#include "game/progress/trophies/CareTrophyManager.h"

namespace
{

// The middle of the difficulty range 0 to 2.
constexpr int NEW_PROFILE_DIFFICULTY = 1;

} // namespace

bool PlayerProgress::hasCurrentPlayer() const
{
    return CarePlayer::getCurrent() != nullptr;
}

int PlayerProgress::upgradeLevel(const std::string& name, int room)
{
    CarePlayer* player = CarePlayer::getCurrent();
    // The qualified name calls Player's own version directly, past any override or hiding overload
    // in CarePlayer.
    return player ? player->Player::upgradeLevel(name, room) : 0;
}

int PlayerProgress::getShiftId() const
{
    CarePlayer* player = CarePlayer::getCurrent();
    return player ? player->getShiftId() : -1;
}

int PlayerProgress::getDifficulty() const
{
    CarePlayer* player = CarePlayer::getCurrent();
    return player ? player->getDifficulty() : NEW_PROFILE_DIFFICULTY;
}

int PlayerProgress::getRoomId() const
{
    CarePlayer* player = CarePlayer::getCurrent();
    return player ? player->getRoomId() : -1;
}

std::string PlayerProgress::getLevelName() const
{
    CarePlayer* player = CarePlayer::getCurrent();
    return player ? player->getLevelName() : std::string();
}

bool PlayerProgress::canShowHint(int hintId)
{
    CarePlayer* player = CarePlayer::getCurrent();
    // Without a profile there is no one to show a hint to.
    return player && player->canShowHint(hintId);
}

void PlayerProgress::setNeverShowHint(int hintId)
{
    if (CarePlayer* player = CarePlayer::getCurrent())
        player->setNeverShowHint(hintId);
}

void PlayerProgress::addPresent(const std::string& presentId)
{
    CarePlayer* player = CarePlayer::getCurrent();
    if (!player)
        return;
    player->addPresent(presentId);
    // The total covers the presents of all ids, not just the one added.
    if (CareTrophyManager* trophies = player->getTrophyManager())
        trophies->checkPresentsTrophy(player->getPresentsCount());
}

void PlayerProgress::addPatientHealed()
{
    CarePlayer* player = CarePlayer::getCurrent();
    if (!player)
        return;
    // A reference, so the assignment below changes the profile's own record. countedOnce holds the
    // count at 2147483647 instead of letting it wrap.
    int32_t& healed = player->getGameStats().patientsHealed;
    healed = countedOnce(healed);
    if (CareTrophyManager* trophies = player->getTrophyManager())
        trophies->checkPatientHealedTrophy();
}

void PlayerProgress::addHeroWait()
{
    CarePlayer* player = CarePlayer::getCurrent();
    if (!player)
        return;
    // Also a reference into the profile; the new count must be stored before the trophy check
    // runs.
    int32_t& heroWaits = player->getGameStats().firstAtWorkStation;
    heroWaits = countedOnce(heroWaits);
    if (CareTrophyManager* trophies = player->getTrophyManager())
        trophies->checkFirstAtWorkStationTrophy();
}

void PlayerProgress::checkLevelConditionTrophy()
{
    CarePlayer* player = CarePlayer::getCurrent();
    // Having no player and having no manager both end as null here, so one test covers them.
    if (CareTrophyManager* trophies = player ? player->getTrophyManager() : nullptr)
        trophies->checkLevelConditionTrophy();
}
