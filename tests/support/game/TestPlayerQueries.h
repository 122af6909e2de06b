#pragma once
// A player stand-in for the level's tests: installed while it lives, it answers bought upgrade
// levels from a table the test fills (a room of -1 in the key matches any room), the room and
// shift ids and the difficulty.
// For an upgrade it holds nothing of it answers as a profile does: 0 when the current level's
// upgrade of that id starts at level 0, else 1.
#include "engine/core/context/Services.h"
#include "game/level/Level.h"
#include "game/progress/PlayerQueries.h"

#include <map>
#include <string>
#include <utility>

namespace gametest
{

class TestPlayerQueries : public iPlayerQueries
{
public:
    TestPlayerQueries() : m_installed(this) {}

    bool hasCurrentPlayer() const override { return current; }
    int upgradeLevel(const std::string& name, int room) override
    {
        auto exact = bought.find({name, room});
        if (exact != bought.end())
            return exact->second;
        auto anyRoom = bought.find({name, -1});
        if (anyRoom != bought.end())
            return anyRoom->second;
        Level* level = Level::getCurrent();
        return level && level->upgrades().hasUpgrade(name) ? 0 : 1;
    }
    int getShiftId() const override { return shiftId; }
    int getDifficulty() const override { return difficulty; }
    int getRoomId() const override { return roomId; }
    std::string getLevelName() const override { return "level" + std::to_string(levelNumber); }

    // Bought level of (upgrade name, room).
    void buy(const std::string& name, int level, int room = -1) { bought[{name, room}] = level; }

    bool current = true;
    int shiftId = 1;
    int difficulty = 0;
    int roomId = 1;
    int levelNumber = 1;
    std::map<std::pair<std::string, int>, int> bought;

private:
    Tovan2::ScopedService<iPlayerQueries> m_installed;
};

} // namespace gametest
