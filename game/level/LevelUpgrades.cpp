// The shop's upgrades as the level reads them, the modifiers the bought levels put in place, and
// the game's rule for tunable numbers: a base value, times the multipliers, plus the adders.
#include "engine/core/context/Services.h"
#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/lua/LuaVar.h"
#include "engine/core/system/Log.h"
#include "game/level/Level.h"
#include "game/progress/PlayerQueries.h"
#include "game/world/objects/Object.h"
#include "game/world/sprite/SpriteExt.h"

#include <cmath>
#include <cstdlib>

namespace
{

// table[tableName][name] when it is a number.
bool readTableNumber(const Tovan2::LuaVar& table, const char* tableName, const std::string& name, float& out)
{
    Tovan2::LuaVar inner = table[tableName];
    if (!inner.isTable())
        return false;
    Tovan2::LuaVar value = inner[name];
    if (!value.isNumber())
        return false;
    out = static_cast<float>(value.toNumber());
    return true;
}

// A modifier entry's number: the entry, or its "value" when it is a table; numbers and numeric
// texts count, anything else is 0. False when the entry is nil or false (no modifier).
bool readModifier(const Tovan2::LuaVar& table, const char* tableName, const std::string& name, float& out)
{
    Tovan2::LuaVar inner = table[tableName];
    if (!inner.isTable())
        return false;
    Tovan2::LuaVar entry = inner[name];
    if (!entry.toBool())
        return false;
    if (entry.isTable())
        entry = entry["value"];
    // Lua's own conversion: numbers, and texts that read as numbers.
    out = (entry.isNumber() || entry.isString()) ? static_cast<float>(entry.toNumber()) : 0.0f;
    return true;
}

const Upgrade* firstUpgradeOf(const std::vector<Upgrade>& upgrades, const std::string& objectId)
{
    for (const Upgrade& upgrade : upgrades)
    {
        if (upgrade.objectId == objectId)
            return &upgrade;
    }
    return nullptr;
}

} // namespace

int Level::boughtUpgradeLevel(const std::string& objectId) const
{
    iPlayerQueries* player = Tovan2::findService<iPlayerQueries>();
    if (!player || !player->hasCurrentPlayer())
        return 0;
    const int level = player->upgradeLevel(objectId, m_layoutId);
    // The bought count runs to one past the item's last stage (every stage applied); any other count
    // can only come from an edited profile, and counts as nothing bought.
    if (firstUpgradeOf(m_upgrades, objectId) && (level < 0 || level > getMaxUpgradeLevel(objectId) + 1))
    {
        Tovan2::logPrintf("The profile holds %d bought stages of the upgrade \"%s\", which has not so many; "
                          "they are ignored.\n",
                          level, objectId.c_str());
        return hasUpgrade(objectId) ? 0 : 1;
    }
    return level;
}

void Level::readUpgrades(const Tovan2::LuaVar& description)
{
    Tovan2::LuaVar upgrades = description["upgrades"];
    if (!upgrades.isTable())
        return;
    Tovan2::LuaVar list = upgrades["ups"];
    m_upgrades.reserve(m_upgrades.size() + static_cast<size_t>(std::max(0, list.length())));
    for (Tovan2::LuaTableIterator entry(list); !entry.atEnd(); ++entry)
    {
        const Tovan2::LuaVar& upgradeDescription = entry.value();
        Upgrade upgrade;
        upgrade.objectId = Tovan2::LuaVar(upgradeDescription["ojectId"]).toString();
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
            read.recommended = recommended;
            upgrade.levels.push_back(read);
        }
        m_upgrades.push_back(std::move(upgrade));
    }
}

bool Level::hasUpgrade(const std::string& objectId) const
{
    const Upgrade* upgrade = firstUpgradeOf(m_upgrades, objectId);
    if (!upgrade)
        return false;
    for (const UpgradeLevel& level : upgrade->levels)
    {
        if (level.level == 0)
            return true;
    }
    return false;
}

int Level::getMaxUpgradeLevel(const std::string& objectId) const
{
    const Upgrade* upgrade = firstUpgradeOf(m_upgrades, objectId);
    if (!upgrade || upgrade->levels.empty())
        return 0;
    return upgrade->levels.back().level;
}

const UpgradeLevel* Level::findUpgradeLevel(const std::string& objectId) const
{
    const Upgrade* upgrade = firstUpgradeOf(m_upgrades, objectId);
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
    return &upgrade->levels.front();
}

