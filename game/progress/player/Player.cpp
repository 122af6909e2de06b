/*
 * Keeps a player's place in the game: the chosen level, the furthest open room and shift, the
 * upgrade levels and the hidden hints. A level is chosen either by its position in the Lua list
 * "shifts", held in m_levelId, or by room and shift, which sets m_levelId to -1. incLevel joins
 * the two by finding the story position of a directly chosen shift before it steps on. Unlocking
 * is separate from choosing: openNext moves the furthest open room and shift, which
 * setRoomIdAndFile and getMaxShift then read. Changes stay in memory until the player list is
 * saved, as unlockNext does.
 */
#include "game/progress/player/Player.h"

#include "engine/app/players/PlayerManager.h"
#include "engine/core/context/EngineContext.h"
#include "engine/core/context/Services.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaTableRef.h"
#include "game/progress/CurrentProfile.h"
#include "game/progress/PlayerQueries.h"
#include "game/progress/SaturatedCount.h"
#include "game/progress/context/ProgressLevelServices.h"

#include <algorithm>
#include <cstdio>

namespace
{

constexpr const char* SHIFTS_GLOBAL = "shifts";
constexpr const char* LEVEL_INDEX_FUNCTION = "getLevelIdxFromShiftIdx";

// Gives an empty LuaVar while there is no context, Lua state or interpreter. Callers check the
// type of what they read from it.
Tovan2::LuaVar luaGlobals()
{
    Tovan2::iEngineContext* context = Tovan2::getEngineContext();
    Tovan2::LuaState* host = context ? context->getLuaState() : nullptr;
    if (!host || !host->getInterpreter())
        return Tovan2::LuaVar();
    return host->getGlobals();
}

bool contains(const Tovan2::ROVodiru<int32_t>& list, int32_t id)
{
    return std::find(list.begin(), list.end(), id) != list.end();
}

} // namespace

Player::Player(const Tovan2::UTF8String& name) : AbstractPlayer(name)
{
    setLuaClass("Player");
}

Player::~Player() = default;

void Player::onRoomUnlocked(int32_t /*room*/) {}

void Player::onShiftUnlocked(int32_t /*shift*/) {}

void Player::loadFromLua(const Tovan2::LuaVar& description)
{
    AbstractPlayer::loadFromLua(description);
    description.readInt("levelId", m_levelId);
}

int32_t Player::upgradeLevel(const std::string& objectId, int32_t room) const
{
    auto bought = m_unlockedUpgrades.find(room);
    if (bought != m_unlockedUpgrades.end())
    {
        auto level = bought->second.find(objectId);
        if (level != bought->second.end())
            return level->second;
    }
    // An object whose upgrades start at level 0 is not there until bought.
    iProgressLevelServices* level = Tovan2::findService<iProgressLevelServices>();
    // Without a level service the answer is 1.
    return level && level->upgradeStartsAtZero(objectId) ? 0 : 1;
}

void Player::incUpgradeLevel(const std::string& objectId, int32_t room)
{
    // Counting starts from the default, so the first purchase stores 1 for an object that starts
    // at level 0 and 2 for another.
    setUpgradeLevel(objectId, room, countedOnce(upgradeLevel(objectId, room)));
}

void Player::setUpgradeLevel(const std::string& objectId, int32_t room, int32_t level)
{
    // The room is not held to 1..5, because the trophy checks keep their counters under room 10.
    m_unlockedUpgrades[room][objectId] = level;
}

void Player::setLevelIdAndFile(int32_t levelId)
{
    m_levelId = levelId;
    Tovan2::LuaVar shifts = luaGlobals()[SHIFTS_GLOBAL].value();
    if (!shifts.isTable())
        return;
    Tovan2::LuaVar entry = shifts[levelId].value();
    if (!entry.isString())
        return;
    m_levelFile = entry.toString();
    // Reset first, so a path of another form does not keep the room and shift of the level before.
    // "script/shifts/shift2_4.lua" gives 2 and 4; "script/shifts/shift3.lua" matches one number,
    // so the room is 3 and the shift stays -1.
    m_roomId = -1;
    m_shiftId = -1;
    int room = -1;
    int shift = -1;
    const int matched = std::sscanf(m_levelFile.c_str(), "script/shifts/shift%d_%d.lua", &room, &shift);
    if (matched >= 1)
        m_roomId = room;
    if (matched >= 2)
        m_shiftId = shift;
}

