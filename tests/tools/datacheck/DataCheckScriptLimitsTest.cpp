// The scripts' limits on the real data folder, played by the check as the game plays it: a level's
// "onTick" in a shift of the shipped game meets, frame after frame, what the count hook alone would
// not refuse or tell (a node ticked by an absurd time, frames the scripts make slow, a finaliser;
// the rest of the hook's blind spots are rows of the core's tests, as a callback's later errors are
// counted after its first). Each is one fault line naming the script line, and the shift reaches
// its results. The check's line on the
// scripts' memory reads the peak it measured.
#include "engine/core/lua/LuaState.h"
#include "tools/datacheck/DataCheck.h"
#include "tools/datacheck/ScriptLimitsLine.h"

#include "tests/tools/datacheck/DataFolderCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace
{

const char* const kScriptLimitsShift = "script/shifts/shift2_2.lua";

struct ScriptLimitRow
{
    // The comment that ends the row's line in the script.
    const char* mark;
    // What its one fault line says after the line's place.
    const char* says;
};

const ScriptLimitRow kScriptLimitRows[] = {
    {"-- limit Tick", "GameNode: "},
    {"-- limit SlowFrames", "the scripts took "},
    {"-- limit Cut", "this call into the scripts ran longer than its budget of 250 ms and was stopped"},
    {"-- limit Finaliser", "newproxy with a metatable is closed to scripts"},
};

class DataCheckScriptLimitsTest : public datachecktest::DataFolderCheckTest
{
protected:
    // "<file>:<line>" of the mark's line.
    std::string place(const char* mark) const
    {
        const std::string text = read(kScriptLimitsShift);
        const size_t at = text.find(mark);
        return std::string(kScriptLimitsShift) + ":" +
               std::to_string(std::count(text.begin(), text.begin() + at, '\n') + 1);
    }
};

TEST_F(DataCheckScriptLimitsTest, EachLimitIsOneFaultNamingItsLineAndTheShiftGoesOn)
{
    // The slow frames are a sprite's, spinning for 0.6 s of the process's time (os.clock), well past
    // the 250 ms bound of the frame's own thread even while the game's other threads take their
    // share; once they are named, its next spin is given the bound and stopped, and the sprite does
    // its own frame from then on while the level's "onTick" goes on.
    append(kScriptLimitsShift,
           "do local frames = 0\n"
           "local function spin() -- limit SlowFrames\n"
           "    local t = os.clock() + 0.6\n"
           "    while os.clock() < t do end -- limit Cut\n"
           "end\n"
           "levelDesc.onTick = function(self, ms)\n"
           "    self:tick(ms)\n"
           "    frames = frames + 1\n"
           "    if frames == 601 then self:tick(1e300) end -- limit Tick\n"
           "    if frames == 609 then self:newChild({ class = 'Sprite', onTick = spin }) end\n"
           "    if frames == 640 then newproxy(true) end -- limit Finaliser\n"
           "end end");
    m_plays.shifts = std::set<std::string>{kScriptLimitsShift};
    const std::vector<std::string> faults = check();
    for (const ScriptLimitRow& row : kScriptLimitRows)
    {
        SCOPED_TRACE(row.mark);
        const std::string expected = place(row.mark);
        int lines = 0;
        for (const std::string& line : faults)
            if (line.find(expected) != std::string::npos && line.find(row.says) != std::string::npos &&
                line.find("not called again") == std::string::npos &&
                line.find("more report") == std::string::npos)
                ++lines;
        EXPECT_EQ(lines, 1) << expected << " " << row.says << " in " << testing::PrintToString(faults);
    }
    ASSERT_EQ(m_playedShifts.size(), 1u);
    EXPECT_TRUE(m_playedShifts[0].played.results) << testing::PrintToString(faults);
}

// The line reads the memory's peak, not what the scripts hold at its end.
TEST(DataCheckScriptLimitsLine, TheMemoryPeakIsThePeakMeasured)
{
    Tovan2::LuaState lua;
    lua.doString("local t = {}\nfor i = 1, 200000 do t[i] = {} end");
    lua.collectGarbage();
    const std::string line = datacheck::scriptLimitsLine(lua);
    const size_t at = line.find("peaked at ");
    ASSERT_NE(at, std::string::npos) << line;
    unsigned long long kb = 0;
    ASSERT_EQ(std::sscanf(line.c_str() + at, "peaked at %llu KB", &kb), 1) << line;
    EXPECT_EQ(kb, lua.heap().peakBytes() >> 10);
    EXPECT_GT(kb, (lua.heap().usedBytes() >> 10) + 4096) << line;
}

} // namespace
