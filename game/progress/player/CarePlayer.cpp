/*
 * Keeps a player's money, presents, shift records and found collectibles, and awards a trophy when
 * a find completes a set. Rooms, shifts and collectibles are numbered from 1 but stored from 0, so
 * numbers are clamped or range-checked before 1 is taken off. Totals of finds are counted from the
 * stored flags each time. The trophy manager comes from a Lua table, may be missing, and is tied
 * to the profile from constructor to destructor.
 */
#include "game/progress/player/CarePlayer.h"

#include "engine/core/context/EngineContext.h"
#include "engine/core/context/Services.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/object/ObjectFactory.h"
#include "engine/core/system/LogFault.h"
#include "game/progress/CurrentProfile.h"
#include "game/progress/SaturatedCount.h"
#include "game/progress/trophies/CareTrophyManager.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{

constexpr const char* TROPHY_DESCRIPTION_GLOBAL = "trophyDesc";

// A collectible's key as a number: a number, or a text that reads wholly as one ("3", " 0x3 ").
// Any other key names no collectible (-1).
int32_t collectibleIndexOf(const Tovan2::LuaVar& key)
{
    if (key.isNumber())
        return key.toInt();
    if (!key.isString())
        return -1;
    const std::string text = key.toString();
    const char* start = text.c_str();
    char* end = nullptr;
    const double number = std::strtod(start, &end);
    // strtod skips leading spaces itself, so only trailing ones are left to pass over. The cast
    // keeps isspace defined for bytes above 127.
    while (end != start && std::isspace(static_cast<unsigned char>(*end)))
        ++end;
    // "3a" stops at the a and is refused, as is an empty text, where end never moves. strtod also
    // reads "inf" and "nan", which the last test turns away.
    if (end == start || *end != '\0' || !std::isfinite(number))
        return -1;
    return key.toInt();
}

Tovan2::LuaVar luaGlobal(const char* name)
{
    Tovan2::iEngineContext* context = Tovan2::getEngineContext();
    Tovan2::LuaState* host = context ? context->getLuaState() : nullptr;
    // The empty value fails the callers' isTable test, so they handle a missing interpreter and a
    // missing global alike.
    if (!host || !host->getInterpreter())
        return Tovan2::LuaVar();
    return host->getGlobals()[name].value();
}

std::shared_ptr<CareTrophyManager> makeTrophyManager()
{
    Tovan2::iEngineContext* context = Tovan2::getEngineContext();
    Tovan2::ObjectFactory* factory = context ? context->getObjectFactory() : nullptr;
    Tovan2::LuaVar description = luaGlobal(TROPHY_DESCRIPTION_GLOBAL);
    if (!factory || !description.isTable())
        return nullptr;
    // The cast gives null when the table describes an object of another class, and the profile
    // then runs without trophies.
    return std::dynamic_pointer_cast<CareTrophyManager>(factory->createObjectFromLua(description));
}

} // namespace

CarePlayer::CarePlayer(const Tovan2::UTF8String& name) : Player(name), m_trophyManager(makeTrophyManager())
{
    setLuaClass("CarePlayer");
    if (m_trophyManager)
        m_trophyManager->setProfile(this);
}

CarePlayer::~CarePlayer()
{
    // A script may still hold the manager; its checks must not read a profile that is gone.
    if (m_trophyManager)
        m_trophyManager->setProfile(nullptr);
}

CarePlayer* CarePlayer::getCurrent()
{
    // The profile is looked up on each call; a pointer kept from an earlier call may no longer be
    // the current player.
    iCurrentProfile* profiles = Tovan2::findService<iCurrentProfile>();
    return profiles ? profiles->getProfile() : nullptr;
}

ShiftStatistics& CarePlayer::getShiftStats(int32_t room, int32_t shift)
{
    // A wrong number lands on the nearest record: room 0 reads room 1. Callers that must notice a
    // wrong number use getShiftStatistics, which gives null instead.
    return m_shiftStats[std::clamp(room, 1, ROOM_COUNT) - 1][std::clamp(shift, 1, SHIFT_COUNT) - 1];
}

const ShiftStatistics& CarePlayer::getShiftStats(int32_t room, int32_t shift) const
{
    return m_shiftStats[std::clamp(room, 1, ROOM_COUNT) - 1][std::clamp(shift, 1, SHIFT_COUNT) - 1];
}

ShiftStatistics* CarePlayer::getShiftStatistics(int room, int shift)
{
    return inRange(room, ROOM_COUNT) && inRange(shift, SHIFT_COUNT) ? &getShiftStats(room, shift) : nullptr;
}

// Searches the script's table for the entry whose room and shift both match and returns its key:
// an entry [3] = {room = 2, shift = 5} gives 3 for room 2, shift 5. If two entries name the same
// shift, the one met first wins.
int32_t CarePlayer::getBrindleObjectIndex(int32_t room, int32_t shift)
{
    Tovan2::LuaVar levelDesc = luaGlobal("levelDesc");
    if (!levelDesc.isTable())
        return -1;
    Tovan2::LuaVar objects = levelDesc["brindleObjects"].value();
    if (!objects.isTable())
        return -1;
    for (auto entry = objects.begin(); entry != objects.end(); ++entry)
    {
        const Tovan2::LuaVar place = entry.value();
        if (place.isTable() && place["room"].value() == room && place["shift"].value() == shift)
            return collectibleIndexOf(entry.key());
    }
    return -1;
}

int32_t CarePlayer::getSpecialItemCount(int32_t room, int32_t shift) const
{
    return getBrindleObjectIndex(room, shift) >= 0 ? 1 : 0;
}

