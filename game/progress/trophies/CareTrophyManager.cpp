/*
 * Turns a met condition into a won trophy: it finds the trophy by its number, marks it, shows the
 * popup and looks whether the last trophy is now due. The checks reach this either through
 * awardTrophy, which ignores a trophy already won, or through grantTrophy after testing that
 * themselves. Trophies with two stages also leave a mark in the profile, so that the second stage
 * is given once.
 */
#include "game/progress/trophies/CareTrophyManager.h"

#include "engine/core/context/EngineContext.h"
#include "engine/core/context/Services.h"
#include "engine/core/lua/LuaTableRef.h"
#include "engine/scene/context/SceneContext.h"
#include "engine/scene/modifiers/AnimTree.h"
#include "game/progress/CurrentProfile.h"
#include "game/progress/RecordFactory.h"
#include "game/progress/SaturatedCount.h"
#include "game/progress/context/TrophyServices.h"
#include "game/progress/player/CarePlayer.h"
#include "game/progress/trophies/TrophyProfile.h"

namespace
{

std::string trophyId(int number)
{
    return "TROPHY" + std::to_string(number);
}

} // namespace

CareTrophyManager::CareTrophyManager()
{
    createLuaTable();
    setLuaClass("CareTrophyManager");
}

CareTrophyManager::~CareTrophyManager()
{
    detachFromLua();
}

void CareTrophyManager::createLuaTable()
{
    // Runs from the constructor, before the Lua class is set.
    m_luaTable = makeLuaTable(Tovan2::engineLuaState());
}

void CareTrophyManager::loadFromLua(const Tovan2::LuaVar& description)
{
    if (!description.isTable())
        return;
    const Tovan2::LuaVar list = description["trophies"].value();
    if (!list.isTable())
        return;
    for (Tovan2::LuaTableIterator entry = list.begin(); entry != list.end(); ++entry)
    {
        const Tovan2::LuaVar& value = entry.value();
        // Entries that are not tables are passed over, and the rest of the list is still read.
        if (!value.isTable())
            continue;
        trophies.push_back(std::make_shared<Trophy>(value[1].toString(), value[2].value()));
    }
}

void CareTrophyManager::showTrophyPopup(const std::string& id, int variant, Tovan2::GameNode* parent)
{
    // The local shared pointer keeps the tree alive during the call, which gets only the raw
    // pointer.
    std::shared_ptr<Tovan2::AnimTree> tree = Tovan2::getSceneContext().getAnimTree();
    m_popup.show(id, variant, parent, tree.get());
}

iTrophyProfile* CareTrophyManager::currentProfile() const
{
    // A profile set explicitly wins over the current one, so a manager keeps reading its own
    // profile.
    if (m_profile)
        return m_profile;
    iCurrentProfile* profiles = Tovan2::findService<iCurrentProfile>();
    return profiles ? profiles->getProfile() : nullptr;
}

void CareTrophyManager::grantTrophy(int number, int variant)
{
    TrophyPtr trophy = getTrophy(trophyId(number));
    if (!trophy)
        return;
    // Must come before the last check below, which counts this trophy through isAwarded and relies
    // on the flag to stop its own recursion.
    trophy->awarded = true;
    iTrophyServices* services = Tovan2::findService<iTrophyServices>();
    showTrophyPopup(trophy->getId(), variant, services ? services->getPopupParent() : nullptr);
    checkAllTrophiesTrophy();
}

void CareTrophyManager::awardTrophy(int number, int variant)
{
    if (unwon(number))
        grantTrophy(number, variant);
}

bool CareTrophyManager::isAwarded(int number) const
{
    TrophyPtr trophy = getTrophy(trophyId(number));
    return trophy && trophy->awarded;
}

int CareTrophyManager::getGoal(const std::string& id, int index) const
{
    TrophyPtr trophy = getTrophy(id);
    // Callers count from 0 while the description's keys start at 1: index 0 reads goal 1.
    return trophy ? trophy->getGoal(countedOnce(index)) : 0;
}

CareTrophyManager::TrophyPtr CareTrophyManager::unwon(int number) const
{
    TrophyPtr trophy = getTrophy(trophyId(number));
    return trophy && !trophy->awarded ? trophy : TrophyPtr();
}

void CareTrophyManager::grantSecondStage(int number, iTrophyProfile& profile)
{
    const std::string id = trophyId(number);
    TrophyPtr trophy = getTrophy(id);
    if (!trophy)
        return;
    constexpr int STAGE_ROOM = 10;
    // A level of 2 or more under this trophy's id means the second stage was already given.
    if (profile.upgradeLevel(id, STAGE_ROOM) >= 2)
        return;
    // A player who skipped the first stage gets it now, with its own popup, before the second.
    if (!trophy->awarded)
        grantTrophy(number, 1);
    profile.incUpgradeLevel(id, STAGE_ROOM);
    trophy->shown = false;
    trophy->awarded = true;
    // awardTrophy would do nothing here, because the trophy is already won; grantTrophy shows the
    // second look regardless.
    grantTrophy(number, 2);
}

std::shared_ptr<Tovan2::SharedFactory> CareTrophyManager::createFactory()
{
    return std::make_shared<RecordFactory<CareTrophyManager>>();
}
