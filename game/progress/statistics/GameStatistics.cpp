#include "game/progress/statistics/GameStatistics.h"

#include "engine/core/context/EngineContext.h"
#include "engine/core/property/PropertyNode.h"
#include "engine/core/property/PropertyValue.h"
#include "engine/core/property/PropertyVector.h"
#include "engine/core/system/FloatToInt.h"
#include "engine/core/system/Log.h"
#include "game/progress/RecordFactory.h"

#include <algorithm>
#include <cmath>

namespace
{

Tovan2::LuaState* luaHost()
{
    Tovan2::iEngineContext* context = Tovan2::getEngineContext();
    return context ? context->getLuaState() : nullptr;
}

// The text of the vector's element, when it is a value.
const Tovan2::PropertyValue* elementValue(const Tovan2::PropertyVector& list, int32_t index)
{
    return dynamic_cast<const Tovan2::PropertyValue*>(list.getProperty(index).get());
}

// How many elements of the stored list fit the record; a longer list is reported and cut.
int32_t fittingCount(const Tovan2::PropertyVector& list, int32_t capacity, const char* key)
{
    if (list.size() > capacity)
        Tovan2::logPrintf("GameStatistics: \"%s\" holds %d entries, only the first %d are read\n", key,
                          static_cast<int>(list.size()), static_cast<int>(capacity));
    return std::min(list.size(), capacity);
}

} // namespace

GameStatistics::GameStatistics()
{
    maxMinigameLevel.fill(-1);
    allUpgrades.fill(false);
    createLuaTable();
    setLuaClass("GameStatistics");
}

GameStatistics::~GameStatistics()
{
    detachFromLua();
}

GameStatistics::GameStatistics(const GameStatistics& other)
    : Tovan2::LuaObject(other), Tovan2::BaseObject(), goldenPatients(other.goldenPatients),
      patientsHealed(other.patientsHealed), firstAtWorkStation(other.firstAtWorkStation),
      pixelsTraveled(other.pixelsTraveled), maxMinigameLevel(other.maxMinigameLevel),
      allUpgrades(other.allUpgrades), seenCredits(other.seenCredits)
{
    createLuaTable();
    setLuaClass("GameStatistics");
}

GameStatistics& GameStatistics::operator=(const GameStatistics& other)
{
    goldenPatients = other.goldenPatients;
    patientsHealed = other.patientsHealed;
    firstAtWorkStation = other.firstAtWorkStation;
    pixelsTraveled = other.pixelsTraveled;
    maxMinigameLevel = other.maxMinigameLevel;
    allUpgrades = other.allUpgrades;
    seenCredits = other.seenCredits;
    return *this;
}

void GameStatistics::createLuaTable()
{
    m_luaTable = makeLuaTable(luaHost());
}

void GameStatistics::save(Tovan2::PropertyNode& node) const
{
    node.add(new Tovan2::PropertyValue("goldenpatients", goldenPatients, true));
    node.add(new Tovan2::PropertyValue("patientshealed", patientsHealed, true));
    // Whole pixels only: the fraction of the walk is not kept.
    node.add(new Tovan2::PropertyValue("pixelstraveled", Tovan2::checkedFloatToInt<int32_t>(pixelsTraveled), true));
    node.add(new Tovan2::PropertyValue("firstatworkstation", firstAtWorkStation, true));
    node.addBool("seenCredits", seenCredits, true);
    Tovan2::PropertyVectorPtr levels = node.addVector("maxMinigameLevel");
    for (int32_t level : maxMinigameLevel)
        levels->add(new Tovan2::PropertyValue(std::string(), level));
    Tovan2::PropertyVectorPtr rooms = node.addVector("allUpgrades");
    for (bool decorated : allUpgrades)
        rooms->addBool(decorated);
}

void GameStatistics::load(const Tovan2::PropertyNode& node)
{
    if (Tovan2::PropertyValuePtr value = node.getValue("goldenpatients"))
        goldenPatients = value->toInt();
    if (Tovan2::PropertyValuePtr value = node.getValue("patientshealed"))
        patientsHealed = value->toInt();
    if (Tovan2::PropertyValuePtr value = node.getValue("firstatworkstation"))
        firstAtWorkStation = value->toInt();
    if (Tovan2::PropertyValuePtr value = node.getValue("pixelstraveled"))
    {
        const float walked = value->toFloat();
        if (!std::isfinite(walked) || walked < 0.0f)
            Tovan2::logPrintf("GameStatistics: \"pixelstraveled\" of \"%s\" is no distance, 0 is taken\n",
                              value->getText().c_str());
        pixelsTraveled = std::isfinite(walked) ? std::max(walked, 0.0f) : 0.0f;
    }
    if (Tovan2::PropertyValuePtr value = node.getValue("seenCredits"))
        seenCredits = Tovan2::propertyIsTrue(*value);
    if (Tovan2::PropertyVectorPtr levels = node.getVector("maxMinigameLevel"))
    {
        const int32_t count = fittingCount(*levels, NUM_MINIGAMES, "maxMinigameLevel");
        for (int32_t k = 0; k < count; ++k)
            if (const Tovan2::PropertyValue* value = elementValue(*levels, k))
                maxMinigameLevel[static_cast<size_t>(k)] = value->toInt();
    }
    if (Tovan2::PropertyVectorPtr rooms = node.getVector("allUpgrades"))
    {
        const int32_t count = fittingCount(*rooms, NUM_ROOMS, "allUpgrades");
        for (int32_t k = 0; k < count; ++k)
            if (const Tovan2::PropertyValue* value = elementValue(*rooms, k))
                allUpgrades[static_cast<size_t>(k)] = Tovan2::propertyIsTrue(*value);
    }
}

float GameStatistics::getTravelProgress() const
{
    return pixelsTraveled / TRAVEL_GOAL;
}

int GameStatistics::getNumMinigamesPlayed() const
{
    return getNumMinigamesAtLevel(0);
}

int GameStatistics::getNumMinigamesAtLevel(int level) const
{
    return static_cast<int>(std::count_if(maxMinigameLevel.begin(), maxMinigameLevel.end(),
                                          [level](int32_t best) { return best >= level; }));
}

void GameStatistics::recordMinigameLevel(int minigameIdx, int level)
{
    if (minigameIdx < 0 || minigameIdx >= NUM_MINIGAMES)
        return;
    int32_t& best = maxMinigameLevel[static_cast<size_t>(minigameIdx)];
    best = std::max(best, static_cast<int32_t>(level));
}

int GameStatistics::getNumRoomsUpgraded() const
{
    return static_cast<int>(std::count(allUpgrades.begin(), allUpgrades.end(), true));
}

std::shared_ptr<Tovan2::SharedFactory> GameStatistics::createFactory()
{
    return std::make_shared<RecordFactory<GameStatistics>>();
}
