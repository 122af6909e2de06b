/*
 * Keeps a profile's lifetime counters, moves them to and from the saved node, and answers the
 * totals derived from them. Loading runs each stored value through the profile helpers and adds up
 * the damage, which goes back to the caller; a missing key leaves its value alone. The two arrays
 * are saved by position, so an element's index is its only identity. Each object owns a Lua table
 * that is made on construction and stays with it: copying and assigning carry over the numbers,
 * never the table.
 */
#include "game/progress/statistics/GameStatistics.h"

#include "engine/core/context/EngineContext.h"
#include "engine/core/property/PropertyNode.h"
#include "engine/core/property/PropertyValue.h"
#include "engine/core/property/PropertyVector.h"
#include "engine/core/system/FloatToInt.h"
#include "game/progress/RecordFactory.h"
#include "game/progress/player/ProfileValues.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace
{

// The value under the key; a key of another kind is damage.
Tovan2::PropertyValuePtr valueUnder(const Tovan2::PropertyNode& node, const std::string& key, int32_t& damage)
{
    // Null comes back both for a missing key and for one of another kind, but only the second is
    // counted.
    Tovan2::PropertyValuePtr value = node.getValue(key);
    if (!value && node.hasProperty(key))
        profile::logDamage("\"" + key + "\" is no value", damage);
    return value;
}

// Calls read(index, value) for each element of the stored list that fits the record; elements
// that are no value and elements beyond the record are damage.
template <class Read>
void readList(const Tovan2::PropertyNode& node, const std::string& key, int32_t capacity, int32_t& damage,
              Read read)
{
    Tovan2::PropertyVectorPtr list = profile::vectorOf(node, key, damage);
    if (!list)
        return;
    // The count never exceeds capacity, so the index handed to read is always inside an array of
    // that size.
    const int32_t count = profile::readableCount(*list, capacity, key, damage);
    for (int32_t k = 0; k < count; ++k)
    {
        // A bad element is skipped but keeps its place: its slot holds the old value, and the
        // elements after it still land at their own index.
        if (Tovan2::PropertyValuePtr value = profile::valueAt(*list, k))
            read(static_cast<size_t>(k), *value);
        else
            profile::logDamage("an entry of \"" + key + "\" is no value", damage);
    }
}

// The walked distance of the text; false when it is no number, not finite or below 0.
bool readDistance(const std::string& text, float& walked)
{
    // Set first because sscanf writes nothing when no number is found. "%f" also reads "inf" and
    // "nan", which is why isfinite is needed, and it ignores text after the number, so "12abc" is
    // 12. On false, walked may still hold the bad number, such as -5.
    walked = 0.0f;
    return std::sscanf(text.c_str(), "%f", &walked) == 1 && std::isfinite(walked) && walked >= 0.0f;
}

} // namespace

GameStatistics::GameStatistics()
{
    // The arrays have no initializer in the class, so they must be filled here. -1 matters for the
    // levels: 0 is a real level and would count every minigame as played.
    maxMinigameLevel.fill(-1);
    allUpgrades.fill(false);
    createLuaTable();
    setLuaClass("GameStatistics");
}

GameStatistics::~GameStatistics()
{
    // Done here and not left to a base class: m_luaTable and this class's getLuaTable are gone by
    // the time the base destructors run.
    detachFromLua();
}

// A value added to the class has to be added to this list and to operator= as well, or copies lose
// it without any error.
GameStatistics::GameStatistics(const GameStatistics& other)
    : Tovan2::LuaObject(other), Tovan2::BaseObject(), goldenPatients(other.goldenPatients),
      patientsHealed(other.patientsHealed), firstAtWorkStation(other.firstAtWorkStation),
      pixelsTraveled(other.pixelsTraveled), maxMinigameLevel(other.maxMinigameLevel),
      allUpgrades(other.allUpgrades), seenCredits(other.seenCredits)
{
    createLuaTable();
    setLuaClass("GameStatistics");
}

// Copies the values only. m_luaTable is left out on purpose of identity: this object keeps its own
// table instead of sharing the other's, as a defaulted assignment would have it.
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
    m_luaTable = makeLuaTable(Tovan2::engineLuaState());
}

