// The log's collapse of a line repeated frame after frame: written once, then counted.
#include "engine/core/system/LogRepeats.h"

#include "engine/core/system/Log.h"
#include "engine/core/system/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace
{

using Tovan2::LogRepeats;

// One text given to the collapse at a time and frame; "flush" in text asks for the flush instead.
struct Given
{
    const char* text;
    int64_t ms;
    uint64_t frame;
};

struct RepeatRow
{
    const char* name;
    std::vector<Given> given;
    // Everything the collapse gives back, joined.
    std::string written;
};

void PrintTo(const RepeatRow& row, std::ostream* out)
{
    *out << row.name;
}

const char* const kOnce = "(the line above was repeated 1 more time)\n";

const RepeatRow kRepeatRows[] = {
    {"ALineEveryFrameIsWrittenOnceThenCounted",
     {{"E\n", 0, 1}, {"E\n", 16, 2}, {"E\n", 32, 3}, {"E\n", 48, 4}, {"next\n", 64, 5}},
     "E\n(the line above was repeated 3 more times)\nnext\n"},
    {"OneRepeatIsOneMoreTime",
     {{"E\n", 0, 1}, {"E\n", 16, 2}, {"F\n", 32, 3}},
     std::string("E\n") + kOnce + "F\n"},
    {"TheSameLineTwiceInOneFrameIsWrittenTwice", {{"E\n", 0, 1}, {"E\n", 0, 1}}, "E\nE\n"},
    {"ALineBetweenEndsTheRun", {{"E\n", 0, 1}, {"F\n", 16, 2}, {"E\n", 32, 3}}, "E\nF\nE\n"},
    {"TheFlushTellsTheCountAndEndsTheRun",
     {{"E\n", 0, 1}, {"E\n", 16, 2}, {"flush", 20, 2}, {"E\n", 32, 3}, {"flush", 40, 3}},
     std::string("E\n") + kOnce + "E\n"},
    {"AFlushWithoutRepeatsWritesNothing", {{"E\n", 0, 1}, {"flush", 16, 1}}, "E\n"},
    // Told after a minute since the last line written, then counted afresh.
    {"RepeatsGoingOnAreToldEveryMinute",
     {{"E\n", 0, 1},
      {"E\n", 30000, 2},
      {"E\n", 59999, 3},
      {"E\n", 60000, 4},
      {"E\n", 90000, 5},
      {"E\n", 120000, 6},
      {"E\n", 130000, 7},
      {"flush", 140000, 7}},
     "E\n(the line above was repeated 3 more times)\n(the same line was repeated 2 more times since)\n"
     "(the same line was repeated 1 more time since)\n"},
    // A line a node writes once a minute is not a run: each is written.
    {"ALineAgainFarLaterIsWrittenAgain",
     {{"E\n", 0, 1}, {"E\n", 16, 2}, {"E\n", 60000, 3751}, {"E\n", 60016, 3752}, {"flush", 60020, 3752}},
     std::string("E\n") + kOnce + "E\n" + kOnce},
    // Real lines: a source's fault every frame is counted; two faults of one source taking turns
    // are each written, never merged into one count.
    {"ASourcesFaultEveryFrameIsCounted",
     {{"Error: CareLevel: the ward's pause that a script took has held for 60 s\n", 0, 1},
      {"Error: CareLevel: the ward's pause that a script took has held for 60 s\n", 16, 2},
      {"Error: Character: \"nurse\" is ticked by nan ms\n", 32, 3}},
     std::string("Error: CareLevel: the ward's pause that a script took has held for 60 s\n") + kOnce +
         "Error: Character: \"nurse\" is ticked by nan ms\n"},
    {"TwoFaultsOfOneSourceAreNeverMerged",
     {{"Error: CareLevel: shiftStart while the shift finishes; refused\n", 0, 1},
      {"Error: CareLevel: onShiftFinishEnd before the shift finishes; refused\n", 16, 2},
      {"Error: CareLevel: shiftStart while the shift finishes; refused\n", 32, 3},
      {"Error: CareLevel: onShiftFinishEnd before the shift finishes; refused\n", 48, 4},
      {"flush", 64, 4}},
     "Error: CareLevel: shiftStart while the shift finishes; refused\n"
     "Error: CareLevel: onShiftFinishEnd before the shift finishes; refused\n"
     "Error: CareLevel: shiftStart while the shift finishes; refused\n"
     "Error: CareLevel: onShiftFinishEnd before the shift finishes; refused\n"},
    {"ATextWithoutItsNewlineIsNeverCollapsed",
     {{"part", 0, 1}, {"part", 16, 2}, {"E\n", 32, 3}, {"part", 48, 4}, {"E\n", 64, 5}},
     "partpartE\npartE\n"},
};

class LogRepeatRows : public testing::TestWithParam<RepeatRow>
{
};

TEST_P(LogRepeatRows, CollapseOnlyConsecutiveRepeatsOfLaterFrames)
{
    LogRepeats repeats;
    std::string written;
    for (const Given& given : GetParam().given)
        written += std::string(given.text) == "flush" ? repeats.flush()
                                                      : repeats.take(given.text, given.ms, given.frame);
    EXPECT_EQ(written, GetParam().written);
}

INSTANTIATE_TEST_SUITE_P(Rows, LogRepeatRows, testing::ValuesIn(kRepeatRows),
                         [](const testing::TestParamInfo<RepeatRow>& info)
                         { return std::string(info.param.name); });

// Through the log: a capture sees what the log writes, the count among the lines it takes; a
// capture begun in the middle of a run sees the line again in full.
TEST(LogRepeats, TheLogWritesAFaultOfEveryFrameOnceAndItsCount)
{
    std::vector<std::string> lines;
    {
        Tovan2::LogCapture capture;
        for (int frame = 0; frame < 1466; ++frame)
        {
            Tovan2::logFrameBegins(16);
            Tovan2::logPrintf("Error: CareCharacter \"p\": no state \"x\"; it stays \"idle\"\n");
        }
        Tovan2::logFrameBegins(16);
        lines = capture.takeLines();
        Tovan2::logPrintf("Error: CareCharacter \"p\": no state \"x\"; it stays \"idle\"\n");
        Tovan2::LogCapture inner;
        Tovan2::logFrameBegins(16);
        Tovan2::logPrintf("Error: CareCharacter \"p\": no state \"x\"; it stays \"idle\"\n");
        std::vector<std::string> more = inner.takeLines();
        lines.insert(lines.end(), more.begin(), more.end());
        more = capture.takeLines();
        lines.insert(lines.end(), more.begin(), more.end());
    }
    EXPECT_EQ(lines,
              (std::vector<std::string>{"Error: CareCharacter \"p\": no state \"x\"; it stays \"idle\"",
                                        "(the line above was repeated 1465 more times)",
                                        "Error: CareCharacter \"p\": no state \"x\"; it stays \"idle\"",
                                        "Error: CareCharacter \"p\": no state \"x\"; it stays \"idle\""}));
}

} // namespace
