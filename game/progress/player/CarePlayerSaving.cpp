// The game profile's keys of a saved profile node, after the Player keys: money, presents,
// trophies, the notices shown once, the lifetime statistics, the 25 shift records and the
// collectibles. Reading checks kinds and sizes; what it leaves out is logged.
#include "game/progress/player/CarePlayer.h"
#include "game/progress/player/ProfileValues.h"
#include "game/progress/trophies/CareTrophyManager.h"

#include <algorithm>
#include <cstdint>
#include <memory>

namespace
{

// Saving and loading both go through these constants, so after a change of spelling here, profiles
// written with the old one no longer give that part back.
constexpr const char* PRESENTS_KEY = "presents";
constexpr const char* TROPHIES_KEY = "trophy_manager";
constexpr const char* TUTORIALS_KEY = "mgTutStat";
constexpr const char* SPARKLES_KEY = "seenSparkles";
constexpr const char* UNLOCK_DIALOGS_KEY = "seenUnlockDialog";
constexpr const char* SHIFTS_KEY = "shiftStats";
constexpr const char* COLLECTIBLES_KEY = "br";
constexpr const char* VALUE_KEY = "value";

// The record reads what it has and reports each key it lacks; the profile notes the file as damaged.
bool isWholeShiftRecord(const Tovan2::PropertyNode& record)
{
    // Only the presence of the keys counts here, not what they hold.
    for (const char* key :
         {"foundGuineaPig", "highestHeartScore", "minigameGrade", "numTimedShiftFinished", "completedLevel"})
        if (!record.getValue(key))
            return false;
    return true;
}

// An empty set still leaves an empty list under its key. The set hands out its names in sorted
// order, so the same notices give the same list.
void saveNames(Tovan2::PropertyNode& node, const std::string& key, const CarePlayer::StringSet& names)
{
    Tovan2::PropertyVectorPtr list = node.addVector(key);
    for (const std::string& name : names)
        list->add(new Tovan2::PropertyValue(std::string(), name));
}

// Names are added to what the set already holds, since nothing is cleared here, and a name listed
// twice ends up in the set once. An entry that is no value is reported and skipped; the names
// after it are still read.
void loadNames(const Tovan2::PropertyNode& node, const std::string& key, CarePlayer::StringSet& names,
               int32_t& damage)
{
    Tovan2::PropertyVectorPtr list = profile::vectorOf(node, key, damage);
    if (!list)
        return;
    const int32_t count = profile::readableCount(*list, profile::MAX_LIST_ENTRIES, key, damage);
    for (int32_t i = 0; i < count; ++i)
    {
        if (Tovan2::PropertyValuePtr value = profile::valueAt(*list, i))
            names.insert(value->getText());
        else
            profile::logDamage("an entry of \"" + key + "\" is no value", damage);
    }
}

} // namespace

void CarePlayer::loadFromProperties(const Tovan2::PropertyNode& node)
{
    // The Player keys and the keys of this profile lie side by side in one node, so a key added to
    // either half must not repeat one of the other.
    Player::loadFromProperties(node);
    loadCareKeys(node);
}

void CarePlayer::saveToProperties(Tovan2::PropertyNode& node) const
{
    Player::saveToProperties(node);
    // This has to follow the Player part, which sets the type to "Player". The player manager goes
    // by the type when it makes the profile again, so the other order would bring back the wrong
    // class.
    node.setType("CarePlayer");
    saveCareKeys(node);
}

void CarePlayer::saveCareKeys(Tovan2::PropertyNode& node) const
{
    node.add(new Tovan2::PropertyValue("money", m_money));
    Tovan2::PropertyVectorPtr presents = node.addVector(PRESENTS_KEY);
    // Each present becomes one node named by its id with the count inside: a present received
    // three times is a single node whose "value" is 3.
    for (const auto& [id, count] : m_presents)
        presents->addNode(id, "Present")->add(new Tovan2::PropertyValue(VALUE_KEY, count, true));
    // Without a manager the trophies kept from loading go back as they were. A clone is added, so
    // the profile still holds its own copy for the next save. With neither, an empty node keeps
    // the key in place.
    if (m_trophyManager)
        m_trophyManager->writeTrophies(node.addNode(TROPHIES_KEY, "TrophyManager"));
    else if (m_unreadTrophies)
        node.add(m_unreadTrophies->clone());
    else
        node.addNode(TROPHIES_KEY, "TrophyManager");
    saveNames(node, TUTORIALS_KEY, m_mgTutStat);
    saveNames(node, SPARKLES_KEY, m_seenSparkles);
    saveNames(node, UNLOCK_DIALOGS_KEY, m_seenUnlockDialog);
    m_gameStats.save(node);
    saveShiftStats(node);
    // The flags are told apart by position alone, so those not found are written as well.
    Tovan2::PropertyVectorPtr collectibles = node.addVector(COLLECTIBLES_KEY);
    for (bool found : m_brindleObjectFlags)
        collectibles->addBool(found);
}

void CarePlayer::saveShiftStats(Tovan2::PropertyNode& node) const
{
    // Position alone tells rooms and shifts apart: m_shiftStats[1][2] becomes the third record of
    // the second list. Untouched records are written too, or the later ones would move to another
    // shift.
    Tovan2::PropertyVectorPtr rooms = node.addVector(SHIFTS_KEY);
    for (const auto& room : m_shiftStats)
    {
        Tovan2::PropertyVectorPtr shifts = rooms->addVector(std::string());
        for (const ShiftStatistics& shift : room)
            shift.save(*shifts->addNode(std::string(), "Data"));
    }
}