void Player::incLevel()
{
    if (m_levelId < 0)
    {
        // Chosen by room and shift: the story goes on after that shift's place in it.
        m_levelId = 0;
        // If the function answers 7, the story goes on at entry 8; without a number it goes on at
        // entry 1.
        Tovan2::LuaVar position = luaGlobals()[LEVEL_INDEX_FUNCTION].value().callFirst(m_roomId, m_shiftId);
        if (position.isNumber())
            m_levelId = position.toInt();
    }
    setLevelIdAndFile(countedOnce(m_levelId));
}

void Player::setShiftIdAndFile(int32_t room, int32_t shift)
{
    if (!inRange(room, ROOM_COUNT) || !inRange(shift, SHIFT_COUNT))
        return;
    // The -1 tells incLevel to look up the story position from the room and shift.
    m_levelId = -1;
    m_roomId = room;
    m_shiftId = shift;
    m_levelFile = levelFileOf(room, shift);
}

void Player::setRoomIdAndFile(int32_t room)
{
    if (!inRange(room, ROOM_COUNT))
        return;
    m_levelId = -1;
    m_roomId = room;
    // With room 3 open up to shift 2, choosing room 3 gives shift 2 and choosing room 1 gives
    // shift 5.
    m_shiftId = room == m_unlockedRoom ? m_unlockedShift : SHIFT_COUNT;
    m_levelFile = levelFileOf(m_roomId, m_shiftId);
}

int32_t Player::getMaxShift(int32_t room) const
{
    return room == m_unlockedRoom ? m_unlockedShift : SHIFT_COUNT;
}

bool Player::hasUnlockedSomething() const
{
    return m_unlockedRoom > 1 || (m_unlockedRoom == 1 && m_unlockedShift > 1);
}

void Player::unlockNext(int32_t room, int32_t shift)
{
    openNext(room, shift);
    savePlayerList();
}

// Progress only moves forward, as each change is guarded by a comparison. With 2/3 open, winning
// 2/3 opens 2/4, and replaying 2/1 changes nothing. With 2/5 open, winning 2/5 opens 3/1.
void Player::openNext(int32_t room, int32_t shift)
{
    room = std::clamp(room, 1, ROOM_COUNT);
    shift = std::clamp(shift, 1, SHIFT_COUNT);
    if (m_unlockedRoom < room)
    {
        m_unlockedRoom = room;
        m_unlockedShift = 1;
    }
    if (shift == SHIFT_COUNT)
    {
        // In the last room next stays 5, so winning its last shift opens nothing further.
        const int32_t next = std::min(room + 1, ROOM_COUNT);
        if (m_unlockedRoom < next)
        {
            onRoomUnlocked(next);
            m_unlockedRoom = next;
            m_unlockedShift = 1;
        }
    }
    else if (room == m_unlockedRoom)
    {
        // Winning a shift of an earlier room opens nothing: the open shift belongs to the last room.
        const int32_t next = std::min(shift + 1, SHIFT_COUNT);
        if (m_unlockedShift < next)
        {
            onShiftUnlocked(next);
            m_unlockedShift = next;
        }
    }
}

bool Player::canShowHint(int32_t hintId) const
{
    return !contains(m_dontShowHints, hintId) && !contains(m_neverShowHints, hintId);
}

void Player::setNeverShowHint(int32_t hintId)
{
    if (!contains(m_neverShowHints, hintId))
        m_neverShowHints.pushBack(hintId);
}

void Player::setDontShowHint(int32_t hintId)
{
    if (!contains(m_dontShowHints, hintId))
        m_dontShowHints.pushBack(hintId);
}

std::string Player::getLevelName() const
{
    return "level" + std::to_string(m_levelId);
}

int32_t Player::getNumShifts()
{
    Tovan2::LuaVar shifts = luaGlobals()[SHIFTS_GLOBAL].value();
    int32_t count = 0;
    // Counts the entries by walking the table, so gaps in the numbering do not matter.
    if (shifts.isTable())
        for (auto pair = shifts.begin(); pair != shifts.end(); ++pair)
            ++count;
    return count;
}

std::string Player::levelFileOf(int32_t room, int32_t shift)
{
    // setLevelIdAndFile parses this same pattern, so the two must change together.
    return "script/shifts/shift" + std::to_string(room) + "_" + std::to_string(shift) + ".lua";
}

void Player::setDifficulty(int32_t difficulty)
{
    // Values outside are moved to the nearest end: -1 becomes 0 and 7 becomes 2.
    m_difficulty = std::clamp(difficulty, 0, iPlayerQueries::DIFFICULTY_COUNT - 1);
}

void Player::savePlayerList()
{
    // Without a player manager nothing is written, and the change stays in memory.
    if (Tovan2::PlayerManager* players = findPlayerManager())
        players->savePlayerList();
}
