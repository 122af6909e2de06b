/*
 * Checks the counting lock that stands in front of a resource. A Probe plays the resource: it
 * notes the doLock and doUnlock calls that reach it and answers with results the test chooses. The
 * tests run sequences of lock and unlock and compare the returned values, the count and those
 * notes, which together show that nested locks stop at the counter. ScopedLock is then checked on
 * the same Probe.
 */
#include "engine/render/image/Lockable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using Tovan2::Lockable;

// Records what reaches the resource and lets a test make it fail.
class Probe : public Lockable
{
public:
    bool lockResult = true;
    bool unlockResult = true;
    std::vector<std::string> calls;

protected:
    bool doLock(int flags) override
    {
        calls.push_back("doLock " + std::to_string(flags));
        return lockResult;
    }
    bool doUnlock() override
    {
        calls.push_back("doUnlock");
        return unlockResult;
    }
};

enum
{
    R = Lockable::LOCK_READ,
    W = Lockable::LOCK_WRITE,
    D = Lockable::LOCK_DISCARD,
};

// One step of a sequence: lock with flags (or unlock when flags is -1) and the expected result.
struct LockStep
{
    int flags;
    bool result;
};

// A write lock admits a nested read, but a read lock refuses a later write and its count stays at
// 1.
TEST(Lockable, SequencesTable)
{
    const struct
    {
        const char* name;
        std::vector<LockStep> steps;
        int count;
        // The flags appear as numbers: R is 1, W is 2 and W | D is 6.
        std::vector<std::string> calls;
    } cases[] = {
        {"flags 0 fail", {{0, false}}, 0, {}},
        {"one lock", {{R, true}}, 1, {"doLock 1"}},
        {"lock and unlock", {{W, true}, {-1, true}}, 0, {"doLock 2", "doUnlock"}},
        {"read then write fails", {{R, true}, {W, false}}, 1, {"doLock 1"}},
        {"read then read-write fails", {{R, true}, {R | W, false}}, 1, {"doLock 1"}},
        {"write twice needs two unlocks", {{W, true}, {W, true}, {-1, true}}, 1, {"doLock 2"}},
        {"write then read nests",
         {{W | D, true}, {R, true}, {-1, true}, {-1, true}},
         0,
         {"doLock 6", "doUnlock"}},
        {"unlocking an unlocked object", {{-1, true}, {-1, true}}, 0, {}},
        {"nested flags 0 fail", {{W, true}, {0, false}}, 1, {"doLock 2"}},
    };
    for (const auto& c : cases)
    {
        Probe probe;
        for (size_t i = 0; i < c.steps.size(); ++i)
        {
            const LockStep& step = c.steps[i];
            const bool result = step.flags < 0 ? probe.unlock() : probe.lock(step.flags);
            EXPECT_EQ(result, step.result) << c.name << ", step " << i;
        }
        EXPECT_EQ(probe.getLockCount(), c.count) << c.name;
        EXPECT_EQ(probe.calls, c.calls) << c.name;
    }
}

TEST(Lockable, FailedFirstLockLeavesItUnlocked)
{
    Probe probe;
    probe.lockResult = false;
    EXPECT_FALSE(probe.lock(W));
    EXPECT_FALSE(probe.isLocked());
    EXPECT_EQ(probe.getLockFlags(), 0);
    // Unlocking then does not reach the resource.
    EXPECT_TRUE(probe.unlock());
    EXPECT_EQ(probe.calls, std::vector<std::string>{"doLock 2"});
}

TEST(Lockable, LastUnlockReportsTheResourcesResult)
{
    Probe probe;
    probe.unlockResult = false;
    ASSERT_TRUE(probe.lock(R));
    ASSERT_TRUE(probe.lock(R));
    // The first unlock lowers the count from 2 to 1 without asking the resource. The last one
    // passes on the resource's failure, yet the object counts as unlocked afterwards.
    EXPECT_TRUE(probe.unlock());
    EXPECT_FALSE(probe.unlock());
    EXPECT_FALSE(probe.isLocked());
}

TEST(Lockable, KeepsTheFirstLocksFlags)
{
    Probe probe;
    ASSERT_TRUE(probe.lock(W | D));
    ASSERT_TRUE(probe.lock(R));
    // The nested read adds nothing to the flags.
    EXPECT_EQ(probe.getLockFlags(), W | D);
}

TEST(ScopedLock, ReleasesOnlyWhatItTook)
{
    Probe probe;
    {
        Tovan2::ScopedLock lock(probe, W);
        EXPECT_TRUE(lock.locked());
        EXPECT_EQ(probe.getLockCount(), 1);
    }
    EXPECT_FALSE(probe.isLocked());

    ASSERT_TRUE(probe.lock(R));
    {
        // The write lock fails against the read lock held outside, so this destructor has nothing
        // to give back; an unlock here would take the outer count to 0.
        Tovan2::ScopedLock lock(probe, W);
        EXPECT_FALSE(lock.locked());
    }
    EXPECT_EQ(probe.getLockCount(), 1);
}

} // namespace