void Level::applyUpgrades(const Tovan2::LuaVar& description)
{
    Tovan2::LuaVar upgrades = description["upgrades"];
    if (upgrades.isTable())
    {
        for (Tovan2::LuaTableIterator entry(upgrades["ups"]); !entry.atEnd(); ++entry)
        {
            const std::string objectId = Tovan2::LuaVar(entry.value()["ojectId"]).toString();
            const int bought = boughtUpgradeLevel(objectId);
            for (Tovan2::LuaTableIterator level(entry.value()["levels"]); !level.atEnd(); ++level)
            {
                int number = 0;
                level.value().readInt("level", number);
                if (bought < number + 1)
                    continue;
                applyValueMultipliers(objectId, level.value()["valueMultipliers"]);
                applyValueAdders(objectId, level.value()["valueAdders"]);
            }
        }
    }
    Tovan2::LuaVar objectValues = description["objectValues"];
    if (objectValues.isTable())
    {
        applyValueMultipliers(std::string(), objectValues["valueMultipliers"]);
        applyValueAdders(std::string(), objectValues["valueAdders"]);
    }
}

void Level::applyValueMultipliers(const std::string& objectId, const Tovan2::LuaVar& list)
{
    applyModifiers(objectId, list, "valueMultipliers", true);
}

void Level::applyValueAdders(const std::string& objectId, const Tovan2::LuaVar& list)
{
    applyModifiers(objectId, list, "valueAdders", false);
}

void Level::applyModifiers(const std::string& objectId, const Tovan2::LuaVar& list, const char* tableName,
                           bool multiply)
{
    if (!list.toBool())
        return;
    for (Tovan2::LuaTableIterator entry(list); !entry.atEnd(); ++entry)
    {
        const Tovan2::LuaVar& modifier = entry.value();
        Tovan2::LuaVar target = getLuaTable();
        std::string objectName;
        if (modifier.readString("object", objectName))
        {
            if (objectName == "self")
                objectName = objectId;
            if (Object* object = findObject(objectName))
                target = object->getLuaTable();
        }
        Tovan2::LuaVar id = modifier["id"];
        // A modifier without an id names no value.
        if (id.isNil())
            continue;
        Tovan2::LuaVar values = target[tableName];
        float current = multiply ? 1.0f : 0.0f;
        if (values.toBool())
        {
            Tovan2::LuaVar known = values[id];
            if (known.isNumber())
                current = static_cast<float>(known.toNumber());
        }
        if (!values.isTable())
        {
            values = Tovan2::LuaVar::newTable(target.getHost());
            target[tableName] = values;
        }
        const float value = static_cast<float>(Tovan2::LuaVar(modifier["value"]).toNumber());
        values[id] = static_cast<double>(multiply ? value * current : value + current);
    }
}

bool Level::isReadingOwnField(const SpriteExt* object, const std::string& name) const
{
    for (const auto& read : m_ownFieldReads)
        if (read.first == object && read.second == name)
            return true;
    return false;
}

float Level::calcValue(const std::string& name, float defaultValue, SpriteExt* object)
{
    // A property whose getter asks this very value (a character's "walkSpeed") is read below as
    // the object's own field; asked again from within that read, the value is the caller's plain
    // default, so that it neither asks without end nor takes the modifiers twice.
    if (object && isReadingOwnField(object, name))
        return defaultValue;
    Tovan2::LuaVar objectTable = object ? object->getLuaTable() : Tovan2::LuaVar();
    const Tovan2::LuaVar& levelTable = getLuaTable();
    float result = defaultValue;
    bool found = object && readTableNumber(objectTable, "values", name, result);
    if (!found && object)
    {
        // Ordinary indexing: the object's native properties count too.
        m_ownFieldReads.emplace_back(object, name);
        Tovan2::LuaVar own = objectTable[name];
        m_ownFieldReads.pop_back();
        found = own.isNumber();
        if (found)
            result = static_cast<float>(own.toNumber());
    }
    if (!found)
        readTableNumber(levelTable, "values", name, result);

    float modifier = 0.0f;
    if (object && readModifier(objectTable, "valueMultipliers", name, modifier))
        result *= modifier;
    if (readModifier(levelTable, "valueMultipliers", name, modifier))
        result *= modifier;
    if (object && readModifier(objectTable, "valueAdders", name, modifier))
        result += modifier;
    if (readModifier(levelTable, "valueAdders", name, modifier))
        result += modifier;
    return result;
}

int Level::calcValueI(const std::string& name, int defaultValue, SpriteExt* object)
{
    const float value = calcValue(name, static_cast<float>(defaultValue), object);
    // Truncation toward zero; values beyond the int range stop at its ends.
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0f)
        return 2147483647;
    if (value <= -2147483648.0f)
        return -2147483647 - 1;
    return static_cast<int>(value);
}
