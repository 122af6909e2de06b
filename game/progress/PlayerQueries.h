#pragma once
// What the level asks of the current player: the bought upgrade levels, the room and shift being
// played and the difficulty.
// The player profile answers through this service; without one installed there is no current
// player.
#include "engine/core/context/Services.h"

#include <string>

class iPlayerQueries
{
public:
    virtual ~iPlayerQueries() = default;

    virtual bool hasCurrentPlayer() const = 0;
    // The bought level of the named upgrade in a room (the level's layout); 0 when none.
    virtual int upgradeLevel(const std::string& name, int room) = 0;
    // The profile's "shiftId": the shift being played, used as a Lua index.
    virtual int getShiftId() const = 0;
    // The profile's "difficulty", from 0 to DIFFICULTY_COUNT - 1.
    virtual int getDifficulty() const = 0;
    static constexpr int DIFFICULTY_COUNT = 3;
    // The profile's "roomId": the room being played, 1 to 5.
    virtual int getRoomId() const = 0;
    // "level" followed by the number of the player's current level.
    virtual std::string getLevelName() const = 0;
};

// The installed queries while a player is chosen; null with no service or no current player.
inline iPlayerQueries* findCurrentPlayer()
{
    iPlayerQueries* player = Tovan2::findService<iPlayerQueries>();
    return player && player->hasCurrentPlayer() ? player : nullptr;
}