void GameStatistics::save(Tovan2::PropertyNode& node) const
{
    node.add(new Tovan2::PropertyValue("goldenpatients", goldenPatients, true));
    node.add(new Tovan2::PropertyValue("patientshealed", patientsHealed, true));
    // Whole pixels only: the fraction of the walk is not kept.
    node.add(new Tovan2::PropertyValue("pixelstraveled", Tovan2::checkedFloatToInt<int32_t>(pixelsTraveled),
                                       true));
    node.add(new Tovan2::PropertyValue("firstatworkstation", firstAtWorkStation, true));
    node.addBool("seenCredits", seenCredits, true);
    // The position in the list is the minigame's index, and unplayed ones are written as -1, so
    // the list always has its full length and no index shifts.
    Tovan2::PropertyVectorPtr levels = node.addVector("maxMinigameLevel");
    for (int32_t level : maxMinigameLevel)
        levels->add(new Tovan2::PropertyValue(std::string(), level));
    Tovan2::PropertyVectorPtr rooms = node.addVector("allUpgrades");
    for (bool decorated : allUpgrades)
        rooms->addBool(decorated);
}

int32_t GameStatistics::load(const Tovan2::PropertyNode& node)
{
    int32_t damage = 0;
    // Counts: one out of range or no whole number leaves the count as it was, so that a damaged
    // file earns no trophy that play did not.
    profile::readIntInRange(node, "goldenpatients", 0, INT32_MAX, goldenPatients, damage);
    profile::readIntInRange(node, "patientshealed", 0, INT32_MAX, patientsHealed, damage);
    profile::readIntInRange(node, "firstatworkstation", 0, INT32_MAX, firstAtWorkStation, damage);
    if (Tovan2::PropertyValuePtr value = valueUnder(node, "pixelstraveled", damage))
    {
        float walked = 0.0f;
        if (!readDistance(value->getText(), walked))
            profile::logDamage("\"pixelstraveled\" of \"" + profile::shownValue(value->getText()) +
                                   "\" is no distance, 0 is taken",
                               damage);
        // The file holds whole pixels up to the int range; a walk beyond it was never saved by play.
        else if (walked > static_cast<float>(INT32_MAX))
        {
            // As a float, INT32_MAX rounds up to 2147483648. A stored "2147483647" reads as that
            // same float and so is not above the limit; only larger floats get here.
            profile::logDamage("\"pixelstraveled\" of \"" + profile::shownValue(value->getText()) +
                                   "\" is out of range 0.." + std::to_string(INT32_MAX) + ", 0 is taken",
                               damage);
            walked = 0.0f;
        }
        // Also settles what readDistance refused but left in walked: "-5" becomes 0 through max,
        // and infinity or NaN becomes 0 through isfinite.
        pixelsTraveled = std::isfinite(walked) ? std::max(walked, 0.0f) : 0.0f;
    }
    if (Tovan2::PropertyValuePtr value = valueUnder(node, "seenCredits", damage))
        seenCredits = Tovan2::propertyIsTrue(*value);
    // A best level is one that can be played, or -1 for a minigame never played.
    readList(node, "maxMinigameLevel", NUM_MINIGAMES, damage,
             [this, &damage](size_t k, const Tovan2::PropertyValue& value)
             {
                 // A level has a sensible nearest: "7" becomes 4 and "-3" becomes -1, both counted
                 // as damage. Text that is no whole number keeps the level recorded so far.
                 profile::checkedInt("entry " + std::to_string(k) + " of \"maxMinigameLevel\"",
                                     value.getText(), -1, MAX_MINIGAME_LEVEL, profile::OutOfRange::Nearest,
                                     std::to_string(maxMinigameLevel[k]) + " is kept", maxMinigameLevel[k],
                                     damage);
             });
    readList(node, "allUpgrades", NUM_ROOMS, damage,
             [this](size_t k, const Tovan2::PropertyValue& value)
             { allUpgrades[k] = Tovan2::propertyIsTrue(value); });
    return damage;
}

float GameStatistics::getTravelProgress() const
{
    // Not capped: 270048 pixels give 0.5, and a walk beyond the goal gives more than 1.
    return pixelsTraveled / TRAVEL_GOAL;
}

int GameStatistics::getNumMinigamesPlayed() const
{
    // Unplayed minigames stand at -1, so asking for level 0 or better counts exactly the played
    // ones.
    return getNumMinigamesAtLevel(0);
}

int GameStatistics::getNumMinigamesAtLevel(int level) const
{
    // With best levels 4, 2 and 0 and the rest at -1, level 2 gives 2 and level 0 gives 3. A level
    // of -1 or less counts all twelve.
    return static_cast<int>(std::count_if(maxMinigameLevel.begin(), maxMinigameLevel.end(),
                                          [level](int32_t best) { return best >= level; }));
}

void GameStatistics::recordMinigameLevel(int minigameIdx, int level)
{
    // Checked while the index is still signed; cast to size_t, a negative one would become a huge
    // index.
    if (minigameIdx < 0 || minigameIdx >= NUM_MINIGAMES)
        return;
    int32_t& best = maxMinigameLevel[static_cast<size_t>(minigameIdx)];
    // A worse result never lowers the record: 3 followed by 1 stays 3. The first play beats the
    // initial -1 even at level 0.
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
