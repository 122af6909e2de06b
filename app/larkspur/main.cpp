// larkspur: the game program. It runs the game application on the data folder that holds
// "properties/application.xml" and tears it down.
//
// LARKSPUR_EXIT_AFTER_FIRST_FRAME=1 ends the run right after the first frame has been presented,
// through the usual save and teardown, and prints "first frame at <seconds since the epoch>" on
// standard output: the start-up benchmark times the program with it.
#include "engine/core/tasks/TaskManagerTimed.h"
#include "engine/core/tasks/iTask.h"
#include "game/minigames/MiniGameClasses.h"
#include "game/shell/CareApp.h"
#include "game/shell/GameEntry.h"
#include "platform/os/HeapTuning.h"
#include "platform/os/Termination.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace
{

// Added after the frame tasks, so it runs once the first frame has been drawn and presented.
class EndAfterFirstFrame : public Tovan2::iTask
{
public:
    explicit EndAfterFirstFrame(Tovan2::Application& application) : m_application(application) {}
    void update(int32_t) override
    {
        // Wall-clock time, so that the benchmark can set it against the moment it started us.
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        std::printf("first frame at %.6f\n", std::chrono::duration<double>(now).count());
        std::fflush(stdout);
        m_application.setRunning(false);
    }

private:
    Tovan2::Application& m_application;
};

// The game application with the minigames and the benchmark's early end.
class Larkspur : public CareApp
{
public:
    Larkspur() { addClassEntries(miniGameClassEntries()); }

    void onGameStart() override
    {
        CareApp::onGameStart();
        const char* exitAfterFirstFrame = std::getenv("LARKSPUR_EXIT_AFTER_FIRST_FRAME");
        if (exitAfterFirstFrame && std::strcmp(exitAfterFirstFrame, "1") == 0 && getTaskManager())
            getTaskManager()->addTask(&m_endAfterFirstFrame);
    }

private:
    EndAfterFirstFrame m_endAfterFirstFrame{*this};
};

} // namespace

int main()
{
    // Frames allocate and free the same buffers over and over: keep the heap from shrinking and
    // growing back every frame.
    platform::os::tuneHeapForFrames();
    // A termination signal ends the game through its own shutdown, which saves.
    platform::os::installTerminationHandler();
    return runCareApp(std::make_unique<Larkspur>());
}
