// One copy per user and display: a second copy reaches the first, which sees its request once.
#include "platform/dialog/SingleInstance.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

namespace
{

using platform::dialog::SingleInstance;

// A name no other test program running beside this one uses.
std::string uniqueName(const char* what)
{
    return std::string("larkspur-test-") + what + "-" + std::to_string(::getpid());
}

TEST(SingleInstance, SecondCopyRaisesTheFirst)
{
    const std::string name = uniqueName("raise");
    SingleInstance first;
    ASSERT_EQ(first.claim(name), SingleInstance::Result::First);
    EXPECT_FALSE(first.takeRaiseRequest());

    SingleInstance second;
    EXPECT_EQ(second.claim(name), SingleInstance::Result::OtherRaised);
    EXPECT_FALSE(second.isFirst());
    EXPECT_TRUE(first.takeRaiseRequest());
    EXPECT_FALSE(first.takeRaiseRequest()) << "one request is taken once";
}

TEST(SingleInstance, NameIsFreeAgainWhenTheFirstEnds)
{
    const std::string name = uniqueName("free");
    {
        SingleInstance first;
        ASSERT_EQ(first.claim(name), SingleInstance::Result::First);
    }
    SingleInstance next;
    EXPECT_EQ(next.claim(name), SingleInstance::Result::First);
}

TEST(SingleInstance, OtherNamesDoNotMeet)
{
    SingleInstance a, b;
    EXPECT_EQ(a.claim(uniqueName("a")), SingleInstance::Result::First);
    EXPECT_EQ(b.claim(uniqueName("b")), SingleInstance::Result::First);
}

} // namespace
