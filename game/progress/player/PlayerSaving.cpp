// The Player keys of a saved profile node: written in a fixed order, read back with every value
// checked, since the player list is a file anyone can edit.
#include "game/progress/PlayerQueries.h"
#include "game/progress/player/Player.h"
#include "game/progress/player/ProfileValues.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <memory>

namespace
{

// Saving and loading share these names. A changed name makes the lists of existing profiles read
// as absent, which for the upgrades means an empty map.
constexpr const char* UPGRADES_KEY = "unlocked_upgrades";
constexpr const char* DONT_SHOW_KEY = "dont_show_hints";
constexpr const char* NEVER_SHOW_KEY = "never_show_hints";
constexpr const char* UPGRADE_VALUE_KEY = "value";
// The story's positions: 1 to 25 by room and shift, 0 before the first, 26 past the last.
constexpr int32_t LAST_LEVEL_ID = Player::ROOM_COUNT * Player::SHIFT_COUNT + 1;

// The leading decimal digits of the text; 0 when there are none.
int32_t leadingNumber(const std::string& text)
{
    // The test against 1000000 comes before the multiplication, so the result stays below 10000010
    // and fits the int32_t returned. "3abc" gives 3, "abc" gives 0, and "99999999" stops after
    // seven digits at 9999999.
    int64_t number = 0;
    for (char c : text)
    {
        // isdigit is undefined for negative values, which a plain char can hold for bytes above
        // 0x7F; hence the cast.
        if (!std::isdigit(static_cast<unsigned char>(c)) || number > 1000000)
            break;
        number = number * 10 + (c - '0');
    }
    return static_cast<int32_t>(number);
}

void addInt(Tovan2::PropertyNode& node, const std::string& key, int32_t value)
{
    node.add(new Tovan2::PropertyValue(key, value, true));
}

void saveHints(Tovan2::PropertyNode& node, const std::string& key, const Tovan2::ROVodiru<int32_t>& hints)
{
    // The entries carry an empty name because loadHints finds them by position, not by key.
    Tovan2::PropertyVectorPtr list = node.addVector(key);
    for (int32_t id : hints)
        list->add(new Tovan2::PropertyValue(std::string(), id, true));
}

// Merges the stored ids into hints. Each bad entry is skipped by itself, so one damaged id does
// not cost the player the others. A missing key changes nothing and is no damage.
void loadHints(const Tovan2::PropertyNode& node, const std::string& key, Tovan2::ROVodiru<int32_t>& hints,
               int32_t& damage)
{
    Tovan2::PropertyVectorPtr list = profile::vectorOf(node, key, damage);
    if (!list)
        return;
    // At most MAX_LIST_ENTRIES are looked at, which also bounds the linear duplicate search below.
    const int32_t count = profile::readableCount(*list, profile::MAX_LIST_ENTRIES, key, damage);
    for (int32_t i = 0; i < count; ++i)
    {
        Tovan2::PropertyValuePtr value = profile::valueAt(*list, i);
        if (!value)
        {
            profile::logDamage("an entry of \"" + key + "\" is no value", damage);
            continue;
        }
        // Text read as hint 0 would hide a hint the player never turned off.
        int32_t id = 0;
        if (!profile::checkedInt("an entry of \"" + key + "\"", value->getText(), 0, INT32_MAX,
                                 profile::OutOfRange::Refused, "it is left out", id, damage))
            continue;
        // An id that is already there is dropped silently; a repeat does not count as damage.
        if (std::find(hints.begin(), hints.end(), id) == hints.end())
            hints.pushBack(id);
    }
}

} // namespace

void Player::loadFromProperties(const Tovan2::PropertyNode& node)
{
    // The count starts over for this load. The helpers that loadPlayerKeys calls only add to it,
    // so without the reset the damage of an earlier load would still show.
    m_loadDamage = 0;
    AbstractPlayer::loadFromProperties(node);
    loadPlayerKeys(node);
}

