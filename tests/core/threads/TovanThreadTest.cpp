/*
 * Starts real threads to check running, idling, waking, stopping and restarting, then checks that
 * a mutex is recursive. The test and its worker share atomic counters, and progress is polled with
 * a time limit because scheduling order is not fixed.
 */
#include "engine/core/threads/TovanThread.h"
#include "tests/support/Eventually.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{

using Tovan2::MutexLock;
using Tovan2::MutexStd;
using Tovan2::TovanThread;

// Counts passes; with a sleep time set after a pass it idles until woken.
class CountingThread : public TovanThread
{
public:
    // The join has to happen here and not be left to a base destructor: by then the counters would
    // be destroyed while run could still be using them.
    ~CountingThread() override { stopAndJoin(); }

    std::atomic<int> passes{0};
    std::atomic<int> sleepAfterPass{0};

protected:
    int run() override
    {
        while (!isStopRequested())
        {
            ++passes;
            if (sleepAfterPass.load() > 0)
            {
                setSleepTime(sleepAfterPass.load());
                sleepWhileIdle();
            }
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return 7;
    }
};

TEST(TovanThread, WaitForAThreadThatNeverRanReturnsAtOnce)
{
    CountingThread thread;
    EXPECT_FALSE(thread.isRunning());
    EXPECT_TRUE(thread.waitFor(0));
    EXPECT_TRUE(thread.waitFor(-1));
}

TEST(TovanThread, RunsUntilAskedToStopAndCanStartAgain)
{
    CountingThread thread;
    thread.sleepAfterPass = 0;
    ASSERT_TRUE(thread.start());
    EXPECT_TRUE(testsupport::eventually([&] { return thread.passes.load() > 2; }, 2000));
    EXPECT_TRUE(thread.isRunning());
    EXPECT_FALSE(thread.isCurrentThread());
    thread.stopAndJoin();
    EXPECT_FALSE(thread.isRunning());

    // Restarting does not reset the counter, so only a value above this one proves that the second
    // run made progress.
    const int before = thread.passes.load();
    ASSERT_TRUE(thread.start());
    EXPECT_TRUE(testsupport::eventually([&] { return thread.passes.load() > before; }, 2000));
    thread.stopAndJoin();
}

TEST(TovanThread, ATimedOutWaitLeavesTheThreadRunning)
{
    CountingThread thread;
    thread.sleepAfterPass = 0;
    ASSERT_TRUE(thread.start());
    // Never killed: the thread goes on until it is asked to stop.
    EXPECT_FALSE(thread.waitFor(0));
    EXPECT_TRUE(thread.isRunning());
    const int before = thread.passes.load();
    EXPECT_TRUE(testsupport::eventually([&] { return thread.passes.load() > before + 2; }, 2000));
    thread.requestStop();
    EXPECT_TRUE(thread.waitFor(-1));
    EXPECT_FALSE(thread.isRunning());
}

TEST(TovanThread, WakeEndsALongIdle)
{
    CountingThread thread;
    thread.sleepAfterPass = 60000;
    ASSERT_TRUE(thread.start());
    // A positive sleep time shows that the worker has got past its first pass and is about to idle
    // or already idling.
    ASSERT_TRUE(testsupport::eventually(
        [&] { return thread.passes.load() == 1 && thread.getSleepTime() > 0; }, 2000));
    // Cleared before the wake; otherwise the worker would begin another long idle after its next
    // pass.
    thread.sleepAfterPass = 0;
    thread.wake();
    EXPECT_TRUE(testsupport::eventually([&] { return thread.passes.load() > 1; }, 2000));
    thread.stopAndJoin();
}

TEST(TovanThread, DestroyingARunningThreadJoinsIt)
{
    std::atomic<int>* passes = nullptr;
    {
        CountingThread thread;
        thread.sleepAfterPass = 0;
        ASSERT_TRUE(thread.start());
        passes = &thread.passes;
        EXPECT_TRUE(testsupport::eventually([&] { return passes->load() > 0; }, 2000));
    }
    SUCCEED();
}

TEST(Mutex, IsRecursiveAndKeepsOtherThreadsOutUntilTheLastUnlock)
{
    MutexStd mutex("test");
    EXPECT_EQ(mutex.getName(), "test");
    EXPECT_EQ(mutex.lock(), 1);
    EXPECT_EQ(mutex.lock(), 1);
    EXPECT_EQ(mutex.getDepth(), 2);
    std::atomic<bool> entered{false};
    std::thread other(
        [&]
        {
            MutexLock lock(&mutex);
            entered = true;
        });
    EXPECT_TRUE(mutex.unlock());
    // Depth is still 1 after the first unlock. The pause gives the other thread time to try the
    // lock, so a mutex released too early would be noticed.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(entered.load());
    EXPECT_TRUE(mutex.unlock());
    // Joining is possible only after the second unlock, since the other thread waits for the mutex
    // until then.
    other.join();
    EXPECT_TRUE(entered.load());
}

TEST(Mutex, ALockOverNoMutexDoesNothing)
{
    MutexLock lock(nullptr);
    SUCCEED();
}

} // namespace
