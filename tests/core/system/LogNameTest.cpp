#include "engine/core/system/LogName.h"

#include "engine/core/system/Log.h"
#include "engine/core/system/LogCapture.h"
#include "engine/core/system/LogFault.h"
#include "tests/support/HostileNames.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

namespace
{

// Beyond the names data and players hand in: a tab, a delete and a name with nothing to escape.
const testsupport::HostileName kMoreNames[] = {
    {"a tab and a delete", "A\tB\x7f", "A\\tB\\x7f"},
    {"nothing to escape", "bed_3", "bed_3"},
};

TEST(LogName, EveryNameStaysOnItsLineInItsQuotes)
{
    std::vector<testsupport::HostileName> names(std::begin(testsupport::kHostileNames),
                                                std::end(testsupport::kHostileNames));
    names.insert(names.end(), std::begin(kMoreNames), std::end(kMoreNames));
    for (const testsupport::HostileName& c : names)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Tovan2::logName(c.name), c.shown);
        Tovan2::LogCapture capture;
        Tovan2::logFault("the station \"%s\" has no patient\n", Tovan2::logName(c.name).c_str());
        Tovan2::logPrintf("Player \"%s\" chosen\n", Tovan2::logName(c.name).c_str());
        const std::vector<std::string> lines = capture.takeLines();
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0], "Error: the station \"" + c.shown + "\" has no patient");
        EXPECT_EQ(lines[1], "Player \"" + c.shown + "\" chosen");
    }
}

// What no name escaped at its line still cannot do: a control byte other than the line's own breaks
// and tabs is shown, not sent to the reader's terminal.
TEST(LogName, TheLogShowsControlBytesItWasNotWrittenWith)
{
    testing::internal::CaptureStderr();
    Tovan2::logPrintf("Ann\rBob\x1b[2J\x7f\n\twhere\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Ann\\rBob\\x1b[2J\\x7f\n\twhere\n");
    testing::internal::CaptureStderr();
    Tovan2::logString("a\rb", "c\x01");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "a\\rb\n\tc\\x01");
}

} // namespace