int32_t CarePlayer::getSpecialItemPoints(int32_t room, int32_t shift) const
{
    // A shift without an item yields -1, which hasFoundBrindleObject refuses, so it scores 0.
    return hasFoundBrindleObject(getBrindleObjectIndex(room, shift)) ? 1 : 0;
}

bool CarePlayer::hasFoundBrindleObject(int32_t index) const
{
    return inRange(index, BRINDLE_OBJECT_COUNT) && m_brindleObjectFlags[index - 1];
}

void CarePlayer::foundBrindleObject(int32_t index)
{
    // A repeated find returns here, so the trophy is awarded only by the find that completes the
    // set.
    if (!inRange(index, BRINDLE_OBJECT_COUNT) || m_brindleObjectFlags[index - 1])
        return;
    // The flag must be set before counting, or the last find would come out one short.
    m_brindleObjectFlags[index - 1] = true;
    if (getNumBrindleObjectsFound() == BRINDLE_OBJECT_COUNT && m_trophyManager)
        m_trophyManager->awardTrophy(ALL_BRINDLE_OBJECTS_TROPHY, 1);
}

int32_t CarePlayer::getNumBrindleObjectsFound() const
{
    return static_cast<int32_t>(std::count(m_brindleObjectFlags.begin(), m_brindleObjectFlags.end(), true));
}

void CarePlayer::foundGuineaPig()
{
    // getShiftStats clamps, so without this test a find made while room and shift are unset would
    // be recorded for room 1, shift 1.
    if (!inRange(getRoomId(), ROOM_COUNT) || !inRange(getShiftId(), SHIFT_COUNT))
        return;
    ShiftStatistics& shift = getShiftStats(getRoomId(), getShiftId());
    if (shift.foundGuineaPig)
        return;
    shift.foundGuineaPig = true;
    if (getNumGuineaPigsFound() == ROOM_COUNT * SHIFT_COUNT && m_trophyManager)
        m_trophyManager->awardTrophy(ALL_GUINEA_PIGS_TROPHY, 1);
}

int32_t CarePlayer::getNumGuineaPigsFound() const
{
    int32_t found = 0;
    for (const auto& room : m_shiftStats)
        for (const ShiftStatistics& shift : room)
            found += shift.foundGuineaPig ? 1 : 0;
    return found;
}

int32_t CarePlayer::getNumShiftsDoneOnLevel(int32_t room, int32_t level) const
{
    if (!inRange(room, ROOM_COUNT))
        return 0;
    const auto& shifts = m_shiftStats[room - 1];
    // A higher completed level includes the lower ones: shifts at 2, 0 and 1 give two for level 1.
    return static_cast<int32_t>(std::count_if(shifts.begin(), shifts.end(),
                                              [level](const ShiftStatistics& shift)
                                              { return shift.completedLevel >= level; }));
}

int32_t CarePlayer::getRoomCompletion(int32_t room) const
{
    if (!inRange(room, ROOM_COUNT))
        return 0;
    // Starts at the highest possible result and falls to the weakest shift: 2, 1, 2 gives 1, and
    // one shift at 0 makes the room 0.
    int32_t completion = 2;
    for (const ShiftStatistics& shift : m_shiftStats[room - 1])
        completion = std::min(completion, shift.completedLevel);
    return completion;
}

int32_t CarePlayer::getNumLevelsHighestGrade()
{
    // Counts for the profile chosen now, whichever object the call is made through.
    const CarePlayer* current = getCurrent();
    if (!current)
        return 0;
    int32_t best = 0;
    for (const auto& room : current->m_shiftStats)
        for (const ShiftStatistics& shift : room)
            best += shift.minigameGrade == 0 ? 1 : 0;
    return best;
}

int32_t CarePlayer::getNumMinigamesAtLevel(int32_t level) const
{
    return m_gameStats.getNumMinigamesAtLevel(level);
}

int32_t CarePlayer::getNumRoomsUpgraded() const
{
    return m_gameStats.getNumRoomsUpgraded();
}

bool CarePlayer::incMoney(int32_t amount)
{
    // Widening before the addition keeps the sum exact, so moveMoney judges the true result, not
    // an overflowed one.
    return moveMoney("incMoney", amount, int64_t(m_money) + amount);
}

bool CarePlayer::decMoney(int32_t amount)
{
    return moveMoney("decMoney", amount, int64_t(m_money) - amount);
}

bool CarePlayer::moveMoney(const char* call, int32_t amount, int64_t money)
{
    // A negative amount is refused because it would turn incMoney into a payment and decMoney into
    // a gain. With 30 in hand, decMoney(50) arrives as -20 and leaves the 30 untouched.
    if (amount < 0 || money < 0 || money > MAX_MONEY)
    {
        Tovan2::logFault("CarePlayer:%s: %d would take the money (%d) outside 0..%d; the money is kept\n",
                         call, amount, m_money, MAX_MONEY);
        return false;
    }
    m_money = static_cast<int32_t>(money);
    // Saving follows the assignment so that the list is written with the new amount; a refused
    // change saves nothing.
    savePlayerList();
    return true;
}

void CarePlayer::addPresent(const std::string& presentId)
{
    // A new id is created with count 0, so its first present makes it 1.
    int32_t& count = m_presents[presentId];
    count = saturatedCount(int64_t(count) + 1);
}

int32_t CarePlayer::getPresentsCount() const
{
    // The sum is 64 bits wide because two counts at the int limit already exceed 32; it is clamped
    // once, at the end.
    int64_t count = 0;
    for (const auto& present : m_presents)
        count += present.second;
    return saturatedCount(count);
}
