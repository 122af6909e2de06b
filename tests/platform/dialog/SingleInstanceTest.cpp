// One copy per user and display: a second copy reaches the first, which sees its request once.
#include "platform/dialog/SingleInstance.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace
{

using platform::dialog::SingleInstance;
using platform::dialog::singleInstanceName;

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

// A first copy that hangs never takes its connections: later copies still start, none waits on it.
TEST(SingleInstance, HangingFirstCopyNeverHoldsUpTheNext)
{
    const std::string name = uniqueName("hang");
    SingleInstance first;
    ASSERT_EQ(first.claim(name), SingleInstance::Result::First);
    std::vector<SingleInstance::Result> results;
    for (int i = 0; i < 24; ++i)
    {
        SingleInstance later;
        results.push_back(later.claim(name));
    }
    EXPECT_EQ(results.front(), SingleInstance::Result::OtherRaised);
    EXPECT_EQ(results.back(), SingleInstance::Result::Unavailable) << "a full queue means running alone";
    EXPECT_TRUE(first.takeRaiseRequest());
}

// Abstract names have no permissions: another user may hold ours. Neither side trusts the other:
// the name's holder stands in for another user here by expecting a user id that is not ours.
TEST(SingleInstance, AnotherUsersSocketIsNoCopy)
{
    const std::string name = uniqueName("user");
    const uid_t stranger = ::getuid() + 1;
    SingleInstance theirs(stranger);
    ASSERT_EQ(theirs.claim(name), SingleInstance::Result::First);
    SingleInstance ours(stranger); // same name, but the holder is really us, not the stranger
    EXPECT_EQ(ours.claim(name), SingleInstance::Result::Unavailable);
    EXPECT_FALSE(theirs.takeRaiseRequest()) << "a connection from another user raises nothing";
}

struct NameCase
{
    const char* name;
    const char* display;
    std::string expected;
};

TEST(SingleInstance, NameHoldsUserAndDisplayOrSession)
{
    const NameCase cases[] = {
        {"Display", ":1", "larkpatch-1000-:1"},
        {"NoDisplay", nullptr, "larkpatch-1000-session42"},
        {"EmptyDisplay", "", "larkpatch-1000-session42"},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(singleInstanceName("larkpatch", 1000, c.display, 42), c.expected) << c.name;
}

TEST(SingleInstance, LongDisplaysKeepDistinctNamesThatFit)
{
    const std::string common(200, 'h');
    const std::string a = singleInstanceName("larkpatch", 1000, (common + ":0").c_str(), 1);
    const std::string b = singleInstanceName("larkpatch", 1000, (common + ":1").c_str(), 1);
    EXPECT_NE(a, b);
    EXPECT_LE(a.size(), sizeof(sockaddr_un::sun_path) - 1);
    EXPECT_EQ(a.size(), b.size());
    EXPECT_EQ(a.rfind("larkpatch-1000-hhh", 0), 0u);
}

} // namespace
