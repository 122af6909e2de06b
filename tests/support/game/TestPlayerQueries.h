#pragma once
// A player stand-in for the level's tests: installed while it lives, it answers bought upgrade
// levels from a table the test fills (a room of -1 in the key matches any room) and the shift id.
#include "engine/core/context/Services.h"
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
        return anyRoom != bought.end() ? anyRoom->second : notBought;
    }
    int getShiftId() const override { return shiftId; }

    // Bought level of (upgrade name, room).
    void buy(const std::string& name, int level, int room = -1) { bought[{name, room}] = level; }

    bool current = true;
    int shiftId = 1;
    // The answer for an upgrade the table does not hold.
    int notBought = 0;
    std::map<std::pair<std::string, int>, int> bought;

private:
    Tovan2::ScopedService<iPlayerQueries> m_installed;
};

} // namespace gametest
