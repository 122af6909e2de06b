// A Lua task whose "update" fails every frame: one traceback, then a count line at least once a
// minute of its frames' time, and one when it finishes.
#include "tests/game/world/tasks/TasksTest.h"

#include "engine/core/system/LogCapture.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace gametest
{
namespace
{

struct ErrRow
{
    const char* name;
    int frames;
    int ms;
    // The lines while it runs ("traceback", or a count line's number), then when it finishes.
    std::vector<std::string> whileRunning;
    std::vector<std::string> whenFinished;
};

void PrintTo(const ErrRow& row, std::ostream* out)
{
    *out << row.name;
}

// Its count is there from its first step: at 16 ms a frame the minute is full at frame 3750,
// whose count is told before its call (3749 errors, the first one's traceback written).
const ErrRow kErrRows[] = {
    {"FourThousandFrames", 4000, 16, {"traceback", "3748"}, {"251"}},
    {"TwelveThousandFrames", 12000, 16, {"traceback", "3748", "3750", "3750"}, {"751"}},
    {"TwoFrames", 2, 16, {"traceback"}, {"1"}},
};

class LuaTaskErrors : public TasksTest, public testing::WithParamInterface<ErrRow>
{
protected:
    std::vector<std::string> takeLines()
    {
        const std::string countMark = "Error: LuaTask \"rounds\": ";
        std::vector<std::string> shown;
        for (const std::string& line : capture.takeLines())
        {
            if (line.rfind("Error: a Lua error:", 0) == 0 && line.find("boom") != std::string::npos)
                shown.push_back("traceback");
            else if (line.rfind(countMark, 0) == 0 &&
                     line.find(" of its \"update\", their tracebacks not written") != std::string::npos)
                shown.push_back(
                    line.substr(countMark.size(), line.find(' ', countMark.size()) - countMark.size()));
            else
                shown.push_back(line);
        }
        return shown;
    }

    Tovan2::LogCapture capture;
};

TEST_P(LuaTaskErrors, OneTracebackThenCounts)
{
    const ErrRow& row = GetParam();
    RecordingObject* bed = actor("bed");
    bed->getLock().lock(1);
    auto made =
        task<LuaTask>("{class = 'LuaTask', name = 'rounds', actor = bed,"
                      " update = function(self) if self.stop then return true end error('boom') end}");
    tree->atEnd(made);
    takeLines();
    testing::internal::CaptureStdout();
    for (int i = 0; i < row.frames; ++i)
        frame(row.ms);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(takeLines(), row.whileRunning);
    EXPECT_FALSE(made->hasEnded());
    run("task.stop = true");
    frame(row.ms);
    EXPECT_TRUE(made->hasEnded());
    EXPECT_EQ(takeLines(), row.whenFinished);
    bed->getLock().unlock();
}

INSTANTIATE_TEST_SUITE_P(Rows, LuaTaskErrors, testing::ValuesIn(kErrRows),
                         [](const testing::TestParamInfo<ErrRow>& info)
                         { return std::string(info.param.name); });

} // namespace
} // namespace gametest
