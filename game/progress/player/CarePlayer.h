#pragma once
// The game's concrete player profile: a Player that also keeps the money, the presents received,
// the records of all 25 shifts, the lifetime statistics, the ten hidden collectibles, the
// trophies and the notices already shown once (minigame tutorials, sparkles, unlock dialogs).
// The player manager re-creates it from the player list by its type "CarePlayer".
#include "game/progress/player/Player.h"
#include "game/progress/statistics/GameStatistics.h"
#include "game/progress/statistics/ShiftStatistics.h"
#include "game/progress/trophies/TrophyProfile.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

class CareTrophyManager;

namespace Tovan2
{
class PropertyNode;
} // namespace Tovan2

class CarePlayer : public Player, public iTrophyProfile
{
public:
    static constexpr int32_t BRINDLE_OBJECT_COUNT = 10;
    // The collectible trophy and the guinea-pig trophy.
    static constexpr int32_t ALL_BRINDLE_OBJECTS_TROPHY = 14;
    static constexpr int32_t ALL_GUINEA_PIGS_TROPHY = 15;

    using StringSet = std::set<std::string>;

    // Builds the trophy manager from the Lua global "trophyDesc"; none when it describes none.
    explicit CarePlayer(const Tovan2::UTF8String& name = Tovan2::UTF8String());
    ~CarePlayer() override;

    // The name and the Player keys, then this profile's keys.
    void loadFromProperties(const Tovan2::PropertyNode& node) override;
    // The Player keys, then this profile's keys; the node's type becomes "CarePlayer".
    void saveToProperties(Tovan2::PropertyNode& node) const override;

    // The installed current profile (iCurrentProfile); null when none is installed or chosen.
    static CarePlayer* getCurrent();

    // The record of room, shift (both 1..5); a number outside is taken as the nearest of 1..5.
    ShiftStatistics& getShiftStats(int32_t room, int32_t shift);
    const ShiftStatistics& getShiftStats(int32_t room, int32_t shift) const;
    GameStatistics& getGameStats() { return m_gameStats; }
    const GameStatistics& getGameStats() const { return m_gameStats; }
    // Null when "trophyDesc" described no trophy manager when the profile was made.
    CareTrophyManager* getTrophyManager() const { return m_trophyManager.get(); }

    // The key of the "levelDesc.brindleObjects" entry hidden in room, shift; -1 when none.
    static int32_t getBrindleObjectIndex(int32_t room, int32_t shift);
    int32_t getSpecialItemCount(int32_t room, int32_t shift) const;
    int32_t getSpecialItemPoints(int32_t room, int32_t shift) const;
    // Index 1..10; others are ignored (false).
    bool hasFoundBrindleObject(int32_t index) const;
    // Sets the flag; the last of the ten awards its trophy.
    void foundBrindleObject(int32_t index);
    int32_t getNumBrindleObjectsFound() const;
    // The guinea pig of the current room and shift; the last of the 25 awards its trophy.
    void foundGuineaPig();
    int32_t getNumGuineaPigsFound() const;

    // How many of the room's five shifts reached the completion level.
    int32_t getNumShiftsDoneOnLevel(int32_t room, int32_t level) const;
    // The smallest completion of the room's five shifts, at most 2.
    int32_t getRoomCompletion(int32_t room) const;
    // Shifts of the current profile whose best minigame grade is 0.
    static int32_t getNumLevelsHighestGrade();
    int32_t getNumMinigamesAtLevel(int32_t level) const;
    int32_t getNumMinigamesPlayed() const { return getNumMinigamesAtLevel(0); }
    int32_t getNumRoomsUpgraded() const;

    int32_t getMoney() const { return m_money; }
    void setMoney(int32_t money) { m_money = money; }
    // Add or take money, then save the player list. The money stays within 0..MAX_MONEY: an amount
    // below 0, or one that would take the money outside, is refused with a line and the money kept.
    // True when the money moved.
    static constexpr int32_t MAX_MONEY = INT32_MAX;
    bool incMoney(int32_t amount);
    bool decMoney(int32_t amount);

    const std::map<std::string, int32_t>& getPresents() const { return m_presents; }
    void addPresent(const std::string& presentId);
    int32_t getPresentsCount() const;

    StringSet& getMgTutStat() { return m_mgTutStat; }
    StringSet& getSeenSparkles() { return m_seenSparkles; }
    StringSet& getSeenUnlockDialog() { return m_seenUnlockDialog; }
    const StringSet& getMgTutStat() const { return m_mgTutStat; }
    const StringSet& getSeenSparkles() const { return m_seenSparkles; }
    const StringSet& getSeenUnlockDialog() const { return m_seenUnlockDialog; }

    using Player::incUpgradeLevel;
    using Player::upgradeLevel;
    // iTrophyProfile: what the trophy checks read and write of this profile.
    GameStatistics& getGameStatistics() override { return m_gameStats; }
    // Null outside 1..5.
    ShiftStatistics* getShiftStatistics(int room, int shift) override;
    int getRoomCompletion(int room) override { return std::as_const(*this).getRoomCompletion(room); }
    int getNumBrindleObjectsFound() override { return std::as_const(*this).getNumBrindleObjectsFound(); }
    int upgradeLevel(const std::string& name, int room) override { return Player::upgradeLevel(name, room); }
    void incUpgradeLevel(const std::string& name, int room) override { Player::incUpgradeLevel(name, room); }

    static void registerLuaClass(Tovan2::LuaState& host);

private:
    // The money set to the sum when the amount and the sum are fair (incMoney, decMoney).
    bool moveMoney(const char* call, int32_t amount, int64_t money);
    void loadCareKeys(const Tovan2::PropertyNode& node);
    void saveCareKeys(Tovan2::PropertyNode& node) const;
    void loadShiftStats(const Tovan2::PropertyNode& node);
    void saveShiftStats(Tovan2::PropertyNode& node) const;

    int32_t m_money = 0;
    std::map<std::string, int32_t> m_presents;
    StringSet m_mgTutStat;
    StringSet m_seenSparkles;
    StringSet m_seenUnlockDialog;
    // By room, then shift; each record has its own Lua face.
    std::array<std::array<ShiftStatistics, SHIFT_COUNT>, ROOM_COUNT> m_shiftStats;
    GameStatistics m_gameStats;
    std::array<bool, BRINDLE_OBJECT_COUNT> m_brindleObjectFlags{};
    std::shared_ptr<CareTrophyManager> m_trophyManager;
    // The saved trophies as loaded while there is no trophy manager to read them.
    std::shared_ptr<Tovan2::PropertyNode> m_unreadTrophies;
};
