#include "engine/core/system/Log.h"

#include <gtest/gtest.h>
#include <string>

namespace
{

TEST(Log, LongTextIsKeptWhole)
{
    std::string longText(5000, 'x');
    testing::internal::CaptureStderr();
    Tovan2::logPrintf("%s|%d", longText.c_str(), 42);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), longText + "|42");
}

TEST(Log, PrefixIsFollowedByNewlineAndTab)
{
    testing::internal::CaptureStderr();
    Tovan2::logString("where", "what");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "where\n\twhat");
}

} // namespace
