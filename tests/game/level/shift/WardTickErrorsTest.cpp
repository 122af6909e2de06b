// A fault met every frame in a running shift leaves a bounded log: a patient's or the level's
// "onTick" that fails writes one traceback and a count line a minute and when its node goes, and a
// patient told every frame to enter a state there is not writes its line once and then a count a
// minute, as a report of the script line that tells it.
#include "engine/core/system/LogCapture.h"
#include "tests/game/level/shift/ShiftTest.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace gametest
{
namespace
{

struct FaultRow
{
    const char* name;
    // Who fails: "patient" or "level".
    const char* node;
    // The callback set on it.
    const char* onTick;
    // What 12,000 frames of 16 ms (192 s) log, then what its removal logs; a traceback shows as
    // "traceback", any other line whole.
    std::vector<std::string> whileTicking;
    std::vector<std::string> whenRemoved;
};

void PrintTo(const FaultRow& row, std::ostream* out)
{
    *out << row.name;
}

const char* const kStateLine = "Error: CareCharacter \"ann\": no state \"sleeping\"; it stays \"idle\"";
// The script line that causes it, where the scripts' report budget counts the rest (the last 752 are
// told when the game closes).
const char* const kStatePlace =
    "Error: [string \"failing.onTick = function(self) self:setSta...\"]:1 #10082: ";

// A level's "onTick" that fails before "self:tick" also stops the ward's own frame, said once.
const char* const kWardTickErrorsOwnFrameLine =
    "Error: CareLevel: the level's \"onTick\" has not called self:tick(ms) for 1008 ms: the ward's own "
    "frame (its tasks and walks, its story display and sounds) stands still; the shift's clock, "
    "arrivals, stations, patients and end go on";

// The counts come at 60, 120 and 180 s of game time (frames 3751, 7501 and 11251); the rest when
// the node goes, or, for the log's own count, when the lines are taken.
const FaultRow kFaultRows[] = {
    {"APatientsOnTickFails",
     "patient",
     "function() error('boom') end",
     {"traceback", "Error: Patient \"ann\": 3749 more errors of its \"onTick\", their tracebacks not written",
      "Error: Patient \"ann\": 3750 more errors of its \"onTick\", their tracebacks not written",
      "Error: Patient \"ann\": 3750 more errors of its \"onTick\", their tracebacks not written"},
     {"Error: Patient \"ann\": 750 more errors of its \"onTick\", their tracebacks not written"}},
    {"TheLevelsOnTickFails",
     "level",
     "function() error('boom') end",
     {"traceback", kWardTickErrorsOwnFrameLine,
      "Error: CareLevel \"ward\": 3749 more errors of its \"onTick\", their tracebacks not written",
      "Error: CareLevel \"ward\": 3750 more errors of its \"onTick\", their tracebacks not written",
      "Error: CareLevel \"ward\": 3750 more errors of its \"onTick\", their tracebacks not written"},
     {"Error: CareLevel \"ward\": 750 more errors of its \"onTick\", their tracebacks not written"}},
    {"APatientToldAStateThereIsNotEveryFrame",
     "patient",
     "function(self) self:setState('sleeping') end",
     {kStateLine, std::string(kStatePlace) + "3747 more reports of a script from here, not written",
      std::string(kStatePlace) + "3750 more reports of a script from here, not written",
      std::string(kStatePlace) + "3750 more reports of a script from here, not written"},
     {}},
};

class WardTickErrors : public ShiftTest, public testing::WithParamInterface<FaultRow>
{
protected:
    std::vector<std::string> takeLines()
    {
        std::vector<std::string> shown;
        for (const std::string& line : capture->takeLines())
            shown.push_back(line.rfind("Error: a Lua error:", 0) == 0 &&
                                    line.find("boom") != std::string::npos
                                ? "traceback"
                                : line);
        return shown;
    }

    std::unique_ptr<Tovan2::LogCapture> capture;
};

TEST_P(WardTickErrors, TwelveThousandFramesLeaveAFewLinesCountedExactly)
{
    const FaultRow& row = GetParam();
    CareLevel* level = runningShift(wardDescription());
    ASSERT_NE(level, nullptr);
    Patient* patient = addPatient(level, "ann");
    ASSERT_NE(patient, nullptr);
    Tovan2::GameNode* failing =
        std::string(row.node) == "level" ? static_cast<Tovan2::GameNode*>(level) : patient;
    publish("failing", failing);
    // The shift runs through the frames: its end would send the patient home.
    level->clock().setLevelDuration(Level::LONGEST_SHIFT_MS);
    step(16);
    capture = std::make_unique<Tovan2::LogCapture>();
    run(std::string("failing.onTick = ") + row.onTick + "; failing = nil");
    testing::internal::CaptureStdout();
    for (int frame = 0; frame < 12000; ++frame)
        step(16);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(takeLines(), row.whileTicking);
    failing->setObsolete(true);
    step(16);
    EXPECT_EQ(takeLines(), row.whenRemoved);
}

INSTANTIATE_TEST_SUITE_P(Rows, WardTickErrors, testing::ValuesIn(kFaultRows),
                         [](const testing::TestParamInfo<FaultRow>& info)
                         { return std::string(info.param.name); });

} // namespace
} // namespace gametest
