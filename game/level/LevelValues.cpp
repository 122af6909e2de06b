// The game's rule for tunable numbers (a base value, times the multipliers, plus the adders) and the
// modifiers the bought upgrade stages put in place.
#include "game/level/LevelValues.h"

#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/lua/LuaVar.h"
#include "game/level/Level.h"
#include "game/world/objects/Object.h"
#include "game/world/sprite/SpriteExt.h"

#include <cmath>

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

} // namespace

void LevelValues::applyUpgrades(const Tovan2::LuaVar& description)
{
    Tovan2::LuaVar upgrades = description["upgrades"];
    if (upgrades.isTable())
    {
        for (Tovan2::LuaTableIterator entry(upgrades["ups"]); !entry.atEnd(); ++entry)
        {
            const std::string objectId = Tovan2::LuaVar(entry.value()["ojectId"]).toString();
            const int bought = m_level.upgrades().boughtUpgradeLevel(objectId);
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

void LevelValues::applyValueMultipliers(const std::string& objectId, const Tovan2::LuaVar& list)
{
    applyModifiers(objectId, list, "valueMultipliers", true);
}

void LevelValues::applyValueAdders(const std::string& objectId, const Tovan2::LuaVar& list)
{
    applyModifiers(objectId, list, "valueAdders", false);
}

void LevelValues::applyModifiers(const std::string& objectId, const Tovan2::LuaVar& list,
                                 const char* tableName, bool multiply)
{
    if (!list.toBool())
        return;
    for (Tovan2::LuaTableIterator entry(list); !entry.atEnd(); ++entry)
    {
        const Tovan2::LuaVar& modifier = entry.value();
        Tovan2::LuaVar target = m_level.getLuaTable();
        std::string objectName;
        if (modifier.readString("object", objectName))
        {
            if (objectName == "self")
                objectName = objectId;
            if (Object* object = m_level.objects().findObject(objectName))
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

bool LevelValues::isReadingOwnField(const SpriteExt* object, const std::string& name) const
{
    for (const auto& read : m_ownFieldReads)
        if (read.first == object && read.second == name)
            return true;
    return false;
}

float LevelValues::calcValue(const std::string& name, float defaultValue, SpriteExt* object)
{
    // A property whose getter asks this very value (a character's "walkSpeed") is read below as
    // the object's own field; asked again from within that read, the value is the caller's plain
    // default, so that it neither asks without end nor takes the modifiers twice.
    if (object && isReadingOwnField(object, name))
        return defaultValue;
    Tovan2::LuaVar objectTable = object ? object->getLuaTable() : Tovan2::LuaVar();
    const Tovan2::LuaVar& levelTable = m_level.getLuaTable();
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

int LevelValues::calcValueI(const std::string& name, int defaultValue, SpriteExt* object)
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
