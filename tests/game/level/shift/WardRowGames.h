#pragma once
// The eleven minigames as rows of a table over the game's own ward: each with its id, its Lua class
// and the shift of the room that brings it (WardDataRoomGames.h), the fixture that begins the row's
// shift, and the count of log lines that hold given parts.
#include "tests/game/level/shift/WardDataMiniGameTest.h"

#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

namespace gametest
{

struct RowGame
{
    const char* id;
    const char* luaClass;
    int room;
    int shift;
};

inline const RowGame kRowGames[] = {
    {"BANDAID", "Bandaid", 1, 5},
    {"CHART", "Chart", 2, 2},
    {"SORESPOT", "SoreSpot", 2, 1},
    {"YOGA", "Yoga", 2, 1},
    {"REMOVAL", "Removal", 3, 1},
    {"XRAY", "XRay", 3, 1},
    {"BLOODPRESSURE", "BloodPressure", 4, 1},
    {"GERMMATCH", "GermMatch", 4, 1},
    {"ULTRASOUND", "UltraSound", 4, 1},
    {"LASER", "Laser", 5, 1},
    {"PLACEHAIR", "PlaceHair", 5, 1},
};

inline void PrintTo(const RowGame& game, std::ostream* out)
{
    *out << game.id;
}

// The lines that hold every part.
inline int countLines(const std::vector<std::string>& lines, std::initializer_list<std::string> parts)
{
    int count = 0;
    for (const std::string& line : lines)
    {
        bool all = true;
        for (const std::string& part : parts)
            all = all && line.find(part) != std::string::npos;
        count += all ? 1 : 0;
    }
    return count;
}

class WardRowGameTest : public WardDataMiniGameTest
{
protected:
    // The row's shift built and begun, with the tutorial of its minigame seen and "describe" and
    // "once" defined; null when the shift script builds none.
    CareLevel* beginRowShift(const RowGame& game)
    {
        playsMiniGames = false;
        profile->getMgTutStat().insert(game.id);
        profile->setShiftIdAndFile(game.room, game.shift);
        CareLevel* shift = buildShift("script/shifts/shift" + std::to_string(game.room) + "_" +
                                      std::to_string(game.shift) + ".lua");
        if (!shift)
            return nullptr;
        endBeginCard(shift);
        run(kDescribeMiniGame);
        return shift;
    }
};

} // namespace gametest
