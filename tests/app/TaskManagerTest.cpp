/*
 * Runs task managers over tasks that write their start, update and stop calls to a shared log, so
 * that one comparison checks both which calls came and in what order. A pass is one run() or, with
 * the timed manager, one tick(). A task is started in the first pass that runs it, right before
 * its first update.
 */
#include "engine/app/tasks/TaskManagerTimed.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace Tovan2
{
namespace
{

class LoggingTask : public iTask
{
public:
    LoggingTask(std::string name, std::vector<std::string>& log) : m_name(std::move(name)), m_log(log) {}

    void start() override { m_log.push_back(m_name + ".start"); }
    void update(int32_t ms) override
    {
        m_log.push_back(m_name + ".update(" + std::to_string(ms) + ")");
        if (onUpdate)
            onUpdate();
    }
    void stop() override { m_log.push_back(m_name + ".stop"); }

    // Called from inside update, after the entry is logged, so a test can change the task list in
    // the middle of a pass.
    std::function<void()> onUpdate;

private:
    std::string m_name;
    std::vector<std::string>& m_log;
};

TEST(TaskManagerTest, ChangesDuringAPassWaitForItsEnd)
{
    std::vector<std::string> log;
    LoggingTask a("a", log);
    LoggingTask b("b", log);
    LoggingTask c("c", log);
    TaskManager tasks;
    tasks.addTask(&a);
    tasks.addTask(&b);
    // Adding a listed task again has no effect: a is updated once per pass.
    tasks.addTask(&a);
    a.onUpdate = [&]
    {
        tasks.removeTask(&b);
        tasks.addTask(&c);
    };
    tasks.run(5);
    // b is removed before its turn, so it gets no start or update, yet its stop comes at the end
    // of the pass. c is listed by then but first runs in the next one.
    EXPECT_EQ(log, (std::vector<std::string>{"a.start", "a.update(5)", "b.stop"}));
    EXPECT_FALSE(tasks.hasTask(&b));
    EXPECT_TRUE(tasks.hasTask(&c));

    log.clear();
    a.onUpdate = nullptr;
    tasks.run(7);
    EXPECT_EQ(log, (std::vector<std::string>{"a.update(7)", "c.start", "c.update(7)"}));
}

TEST(TaskManagerTest, DisabledAndFinishedTasksDoNotRun)
{
    std::vector<std::string> log;
    LoggingTask a("a", log);
    LoggingTask b("b", log);
    TaskManager tasks;
    tasks.addTask(&a);
    tasks.addTask(&b);
    a.setEnabled(false);
    b.setFinished(true);
    tasks.run(1);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(tasks.hasTask(&a));
    // A finished task leaves the list, here without a start or stop, while a disabled one stays
    // listed.
    EXPECT_FALSE(tasks.hasTask(&b));
}

TEST(TaskManagerTest, TimedFrameAdvancesByTheClockAtMostOneHundredMilliseconds)
{
    std::vector<std::string> log;
    LoggingTask a("a", log);
    TaskManagerTimed tasks;
    tasks.addTask(&a);
    tasks.setPreviousTime(1000);
    tasks.setCurrentTime(1020);
    tasks.tick();
    tasks.setPreviousTime(1020);
    // 3020 - 1020 is 2000 ms, which the manager cuts to 100. The first tick passes its 20 ms on
    // unchanged.
    tasks.setCurrentTime(3020);
    tasks.tick();
    EXPECT_EQ(log, (std::vector<std::string>{"a.start", "a.update(20)", "a.update(100)"}));
}

TEST(TaskManagerTest, DestructionStopsTheListedTasks)
{
    std::vector<std::string> log;
    LoggingTask a("a", log);
    {
        TaskManager tasks;
        tasks.addTask(&a);
    }
    // stop is called although no pass ever started the task.
    EXPECT_EQ(log, (std::vector<std::string>{"a.stop"}));
    EXPECT_FALSE(a.isActive());
}

} // namespace
} // namespace Tovan2