void Player::saveToProperties(Tovan2::PropertyNode& node) const
{
    AbstractPlayer::saveToProperties(node);
    // Set after the base has written its part, so "Player" is the type that stands whatever the
    // base put there.
    node.setType("Player");
    savePlayerKeys(node);
}

void Player::savePlayerKeys(Tovan2::PropertyNode& node) const
{
    // The upgrades nest three deep: the list, a node per room named by its number, and in it a
    // node per object named by its id. Stage 1 of object "sofa" in room 2 becomes node "2" holding
    // node "sofa" with "value" 1. loadUpgrades relies on this same shape.
    Tovan2::PropertyVectorPtr rooms = node.addVector(UPGRADES_KEY);
    for (const auto& [room, upgrades] : m_unlockedUpgrades)
    {
        Tovan2::PropertyNodePtr roomNode = rooms->addNode(std::to_string(room), "Room");
        for (const auto& [objectId, level] : upgrades)
            addInt(*roomNode->addNode(objectId, "Upgrade"), UPGRADE_VALUE_KEY, level);
    }
    saveHints(node, DONT_SHOW_KEY, m_dontShowHints);
    saveHints(node, NEVER_SHOW_KEY, m_neverShowHints);
    addInt(node, "unlockedRoom", m_unlockedRoom);
    addInt(node, "unlockedShift", m_unlockedShift);
    addInt(node, "roomId", m_roomId);
    addInt(node, "shiftId", m_shiftId);
    addInt(node, "levelId", m_levelId);
    node.add(new Tovan2::PropertyValue("levelFile", m_levelFile, true));
    node.addBool("showHints", m_showHints);
    addInt(node, "losingStreak", m_losingStreak);
    addInt(node, "difficulty", m_difficulty);
}

void Player::loadUpgrades(const Tovan2::PropertyNode& node)
{
    // Cleared before the key is looked up, so a profile without the list ends up with no upgrades.
    // The plain numbers differ: a missing key leaves them as they are.
    m_unlockedUpgrades.clear();
    Tovan2::PropertyVectorPtr rooms = profile::vectorOf(node, UPGRADES_KEY, m_loadDamage);
    if (!rooms)
        return;
    // One more than the rooms of the story, because the trophy counters are stored as a room of
    // their own under TROPHY_COUNTER_ROOM.
    const int32_t count = profile::readableCount(*rooms, ROOM_COUNT + 1, UPGRADES_KEY, m_loadDamage);
    for (int32_t i = 0; i < count; ++i)
    {
        Tovan2::PropertyNodePtr roomNode = rooms->getNode(i);
        // The 0 for a missing node is only a placeholder; the separate test of roomNode below
        // refuses it whatever number TROPHY_COUNTER_ROOM has.
        const int32_t room = roomNode ? leadingNumber(roomNode->getName()) : 0;
        if (!roomNode || !(room == TROPHY_COUNTER_ROOM || (room >= 1 && room <= ROOM_COUNT)))
        {
            profile::logDamage("an entry of \"" + std::string(UPGRADES_KEY) + "\" names no room",
                               m_loadDamage);
            continue;
        }
        const Tovan2::ROVodiru<Tovan2::PropertyPtr>& upgrades = roomNode->getChildren();
        const int32_t upgradeCount = std::min(upgrades.size(), profile::MAX_LIST_ENTRIES);
        // The surplus is reported once for the room, not per entry: with 1200 children the first
        // 1000 are read and the damage grows by one.
        if (size_t(upgrades.size()) + roomNode->getEntriesLeftUnread() > size_t(upgradeCount))
            profile::logDamage("room " + std::to_string(room) + " holds too many upgrades", m_loadDamage);
        for (int32_t k = 0; k < upgradeCount; ++k)
        {
            auto upgrade = std::dynamic_pointer_cast<Tovan2::PropertyNode>(upgrades[k]);
            int32_t level = -1;
            // This read only asks whether a value is there. The number it yields is thrown away,
            // since toInt does not tell a real 0 from text that is no number; the checked read
            // below decides.
            if (!upgrade || !profile::readInt(*upgrade, UPGRADE_VALUE_KEY, level))
            {
                profile::logDamage("an upgrade of room " + std::to_string(room) + " has no level",
                                   m_loadDamage);
                continue;
            }
            // Stages count from 0, and so do the trophy checks' counters kept as upgrades; whether
            // a stage is one of its item's the level tells. A negative one is left out, not raised.
            level = -1;
            // The range is all of int32_t so that a negative stage arrives unchanged and can be
            // logged as it stood: "-3" stays -3 and is dropped below, where a lower end of 0 would
            // have turned it into a valid stage 0. Text that is no whole number leaves the -1 and
            // is dropped as well.
            profile::readCheckedInt(*upgrade, UPGRADE_VALUE_KEY, INT32_MIN, INT32_MAX, level, m_loadDamage);
            if (level < 0)
            {
                profile::logDamage("the upgrade \"" + upgrade->getName() + "\" of room " +
                                       std::to_string(room) + " is at stage " + std::to_string(level),
                                   m_loadDamage);
                continue;
            }
            // A room or an object listed twice is merged, and the later stage replaces the earlier
            // one.
            m_unlockedUpgrades[room][upgrade->getName()] = level;
        }
    }
}

