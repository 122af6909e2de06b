#pragma once
// The game's player profile base: how far one player has come through the ward (five rooms of
// five shifts and the story order of levels), the upgrades bought per room, the hints not to show
// again, the losing streak and the difficulty. The player manager keeps it, saves it into the
// player list and publishes the current one as the Lua global "player". Only CarePlayer is made.
#include "engine/app/players/AbstractPlayer.h"
#include "engine/core/containers/ROVodiru.h"

#include <cstdint>
#include <map>
#include <string>

class Player : public Tovan2::AbstractPlayer
{
public:
    static constexpr int32_t ROOM_COUNT = 5;
    static constexpr int32_t SHIFT_COUNT = 5;
    // The room number under which the trophy checks keep their stage counters.
    static constexpr int32_t TROPHY_COUNTER_ROOM = 10;

    using UpgradeMap = std::map<int32_t, std::map<std::string, int32_t>>;

    explicit Player(const Tovan2::UTF8String& name = Tovan2::UTF8String());
    ~Player() override;

    // The name, then the profile's keys; a missing key keeps the field's current value.
    void loadFromProperties(const Tovan2::PropertyNode& node) override;
    // The name, then "levelId" when it is a number.
    void loadFromLua(const Tovan2::LuaVar& description) override;
    // The name, then the profile's keys; the node's type becomes "Player".
    void saveToProperties(Tovan2::PropertyNode& node) const override;

    // Hooks run before a newly opened room or shift is recorded.
    virtual void onRoomUnlocked(int32_t room);
    virtual void onShiftUnlocked(int32_t shift);

    // The bought level of the object in the room; without an entry 0 when the current level's
    // upgrade of that id starts at level 0, else 1.
    int32_t upgradeLevel(const std::string& objectId, int32_t room) const;
    // Stores upgradeLevel(objectId, room) + 1, at most INT32_MAX.
    void incUpgradeLevel(const std::string& objectId, int32_t room);
    void setUpgradeLevel(const std::string& objectId, int32_t room, int32_t level);

    // The story: the next entry of the Lua list "shifts".
    void incLevel();
    // Entry id of "shifts" becomes the level file, its room and shift parsed from the path.
    void setLevelIdAndFile(int32_t levelId);
    // Room and shift 1..5 choose the level directly (no story position); others change nothing.
    void setShiftIdAndFile(int32_t room, int32_t shift);
    // The room's highest open shift; a room outside 1..5 changes nothing.
    void setRoomIdAndFile(int32_t room);
    // The highest open shift of the room (roomId when the argument is not a number).
    int32_t getMaxShift(int32_t room) const;
    int32_t getMaxShift() const { return getMaxShift(m_roomId); }
    bool hasUnlockedSomething() const;
    // Records a won shift: opens the next shift, or after shift 5 the next room, then saves the
    // player list.
    void unlockNext(int32_t room, int32_t shift);
    // unlockNext without the save, for a caller that saves once after all its changes.
    void openNext(int32_t room, int32_t shift);

    bool canShowHint(int32_t hintId) const;
    void setNeverShowHint(int32_t hintId);
    // The player chose not to see the hint again; kept once.
    void setDontShowHint(int32_t hintId);

    // "level" followed by levelId.
    std::string getLevelName() const;
    // The number of entries of the Lua global table "shifts"; 0 when it is not a table.
    static int32_t getNumShifts();
    // "script/shifts/shift<room>_<shift>.lua".
    static std::string levelFileOf(int32_t room, int32_t shift);

    static void registerLuaClass(Tovan2::LuaState& host);

    // Whether the last load found entries it had to leave out or correct (each is logged).
    bool hasDamagedEntries() const override { return m_loadDamage > 0; }

    int32_t getUnlockedRoom() const { return m_unlockedRoom; }
    int32_t getUnlockedShift() const { return m_unlockedShift; }
    int32_t getRoomId() const { return m_roomId; }
    int32_t getShiftId() const { return m_shiftId; }
    int32_t getLevelId() const { return m_levelId; }
    const std::string& getLevelFile() const { return m_levelFile; }
    const UpgradeMap& getUnlockedUpgrades() const { return m_unlockedUpgrades; }
    const Tovan2::ROVodiru<int32_t>& getNeverShowHints() const { return m_neverShowHints; }
    const Tovan2::ROVodiru<int32_t>& getDontShowHints() const { return m_dontShowHints; }
    bool getShowHints() const { return m_showHints; }
    void setShowHints(bool show) { m_showHints = show; }
    int32_t getDifficulty() const { return m_difficulty; }
    // Kept within 0..2.
    void setDifficulty(int32_t difficulty);
    int32_t getLosingStreak() const { return m_losingStreak; }
    void setLosingStreak(int32_t streak) { m_losingStreak = streak; }

    // Saves the player list when the current-profile service is installed.
    // Saves the player list when the application has installed its player manager.
    static void savePlayerList();

    // Entries the last load left out or corrected.
    int32_t m_loadDamage = 0;

protected:
    // A room, shift or object number counts from 1 to count.
    static bool inRange(int32_t number, int32_t count) { return number >= 1 && number <= count; }

private:
    void loadUpgrades(const Tovan2::PropertyNode& node);
    void loadPlayerKeys(const Tovan2::PropertyNode& node);
    void savePlayerKeys(Tovan2::PropertyNode& node) const;

    int32_t m_unlockedRoom = 1;
    int32_t m_unlockedShift = 1;
    int32_t m_roomId = -1;
    int32_t m_shiftId = -1;
    int32_t m_levelId = 1;
    std::string m_levelFile;
    UpgradeMap m_unlockedUpgrades;
    Tovan2::ROVodiru<int32_t> m_neverShowHints;
    Tovan2::ROVodiru<int32_t> m_dontShowHints;
    bool m_showHints = true;
    int32_t m_difficulty = 1;
    int32_t m_losingStreak = 0;
};
