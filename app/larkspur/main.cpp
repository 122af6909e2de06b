// larkspur: the game program. It builds the application from "properties/application.xml" in the
// data folder, runs it and tears it down.
//
// LARKSPUR_EXIT_AFTER_FIRST_FRAME=1 ends the run right after the first frame has been presented,
// through the usual save and teardown: the start-up benchmark times the program with it.
#include "engine/app/application/Application.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/property/PropertyNode.h"
#include "engine/core/tasks/TaskManagerTimed.h"
#include "engine/core/tasks/iTask.h"
#include "platform/os/HeapTuning.h"
#include "platform/os/Termination.h"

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
    void update(int32_t) override { m_application.setRunning(false); }

private:
    Tovan2::Application& m_application;
};

class Larkspur : public Tovan2::Application
{
public:
    Larkspur() : Application("properties/application.xml") {}

    // The game's scripts run right after the engine's own work for the "lua" command.
    void executeCommand(const Tovan2::PropertyNode& command) override
    {
        Application::executeCommand(command);
        if (command.getString("name") == "lua" && getLuaState())
            for (const char* script : {"script/Main.lua", "script/Scenes.lua"})
                getLuaState()->doFile(script, 1);
    }

    void onGameStart() override
    {
        Application::onGameStart();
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
    auto application = std::make_unique<Larkspur>();
    Tovan2::setApplication(application.get());
    application->run();
    const bool failed = application->hasStartFailed();
    application.reset();
    Tovan2::setApplication(nullptr);
    return failed ? 1 : 0;
}
