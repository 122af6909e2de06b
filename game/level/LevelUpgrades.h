#pragma once
// The level's shop upgrades: the items its description offers (each with the stages a player can
// buy, their prices and texts), the items recommended for the player's shift, and how many stages
// of an item the player bought in this room. The level builds its objects at the bought stage and
// the shop sells the next one.
#include "game/level/Upgrade.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Tovan2
{
class LuaVar;
} // namespace Tovan2

class LevelUpgrades
{
public:
    // The room (layout id) the player's purchases are looked up in.
    using RoomQuery = std::function<int()>;

    explicit LevelUpgrades(RoomQuery roomId) : m_roomId(std::move(roomId)) {}

    // The description's "recommendedUpgrades" for the current player's shift, then its "upgrades"
    // into the upgrade list; both add to what an earlier description gave.
    void read(const Tovan2::LuaVar& description);
    const std::vector<Upgrade>& getUpgrades() const { return m_upgrades; }
    const std::vector<std::string>& getRecommendedUpgrades() const { return m_recommendedUpgrades; }
    // Whether the first upgrade of the id has a level 0 (its object waits to be bought).
    bool hasUpgrade(const std::string& objectId) const;
    // The last level of the first upgrade of the id; 0 when none has it.
    int getMaxUpgradeLevel(const std::string& objectId) const;
    // The level of the id the player bought, else the upgrade's first; for an unknown id the first
    // upgrade's level 0, else its first level. Null when there is nothing to answer with.
    const UpgradeLevel* findUpgradeLevel(const std::string& objectId) const;
    // The same record, for the shop's purchase, which clears its recommendation.
    UpgradeLevel* findUpgradeLevel(const std::string& objectId)
    {
        return const_cast<UpgradeLevel*>(static_cast<const LevelUpgrades*>(this)->findUpgradeLevel(objectId));
    }
    // The bought level of the upgrade id in the level's room; 0 without a current player. A count
    // the upgrade cannot have (an edited profile) is logged and counts as nothing bought.
    int boughtUpgradeLevel(const std::string& objectId) const;

private:
    void readRecommended(const Tovan2::LuaVar& description);
    void readUpgrades(const Tovan2::LuaVar& description);

    RoomQuery m_roomId;
    std::vector<Upgrade> m_upgrades;
    std::vector<std::string> m_recommendedUpgrades;
};
