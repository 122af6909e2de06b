/*
 * Keeps the results of one shift across plays and moves them to and from a property node. The
 * record methods merge a finished play into the stored values, so a worse play leaves the grade,
 * score and pass level as they were. Loading checks each number against the range those methods
 * can produce, and a key that is absent leaves its field alone. Every instance owns a Lua table,
 * which is made in the constructors and detached in the destructor.
 */
#include "game/progress/statistics/ShiftStatistics.h"

#include "engine/core/context/EngineContext.h"
#include "engine/core/property/PropertyNode.h"
#include "engine/core/property/PropertyValue.h"
#include "engine/core/system/Assert.h"
#include "game/progress/RecordFactory.h"
#include "game/progress/player/ProfileValues.h"

#include <algorithm>
#include <cstdint>

namespace
{

// The key's value, reported when the node lacks it.
Tovan2::PropertyValuePtr requiredValue(const Tovan2::PropertyNode& node, const char* key)
{
    Tovan2::PropertyValuePtr value = node.getValue(key);
    // The null pointer is still returned after the report, so load has to test the result before
    // it uses it.
    TOVAN_ASSERT(value != nullptr, std::string("A shift record lacks \"") + key + "\"; the value is kept");
    return value;
}

} // namespace

// The table is made here because createLuaTable is virtual: a call from the base constructor would
// not reach this override, and m_luaTable would not exist yet.
ShiftStatistics::ShiftStatistics()
{
    createLuaTable();
    setLuaClass("ShiftStatistics");
}

ShiftStatistics::~ShiftStatistics()
{
    // Detaching happens in this body, while m_luaTable is still alive; members are destroyed
    // before the base destructor runs.
    detachFromLua();
}

// m_luaTable is left out of the list on purpose of ownership: it starts empty and the body gives
// the copy its own table.
ShiftStatistics::ShiftStatistics(const ShiftStatistics& other)
    : Tovan2::LuaObject(other), Tovan2::BaseObject(), foundGuineaPig(other.foundGuineaPig),
      highestHeartScore(other.highestHeartScore), minigameGrade(other.minigameGrade),
      numTimedShiftFinished(other.numTimedShiftFinished), completedLevel(other.completedLevel)
{
    createLuaTable();
    setLuaClass("ShiftStatistics");
}

// Only the five values are taken over; this record keeps its own Lua table and its base parts.
ShiftStatistics& ShiftStatistics::operator=(const ShiftStatistics& other)
{
    foundGuineaPig = other.foundGuineaPig;
    highestHeartScore = other.highestHeartScore;
    minigameGrade = other.minigameGrade;
    numTimedShiftFinished = other.numTimedShiftFinished;
    completedLevel = other.completedLevel;
    return *this;
}

void ShiftStatistics::createLuaTable()
{
    m_luaTable = makeLuaTable(Tovan2::engineLuaState());
}

// The keys must match those in load, or a saved value would be reported as lacking.
void ShiftStatistics::save(Tovan2::PropertyNode& node) const
{
    node.addBool("foundGuineaPig", foundGuineaPig, true);
    node.add(new Tovan2::PropertyValue("highestHeartScore", highestHeartScore, true));
    node.add(new Tovan2::PropertyValue("minigameGrade", minigameGrade, true));
    node.add(new Tovan2::PropertyValue("numTimedShiftFinished", numTimedShiftFinished, true));
    node.add(new Tovan2::PropertyValue("completedLevel", completedLevel, true));
}

int32_t ShiftStatistics::load(const Tovan2::PropertyNode& node)
{
    // Counts only values that are present but refused; an absent key skips the checked read and
    // adds nothing.
    int32_t damage = 0;
    if (Tovan2::PropertyValuePtr value = requiredValue(node, "foundGuineaPig"))
        foundGuineaPig = Tovan2::propertyIsTrue(*value);
    // A hostile file must not yield grades, pass levels or counts the game never writes.
    if (requiredValue(node, "highestHeartScore"))
        profile::readCheckedInt(node, "highestHeartScore", -1, INT32_MAX, highestHeartScore, damage);
    if (requiredValue(node, "minigameGrade"))
        profile::readCheckedInt(node, "minigameGrade", -1, MAX_GRADE, minigameGrade, damage);
    if (requiredValue(node, "numTimedShiftFinished"))
        profile::readCheckedInt(node, "numTimedShiftFinished", 0, INT32_MAX, numTimedShiftFinished, damage);
    if (requiredValue(node, "completedLevel"))
        profile::readCheckedInt(node, "completedLevel", 0, 2, completedLevel, damage);
    return damage;
}

int32_t ShiftStatistics::recordGrade(int32_t gradeCounter)
{
    // A counter of 9 becomes 6 and one of -3 becomes 0, so the stored grade stays within what load
    // accepts.
    const int32_t grade = std::clamp(gradeCounter, 0, MAX_GRADE);
    // -1 needs its own test, since it is below every grade and would otherwise never be replaced.
    // With 4 stored, a counter of 2 stores 2; a later 5 leaves 2 stored but returns 5.
    if (minigameGrade == -1 || minigameGrade > grade)
        minigameGrade = grade;
    return grade;
}

bool ShiftStatistics::recordHeartScore(int32_t score)
{
    // An equal score is not a new best. From the initial -1, even a score of 0 is one.
    if (highestHeartScore >= score)
        return false;
    highestHeartScore = score;
    return true;
}

void ShiftStatistics::recordPassed(bool expert)
{
    // After an expert pass, a normal one gives max(2, 1) = 2, so the level stays.
    completedLevel = std::max(completedLevel, expert ? 2 : 1);
}

std::shared_ptr<Tovan2::SharedFactory> ShiftStatistics::createFactory()
{
    return std::make_shared<RecordFactory<ShiftStatistics>>();
}
