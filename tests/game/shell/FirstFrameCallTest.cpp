#include "game/shell/FirstFrameCall.h"

#include "engine/core/tasks/TaskManager.h"
#include "engine/core/tasks/iTask.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Stands in for the frame's own tasks: writes its name to the log each pass.
class LoggingTask : public Tovan2::iTask
{
public:
    explicit LoggingTask(std::vector<std::string>& log) : m_log(log) {}
    void update(int32_t) override { m_log.push_back("frame"); }

private:
    std::vector<std::string>& m_log;
};

// Added after the frame's tasks, the call comes after the first frame's work, in the same pass, and
// never again; the task then leaves the list.
TEST(FirstFrameCall, CallsOnceAfterTheFirstFramesTasksAndLeavesTheList)
{
    std::vector<std::string> log;
    LoggingTask frame(log);
    FirstFrameCall call([&log]() { log.push_back("call"); });
    // Goes before the tasks it lists.
    Tovan2::TaskManager tasks;
    tasks.addTask(&frame);
    tasks.addTask(&call);
    EXPECT_FALSE(call.hasCalled());

    for (int pass = 0; pass < 3; ++pass)
        tasks.run(16);

    EXPECT_EQ(log, (std::vector<std::string>{"frame", "call", "frame", "frame"}));
    EXPECT_TRUE(call.hasCalled());
    EXPECT_FALSE(tasks.hasTask(&call));
    EXPECT_TRUE(tasks.hasTask(&frame));
}

} // namespace
