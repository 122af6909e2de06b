#pragma once
// The lifetime record of one profile: patients healed, work begun at empty stations, the hero's
// walked distance, the best level of each minigame and the fully decorated rooms. The profile holds
// one by value and saves it into its own node; the trophies read it, game objects write it.
#include "engine/core/lua/LuaVar.h"
#include "engine/core/lua/classes/LuaObject.h"
#include "engine/core/object/BaseObject.h"
#include "engine/core/object/Factory.h"

#include <array>
#include <cstdint>
#include <memory>

namespace Tovan2
{
class LuaState;
class PropertyNode;
} // namespace Tovan2

class GameStatistics : public Tovan2::LuaObject, public Tovan2::BaseObject
{
public:
    static constexpr int NUM_MINIGAMES = 12;
    static constexpr int NUM_ROOMS = 5;
    // A minigame's levels are 0 to 4 (shown as 1 to 5).
    static constexpr int MAX_MINIGAME_LEVEL = 4;
    // The hero's walk that makes the travel progress 1.
    static constexpr float TRAVEL_GOAL = 540096.0f;

    GameStatistics();
    ~GameStatistics() override;
    // A copy is a record of its own with a Lua face of its own.
    GameStatistics(const GameStatistics& other);
    GameStatistics& operator=(const GameStatistics& other);

    // Writes the values into the profile's own node, in the saved order.
    void save(Tovan2::PropertyNode& node) const;
    // Reads each key the node has; a missing key keeps the value. Stored lists longer than the
    // record are cut to it. Returns the number of damaged entries (each logged): keys of another
    // kind, list elements that are no value, lists too long, a walk that is no distance or beyond
    // the int range (0 is taken), a count that is no whole number in 0..INT32_MAX (the count is
    // kept), a best level that is no whole number (the value is kept) or outside -1 to 4 (the
    // nearest is taken).
    int32_t load(const Tovan2::PropertyNode& node);

    // pixelsTraveled / TRAVEL_GOAL, in single precision.
    float getTravelProgress() const;
    // The number of minigames played at all (best level 0 or more).
    int getNumMinigamesPlayed() const;
    // The number of minigames whose best level is at least the level.
    int getNumMinigamesAtLevel(int level) const;
    // Keeps the better of the recorded and the played level of the minigame; an index outside
    // the record changes nothing.
    void recordMinigameLevel(int minigameIdx, int level);
    // The number of rooms that are fully decorated.
    int getNumRoomsUpgraded() const;

    // The object factory's hooks; the record takes nothing from either.
    void loadFromProperties(const Tovan2::PropertyNode& /*node*/) {}
    void loadFromLua(const Tovan2::LuaVar& /*description*/) {}

    // LuaObject.
    Tovan2::LuaVar& getLuaTable() override { return m_luaTable; }
    void createLuaTable() override;

    // Declares the Lua class "GameStatistics" (no base) with its members.
    static void registerLuaClass(Tovan2::LuaState& host);
    static std::shared_ptr<Tovan2::SharedFactory> createFactory();

    int32_t goldenPatients = 0;
    int32_t patientsHealed = 0;
    int32_t firstAtWorkStation = 0;
    float pixelsTraveled = 0.0f;
    // Best level per minigame index; -1 = never played.
    std::array<int32_t, NUM_MINIGAMES> maxMinigameLevel;
    // By room at room - 1.
    std::array<bool, NUM_ROOMS> allUpgrades;
    bool seenCredits = false;

private:
    static void registerLuaMembers(const Tovan2::LuaVar& luaClass);

    Tovan2::LuaVar m_luaTable;
};
