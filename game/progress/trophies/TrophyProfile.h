#pragma once
// What the trophy checks read and write of a profile: its statistics, its room completion, its
// collectibles and the room-10 upgrade entries that mark a trophy's second stage. The game's
// profile class implements it; a manager without a profile checks nothing.
#include <string>

class GameStatistics;
class ShiftStatistics;

class iTrophyProfile
{
public:
    virtual ~iTrophyProfile() = default;

    virtual GameStatistics& getGameStatistics() = 0;
    // The record of room and shift (1..5 each); null outside that range.
    virtual ShiftStatistics* getShiftStatistics(int room, int shift) = 0;
    // 0 when some shift of the room (1..5) is not passed, 1 when all are, 2 when all are at expert.
    virtual int getRoomCompletion(int room) = 0;
    // The number of different collectibles found.
    virtual int getNumBrindleObjectsFound() = 0;
    // The bought level of the named upgrade in the room; 0 when none.
    virtual int upgradeLevel(const std::string& name, int room) = 0;
    virtual void incUpgradeLevel(const std::string& name, int room) = 0;
};
