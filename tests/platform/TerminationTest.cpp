// Termination signals become a request the program polls instead of ending it on the spot.
#include "platform/os/Termination.h"

#include <gtest/gtest.h>

#include <csignal>

namespace
{

TEST(Termination, ASignalBecomesARequestThatNamesIt)
{
    platform::os::clearTerminationRequest();
    platform::os::installTerminationHandler();
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
    {
        SCOPED_TRACE(signal);
        EXPECT_FALSE(platform::os::isTerminationRequested());
        std::raise(signal); // the process survives it
        EXPECT_TRUE(platform::os::isTerminationRequested());
        EXPECT_EQ(platform::os::terminationSignal(), signal);
        platform::os::clearTerminationRequest();
    }
    platform::os::restoreDefaultTermination();
}

} // namespace
