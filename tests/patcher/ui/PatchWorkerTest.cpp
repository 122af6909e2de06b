// The work on its own thread: the owner sees its progress while it runs and its outcome once,
// after it has ended.
#include "patcher/ui/PatchWorker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <string>
#include <system_error>

namespace
{

using patcher::PatchAction;
using patcher::PatchFailure;
using patcher::PatchOutcome;
using patcher::ui::PatchWorker;

// Counts the worker's wake calls; waits for a number of them. The bound only keeps a broken
// worker from hanging the test program.
class WakeCounter
{
public:
    void wake()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_count;
        m_changed.notify_all();
    }
    bool awaitAtLeast(int count)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::minutes(1), [&] { return m_count >= count; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_count = 0;
};

TEST(PatchWorker, ProgressWhileRunningThenTheOutcomeOnce)
{
    WakeCounter wakes;
    std::promise<void> gate;
    std::shared_future<void> opened = gate.get_future().share();
    PatchWorker worker([&] { wakes.wake(); });
    ASSERT_TRUE(worker.start(
        [opened](const patcher::PatchProgress& progress)
        {
            progress(1, 2, "engine/commontext.xml");
            opened.wait();
            progress(2, 2, "fonts/body.xml");
            return PatchOutcome{PatchAction::Uninstall,
                                {PatchFailure::WriteFailed, "fonts/body.xml: Permission denied"}};
        }));
    ASSERT_TRUE(wakes.awaitAtLeast(1));
    std::size_t index = 0, count = 0;
    worker.progress(index, count);
    EXPECT_EQ(index, 1u);
    EXPECT_EQ(count, 2u);
    EXPECT_FALSE(worker.takeOutcome()) << "the work is still held at its gate";

    gate.set_value();
    ASSERT_TRUE(wakes.awaitAtLeast(3)); // the second entry and the end
    const auto outcome = worker.takeOutcome();
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->action, PatchAction::Uninstall);
    EXPECT_EQ(outcome->status.failure, PatchFailure::WriteFailed);
    EXPECT_EQ(outcome->status.detail, "fonts/body.xml: Permission denied");
    worker.progress(index, count);
    EXPECT_EQ(index, 2u);
    EXPECT_FALSE(worker.takeOutcome()) << "an outcome is taken once";
}

TEST(PatchWorker, RunsOneJobOnly)
{
    WakeCounter wakes;
    PatchWorker worker([&] { wakes.wake(); });
    int runs = 0;
    auto job = [&runs](const patcher::PatchProgress&)
    {
        ++runs;
        return PatchOutcome{};
    };
    EXPECT_TRUE(worker.start(job));
    EXPECT_FALSE(worker.start(job));
    ASSERT_TRUE(wakes.awaitAtLeast(1));
    ASSERT_TRUE(worker.takeOutcome());
    EXPECT_EQ(runs, 1);
}

TEST(PatchWorker, EndingTheOwnerWaitsForTheWork)
{
    std::promise<void> gate;
    std::shared_future<void> opened = gate.get_future().share();
    bool finished = false;
    {
        PatchWorker worker(nullptr);
        worker.start(
            [opened, &finished](const patcher::PatchProgress& progress)
            {
                progress(1, 1, "a");
                opened.wait();
                finished = true;
                return PatchOutcome{};
            });
        gate.set_value();
    }
    EXPECT_TRUE(finished);
}

// One look after the end gives the outcome together with the last step: the bar is full behind
// the box that ends the run.
TEST(PatchWorker, PollGivesTheOutcomeWithTheLastStep)
{
    WakeCounter wakes;
    PatchWorker worker([&] { wakes.wake(); });
    ASSERT_TRUE(worker.start(
        [](const patcher::PatchProgress& progress)
        {
            for (std::size_t i = 1; i <= 3; ++i)
                progress(i, 3, "entry");
            return PatchOutcome{};
        }));
    ASSERT_TRUE(wakes.awaitAtLeast(4)); // three steps and the end
    const PatchWorker::Report report = worker.poll();
    ASSERT_TRUE(report.outcome);
    EXPECT_EQ(report.index, 3u);
    EXPECT_EQ(report.count, 3u);
    EXPECT_FALSE(worker.poll().outcome);
}

// The system may refuse a thread: the refusal comes back as a reason, nothing runs, and the
// program neither ends nor waits on a thread it never had.
TEST(PatchWorker, RefusedThreadIsReportedNotFatal)
{
    PatchWorker worker(
        nullptr,
        [](std::function<void()>) -> std::thread
        { throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again)); });
    bool ran = false;
    std::string error;
    EXPECT_FALSE(worker.start(
        [&ran](const patcher::PatchProgress&)
        {
            ran = true;
            return PatchOutcome{};
        },
        &error));
    EXPECT_FALSE(ran);
    EXPECT_NE(error.find("unavailable"), std::string::npos) << error;
    EXPECT_FALSE(worker.poll().outcome);
}

} // namespace
