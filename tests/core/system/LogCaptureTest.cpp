#include "engine/core/system/LogCapture.h"

#include "engine/core/system/Log.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{

using Lines = std::vector<std::string>;

// What the log is given, and the lines a capture alive meanwhile takes.
struct CaptureCase
{
    const char* name;
    void (*log)();
    Lines lines;
};

const CaptureCase kCases[] = {
    {"OneLine", [] { Tovan2::logPrintf("Level: no grid\n"); }, {"Level: no grid"}},
    {"TwoLinesInOneText", [] { Tovan2::logPrintf("first\nsecond\n"); }, {"first", "second"}},
    {"ALineInPieces",
     []
     {
         Tovan2::logPrintf("Grid: ");
         Tovan2::logPrintf("%d rows\n", 3);
     },
     {"Grid: 3 rows"}},
    {"APrefixedTextIsOneLine",
     [] { Tovan2::logString("script.lua:3", "attempt to call nil\n"); },
     {"script.lua:3 attempt to call nil"}},
    {"ALineNotEnded", [] { Tovan2::logPrintf("no newline"); }, {"no newline"}},
    {"Nothing", [] {}, {}},
};

TEST(LogCapture, TakesEveryLineTheLogWritesWhileItLives)
{
    for (const CaptureCase& c : kCases)
    {
        testing::internal::CaptureStderr();
        Lines taken;
        {
            Tovan2::LogCapture capture;
            c.log();
            taken = capture.takeLines();
            EXPECT_EQ(capture.takeLines(), Lines()) << c.name << ": taken twice";
        }
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(taken, c.lines) << c.name;
    }
}

// The log still writes what it is given. Once the capture ends, it is no longer written to (a
// sanitized build would catch the write), and a new capture takes only what comes after it.
TEST(LogCapture, TheLogGoesOnAsBeforeAndStopsBeingCapturedWithTheCapture)
{
    auto capture = std::make_unique<Tovan2::LogCapture>();
    testing::internal::CaptureStderr();
    Tovan2::logPrintf("during\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "during\n");
    EXPECT_EQ(capture->takeLines(), Lines{"during"});
    capture.reset();
    testing::internal::CaptureStderr();
    Tovan2::logPrintf("between\n");
    Tovan2::LogCapture next;
    Tovan2::logPrintf("after\n");
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(next.takeLines(), Lines{"after"});
}

// The innermost capture takes the text; the outer one takes it again once the inner one ended.
TEST(LogCapture, CapturesNest)
{
    testing::internal::CaptureStderr();
    Tovan2::LogCapture outer;
    Tovan2::logPrintf("outer 1\n");
    {
        Tovan2::LogCapture inner;
        Tovan2::logPrintf("inner\n");
        EXPECT_EQ(inner.takeLines(), Lines{"inner"});
    }
    Tovan2::logPrintf("outer 2\n");
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(outer.takeLines(), (Lines{"outer 1", "outer 2"}));
}

// A line logged by another thread while the capture lives is taken whole.
TEST(LogCapture, TakesTheLinesOfOtherThreads)
{
    testing::internal::CaptureStderr();
    Tovan2::LogCapture capture;
    std::thread worker([] { Tovan2::logPrintf("from the worker\n"); });
    worker.join();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(capture.takeLines(), Lines{"from the worker"});
}

} // namespace
