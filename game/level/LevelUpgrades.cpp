// The shop's upgrades as the level reads them from its description, and the stages the player bought.
#include "game/level/LevelUpgrades.h"

#include "engine/core/context/Services.h"
#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/lua/LuaVar.h"
#include "engine/core/system/Log.h"
#include "engine/core/system/LogName.h"
#include "game/progress/PlayerQueries.h"

#include <algorithm>

namespace
{

// When an id is listed twice, the first entry wins. The pointer leads into the vector, so it is
// stale once the vector grows.
const Upgrade* firstUpgradeOf(const std::vector<Upgrade>& upgrades, const std::string& objectId)
{
    for (const Upgrade& upgrade : upgrades)
    {
        if (upgrade.objectId == objectId)
            return &upgrade;
    }
    return nullptr;
}

// A recommendation as text: numbers as Lua writes them, other values empty.
std::string recommendationText(const Tovan2::LuaVar& value)
{
    if (value.isString() || value.isNumber())
        return value.toString();
    return std::string();
}

} // namespace

// The order matters: readUpgrades marks each level as recommended from the ids readRecommended has
// just gathered.
void LevelUpgrades::read(const Tovan2::LuaVar& description)
{
    readRecommended(description);
    readUpgrades(description);
}

void LevelUpgrades::readRecommended(const Tovan2::LuaVar& description)
{
    Tovan2::LuaVar recommended = description["recommendedUpgrades"];
    if (!recommended.isTable())
        return;
    iPlayerQueries* player = Tovan2::findService<iPlayerQueries>();
    if (!player || !player->hasCurrentPlayer())
    {
        Tovan2::logPrintf("Level: no current player; the recommended upgrades are not read\n");
        return;
    }
    // The shift id is used as the list index as it is, without the + 1 that difficulties get in
    // Level::getDifficultySetting.
    Tovan2::LuaVar forShift = recommended.getAt(player->getShiftId());
    for (Tovan2::LuaTableIterator it(forShift); !it.atEnd(); ++it)
        m_recommendedUpgrades.push_back(recommendationText(it.value()));
}

// Answers a count of stages, not a level number: LevelValues::applyUpgrades applies level n once
// the count reaches n + 1, so a count of 2 covers levels 0 and 1.
int LevelUpgrades::boughtUpgradeLevel(const std::string& objectId) const
{
    iPlayerQueries* player = Tovan2::findService<iPlayerQueries>();
    if (!player || !player->hasCurrentPlayer())
        return 0;
    // Room -1 stands in when no room query was given. An id without an upgrade in the list skips
    // the check below, and the player's count is returned unchanged.
    const int level = player->upgradeLevel(objectId, m_roomId ? m_roomId() : -1);
    // The bought count runs to one past the item's last stage (every stage applied); any other count
    // can only come from an edited profile, and counts as nothing bought.
    if (firstUpgradeOf(m_upgrades, objectId) && (level < 0 || level > getMaxUpgradeLevel(objectId) + 1))
    {
        Tovan2::logPrintf("The profile holds %d bought stages of the upgrade \"%s\", which has not so many; "
                          "they are ignored.\n",
                          level, Tovan2::logName(objectId).c_str());
        // With levels 0 to 2, counts 0 to 3 are accepted, and a 4 falls back to 0. An item without
        // a level 0 falls back to 1 instead: with levels 1 and 2, that is its first level.
        return hasUpgrade(objectId) ? 0 : 1;
    }
    return level;
}

void LevelUpgrades::readUpgrades(const Tovan2::LuaVar& description)
{
    Tovan2::LuaVar upgrades = description["upgrades"];
    if (!upgrades.isTable())
        return;
    Tovan2::LuaVar list = upgrades["ups"];
    // The length is held at 0 or above, since a negative one would turn into a huge size_t.
    m_upgrades.reserve(m_upgrades.size() + static_cast<size_t>(std::max(0, list.length())));
    for (Tovan2::LuaTableIterator entry(list); !entry.atEnd(); ++entry)
    {
        const Tovan2::LuaVar& upgradeDescription = entry.value();
        Upgrade upgrade;
        // The key is read exactly as spelt here and in LevelValues::applyUpgrades; descriptions
        // must use the same spelling, and the two places must change together.
        upgrade.objectId = Tovan2::LuaVar(upgradeDescription["ojectId"]).toString();
        // Worked out once per upgrade, then copied into each of its levels. An empty
        // recommendation list leaves it false.
        bool recommended = false;
        for (const std::string& id : m_recommendedUpgrades)
            recommended = recommended || id == upgrade.objectId;
        for (Tovan2::LuaTableIterator level(upgradeDescription["levels"]); !level.atEnd(); ++level)
        {
            const Tovan2::LuaVar& levelDescription = level.value();
            UpgradeLevel read;
            levelDescription.readInt("level", read.level);
            levelDescription.readInt("price", read.price);
            levelDescription.readString("text", read.text);
            levelDescription.readString("header", read.header);
            levelDescription.readString("image", read.image);
            // Each level carries its own copy of the mark, so clearing it on one level leaves the
            // others marked.
            read.recommended = recommended;
            upgrade.levels.push_back(read);
        }
        m_upgrades.push_back(std::move(upgrade));
    }
}

bool LevelUpgrades::hasUpgrade(const std::string& objectId) const
{
    const Upgrade* upgrade = firstUpgradeOf(m_upgrades, objectId);
    if (!upgrade)
        return false;
    // The whole list is searched, so level 0 need not come first.
    for (const UpgradeLevel& level : upgrade->levels)
    {
        if (level.level == 0)
            return true;
    }
    return false;
}

int LevelUpgrades::getMaxUpgradeLevel(const std::string& objectId) const
{
    const Upgrade* upgrade = firstUpgradeOf(m_upgrades, objectId);
    if (!upgrade || upgrade->levels.empty())
        return 0;
    // This is the level listed last, not the highest number found, so descriptions must list
    // levels in ascending order for the limit in boughtUpgradeLevel to hold.
    return upgrade->levels.back().level;
}

const UpgradeLevel* LevelUpgrades::findUpgradeLevel(const std::string& objectId) const
{
    const Upgrade* upgrade = firstUpgradeOf(m_upgrades, objectId);
    // Stays 0 for an unknown id, which then borrows the first upgrade in the list; the player's
    // purchases are asked only for a known id.
    int wanted = 0;
    if (upgrade)
        wanted = boughtUpgradeLevel(objectId);
    else if (!m_upgrades.empty())
        upgrade = &m_upgrades.front();
    if (!upgrade || upgrade->levels.empty())
        return nullptr;
    for (const UpgradeLevel& level : upgrade->levels)
    {
        if (level.level == wanted)
            return &level;
    }
    // Reached when no level has the wanted number: with levels 0 to 2 all bought, the count is 3
    // and the first level is the answer.
    return &upgrade->levels.front();
}
