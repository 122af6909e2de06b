// The faults of a level's description on their own: each names the level as it is when reported,
// and they are kept in the order reported.
#include "game/level/LevelDescriptionFaults.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

TEST(LevelDescriptionFaultsAloneTest, EachFaultNamesTheLevelAsItIsWhenReported)
{
    std::string name = "shift 0";
    LevelDescriptionFaults faults([&name] { return name; });
    testing::internal::CaptureStderr();
    faults.report("the \"%s\" is %d", "closeDelay", -1);
    name = "shift 7";
    faults.report("no room");
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(faults.getAll(),
              (std::vector<std::string>{"shift 0: the \"closeDelay\" is -1", "shift 7: no room"}));
    EXPECT_NE(log.find("shift 7: no room"), std::string::npos) << log;
}

TEST(LevelDescriptionFaultsAloneTest, ALongFaultIsCutNotOverrun)
{
    LevelDescriptionFaults faults([] { return std::string("shift 1"); });
    const std::string longText(2000, 'x');
    testing::internal::CaptureStderr();
    faults.report("%s", longText.c_str());
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(faults.getAll().size(), 1u);
    EXPECT_LT(faults.getAll()[0].size(), longText.size());
    EXPECT_EQ(faults.getAll()[0].compare(0, 12, "shift 1: xxx"), 0);
}

} // namespace
