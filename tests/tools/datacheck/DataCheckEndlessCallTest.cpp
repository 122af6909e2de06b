// A script call that never returns is stopped at its budget wherever the engine makes it: a
// level's "onTick", a minigame's "onTick", a timeline trigger, a task's update, a minigame's
// description and a shift's description each loop for ever in one copy of the real data folder.
// One run of the check plays the shifts they are in: each loop is one fault line naming its script
// and line (once for each time the script is run), its function is not run again, and every shift
// reaches its results.
#include "tools/datacheck/DataCheck.h"

#include "tests/tools/datacheck/DataFolderCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

const char* const kEndlessShift = "script/shifts/shift2_1.lua";
const char* const kEndlessNextShift = "script/shifts/shift2_2.lua";
// Its description never ends once it has set its level: the check's reading of the script and the
// game's start of the shift are each stopped, and the shift is played.
const char* const kEndlessDescribedShift = "script/shifts/shift2_3.lua";

struct EndlessRow
{
    const char* name;
    // The file changed: the Lua appended to it, or (when `from` is given) the text `from` replaced
    // by `to`. The loop's line ends with the comment "-- endless <name>".
    const char* file;
    std::string to;
    std::string from;
    // The place the check names the loop's line with: the shift whose play meets it, or the shift
    // script read; a second for a script run twice (read by the check, then started by the game).
    const char* owner;
    const char* secondOwner = nullptr;
};

const std::vector<EndlessRow>& endlessRows()
{
    static const std::vector<EndlessRow> rows = {
        {"MiniGameDescription", "script/minigames/chart.lua",
         "MiniGame.onShow(self)\n        while true do end -- endless MiniGameDescription",
         "MiniGame.onShow(self)", "shift script/shifts/shift2_1.lua"},
        {"MiniGameOnTick", "script/minigames/yoga.lua",
         "MiniGame.Yoga.onTick = function(self, ms)\n"
         "    self:tick(ms)\n"
         "    while true do end -- endless MiniGameOnTick\n"
         "end",
         "", "shift script/shifts/shift2_1.lua"},
        {"TaskUpdate", "script/ward/patients.lua",
         "start = function(task) return ward.arriveAtStation(patient, station) end,\n"
         "        update = function(task, ms) while true do end end, -- endless TaskUpdate",
         "start = function(task) return ward.arriveAtStation(patient, station) end,",
         "shift script/shifts/shift2_1.lua"},
        {"LevelOnTick", kEndlessNextShift,
         "do local frames = 0\n"
         "levelDesc.onTick = function(self, ms)\n"
         "    self:tick(ms)\n"
         "    frames = frames + 1\n"
         "    if frames > 600 then\n"
         "        while true do end -- endless LevelOnTick\n"
         "    end\n"
         "end end",
         "", "shift script/shifts/shift2_2.lua"},
        {"TimelineTrigger", kEndlessNextShift,
         "do local fire, fired = levelDesc.fireTrigger, 0\n"
         "levelDesc.fireTrigger = function(level, name, data)\n"
         "    fire(level, name, data)\n"
         "    fired = fired + 1\n"
         "    if fired == 4 then\n"
         "        while true do end -- endless TimelineTrigger\n"
         "    end\n"
         "end end",
         "", "shift script/shifts/shift2_2.lua"},
        {"ShiftDescription", kEndlessDescribedShift, "while true do end -- endless ShiftDescription", "",
         "script/shifts/shift2_3.lua", "shift script/shifts/shift2_3.lua"},
    };
    return rows;
}

class DataCheckEndlessCallTest : public datachecktest::DataFolderCheckTest
{
protected:
    void change(const EndlessRow& row)
    {
        if (row.from.empty())
        {
            append(row.file, row.to);
            return;
        }
        std::string text = read(row.file);
        const size_t at = text.find(row.from);
        ASSERT_NE(at, std::string::npos) << row.from << " is not in " << row.file;
        text.replace(at, row.from.size(), row.to);
        write(row.file, text);
    }

    // "<file>:<line>" of the row's loop in the changed data.
    std::string loopPlace(const EndlessRow& row) const
    {
        const std::string text = read(row.file);
        const size_t at = text.find(std::string("-- endless ") + row.name);
        return std::string(row.file) + ":" +
               std::to_string(std::count(text.begin(), text.begin() + at, '\n') + 1);
    }
};

TEST_F(DataCheckEndlessCallTest, EachLoopIsStoppedOnceNamedWithItsLineAndTheShiftsGoOn)
{
    for (const EndlessRow& row : endlessRows())
        change(row);
    m_plays.shifts = std::set<std::string>{kEndlessShift, kEndlessNextShift, kEndlessDescribedShift};
    const std::vector<std::string> faults = check();
    for (const EndlessRow& row : endlessRows())
    {
        SCOPED_TRACE(row.name);
        const std::string stop =
            loopPlace(row) + ": this call into the scripts ran longer than its budget of 2000 ms";
        std::vector<std::string> owners;
        for (const std::string& line : faults)
            if (line.find(stop) != std::string::npos && line.find("not called again") == std::string::npos)
                owners.push_back(line.substr(0, line.find(": ")));
        std::vector<std::string> expected{row.owner};
        if (row.secondOwner)
            expected.push_back(row.secondOwner);
        EXPECT_EQ(owners, expected) << stop << " in " << testing::PrintToString(faults);
    }
    std::vector<std::string> resultsShown;
    for (const datacheck::DataCheck::PlayedShift& shift : m_playedShifts)
        if (shift.played.results)
            resultsShown.push_back(shift.script);
    EXPECT_EQ(resultsShown,
              (std::vector<std::string>{kEndlessShift, kEndlessNextShift, kEndlessDescribedShift}))
        << testing::PrintToString(faults);
}

} // namespace