void CarePlayer::loadCareKeys(const Tovan2::PropertyNode& node)
{
    // This is the range incMoney and decMoney keep, as MAX_MONEY is INT32_MAX.
    profile::readCheckedInt(node, "money", 0, INT32_MAX, m_money, m_loadDamage);

    // Cleared before the list is looked up, so a node without presents leaves none from an earlier
    // load.
    m_presents.clear();
    if (Tovan2::PropertyVectorPtr presents = profile::vectorOf(node, PRESENTS_KEY, m_loadDamage))
    {
        const int32_t count =
            profile::readableCount(*presents, profile::MAX_LIST_ENTRIES, PRESENTS_KEY, m_loadDamage);
        for (int32_t i = 0; i < count; ++i)
        {
            Tovan2::PropertyNodePtr present = presents->getNode(i);
            // An entry that is no node and a node without a value both end as null here and are
            // reported alike.
            Tovan2::PropertyValuePtr stored = present ? profile::valueOf(*present, VALUE_KEY) : nullptr;
            if (!stored)
            {
                profile::logDamage("an entry of \"presents\" has no count", m_loadDamage);
                continue;
            }
            // A present is listed once it was received; a count below one is no present at all.
            int32_t received = 0;
            // A count of 0 is left out, a count of 1 is kept. If an id comes twice, the later
            // count replaces the earlier one: 2 and then 5 gives 5, not 7.
            if (profile::checkedInt("the count of the present \"" + profile::shownValue(present->getName()) +
                                        "\"",
                                    stored->getText(), 1, INT32_MAX, profile::OutOfRange::Refused,
                                    "the present is left out", received, m_loadDamage))
                m_presents[present->getName()] = received;
        }
    }

    // Dropped first, or a node without trophies would later be saved with those of the profile
    // loaded before it.
    m_unreadTrophies.reset();
    if (Tovan2::PropertyNodePtr trophies = node.getNode(TROPHIES_KEY))
    {
        if (m_trophyManager)
        {
            m_loadDamage += m_trophyManager->readTrophies(trophies);
        }
        else
        {
            // Without a manager the trophies cannot be read: they are kept as saved and written
            // back untouched. The file is noted as damaged unless there was nothing to lose.
            m_unreadTrophies = std::dynamic_pointer_cast<Tovan2::PropertyNode>(trophies->clone());
            // The empty node that saveCareKeys writes when it has no trophies passes here without
            // counting as damage.
            if (trophies->getChildren().size() > 0)
                profile::logDamage("its trophies cannot be read: \"trophyDesc\" describes no trophy manager",
                                   m_loadDamage);
        }
    }
    else if (node.hasProperty(TROPHIES_KEY))
    {
        // Reached when the key exists but holds something other than a node. A key that is absent
        // altogether is not damage.
        profile::logDamage("\"trophy_manager\" is no node", m_loadDamage);
    }

    loadNames(node, TUTORIALS_KEY, m_mgTutStat, m_loadDamage);
    // Read back whenever saved, so that a decoration sparkles once per player, not once per run.
    loadNames(node, SPARKLES_KEY, m_seenSparkles, m_loadDamage);
    loadNames(node, UNLOCK_DIALOGS_KEY, m_seenUnlockDialog, m_loadDamage);
    m_loadDamage += m_gameStats.load(node);
    loadShiftStats(node);

    if (Tovan2::PropertyVectorPtr collectibles = profile::vectorOf(node, COLLECTIBLES_KEY, m_loadDamage))
    {
        // The limit keeps the writes inside the flag array. A shorter list leaves the remaining
        // flags as they are: seven entries set flags 0 to 6 and do not touch 7 to 9.
        const int32_t count = std::min(collectibles->size(), BRINDLE_OBJECT_COUNT);
        for (int32_t k = 0; k < count; ++k)
        {
            // The flag is set directly and not through foundBrindleObject, which could award the
            // trophy while the profile is still being read.
            if (Tovan2::PropertyValuePtr flag = profile::valueAt(*collectibles, k))
                m_brindleObjectFlags[k] = Tovan2::propertyIsTrue(*flag);
            else
                profile::logDamage("an entry of \"br\" is no value", m_loadDamage);
        }
    }
}

void CarePlayer::loadShiftStats(const Tovan2::PropertyNode& node)
{
    Tovan2::PropertyVectorPtr rooms = profile::vectorOf(node, SHIFTS_KEY, m_loadDamage);
    if (!rooms)
        return;
    // Both limits keep the indexes inside m_shiftStats. A row or record of the wrong kind is
    // skipped without moving the others, so the list at index 2 still fills m_shiftStats[2] when
    // the one at index 1 is unusable.
    const int32_t roomCount = std::min(rooms->size(), ROOM_COUNT);
    for (int32_t r = 0; r < roomCount; ++r)
    {
        Tovan2::PropertyVectorPtr shifts = rooms->getVector(r);
        if (!shifts)
        {
            profile::logDamage("a row of \"shiftStats\" is no list", m_loadDamage);
            continue;
        }
        const int32_t shiftCount = std::min(shifts->size(), SHIFT_COUNT);
        for (int32_t s = 0; s < shiftCount; ++s)
        {
            if (Tovan2::PropertyNodePtr record = shifts->getNode(s))
            {
                // A record that lacks keys is still loaded for the values it does have.
                if (!isWholeShiftRecord(*record))
                    profile::logDamage("a record of \"shiftStats\" lacks values", m_loadDamage);
                m_loadDamage += m_shiftStats[r][s].load(*record);
            }
            else
                profile::logDamage("a record of \"shiftStats\" is no node", m_loadDamage);
        }
    }
}