void Player::loadPlayerKeys(const Tovan2::PropertyNode& node)
{
    loadUpgrades(node);
    loadHints(node, DONT_SHOW_KEY, m_dontShowHints, m_loadDamage);
    loadHints(node, NEVER_SHOW_KEY, m_neverShowHints, m_loadDamage);
    // A number outside the range moves to the nearest end, so 0 becomes room 1 and anything above
    // ROOM_COUNT becomes the last room. Text that is no whole number keeps the present value.
    profile::readCheckedInt(node, "unlockedRoom", 1, ROOM_COUNT, m_unlockedRoom, m_loadDamage);
    profile::readCheckedInt(node, "unlockedShift", 1, SHIFT_COUNT, m_unlockedShift, m_loadDamage);
    // -1 is "not set"; any other number must name a room or shift.
    const auto readChoice = [&node, this](const char* key, int32_t count, int32_t& target)
    {
        // "-1" has to be caught before the range check, which starts at 1 and would turn "not set"
        // into room or shift 1. The comparison is on the exact text; "-2" does go through the
        // check and becomes 1, counted as damage.
        Tovan2::PropertyValuePtr value = profile::valueOf(node, key);
        if (value && value->getText() == "-1")
            target = -1;
        else
            profile::readCheckedInt(node, key, 1, count, target, m_loadDamage);
    };
    readChoice("roomId", ROOM_COUNT, m_roomId);
    readChoice("shiftId", SHIFT_COUNT, m_shiftId);
    // A story position outside the story is no place in it: "not known" lets the next step take it
    // from the room and shift.
    if (Tovan2::PropertyValuePtr levelId = profile::valueOf(node, "levelId"))
    {
        // checkedInt is called directly because readIntInRange would keep the old position on a
        // refusal, while here -1 must replace it. With the last position at 26, "27" is refused
        // and gives -1; a stored "-1" is accepted as it is.
        if (!profile::checkedInt("\"levelId\"", levelId->getText(), -1, LAST_LEVEL_ID,
                                 profile::OutOfRange::Refused, "-1 (not known) is taken", m_levelId,
                                 m_loadDamage))
            m_levelId = -1;
    }
    profile::readCheckedInt(node, "losingStreak", 0, INT32_MAX, m_losingStreak, m_loadDamage);
    // The stored difficulty is an index, so the highest one allowed is one below the count.
    profile::readCheckedInt(node, "difficulty", 0, iPlayerQueries::DIFFICULTY_COUNT - 1, m_difficulty,
                            m_loadDamage);
    profile::readText(node, "levelFile", m_levelFile);
    profile::readBool(node, "showHints", m_showHints);
}
