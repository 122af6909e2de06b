#pragma once
// The level's tunable numbers: a value of a name is its base (the object's "values", else its own
// field, else the level's "values", else the caller's default), times the object's and the level's
// multipliers, plus their adders. The modifiers live in the Lua tables of the level and its objects;
// the upgrade stages the player bought and the description's "objectValues" put them there.
#include <string>
#include <utility>
#include <vector>

namespace Tovan2
{
class LuaVar;
} // namespace Tovan2

class Level;
class SpriteExt;

class LevelValues
{
public:
    // Reads the level's Lua table, finds its objects by name and asks its upgrades what was bought;
    // the level outlives this part.
    explicit LevelValues(Level& level) : m_level(level) {}

    // The bought levels' modifiers (every level below the bought one), then "objectValues".
    void applyUpgrades(const Tovan2::LuaVar& description);
    // Each entry {id, value, object} multiplies (adds to) the modifier of its id in the named
    // object's table ("self" is the object id; none or unknown: the level's).
    void applyValueMultipliers(const std::string& objectId, const Tovan2::LuaVar& list);
    void applyValueAdders(const std::string& objectId, const Tovan2::LuaVar& list);
    // The base value times the multipliers plus the adders, the object's before the level's.
    float calcValue(const std::string& name, float defaultValue, SpriteExt* object);
    // calcValue truncated toward zero; beyond the int range it stops at its ends, NaN is 0.
    int calcValueI(const std::string& name, int defaultValue, SpriteExt* object);
    int calcValueI(const std::string& name, SpriteExt* object) { return calcValueI(name, 0, object); }

private:
    void applyModifiers(const std::string& objectId, const Tovan2::LuaVar& list, const char* table,
                        bool multiply);
    // Whether calcValue is reading the object's own field of the name further up the stack.
    bool isReadingOwnField(const SpriteExt* object, const std::string& name) const;

    Level& m_level;
    // The (object, name) fields calcValue is reading, innermost last.
    std::vector<std::pair<const SpriteExt*, std::string>> m_ownFieldReads;
};
